// dalvesto-tool build-templates SRC_DIR OUT_DIR: builds the word-processor templates of MINTA15
// (smell1..16, mell1..16, mellm, kerdes, pszab as .dotx) from their readable sources; run by
// the build.
#include <ostream>

#include "command.h"
#include "platform/templates/render.h"
#include "qt_commands.h"

namespace {

int run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  if (args.size() != 2) {
    err << "Használat: dalvesto-tool build-templates FORRÁSMAPPA CÉLMAPPA\n";
    return 2;
  }
  const auto built =
      platform::templates::build_templates(QString::fromStdString(args[0]), QString::fromStdString(args[1]));
  if (!built.error.isEmpty()) {
    err << "A sablonok építése nem sikerült: " << built.error.toStdString() << "\n";
    return 1;
  }
  out << built.written.size() << " sablon: " << args[1] << "\n";
  return 0;
}

const tool::command_registrar reg(tool::qt_commands::build_templates(run));

}  // namespace
