#include "xbase/record_layout.h"

#include "xbase/ascii.h"
#include "xbase/codepage.h"

namespace xbase::detail {

int record_layout::find(std::string_view name) const {
  if (name.empty()) return -1;
  const char first = upper_ascii(name[0]);
  for (std::size_t i = 0; i < fields.size(); ++i) {
    const std::string& f = fields[i].name;
    // Length and first letter settle most misses before the full comparison.
    if (f.size() != name.size()) continue;
    if (upper_ascii(f[0]) == first && iequals_ascii(f, name)) return static_cast<int>(i);
  }
  return -1;
}

}  // namespace xbase::detail
