#include "maintenance/data_hold.h"

#include <algorithm>
#include <cctype>
#include <set>

#include "xbase/table_format.h"

namespace maintenance {

bool data_hold::lockable(const fs::path& name) {
  std::string ext = name.extension().string();
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  return ext == ".dbf" || ext == ".dbc";
}

bool data_hold::take(xbase::env& e, const std::vector<fs::path>& files) {
  release();
  busy_.clear();
  // One lock per file: a second open of the same file would meet our own first lock.
  std::set<fs::path> seen;
  for (const auto& p : files) {
    if (!lockable(p) || !seen.insert(p.lexically_normal()).second) continue;
    auto f = e.open(p, xbase::open_flags::read | xbase::open_flags::write);
    // A file we may not write (read-only media) nobody can change either; it is not held.
    if (!f) continue;
    if (auto st = f.value()->try_lock(xbase::detail::kOpenLock, 1, true); !st) {
      if (st.kind() == xbase::error_kind::locked) {
        busy_ = p;
        release();
        return false;
      }
      continue;
    }
    held_.push_back(std::move(f.value()));
  }
  return true;
}

}  // namespace maintenance
