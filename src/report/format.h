#pragma once
// Text forms of values in the program's conventions: dates "2015.05.31", decimal ",",
// thousands ".", " Ft" after amounts.

#include <QString>

#include "xbase/value.h"

namespace report {

// "2015.05.31"; an empty date gives the empty text.
QString format_date(const xbase::date& d);
// Rounded half away from zero to `decimals` places, "." between groups of three digits,
// "," before the decimals: 1234567.5 with 2 gives "1.234.567,50".
QString format_number(double value, int decimals = 0);
// format_number(value, 0) + " Ft".
QString format_money(double value);
// The plain text of a value as a layout prints it when no function formats it: texts as
// stored, whole numbers without grouping (a year stays "2015"), other numbers with "," and
// their significant decimals, dates as format_date, logicals "igen"/"nem", null as empty.
QString to_text(const xbase::value& v);

}  // namespace report
