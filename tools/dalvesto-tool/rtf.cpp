// dalvesto-tool rtf PROGRAMFOLDER CODE YEAR FILE: writes the policy of a client-year as the
// RTF document the program makes, without the form, for support and review. The tables are
// only read, for shared use, so a chapter form open at a desk keeps its tables; the file is
// put in place only when it is complete.
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "client_year_args.h"
#include "command.h"
#include "output/rtf/document.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* usage_line = "Használat: dalvesto-tool rtf PROGRAMMAPPA KÓD ÉV FÁJL";

int run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  if (args.size() != 4) {
    err << usage_line << "\n";
    return 2;
  }
  const fs::path program = tool::program_folder_argument(args[0]);
  int rc = 0;
  auto cy = tool::client_year_argument(program, args[1], args[2], err, rc);
  if (!cy) return rc;
  output::rtf::document_request r;
  r.program = program;
  r.client_year = cy->folder;
  r.code = args[1];
  r.target = fs::absolute(args[3]);
  r.options.year = cy->year;
  output::rtf::outcome o = output::rtf::write_document(r);
  if (!o.ok) {
    err << o.line1 << "\n";
    if (!o.line2.empty()) err << o.line2 << "\n";
    err << o.st.to_string() << "\n";
    return 1;
  }
  out << o.line1 << "\n" << o.line2 << "\n" << o.line3 << "\n";
  return 0;
}

tool::command_registrar reg(
    {"rtf", "rtf PROGRAMMAPPA KÓD ÉV FÁJL",
     "egy ügyfél-év pénzkezelési szabályzatát RTF dokumentumként írja a FÁJL-ba, úgy, "
     "ahogy a program; az adatokat csak olvassa",
     run});

}  // namespace
