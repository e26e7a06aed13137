// dalvesto-tool build-annex-rtf SRC_DIR FILE: writes the sixteen sample annexes as one RTF
// document (MINTA15/mellm.rtf) from the same sources as the annex templates; run by the build.
#include <filesystem>
#include <ostream>

#include "command.h"
#include "output/annexes/annex_rtf.h"

namespace {

int run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  if (args.size() != 2) {
    err << "Használat: dalvesto-tool build-annex-rtf FORRÁSMAPPA FÁJL\n";
    return 2;
  }
  const std::filesystem::path target = std::filesystem::absolute(args[1]);
  std::error_code ec;
  std::filesystem::create_directories(target.parent_path(), ec);
  QString error = output::annexes::build_annexes_rtf(QString::fromStdString(args[0]), target);
  if (!error.isEmpty()) {
    err << "A mellékletek RTF dokumentuma nem készült el: " << error.toStdString() << "\n";
    return 1;
  }
  out << target.string() << "\n";
  return 0;
}

tool::command_registrar reg({"build-annex-rtf", "build-annex-rtf FORRÁSMAPPA FÁJL",
                             "a tizenhat melléklet mintáját egy RTF dokumentumba írja (MINTA15/mellm.rtf) a "
                             "sablonok forrásaiból (data/templates/*.txt)",
                             run});

}  // namespace
