#pragma once
// UTF-8 text between the logic (std::string) and the widgets (QString).

#include <QString>
#include <string>

namespace store_forms {

inline QString qs(const std::string& s) {
  return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}
inline std::string ss(const QString& s) { return s.toUtf8().toStdString(); }

}  // namespace store_forms
