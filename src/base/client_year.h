#pragma once
// The name of a client-year folder, the one rule every layer that names one follows: the
// client's three-digit code and the last two digits of the four-digit year ("001", 2015 →
// "00115"). A code or a year that is not valid gives no name, so no other text reaches a path.

#include <optional>
#include <string>
#include <string_view>

namespace base {

// A client code as the folders take it: exactly three digits.
inline bool valid_client_code(std::string_view code) {
  if (code.size() != 3) return false;
  for (char c : code)
    if (c < '0' || c > '9') return false;
  return true;
}

// The year's part of the name: the last two digits of a four-digit year (2015 → "15");
// nullopt for a year of other length. The archives' names and markers take it too.
inline std::optional<std::string> client_year_digits(int year) {
  if (year < 1000 || year > 9999) return std::nullopt;
  return std::to_string(year).substr(2, 2);
}

// The folder name of a client code and a year; nullopt unless the code is three digits and
// the year has four.
inline std::optional<std::string> client_year_name(std::string_view code, int year) {
  const auto digits = client_year_digits(year);
  if (!valid_client_code(code) || !digits) return std::nullopt;
  return std::string(code) + *digits;
}

// Whether a folder name is one `client_year_name` gives: a valid code and two digits.
inline bool is_client_year_name(std::string_view name) {
  if (name.size() != 5 || !valid_client_code(name.substr(0, 3))) return false;
  return name[3] >= '0' && name[3] <= '9' && name[4] >= '0' && name[4] <= '9';
}

}  // namespace base
