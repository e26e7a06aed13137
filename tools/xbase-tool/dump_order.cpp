// xbase-tool dump-order FILE TAG: every record on one line in the order of a tag, the record
// number first (a deleted record's followed by '*'), then the fields, tab-separated.
#include <ostream>

#include "command.h"
#include "table_open.h"

namespace {

int run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  if (args.size() != 2) {
    err << "Használat: xbase-tool dump-order FÁJL CÍMKE\n";
    return 2;
  }
  auto t = xbase_tool::open_for_reading(args[0], err);
  if (!t) return 1;
  if (auto st = t->set_order(args[1]); !st) {
    err << st.to_string() << "\n";
    return 1;
  }
  try {
    xbase::status st = t->go_top();
    // Bounded by the record count: a damaged index cannot make the listing endless.
    for (std::uint32_t shown = 0; st && !t->eof() && shown <= t->reccount(); ++shown, st = t->skip()) {
      out << t->recno() << (t->deleted() ? "*" : "");
      for (const auto& f : t->fields()) {
        out << "\t";
        if (t->is_null(f.name)) {
          out << ".NULL.";
        } else if (f.type == xbase::field_type::general || f.type == xbase::field_type::blob ||
                   (f.type == xbase::field_type::memo && f.binary)) {
          out << "<" << std::get<std::string>(t->get(f.name)).size() << " bytes>";
        } else {
          out << xbase_tool::one_line(t->str(f.name));
        }
      }
      out << "\n";
    }
    if (!st) {
      err << st.to_string() << "\n";
      return 1;
    }
  } catch (const xbase::error& e) {
    err << e.what() << "\n";
    return 1;
  }
  return 0;
}

const tool::command_registrar reg({"dump-order", "dump-order FÁJL CÍMKE",
                                   "minden rekord egy sorban egy címke sorrendjében (mint a dump)", run});

}  // namespace
