// xbase-tool members FILE.dbc: the member tables of a database container in the order they
// were added, one per line: name and file, tab-separated ("hiányzik" after a missing file).
#include <ostream>

#include "command.h"
#include "xbase/database.h"

namespace {

int run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  if (args.size() != 1) {
    err << "Használat: xbase-tool members FÁJL.dbc\n";
    return 2;
  }
  auto db = xbase::database::open(args[0], true);
  if (!db) {
    err << db.get_status().to_string() << "\n";
    return 1;
  }
  auto m = db.value()->members();
  if (!m) {
    err << m.get_status().to_string() << "\n";
    return 1;
  }
  for (const auto& name : m.value()) {
    auto p = db.value()->member_path(name);
    if (!p) {
      err << p.get_status().to_string() << "\n";
      return 1;
    }
    out << name << "\t" << p->filename().string() << (std::filesystem::exists(p.value()) ? "" : "\thiányzik")
        << "\n";
  }
  return 0;
}

const tool::command_registrar reg({"members", "members FÁJL.dbc",
                                   "az adatbázis tagtáblái felvételük sorrendjében", run});

}  // namespace
