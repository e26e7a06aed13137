// The real file system: POSIX descriptors with open-file-description byte-range locks.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

#include "xbase/env.h"

#include "xbase/ascii.h"

namespace xbase {

namespace {

// Takes the error code as an argument because building the message could change errno.
status os_error(const char* what, const fs::path& p, int err) {
  return status::error(error_kind::io,
                       p.filename().string() + ": " + what + " failed: " + std::strerror(err));
}

// Owns the descriptor. Closing it also drops the locks taken through it, as no code here
// duplicates it.
class posix_file final : public file {
 public:
  posix_file(int fd, fs::path p) : fd_(fd), path_(std::move(p)) {}
  ~posix_file() override { ::close(fd_); }

  // Goes on after short reads and interrupted calls until `length` bytes are in or the file ends.
  // The end is no error: asking for 100 bytes at offset 950 of a 1000-byte file succeeds with
  // `*got` at 50, so callers must look at the count.
  status read_at(std::uint64_t offset, void* buffer, std::size_t length, std::size_t* got) override {
    std::size_t done = 0;
    auto* out = static_cast<char*>(buffer);
    while (done < length) {
      const ssize_t n = ::pread(fd_, out + done, length - done, static_cast<off_t>(offset + done));
      if (n < 0) {
        if (errno == EINTR) continue;
        return os_error("read", path_, errno);
      }
      if (n == 0) break;
      done += static_cast<std::size_t>(n);
    }
    if (got) *got = done;
    return status::ok();
  }

  // Goes on after partial writes. On an error the bytes written so far stay in the file; nothing
  // is rolled back.
  status write_at(std::uint64_t offset, const void* buffer, std::size_t length) override {
    std::size_t done = 0;
    const auto* in = static_cast<const char*>(buffer);
    while (done < length) {
      const ssize_t n = ::pwrite(fd_, in + done, length - done, static_cast<off_t>(offset + done));
      if (n < 0) {
        if (errno == EINTR) continue;
        return os_error("write", path_, errno);
      }
      done += static_cast<std::size_t>(n);
    }
    return status::ok();
  }

  result<std::uint64_t> size() override {
    struct stat st {};
    if (::fstat(fd_, &st) != 0) return os_error("stat", path_, errno);
    return static_cast<std::uint64_t>(st.st_size);
  }

  status truncate(std::uint64_t length) override {
    if (::ftruncate(fd_, static_cast<off_t>(length)) != 0) return os_error("truncate", path_, errno);
    return status::ok();
  }

  // Makes the data and the size durable but not the file's entry in its folder; a new or renamed
  // file needs sync_folder() as well.
  status sync() override {
    if (::fdatasync(fd_) != 0) return os_error("sync", path_, errno);
    return status::ok();
  }

  // A shared lock needs a descriptor open for reading and an exclusive one a descriptor open for
  // writing; otherwise fcntl fails and the kind is `io`, not `locked`. A length of 0 reaches to
  // the end of the file, however far it grows. This kind of lock requires l_pid to be 0.
  status try_lock(std::uint64_t offset, std::uint64_t length, bool exclusive) override {
    struct flock fl {};
    fl.l_type = static_cast<short>(exclusive ? F_WRLCK : F_RDLCK);
    fl.l_whence = SEEK_SET;
    fl.l_start = static_cast<off_t>(offset);
    fl.l_len = static_cast<off_t>(length);
    fl.l_pid = 0;
    if (::fcntl(fd_, F_OFD_SETLK, &fl) == 0) return status::ok();
    const int err = errno;
    if (err == EAGAIN || err == EACCES)
      return status::error(error_kind::locked, path_.filename().string() + ": held by another user");
    return os_error("lock", path_, err);
  }

  status unlock(std::uint64_t offset, std::uint64_t length) override {
    struct flock fl {};
    fl.l_type = F_UNLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = static_cast<off_t>(offset);
    fl.l_len = static_cast<off_t>(length);
    fl.l_pid = 0;
    if (::fcntl(fd_, F_OFD_SETLK, &fl) != 0) return os_error("unlock", path_, errno);
    return status::ok();
  }

  const fs::path& path() const override { return path_; }

