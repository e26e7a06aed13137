/*
 * Polls for byte-range locks until a deadline and keeps the set of held records and the table flag
 * in step with them, changing that state only after the file call has succeeded or when no file
 * call is needed.
 */
#include "xbase/lock_ranges.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace xbase::detail {

status retry_lock(file& f, std::uint64_t offset, std::uint64_t length, bool exclusive, int retry_ms,
                  int step_ms) {
  // A negative wait counts as zero, and the deadline is tested after the attempt, so at least one
  // attempt is made.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(std::max(0, retry_ms));
  while (true) {
    status s = f.try_lock(offset, length, exclusive);
    if (s || s.kind() != error_kind::locked) return s;
    const auto now = std::chrono::steady_clock::now();
    if (now >= deadline) return s;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now);
    // The last sleep is cut to the time left: 1000 ms in steps of 333 sleeps three full steps,
    // then about 1 ms.
    std::this_thread::sleep_for(std::min(left, std::chrono::milliseconds(step_ms)));
  }
}

status record_locks::lock(file& f, std::uint32_t n, int retry_ms, const std::string& fname) {
  if (held(n)) return status::ok();
  if (auto st = retry_lock(f, kHeaderLock - n, 1, true, retry_ms); !st) {
    if (st.kind() == error_kind::locked)
      return status::error(error_kind::locked,
                           fname + ": record " + std::to_string(n) + " is locked by another user");
    return st;
  }
  held_.insert(n);
  return status::ok();
}

void record_locks::unlock(file& f, std::uint32_t n) {
  if (!held_.erase(n)) return;
  // Under the table lock the record's byte belongs to the larger range, and releasing it would
  // open a hole there.
  if (!table_) (void)f.unlock(kHeaderLock - n, 1);
}

status record_locks::lock_table(file& f, int retry_ms, const std::string& fname) {
  if (table_) return status::ok();
  if (auto st = retry_lock(f, kTableLockStart, kTableLockLength, true, retry_ms); !st) {
    if (st.kind() == error_kind::locked)
      return status::error(error_kind::locked, fname + ": the table is locked by another user");
    return st;
  }
  table_ = true;
  return status::ok();
}

status record_locks::unlock_all(file& f) {
  if (any())
    if (auto st = f.unlock(kTableLockStart, kTableLockLength); !st) return st;
  forget();
  return status::ok();
}

}  // namespace xbase::detail
