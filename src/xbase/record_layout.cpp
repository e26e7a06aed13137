#include "xbase/record_layout.h"

#include "xbase/codepage.h"

namespace xbase::detail {

namespace {
bool same_name(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 32);
    if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 32);
    if (x != y) return false;
  }
  return true;
}
}  // namespace

int record_layout::find(std::string_view name) const {
  if (name.empty()) return -1;
  char first = name[0];
  if (first >= 'a' && first <= 'z') first = static_cast<char>(first - 32);
  for (std::size_t i = 0; i < fields.size(); ++i) {
    const std::string& f = fields[i].name;
    // Length and first letter settle most misses before the full comparison.
    if (f.size() != name.size()) continue;
    char c = f[0];
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    if (c == first && same_name(f, name)) return static_cast<int>(i);
  }
  return -1;
}

}  // namespace xbase::detail
