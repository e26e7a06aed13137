#include "report/text_util.h"

#include "report/format.h"

namespace report {

std::string lower(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

bool equal_ci(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

QString rtrimmed(const QString& s) {
  qsizetype n = s.size();
  while (n > 0 && s.at(n - 1) == QLatin1Char(' ')) --n;
  return s.left(n);
}

QString ltrimmed(const QString& s) {
  qsizetype i = 0;
  while (i < s.size() && s.at(i) == QLatin1Char(' ')) ++i;
  return s.mid(i);
}

QString key_text(const xbase::value& v) { return rtrimmed(to_text(v)); }

}  // namespace report
