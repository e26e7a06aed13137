#pragma once
// An env over the real file system that fails exactly one write and lets every other write
// through, so that a flow which drops one failure goes on and reports success. Fault loops
// run a flow for N = 1, 2, … until a run meets no fault.
//
// The unit counted is a run of consecutive writes to one file: the N-th run fails at its first
// write. A run is one call of the engine as the flows see it (a record, a memo, a tag, a
// container row); the writes inside one tag build or one index page split are the engine's
// own, and its fault tests fail each of them. Counting runs keeps the loops over whole flows
// short enough to run with every test.

#include <memory>

#include "support/forwarding_env.h"

namespace support {

class failing_writes : public forwarding_env {
 public:
  explicit failing_writes(long nth) : nth_(nth) {}
  // Whether the run came as far as the failing write.
  bool fired() const { return runs_ >= nth_; }
  long runs() const { return runs_; }

  xbase::result<std::unique_ptr<xbase::file>> open(const xbase::fs::path& path,
                                                   xbase::open_flags flags) override {
    auto f = real().open(path, flags);
    if (!f) return f.get_status();
    return std::unique_ptr<xbase::file>(std::make_unique<counted>(std::move(f.value()), *this));
  }

 private:
  class counted : public forwarding_file {
   public:
    counted(std::unique_ptr<xbase::file> f, failing_writes& owner)
        : forwarding_file(std::move(f)), owner_(owner) {}
    xbase::status write_at(std::uint64_t o, const void* b, std::size_t n) override {
      if (owner_.last_ != this) {
        owner_.last_ = this;
        if (++owner_.runs_ == owner_.nth_)
          return xbase::status::error(xbase::error_kind::io, path().string() + ": write failed (test)");
      }
      return real().write_at(o, b, n);
    }
    ~counted() override {
      if (owner_.last_ == this) owner_.last_ = nullptr;
    }

   private:
    failing_writes& owner_;
  };

  long nth_;
  long runs_ = 0;
  const void* last_ = nullptr;
};

}  // namespace support
