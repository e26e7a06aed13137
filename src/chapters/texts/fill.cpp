/*
 * Builds text from a template in one pass, copying it byte by byte and putting in a value where a
 * slot has one; UTF-8 survives because "%" never occurs inside a multi-byte character.
 */
#include "chapters/texts/texts.h"

namespace chapters::texts {

std::string fill(std::string_view tmpl, std::initializer_list<std::string_view> values) {
  std::string out;
  out.reserve(tmpl.size() + 16);
  for (std::size_t i = 0; i < tmpl.size(); ++i) {
    char c = tmpl[i];
    if (c == '%' && i + 1 < tmpl.size() && tmpl[i + 1] >= '1' && tmpl[i + 1] <= '9') {
      auto slot = static_cast<std::size_t>(tmpl[i + 1] - '1');
      // With two values "%3" gives slot 2 and fails here, so "%" and "3" are copied as text.
      // Inserted values are not scanned again, so a "%1" inside a value stays.
      if (slot < values.size()) {
        out += *(values.begin() + slot);
        ++i;
        continue;
      }
    }
    out += c;
  }
  return out;
}

}  // namespace chapters::texts
