// dalvesto-tool's entries for the subcommands of dalvesto-tool-qt (see qt_commands.h).
#include "qt_commands.h"

namespace {

using namespace tool::qt_commands;

const tool::sibling_registrar forward_build_layouts(executable, build_layouts(nullptr));
const tool::sibling_registrar forward_build_templates(executable, build_templates(nullptr));
const tool::sibling_registrar forward_docx(executable, docx(nullptr));
const tool::sibling_registrar forward_report(executable, report(nullptr));

}  // namespace
