#pragma once
// The amount boxes' input rule, in the bound boxes and in the list grids' editors alike: at
// most eight digits, dots anywhere (the thousands marks the box shows) and blanks.

#include <QValidator>

namespace ui {

class amount_validator final : public QValidator {
 public:
  using QValidator::QValidator;
  State validate(QString& input, int&) const override {
    int digits = 0;
    for (QChar c : input) {
      if (c.isDigit())
        ++digits;
      else if (c != QLatin1Char('.') && c != QLatin1Char(' '))
        return Invalid;
    }
    return digits <= 8 ? Acceptable : Invalid;
  }
};

}  // namespace ui
