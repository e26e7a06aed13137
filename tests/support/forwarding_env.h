/*
 * Passes file system calls through two layers, an env for whole paths and a file for one open
 * handle, each reaching its target through a protected real(). A derived class overrides the call
 * it wants to fail and uses real() for the rest. The env's open returns the real file unwrapped,
 * so faults in reads or writes need an override of open that wraps the result in a class derived
 * from forwarding_file.
 */
#pragma once
// An env and a file that pass every operation on to the real file system, for test envs that
// inject faults: derive, and override only the operations that are to fail.

#include <memory>
#include <utility>
#include <vector>

#include "xbase/env.h"

namespace support {

class forwarding_file : public xbase::file {
 public:
  // Takes ownership: the real file is destroyed together with this wrapper.
  explicit forwarding_file(std::unique_ptr<xbase::file> f) : f_(std::move(f)) {}

  xbase::status read_at(std::uint64_t offset, void* buffer, std::size_t length, std::size_t* got) override {
    return f_->read_at(offset, buffer, length, got);
  }
  xbase::status write_at(std::uint64_t offset, const void* buffer, std::size_t length) override {
    return f_->write_at(offset, buffer, length);
  }
  xbase::result<std::uint64_t> size() override { return f_->size(); }
  xbase::status truncate(std::uint64_t length) override { return f_->truncate(length); }
  xbase::status sync() override { return f_->sync(); }
  xbase::status try_lock(std::uint64_t offset, std::uint64_t length, bool exclusive) override {
    return f_->try_lock(offset, length, exclusive);
  }
  xbase::status unlock(std::uint64_t offset, std::uint64_t length) override {
    return f_->unlock(offset, length);
  }
  const xbase::fs::path& path() const override { return f_->path(); }

 protected:
  // For overrides in derived classes, which forward through it once they have decided not to fail.
  xbase::file& real() { return *f_; }

 private:
  std::unique_ptr<xbase::file> f_;
};

class forwarding_env : public xbase::env {
 public:
  xbase::result<std::unique_ptr<xbase::file>> open(const xbase::fs::path& path,
                                                   xbase::open_flags flags) override {
    return real().open(path, flags);
  }
  xbase::status remove(const xbase::fs::path& path) override { return real().remove(path); }
  xbase::status rename(const xbase::fs::path& from, const xbase::fs::path& to) override {
    return real().rename(from, to);
  }
  bool exists(const xbase::fs::path& path) override { return real().exists(path); }
  xbase::result<std::vector<xbase::fs::path>> list(const xbase::fs::path& folder) override {
    return real().list(folder);
  }
  xbase::status create_folder(const xbase::fs::path& path) override { return real().create_folder(path); }
  xbase::status sync_folder(const xbase::fs::path& folder) override { return real().sync_folder(folder); }

 protected:
  // One env shared by the whole process, not owned here, so several forwarding envs work on the
  // same real files.
  static xbase::env& real() { return xbase::env::posix(); }
};

}  // namespace support
