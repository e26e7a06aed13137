/*
 * Supplies shorthand field definitions, converts dates between calendar parts, text and day
 * numbers, and trims or compares blank-padded text. A date with year, month and day all 0 is the
 * blank date, written as blanks. Only parsing from text checks that a date exists; the other
 * conversions take their numbers as given. The functions keep no state between calls.
 */
#include "xbase/value.h"

#include <chrono>
#include <cstdio>
#include <ctime>

namespace xbase {

field_def C(std::string name, int width) { return {std::move(name), field_type::character, width, 0}; }
field_def N(std::string name, int width, int decimals) {
  return {std::move(name), field_type::numeric, width, decimals};
}
field_def L(std::string name) { return {std::move(name), field_type::logical, 1, 0}; }
field_def D(std::string name) { return {std::move(name), field_type::date, 8, 0}; }
field_def M(std::string name) { return {std::move(name), field_type::memo, 4, 0}; }
field_def I(std::string name) { return {std::move(name), field_type::integer, 4, 0}; }

namespace {
bool leap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }
// `m` must be 1 to 12, as it indexes the table.
int days_in_month(int y, int m) {
  static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && leap(y) ? 29 : days[m - 1];
}
}  // namespace

date date::today() {
  const std::time_t t = std::time(nullptr);
  std::tm tm{};
  // Local time, so the date changes at local midnight. tm counts years from 1900 and months from
  // 0, hence the additions.
  localtime_r(&t, &tm);
  return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday};
}

// Accepts exactly eight digits, YYYYMMDD. Blanks are not digits, so the text dtos() writes for a
// blank date comes back as nullopt.
std::optional<date> date::from_dtos(std::string_view s) {
  if (s.size() != 8) return std::nullopt;
  int v[3] = {0, 0, 0};
  const int len[3] = {4, 2, 2};
  std::size_t pos = 0;
  for (int k = 0; k < 3; ++k) {
    for (int j = 0; j < len[k]; ++j, ++pos) {
      const char c = s[pos];
      if (c < '0' || c > '9') return std::nullopt;
      v[k] = v[k] * 10 + (c - '0');
    }
  }
  // The month is tested before days_in_month is called, which relies on it. 20230229 fails here
  // because 2023 has 28 days in February.
  if (v[0] < 1 || v[1] < 1 || v[1] > 12 || v[2] < 1 || v[2] > days_in_month(v[0], v[1])) return std::nullopt;
  return date{v[0], v[1], v[2]};
}

std::string date::dtos() const {
  if (year == 0 && month == 0 && day == 0) return "        ";
  std::string s(8, '0');
  // The remainders keep each part within its digits: year 12024 is written as 2024.
  int y = year % 10000, m = month % 100, d = day % 100;
  for (int i = 3; i >= 0; --i, y /= 10) s[static_cast<std::size_t>(i)] = static_cast<char>('0' + y % 10);
  s[4] = static_cast<char>('0' + m / 10);
  s[5] = static_cast<char>('0' + m % 10);
  s[6] = static_cast<char>('0' + d / 10);
  s[7] = static_cast<char>('0' + d % 10);
  return s;
}

std::string date::hungarian() const {
  if (year == 0 && month == 0 && day == 0) return "    .  .  ";
  char buf[16];
  std::snprintf(buf, sizeof buf, "%04d.%02d.%02d", year % 10000, month % 100, day % 100);
  return buf;
}

// Julian day number of the proleptic Gregorian calendar (as the tables store it).
long date::julian_day() const {
  // Years are counted from March so that the leap day comes last: January and February become
  // months 10 and 11 of the year before. For 2000-01-01, a = 1, y = 6799 and m = 10, which gives
  // 2451545.
  const long a = (14 - month) / 12;
  const long y = year + 4800 - a;
  const long m = month + 12 * a - 3;
  return day + (153 * m + 2) / 5 + 365 * y + y / 4 - y / 100 + y / 400 - 32045;
}

// Undoes julian_day(): b counts centuries, d years within the century, e days since 1 March. The
// integer divisions must keep their order. 2451545 gives b = 67, d = 99, e = 306, m = 10, hence
// 2000-01-01.
date date::from_julian_day(long jd) {
  const long a = jd + 32044;
  const long b = (4 * a + 3) / 146097;
  const long c = a - 146097 * b / 4;
  const long d = (4 * c + 3) / 1461;
  const long e = c - 1461 * d / 4;
  const long m = (5 * e + 2) / 153;
  date r;
  r.day = static_cast<int>(e - (153 * m + 2) / 5 + 1);
  r.month = static_cast<int>(m + 3 - 12 * (m / 10));
  r.year = static_cast<int>(100 * b + d - 4800 + m / 10);
  return r;
}

// Removes blanks only; tabs and zero bytes stay. Text of blanks alone becomes empty.
std::string rtrim(std::string_view s) {
  std::size_t n = s.size();
  while (n > 0 && s[n - 1] == ' ') --n;
  return std::string(s.substr(0, n));
}

std::string ltrim(std::string_view s) {
  std::size_t b = 0;
  while (b < s.size() && s[b] == ' ') ++b;
  return std::string(s.substr(b));
}

std::string alltrim(std::string_view s) { return rtrim(ltrim(s)); }

// Without `exact` the two sides are not interchangeable: "ABC" matches "AB", but "AB" does not
// match "ABC". Bytes are compared, so case counts.
bool text_equal(std::string_view a, std::string_view b, bool exact) {
  if (exact) {
    // Equal over the whole length; the shorter is taken as blank-padded.
    const std::size_t n = std::max(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
      const char ca = i < a.size() ? a[i] : ' ';
      const char cb = i < b.size() ? b[i] : ' ';
      if (ca != cb) return false;
    }
    return true;
  }
  if (b.size() > a.size()) {
    // The right-hand text is longer: its extra part must be blanks, as the left is padded.
    if (a != b.substr(0, a.size())) return false;
    for (std::size_t i = a.size(); i < b.size(); ++i)
      if (b[i] != ' ') return false;
    return true;
  }
  // Only the length of `b` is compared, so an empty `b` matches whatever `a` holds.
  return a.substr(0, b.size()) == b;
}

}  // namespace xbase
