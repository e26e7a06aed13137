#pragma once
// The client code and year of the commands that read one client-year: three digits and four
// digits only reach the folder name, and the folder must hold a data set.

#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "command.h"
#include "store/createab.h"
#include "store/folders.h"

namespace tool {

struct client_year_arg {
  std::filesystem::path folder;
  int year = 0;
};

// The client-year folder, or nullopt after the message; `exit_code` is 2 for a wrong
// argument and 1 for a year without data.
inline std::optional<client_year_arg> client_year_argument(const std::filesystem::path& program,
                                                           const std::string& code,
                                                           const std::string& year_text, std::ostream& err,
                                                           int& exit_code) {
  exit_code = 2;
  if (!store::valid_client_code(code)) {
    err << "Hibás ügyfélkód: " << code << " (pontosan három számjegy kell)\n";
    return std::nullopt;
  }
  const auto year = store::parse_year(year_text);
  if (!year) {
    err << "Hibás év: " << year_text << " (négy számjegy kell)\n";
    return std::nullopt;
  }
  auto folder = store::client_year_folder(program, code, *year);
  if (!folder) {
    err << "Hibás ügyfélkód vagy év: " << folder.get_status().to_string() << "\n";
    return std::nullopt;
  }
  if (!store::has_data(folder.value())) {
    err << "A(z) " << code << " kódú ügyfélnek nincs " << year_text << ". évi adata ("
        << folder.value().string() << ").\n";
    exit_code = 1;
    return std::nullopt;
  }
  return client_year_arg{folder.value(), *year};
}

// The arguments PROGRAMMAPPA KÓD ÉV FÁJL of the commands that write a client-year's document.
struct document_args {
  std::filesystem::path program;
  client_year_arg client_year;
  std::string code;
  std::filesystem::path target;  // absolute
};

// The arguments, or nullopt after the usage line (`exit_code` 2) or the client-year's message.
inline std::optional<document_args> document_arguments(const std::vector<std::string>& args,
                                                       const char* usage_line, std::ostream& err,
                                                       int& exit_code) {
  if (args.size() != 4) {
    err << usage_line << "\n";
    exit_code = 2;
    return std::nullopt;
  }
  const std::filesystem::path program = program_folder_argument(args[0]);
  auto cy = client_year_argument(program, args[1], args[2], err, exit_code);
  if (!cy) return std::nullopt;
  return document_args{program, *cy, args[1], std::filesystem::absolute(args[3])};
}

}  // namespace tool
