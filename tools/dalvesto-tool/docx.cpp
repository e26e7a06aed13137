// dalvesto-tool docx PROGRAMFOLDER CODE YEAR FILE: writes the policy of a client-year as the
// Word document the program makes, on the template MINTA15/pszab.dotx, without the form, for
// support and review. The tables are only read, for shared use; the file is put in place only
// when it is complete.
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "client_year_args.h"
#include "command.h"
#include "output/word/document.h"
#include "qt_commands.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* usage_line = "Használat: dalvesto-tool docx PROGRAMMAPPA KÓD ÉV FÁJL";

int run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  if (args.size() != 4) {
    err << usage_line << "\n";
    return 2;
  }
  const fs::path program = tool::program_folder_argument(args[0]);
  int rc = 0;
  auto cy = tool::client_year_argument(program, args[1], args[2], err, rc);
  if (!cy) return rc;
  output::word::policy_request r;
  r.program = program;
  r.client_year = cy->folder;
  r.code = args[1];
  r.word_template = program / store::samples_folder_name / "pszab.dotx";
  r.target = fs::absolute(args[3]);
  r.year = cy->year;
  output::word::outcome o = output::word::write_policy(r);
  if (!o.ok) {
    err << o.line1 << "\n";
    if (!o.line2.empty()) err << o.line2 << "\n";
    if (o.k == output::word::outcome::kind::template_missing) err << "(" << r.word_template.string() << ")\n";
    if (!o.st.is_ok()) err << o.st.to_string() << "\n";
    return 1;
  }
  out << o.written.string() << "\n";
  return 0;
}

const tool::command_registrar reg(tool::qt_commands::docx(run));

}  // namespace
