#pragma once
// Every file access of the engine passes through `env`, so that tests can fail the N-th
// open, read, write or sync, or simulate a crash, and then check what is left on disk.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "xbase/status.h"

namespace xbase {

namespace fs = std::filesystem;

enum class open_flags : unsigned {
  read = 1,
  write = 2,
  create = 4,     // create when missing
  exclusive = 8,  // with create: fail when it exists
  truncate = 16,
};
constexpr open_flags operator|(open_flags a, open_flags b) {
  return static_cast<open_flags>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}
constexpr bool has(open_flags a, open_flags b) {
  return (static_cast<unsigned>(a) & static_cast<unsigned>(b)) != 0;
}

// An open file. Byte-range locks are open-file-description locks: they belong to this
// object, survive other descriptors of the same file being closed, and conflict between
// two `file` objects of one process just as between two processes.
class file {
 public:
  virtual ~file() = default;
  virtual status read_at(std::uint64_t offset, void* buffer, std::size_t length, std::size_t* got) = 0;
  virtual status write_at(std::uint64_t offset, const void* buffer, std::size_t length) = 0;
  virtual result<std::uint64_t> size() = 0;
  virtual status truncate(std::uint64_t length) = 0;
  virtual status sync() = 0;
  // One attempt, no waiting: kind `locked` when another holder conflicts.
  virtual status try_lock(std::uint64_t offset, std::uint64_t length, bool exclusive) = 0;
  virtual status unlock(std::uint64_t offset, std::uint64_t length) = 0;
  virtual const fs::path& path() const = 0;
};

class env {
 public:
  virtual ~env() = default;
  virtual result<std::unique_ptr<file>> open(const fs::path& path, open_flags flags) = 0;
  virtual status remove(const fs::path& path) = 0;
  virtual status rename(const fs::path& from, const fs::path& to) = 0;  // replaces `to`
  virtual bool exists(const fs::path& path) = 0;
  virtual result<std::vector<fs::path>> list(const fs::path& folder) = 0;
  virtual status create_folder(const fs::path& path) = 0;
  virtual status sync_folder(const fs::path& folder) = 0;

  // The real file system of this machine.
  static env& posix();
};

// The entry of `folder` whose name equals `name` ignoring ASCII case (data made on Windows
// says KERD.DBF); `folder / name` when none matches.
fs::path find_case_insensitive(env& e, const fs::path& folder, const std::string& name);
// The same for several names of one folder, listing it at most once.
std::vector<fs::path> find_case_insensitive(env& e, const fs::path& folder,
                                            const std::vector<std::string>& names);

}  // namespace xbase
