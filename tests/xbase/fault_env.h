#pragma once
// An env that fails the N-th operation of one kind (open, read, write, sync, rename). A
// failing write first writes half of its bytes, as a torn write would.

#include <memory>

#include "support/forwarding_env.h"
#include "xbase/env.h"

namespace xbase::test {

enum class fault_kind { open, read, write, sync, rename };

class fault_env : public support::forwarding_env {
 public:
  fault_env(fault_kind kind, int nth) : kind_(kind), nth_(nth) {}
  bool fired() const { return fired_; }
  int count() const { return count_; }
  // Counts one operation of `kind`; true when this one must fail.
  bool hit(fault_kind kind);

  result<std::unique_ptr<file>> open(const fs::path& path, open_flags flags) override;
  status rename(const fs::path& from, const fs::path& to) override;

 private:
  fault_kind kind_;
  int nth_;
  int count_ = 0;
  bool fired_ = false;
};

}  // namespace xbase::test
