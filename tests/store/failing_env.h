#pragma once
// An env over the real file system that fails the N-th write of any file (and every write
// after it, as a full disk would), to show that a creation interrupted anywhere leaves nothing.

#include <memory>

#include "support/forwarding_env.h"

namespace store_test {

class failing_env : public support::forwarding_env {
 public:
  explicit failing_env(long fail_from) : fail_from_(fail_from) {}
  long writes() const { return writes_; }
  bool failed() const { return writes_ >= fail_from_; }

  xbase::result<std::unique_ptr<xbase::file>> open(const xbase::fs::path& path,
                                                   xbase::open_flags flags) override {
    auto f = real().open(path, flags);
    if (!f) return f.get_status();
    return std::unique_ptr<xbase::file>(std::make_unique<counted_file>(std::move(f.value()), *this));
  }

 private:
  class counted_file : public support::forwarding_file {
   public:
    counted_file(std::unique_ptr<xbase::file> f, failing_env& owner)
        : forwarding_file(std::move(f)), owner_(owner) {}
    xbase::status write_at(std::uint64_t o, const void* b, std::size_t n) override {
      if (++owner_.writes_ >= owner_.fail_from_)
        return xbase::status::error(xbase::error_kind::io, path().string() + ": no space left (test)");
      return real().write_at(o, b, n);
    }

   private:
    failing_env& owner_;
  };

  long fail_from_;
  long writes_ = 0;
};

}  // namespace store_test
