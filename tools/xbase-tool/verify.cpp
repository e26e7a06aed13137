// xbase-tool verify FILE: reads every record, memo and index page of a table; prints "ok"
// or the first fault.
#include <ostream>

#include "command.h"
#include "table_open.h"

namespace {

int run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  if (args.size() != 1) {
    err << "Használat: xbase-tool verify FÁJL\n";
    return 2;
  }
  auto t = xbase_tool::open_for_reading(args[0], err);
  if (!t) return 1;
  if (auto st = t->verify(); !st) {
    err << st.to_string() << "\n";
    return 1;
  }
  out << "ok\n";
  return 0;
}

const tool::command_registrar reg({"verify", "verify FÁJL",
                                   "a tábla minden rekordjának, memójának és indexének ellenőrzése", run});

}  // namespace
