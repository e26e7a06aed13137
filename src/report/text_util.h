#pragma once
// Small text helpers of the report engine (internal).

#include <QString>
#include <string>
#include <string_view>

#include "xbase/value.h"

namespace report {

std::string lower(std::string_view s);  // ASCII lower case
bool equal_ci(std::string_view a, std::string_view b);
QString rtrimmed(const QString& s);  // without trailing blanks
QString ltrimmed(const QString& s);  // without leading blanks
// The text by which relations compare keys: texts without trailing blanks, numbers and
// dates in their plain text form.
QString key_text(const xbase::value& v);

}  // namespace report
