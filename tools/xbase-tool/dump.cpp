// xbase-tool dump FILE [--order TAG]: every record on one line, the record number first (a
// deleted record's followed by '*'), then the fields, tab-separated; with --order in the order
// of a tag, else in record order. Memos are shown inline with their line ends as \r and \n; a
// null field as .NULL.
#include <ostream>

#include "command.h"
#include "table_open.h"

namespace {

constexpr const char* usage = "Használat: xbase-tool dump FÁJL [--order CÍMKE]\n";

int run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  std::string file, tag;
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--order" && i + 1 < args.size()) {
      tag = args[++i];
    } else if (file.empty() && args[i].rfind("--", 0) != 0) {
      file = args[i];
    } else {
      err << usage;
      return 2;
    }
  }
  if (file.empty()) {
    err << usage;
    return 2;
  }
  auto t = tag.empty() ? xbase_tool::open_for_reading(file, err) : xbase_tool::open_in_order(file, tag, err);
  if (!t) return 1;
  std::string lines;  // written in large pieces
  try {
    xbase::status st = t->go_top();
    // Bounded by the record count: a damaged index cannot make the listing endless. The count
    // is looked at again only when the listing reaches it (another user may append meanwhile).
    std::uint32_t bound = t->reccount();
    for (std::uint32_t shown = 0; st && !t->eof() && (shown <= bound || shown <= (bound = t->reccount()));
         ++shown, st = t->skip()) {
      lines += std::to_string(t->recno());
      if (t->deleted()) lines += '*';
      xbase_tool::append_fields(*t, lines);
      lines += '\n';
      if (lines.size() >= 1 << 16) {
        out << lines;
        lines.clear();
      }
    }
    out << lines;
    if (!st) {
      err << st.to_string() << "\n";
      return 1;
    }
  } catch (const xbase::error& e) {
    out << lines;  // the records before the fault
    err << e.what() << "\n";
    return 1;
  }
  return 0;
}

const tool::command_registrar reg(
    {"dump", "dump FÁJL [--order CÍMKE]",
     "minden rekord egy sorban (rekordszám, törölt: *, tabulátorral elválasztott "
     "mezők), --order-rel egy címke sorrendjében",
     run});

}  // namespace
