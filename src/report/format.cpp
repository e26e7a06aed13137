/*
 * Turns values into the strings a layout prints. to_text() picks the form by the type held in the
 * variant, sending doubles to plain_number() and dates to format_date(), while format_number() and
 * format_money() give the rounded, grouped forms. Null and empty dates become empty text, and a
 * double that is not finite becomes "0".
 */
#include "report/format.h"

#include <cmath>
#include <cstdio>
#include <string>

namespace report {

QString format_date(const xbase::date& d) {
  if (d.year == 0) return {};
  char buf[16];
  std::snprintf(buf, sizeof buf, "%04d.%02d.%02d", d.year, d.month, d.day);
  return QString::fromLatin1(buf);
}

QString format_number(double value, int decimals) {
  if (decimals < 0) decimals = 0;
  if (decimals > 10) decimals = 10;
  if (!std::isfinite(value)) return QStringLiteral("0");
  const double scale = std::pow(10.0, decimals);
  // Half away from zero, with a nudge against binary representation (2.675 -> 2.68).
  double scaled = std::round(std::fabs(value) * scale * (1 + 1e-12));
  // The sign is dropped when rounding leaves nothing: -0.4 with 0 decimals prints "0", not "-0".
  const bool negative = value < 0 && scaled != 0;
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.0f", scaled);
  // Zeros are put in front until at least one digit is left for the whole part: 0.05 with 2
  // decimals scales to "5", becomes "005" and splits into "0" and "05".
  std::string digits = buf;
  while (static_cast<int>(digits.size()) <= decimals) digits.insert(digits.begin(), '0');
  std::string whole = digits.substr(0, digits.size() - decimals);
  std::string frac = digits.substr(digits.size() - decimals);
  std::string grouped;
  for (std::size_t i = 0; i < whole.size(); ++i) {
    // Looks at how many digits are still to come: in 1234567 the dots fall before index 1 (6 left)
    // and index 4 (3 left).
    if (i > 0 && (whole.size() - i) % 3 == 0) grouped += '.';
    grouped += whole[i];
  }
  QString out = QString::fromLatin1(grouped.c_str());
  if (decimals > 0) out += QLatin1Char(',') + QString::fromLatin1(frac.c_str());
  if (negative) out.prepend(QLatin1Char('-'));
  return out;
}

QString format_money(double value) { return format_number(value, 0) + QStringLiteral(" Ft"); }

namespace {
QString plain_number(double v) {
  if (!std::isfinite(v)) return QStringLiteral("0");
  // Whole numbers below 1e15 print with no decimal part. The rest get ten decimals and lose the
  // trailing zeros: 2.5 goes from "2.5000000000" to "2,5".
  if (v == std::trunc(v) && std::fabs(v) < 1e15) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.0f", v);
    return QString::fromLatin1(buf);
  }
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.10f", v);
  std::string s = buf;
  while (!s.empty() && s.back() == '0') s.pop_back();
  if (!s.empty() && s.back() == '.') s.pop_back();
  for (char& c : s)
    if (c == '.') c = ',';
  return QString::fromLatin1(s.c_str());
}
}  // namespace

QString to_text(const xbase::value& v) {
  struct visitor {
    QString operator()(std::monostate) const { return {}; }
    QString operator()(const std::string& s) const { return QString::fromStdString(s); }
    QString operator()(double d) const { return plain_number(d); }
    QString operator()(std::int64_t i) const { return QString::number(i); }
    QString operator()(bool b) const { return b ? QStringLiteral("igen") : QStringLiteral("nem"); }
    QString operator()(const xbase::date& d) const { return format_date(d); }
    QString operator()(const xbase::datetime& t) const {
      if (t.day.year == 0) return {};
      const int secs = t.milliseconds / 1000;
      char buf[16];
      std::snprintf(buf, sizeof buf, " %02d:%02d:%02d", secs / 3600, secs / 60 % 60, secs % 60);
      return format_date(t.day) + QString::fromLatin1(buf);
    }
  };
  return std::visit(visitor{}, v);
}

}  // namespace report
