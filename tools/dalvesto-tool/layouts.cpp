// dalvesto-tool layouts: prints the layouts of every table of the program folder and of a
// client-year data set, as the program creates them.
#include <ostream>

#include "command.h"
#include "store/layout_text.h"

namespace {

int run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  if (!args.empty()) {
    err << "Használat: dalvesto-tool layouts\n";
    return 2;
  }
  out << store::layouts_markdown();
  return 0;
}

tool::command_registrar reg(
    {"layouts", "layouts", "a program táblaszerkezetei (mezők, indexek, új sorok értékei) Markdown formában",
     run});

}  // namespace
