/*
 * `take` locks the file and then checks that the path still leads to it, so a returned mark owns
 * lock and name. The destructor gives up the name first, then the lock. `unique_tag` stands apart
 * and only builds a name.
 */
#include "maintenance/held_mark.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <random>
#include <thread>

namespace maintenance {

std::optional<held_mark> held_mark::take(const fs::path& path, int retry_ms) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(retry_ms);
  // A few rounds lost to a holder that removed the mark meanwhile are tried again at once.
  int lost_names = 0;
  while (true) {
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) return std::nullopt;
    struct flock fl {};
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    fl.l_len = 1;
    const bool locked = ::fcntl(fd, F_OFD_SETLK, &fl) == 0;
    if (locked) {
      struct stat a {
      }, b{};
      if (::fstat(fd, &a) == 0 && ::stat(path.c_str(), &b) == 0 && a.st_dev == b.st_dev &&
          a.st_ino == b.st_ino)
        return held_mark(path, fd);
    }
    ::close(fd);
    // Four lost names retry whatever the deadline; the fifth falls through to it, so `retry_ms` 0
    // then gives up.
    if (locked && ++lost_names < 5) continue;
    if (std::chrono::steady_clock::now() >= until) return std::nullopt;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

held_mark::~held_mark() {
  // A moved-from mark holds -1 and must not unlink the file its new owner still locks.
  if (fd_ < 0) return;
  ::unlink(path_.c_str());
  ::close(fd_);
}

std::string unique_tag(const std::string& lead) {
  std::random_device rd;
  char tag[32];
  std::snprintf(tag, sizeof tag, "%ld-%08x", static_cast<long>(::getpid()), static_cast<unsigned>(rd()));
  return lead + tag;
}

}  // namespace maintenance