 private:
  int fd_;
  fs::path path_;
};

class posix_env final : public env {
 public:
  // Write access brings read access with it. A file that is not there gives kind `missing`, one
  // that `create` with `exclusive` finds in place gives `invalid`, and other failures, such as
  // denied access, give `io`.
  result<std::unique_ptr<file>> open(const fs::path& path, open_flags flags) override {
    int mode = 0;
    const bool w = has(flags, open_flags::write);
    mode = w ? O_RDWR : O_RDONLY;
    if (has(flags, open_flags::create)) mode |= O_CREAT;
    if (has(flags, open_flags::exclusive)) mode |= O_EXCL;
    if (has(flags, open_flags::truncate)) mode |= O_TRUNC;
    // Keeps the descriptor, and with it the locks, from passing to programs started by this
    // process.
    mode |= O_CLOEXEC;
    const int fd = ::open(path.c_str(), mode, 0666);
    if (fd < 0) {
      const int err = errno;
      if (err == ENOENT)
        return status::error(error_kind::missing, path.filename().string() + ": file not found");
      if (err == EEXIST)
        return status::error(error_kind::invalid, path.filename().string() + ": file exists");
      return os_error("open", path, err);
    }
    return std::unique_ptr<file>(std::make_unique<posix_file>(fd, path));
  }

  status remove(const fs::path& path) override {
    if (::unlink(path.c_str()) != 0) {
      if (errno == ENOENT)
        return status::error(error_kind::missing, path.filename().string() + ": file not found");
      return os_error("remove", path, errno);
    }
    return status::ok();
  }

  // The name switches to the new file in one step, but both paths must be on one file system.
  status rename(const fs::path& from, const fs::path& to) override {
    if (::rename(from.c_str(), to.c_str()) != 0) return os_error("rename", from, errno);
    return status::ok();
  }

  // True for folders too. Any failure of stat, also a denied path, reads as absent.
  bool exists(const fs::path& path) override {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
  }

  result<std::vector<fs::path>> list(const fs::path& folder) override {
    std::error_code ec;
    std::vector<fs::path> out;
    fs::directory_iterator it(folder.empty() ? fs::path(".") : folder, ec);
    if (ec) {
      if (ec == std::errc::no_such_file_or_directory)
        return status::error(error_kind::missing, folder.string() + ": folder not found");
      return status::error(error_kind::io, folder.string() + ": " + ec.message());
    }
    for (; it != fs::directory_iterator(); it.increment(ec)) {
      if (ec) return status::error(error_kind::io, folder.string() + ": " + ec.message());
      out.push_back(it->path());
    }
    return out;
  }

  status create_folder(const fs::path& path) override {
    std::error_code ec;
    fs::create_directories(path, ec);
    if (ec) return status::error(error_kind::io, path.string() + ": " + ec.message());
    return status::ok();
  }

  status sync_folder(const fs::path& folder) override {
    // A folder is opened just to fsync it, which makes names created, renamed or removed in it
    // durable.
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return os_error("open folder", folder, errno);
    const int rc = ::fsync(fd);
    // Kept before close() can overwrite it.
    const int err = errno;
    ::close(fd);
    if (rc != 0) return os_error("sync folder", folder, err);
    return status::ok();
  }
};

}  // namespace

env& env::posix() {
  static posix_env instance;
  return instance;
}

// Results stand in the order of `names`. Exact names are tried first, so the folder is listed only
// if one is missing; with KERD.DBF on disk, `kerd.dbf` comes back as KERD.DBF. If the listing
// fails or nothing matches, the exact path remains, which a caller can use to create the file.
std::vector<fs::path> find_case_insensitive(env& e, const fs::path& folder,
                                            const std::vector<std::string>& names) {
  std::vector<fs::path> out;
  std::vector<std::size_t> missing;
  for (std::size_t i = 0; i < names.size(); ++i) {
    out.push_back(folder / names[i]);
    if (!e.exists(out.back())) missing.push_back(i);
  }
  if (missing.empty()) return out;
  auto entries = e.list(folder.empty() ? fs::path(".") : folder);
  if (!entries) return out;
  for (std::size_t i : missing)
    for (const auto& p : entries.value())
      if (detail::iequals_ascii(p.filename().string(), names[i])) {
        // For an empty folder the listed entries begin with `./`; taking just the file name gives
        // a path of the same form as the one asked for.
        out[i] = folder.empty() ? p.filename() : folder / p.filename();
        break;
      }
  return out;
}

// When several entries differ only in case and none is exact, the first one listed wins, and the
// listing has no fixed order.
fs::path find_case_insensitive(env& e, const fs::path& folder, const std::string& name) {
  const fs::path exact = folder / name;
  if (e.exists(exact)) return exact;
  auto entries = e.list(folder.empty() ? fs::path(".") : folder);
  if (!entries) return exact;
  for (const auto& p : entries.value()) {
    if (detail::iequals_ascii(p.filename().string(), name))
      return folder.empty() ? p.filename() : folder / p.filename();
  }
  return exact;
}

}  // namespace xbase
