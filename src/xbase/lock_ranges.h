#pragma once
// Internal: the byte ranges a table's users lock (doc/dbf-format.md) and the record locks
// one open table holds. Locks are open-file-description locks, retried for the settings'
// retry time in steps of about a third of a second.

#include <cstdint>
#include <set>
#include <string>

#include "xbase/env.h"
#include "xbase/status.h"

namespace xbase::detail {

// Record n is locked at kHeaderLock - n, the header at kHeaderLock; the whole-table lock
// covers every record byte and the header. Each opener holds a lock on kOpenLock: shared for
// a shared open, exclusive for an exclusive one, so that an exclusive open, a pack or a
// delete fails while others hold it.
constexpr std::uint64_t kHeaderLock = 0x7FFFFFFEull;
constexpr std::uint64_t kOpenLock = 0x7FFFFFFFull;
constexpr std::uint64_t kTableLockStart = 1;
constexpr std::uint64_t kTableLockLength = kHeaderLock;  // 1 … 0x7FFFFFFE inclusive
// Lock of the memo file's next-free pointer while a shared user appends a block.
constexpr std::uint64_t kMemoLock = 0x7FFFFFFEull;

// Tries the lock until it is granted or `retry_ms` have passed (kind `locked` then).
status retry_lock(file& f, std::uint64_t offset, std::uint64_t length, bool exclusive, int retry_ms,
                  int step_ms = 333);

// The record and table locks of one shared open table. Record locks fall inside the
// whole-table range, so releasing that range releases them all at once.
class record_locks {
 public:
  status lock(file& f, std::uint32_t n, int retry_ms, const std::string& fname);  // `locked` names it
  void unlock(file& f, std::uint32_t n);
  status lock_table(file& f, int retry_ms, const std::string& fname);
  status unlock_all(file& f);
  // Forgets every lock without touching the file (its handle is about to close).
  void forget() {
    held_.clear();
    table_ = false;
  }
  bool held(std::uint32_t n) const { return table_ || held_.count(n) > 0; }
  bool table_locked() const { return table_; }
  bool any() const { return table_ || !held_.empty(); }

 private:
  std::set<std::uint32_t> held_;
  bool table_ = false;
};

}  // namespace xbase::detail
