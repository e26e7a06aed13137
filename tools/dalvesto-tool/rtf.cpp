// dalvesto-tool rtf PROGRAMFOLDER CODE YEAR FILE: writes the policy of a client-year as the
// RTF document the program makes, without the form, for support and review. The tables are
// only read, for shared use, so a chapter form open at a desk keeps its tables; the file is
// put in place only when it is complete.
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "command.h"
#include "output/rtf/document.h"
#include "store/createab.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* usage_line = "Használat: dalvesto-tool rtf PROGRAMMAPPA KÓD ÉV FÁJL";

int run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  if (args.size() != 4) {
    err << usage_line << "\n";
    return 2;
  }
  const fs::path program = args[0];
  const std::string& code = args[1];
  if (code.size() != 3 || code.find_first_not_of("0123456789") != std::string::npos) {
    err << "Hibás ügyfélkód: " << code << " (pontosan három számjegy kell)\n";
    return 2;
  }
  const auto year = store::parse_year(args[2]);
  if (!year) {
    err << "Hibás év: " << args[2] << " (négy számjegy kell)\n";
    return 2;
  }
  auto folder = store::client_year_folder(program, code, *year);
  if (!folder) {
    err << "Hibás ügyfélkód vagy év: " << folder.get_status().to_string() << "\n";
    return 2;
  }
  if (!store::has_data(folder.value())) {
    err << "A(z) " << code << " kódú ügyfélnek nincs " << args[2] << ". évi adata ("
        << folder.value().string() << ").\n";
    return 1;
  }
  output::rtf::document_request r;
  r.program = program;
  r.client_year = folder.value();
  r.code = code;
  r.target = fs::absolute(args[3]);
  r.options.year = *year;
  output::rtf::outcome o = output::rtf::write_document(r);
  if (o.k != output::rtf::outcome::kind::written) {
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
