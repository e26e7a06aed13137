#pragma once
// Field types, field layouts and the values that fields hold.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace xbase {

enum class field_type : char {
  character = 'C',
  numeric = 'N',
  floating = 'F',
  logical = 'L',
  date = 'D',
  memo = 'M',
  integer = 'I',
  double_ = 'B',
  currency = 'Y',
  datetime = 'T',
  general = 'G',
  varchar = 'V',
  varbinary = 'Q',
  blob = 'W',
  nullflags = '0',  // the hidden _NullFlags field
};

struct field_def {
  std::string name;  // stored upper case, at most 10 characters; looked up ignoring case
  field_type type = field_type::character;
  int width = 0;  // stored bytes; fixed for L (1), D (8), M (4), I (4), B (8), Y (8), T (8)
  int decimals = 0;
  bool nullable = false;
  bool binary = false;
  bool autoincrement = false;
  bool system = false;  // hidden field such as _NullFlags
};

// Shorthands for layouts: C(name, 40), N(name, 4, 2), L(name), D(name), M(name), I(name).
field_def C(std::string name, int width);
field_def N(std::string name, int width, int decimals = 0);
field_def L(std::string name);
field_def D(std::string name);
field_def M(std::string name);
field_def I(std::string name);

struct date {
  int year = 0, month = 0, day = 0;
  static date today();
  static std::optional<date> from_dtos(std::string_view yyyymmdd);  // blank or bad: nullopt
  std::string dtos() const;                                         // "20150131"
  std::string hungarian() const;                                    // "2015.01.31"
  long julian_day() const;
  static date from_julian_day(long jd);
  auto operator<=>(const date&) const = default;
};

struct datetime {
  xbase::date day;
  std::int32_t milliseconds = 0;  // since midnight
  auto operator<=>(const datetime&) const = default;
};

// What a field holds. monostate is null (or a blank date). Character and memo fields give
// std::string in UTF-8, as stored (character fields keep their padding blanks); N, F, B and
// Y give double; I gives int64; L gives bool.
using value = std::variant<std::monostate, std::string, double, std::int64_t, bool, date, datetime>;

// Text helpers shared by every layer.
std::string rtrim(std::string_view s);  // trailing blanks
std::string ltrim(std::string_view s);
std::string alltrim(std::string_view s);
// Comparison of two texts as the environment's exact setting says: with exact, equal when
// they match over their whole length, trailing blanks aside; without it, equal when `a`
// begins with `b` (an empty `b` matches anything).
bool text_equal(std::string_view a, std::string_view b, bool exact);

}  // namespace xbase
