// dalvesto-tool create PROGRAMFOLDER CODE YEAR: creates a client-year data set without the
// program's window, with the same creation as the entry screen.
#include <filesystem>
#include <ostream>
#include <string>

#include "command.h"
#include "store/createab.h"
#include "store/folders.h"

namespace {

// Creates a client-year data set from three arguments. The year text and then the code are turned
// into a folder path, and the program folder must exist before createab gets the target folder and
// the samples folder beside it. Argument faults end with exit code 2; a program folder that is not
// there or a failed creation ends with 1.
int run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  if (args.size() != 3) {
    err << "Használat: dalvesto-tool create PROGRAMMAPPA KÓD ÉV\n";
    return 2;
  }
  const std::filesystem::path program = tool::program_folder_argument(args[0]);
  const std::string& code = args[1];
  const std::string& year_text = args[2];
  // Only three digits and four digits reach the folder name.
  const auto year = store::parse_year(year_text);
  if (!year) {
    err << "Hibás év: " << year_text << " (négy számjegy kell)\n";
    return 2;
  }
  auto folder = store::client_year_folder(program, code, *year);
  if (!folder) {
    err << "Hibás ügyfélkód: " << code << " (pontosan három számjegy kell)\n";
    return 2;
  }
  std::error_code ec;
  // With the error_code overload a path that cannot be examined counts as no directory and gives
  // the message below instead of an exception.
  if (!std::filesystem::is_directory(program, ec)) {
    err << "Nem létező programmappa: " << program.string() << "\n";
    return 1;
  }
  store::create_context c;
  c.client_year = folder.value();
  c.samples = program / store::samples_folder_name;
  const store::create_report r = store::createab(c);
  if (!r.ok) {
    err << r.line1 << "\n";
    if (!r.line2.empty()) err << r.line2 << "\n";
    err << "(" << r.st.to_string() << ")\n";
    return 1;
  }
  // A missing sample text is only reported on the error stream; the data set still counts as
  // created and the exit code stays 0.
  for (const auto& m : r.missing_samples) err << "Hiányzó mintaszöveg: " << m << "\n";
  out << "Az adatállományok elkészültek: " << folder.value().string() << "\n";
  return 0;
}

tool::command_registrar reg(
    {"create", "create PROGRAMMAPPA KÓD ÉV",
     "egy ügyfél egy évének adatállományait hozza létre (KÓD: három számjegy, ÉV: négy)", run});

}  // namespace
