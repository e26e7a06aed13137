// xbase-tool memo FILE RECNO FIELD: one memo as stored, in UTF-8.
#include <ostream>

#include "command.h"
#include "table_open.h"

namespace {

int run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  if (args.size() != 3) {
    err << "Használat: xbase-tool memo FÁJL REKORDSZÁM MEZŐ\n";
    return 2;
  }
  unsigned long n = 0;
  try {
    std::size_t used = 0;
    n = std::stoul(args[1], &used);
    // std::stoul stops quietly at the first character that is no digit: "12x" gives 12 with used
    // at 2 of 3, so the length check refuses it. The throw shares the catch with stoul's own
    // errors for text without a number or one too large.
    if (used != args[1].size() || n == 0) throw std::invalid_argument("recno");
  } catch (const std::exception&) {
    err << "Hibás rekordszám: " << args[1] << "\n";
    return 2;
  }
  auto t = xbase_tool::open_for_reading(args[0], err);
  if (!t) return 1;
  // A move can succeed and still end at end of file, so both are tested; a good status inside the
  // branch therefore means the number was out of range.
  if (auto st = t->go(static_cast<std::uint32_t>(n)); !st || t->eof()) {
    err << (st ? "invalid: record " + args[1] + " is out of range" : st.to_string()) << "\n";
    return 1;
  }
  const int fi = t->field_index(args[2]);
  if (fi < 0) {
    err << "missing: no field " << args[2] << "\n";
    return 1;
  }
  const auto& f = t->fields()[static_cast<std::size_t>(fi)];
  if (f.type != xbase::field_type::memo && f.type != xbase::field_type::general &&
      f.type != xbase::field_type::blob) {
    err << "invalid: " << f.name << " is not a memo field\n";
    return 1;
  }
  // str reports failure by throwing, not by a status, so it is turned into exit code 1 here. No
  // line end is added after the memo.
  try {
    out << t->str(f.name);
  } catch (const xbase::error& e) {
    err << e.what() << "\n";
    return 1;
  }
  return 0;
}

const tool::command_registrar reg({"memo", "memo FÁJL REKORDSZÁM MEZŐ",
                                   "egy memó tartalma, ahogy tárolva van (UTF-8)", run});

}  // namespace
