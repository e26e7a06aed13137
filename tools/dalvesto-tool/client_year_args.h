#pragma once
// The client code and year of the commands that read one client-year: three digits and four
// digits only reach the folder name, and the folder must hold a data set.

#include <filesystem>
#include <optional>
#include <ostream>
#include <string>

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

}  // namespace tool
