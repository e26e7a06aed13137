#pragma once
// An env over the real file system that fails the N-th write of any file (and every write
// after it, as a full disk would), to show that a creation interrupted anywhere leaves nothing.

#include <memory>

#include "xbase/env.h"

namespace store_test {

class failing_env : public xbase::env {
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
  xbase::status remove(const xbase::fs::path& p) override { return real().remove(p); }
  xbase::status rename(const xbase::fs::path& a, const xbase::fs::path& b) override {
    return real().rename(a, b);
  }
  bool exists(const xbase::fs::path& p) override { return real().exists(p); }
  xbase::result<std::vector<xbase::fs::path>> list(const xbase::fs::path& f) override {
    return real().list(f);
  }
  xbase::status create_folder(const xbase::fs::path& p) override { return real().create_folder(p); }
  xbase::status sync_folder(const xbase::fs::path& f) override { return real().sync_folder(f); }

 private:
  static xbase::env& real() { return xbase::env::posix(); }

  class counted_file : public xbase::file {
   public:
    counted_file(std::unique_ptr<xbase::file> f, failing_env& owner) : f_(std::move(f)), owner_(owner) {}
    xbase::status read_at(std::uint64_t o, void* b, std::size_t n, std::size_t* got) override {
      return f_->read_at(o, b, n, got);
    }
    xbase::status write_at(std::uint64_t o, const void* b, std::size_t n) override {
      if (++owner_.writes_ >= owner_.fail_from_)
        return xbase::status::error(xbase::error_kind::io, f_->path().string() + ": no space left (test)");
      return f_->write_at(o, b, n);
    }
    xbase::result<std::uint64_t> size() override { return f_->size(); }
    xbase::status truncate(std::uint64_t n) override { return f_->truncate(n); }
    xbase::status sync() override { return f_->sync(); }
    xbase::status try_lock(std::uint64_t o, std::uint64_t n, bool x) override {
      return f_->try_lock(o, n, x);
    }
    xbase::status unlock(std::uint64_t o, std::uint64_t n) override { return f_->unlock(o, n); }
    const xbase::fs::path& path() const override { return f_->path(); }

   private:
    std::unique_ptr<xbase::file> f_;
    failing_env& owner_;
  };

  long fail_from_;
  long writes_ = 0;
};

}  // namespace store_test
