// xbase-tool dump FILE: every record on one line, the record number first, then the fields,
// tab-separated. A deleted record's number is followed by '*'. Memos are shown inline with
// their line ends as \r and \n; a null field as .NULL.
#include <ostream>

#include "command.h"
#include "table_open.h"

namespace {

int run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  if (args.size() != 1) {
    err << "Használat: xbase-tool dump FÁJL\n";
    return 2;
  }
  auto t = xbase_tool::open_for_reading(args[0], err);
  if (!t) return 1;
  try {
    for (std::uint32_t n = 1; n <= t->reccount(); ++n) {
      if (auto st = t->go(n); !st) {
        err << st.to_string() << "\n";
        return 1;
      }
      out << n << (t->deleted() ? "*" : "");
      for (const auto& f : t->fields()) {
        out << "\t";
        if (t->is_null(f.name)) {
          out << ".NULL.";
          continue;
        }
        if (f.type == xbase::field_type::general || f.type == xbase::field_type::blob ||
            (f.type == xbase::field_type::memo && f.binary)) {
          const auto v = t->get(f.name);
          out << "<" << std::get<std::string>(v).size() << " bytes>";
          continue;
        }
        out << xbase_tool::one_line(t->str(f.name));
      }
      out << "\n";
    }
  } catch (const xbase::error& e) {
    err << e.what() << "\n";
    return 1;
  }
  return 0;
}

const tool::command_registrar reg(
    {"dump", "dump FÁJL", "minden rekord egy sorban: rekordszám (törölt: *), tabulátorral elválasztott mezők",
     run});

}  // namespace
