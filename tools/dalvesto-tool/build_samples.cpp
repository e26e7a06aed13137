// dalvesto-tool build-samples SRC_DIR OUT_DIR: builds the sample tables of MINTA15 from their
// readable sources; run by the build.
#include <ostream>

#include "command.h"
#include "store/sample_text.h"

namespace {

int run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  if (args.size() != 2) {
    err << "Használat: dalvesto-tool build-samples FORRÁSMAPPA CÉLMAPPA\n";
    return 2;
  }
  auto r = store::build_samples(args[0], args[1]);
  if (!r) {
    err << "A mintatáblák építése nem sikerült: " << r.get_status().to_string() << "\n";
    return 1;
  }
  for (const auto& w : r->warnings) err << "Figyelmeztetés: " << w << "\n";
  out << r->tables.size() << " tábla, " << r->copied.size() << " egyéb állomány: " << args[1] << "\n";
  return 0;
}

tool::command_registrar reg({"build-samples", "build-samples FORRÁSMAPPA CÉLMAPPA",
                             "a MINTA15 mintatábláit építi a szöveges forrásokból (data/MINTA15/*.txt)",
                             run});

}  // namespace
