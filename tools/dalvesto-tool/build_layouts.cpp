// dalvesto-tool build-layouts SRC_DIR OUT_DIR: makes the report layouts of the annexes and of the
// questionnaire (mell1..16, mell12b, mell13b, kerdes) from the template sources; run by the build.
#include <ostream>

#include "command.h"
#include "output/layouts/forms.h"
#include "qt_commands.h"

namespace {

int run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  if (args.size() != 2) {
    err << "Használat: dalvesto-tool build-layouts FORRÁSMAPPA CÉLMAPPA\n";
    return 2;
  }
  const auto built =
      output::layouts::build_layouts(QString::fromStdString(args[0]), QString::fromStdString(args[1]));
  if (!built.error.isEmpty()) {
    err << "A nyomtatványok építése nem sikerült: " << built.error.toStdString() << "\n";
    return 1;
  }
  out << built.written.size() << " nyomtatvány: " << args[1] << "\n";
  return 0;
}

const tool::command_registrar reg(tool::qt_commands::build_layouts(run));

}  // namespace
