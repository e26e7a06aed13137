/*
 * Reads and writes whole files as raw bytes, runs child processes and opens tables for tests. Both
 * process runners build a null-terminated argument array that borrows the caller's strings, and
 * both wait for their child before returning. One discards the output and kills after a delay, the
 * other drains a pipe until end of file.
 */
#include "support/files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <fstream>
#include <sstream>
#include <thread>

extern char** environ;

namespace support {

std::string read_file(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void write_file(const fs::path& p, const std::string& bytes) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out << bytes;
}

bool run_killed_after(const std::vector<std::string>& argv, std::chrono::microseconds delay) {
  std::vector<char*> av;
  for (const auto& a : argv) av.push_back(const_cast<char*>(a.c_str()));
  av.push_back(nullptr);
  pid_t pid = 0;
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
  const int rc = ::posix_spawn(&pid, av[0], &fa, nullptr, av.data(), environ);
  posix_spawn_file_actions_destroy(&fa);
  if (rc != 0) return false;
  // The child is not waited for until after the kill, so even if it ends during the sleep its pid
  // is not reused and the signal cannot reach another process.
  std::this_thread::sleep_for(delay);
  ::kill(pid, SIGKILL);
  int st = 0;
  return ::waitpid(pid, &st, 0) == pid;
}

process_result run_process(const std::vector<std::string>& argv, gather what) {
  process_result r;
  int fds[2];
  if (::pipe(fds) != 0) return r;
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(fds[1], 1);
    if (what == gather::output_and_errors) ::dup2(fds[1], 2);
    ::close(fds[0]);
    ::close(fds[1]);
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    ::execvp(args[0], args.data());
    ::_exit(127);
  }
  ::close(fds[1]);
  std::array<char, 65536> buffer;
  // Reading comes before waitpid, since a child that fills the pipe would block and never exit.
  // End of file arrives only when every write end is closed, hence the parent's close above.
  for (ssize_t n; (n = ::read(fds[0], buffer.data(), buffer.size())) > 0;)
    r.out.append(buffer.data(), static_cast<std::size_t>(n));
  ::close(fds[0]);
  int wstatus = 0;
  ::waitpid(pid, &wstatus, 0);
  // An exit with 3 gives 3, a death by signal gives -1, and a failed execvp shows as 127.
  r.exit_code = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
  return r;
}

bool have_program(const std::string& path) { return ::access(path.c_str(), X_OK) == 0; }

std::unique_ptr<xbase::table> open_table(const fs::path& p, const xbase::open_options& o,
                                         const xbase::settings& s) {
  auto t = xbase::table::open(p, o, s);
  if (!t) {
    ADD_FAILURE() << p.string() << ": " << t.get_status().to_string();
    return nullptr;
  }
  return std::move(t.value());
}

}  // namespace support
