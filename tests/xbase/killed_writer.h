#pragma once
// A writer killed at a random moment, for the crash tests: a forked process appends records
// to a table and tells the test each one it has committed; the test kills it in the middle of
// whatever it does and learns the last one.

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <functional>

#include "xbase/table.h"

namespace xbase::test {

// Opens `p` (shared or exclusive) in a child process and calls `fill(table, i)` for i = 1, 2,
// …: record i is committed once its append returned in shared use, or in exclusive use once
// the flush after every `flush_every`-th record returned. The child is killed after
// `wait_us`; the last committed i (0 for none), or -1 when the pipe could not be made.
inline std::int32_t last_committed_before_kill(const std::filesystem::path& p, bool shared, int flush_every,
                                               const std::function<status(table&, int)>& fill,
                                               useconds_t wait_us) {
  int fds[2];
  if (::pipe(fds) != 0) return -1;
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(fds[0]);
    auto t = table::open(p, {shared ? share_mode::shared : share_mode::exclusive, false});
    if (!t) ::_exit(1);
    for (int i = 1; i <= 100000; ++i) {
      if (!fill(*t.value(), i)) ::_exit(1);
      if (!shared && i % flush_every != 0) continue;
      if (!shared && !t.value()->flush()) ::_exit(1);
      const std::int32_t n = i;
      if (::write(fds[1], &n, sizeof n) != sizeof n) ::_exit(1);
    }
    ::_exit(0);
  }
  ::close(fds[1]);
  ::usleep(wait_us);
  ::kill(pid, SIGKILL);
  int st = 0;
  ::waitpid(pid, &st, 0);
  std::int32_t last = 0, n = 0;
  while (::read(fds[0], &n, sizeof n) == sizeof n) last = n;
  ::close(fds[0]);
  return last;
}

}  // namespace xbase::test
