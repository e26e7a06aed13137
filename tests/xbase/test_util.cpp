/*
 * Scratch folders live as long as their object, files move as raw bytes, and a child's standard
 * output is collected through a pipe until it ends. Failures surface differently: the constructor
 * throws, opening a table records a test failure, and reading a missing file just yields an empty
 * string.
 */
#include "test_util.h"

#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <random>
#include <sstream>

namespace xbase::test {

temp_dir::temp_dir() {
  std::random_device rd;
  const auto base = fs::temp_directory_path();
  for (int i = 0; i < 100; ++i) {
    fs::path p = base / ("xbase-test-" + std::to_string(::getpid()) + "-" + std::to_string(rd()));
    std::error_code ec;
    // False also means the name already exists, so a folder is adopted only if this call made it;
    // a clash draws another number.
    if (fs::create_directory(p, ec)) {
      path_ = p;
      return;
    }
  }
  throw std::runtime_error("no temporary folder");
}

temp_dir::~temp_dir() {
  std::error_code ec;
  fs::remove_all(path_, ec);
}

run_result run(const std::vector<std::string>& argv) {
  int fds[2];
  if (::pipe(fds) != 0) return {};
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(fds[1], 1);
    ::close(fds[0]);
    ::close(fds[1]);
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    ::execv(args[0], args.data());
    ::_exit(127);
  }
  ::close(fds[1]);
  run_result r;
  std::array<char, 65536> buf;
  // Drain before waiting: a child that fills the pipe would block and never exit.
  while (true) {
    const ssize_t n = ::read(fds[0], buf.data(), buf.size());
    if (n <= 0) break;
    r.out.append(buf.data(), static_cast<std::size_t>(n));
  }
  ::close(fds[0]);
  int st = 0;
  ::waitpid(pid, &st, 0);
  // 127 also covers a failed exec; death by signal gives -1.
  r.code = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  return r;
}

bool have_program(const std::string& path) { return ::access(path.c_str(), X_OK) == 0; }

std::string read_file(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

void write_file(const fs::path& p, const std::string& bytes) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out << bytes;
}

std::unique_ptr<table> open_or_die(const fs::path& p, share_mode mode, settings s) {
  auto t = table::open(p, {mode, false}, s);
  if (!t) {
    // Non-fatal, so the caller continues with null.
    ADD_FAILURE() << t.get_status().to_string();
    return nullptr;
  }
  return std::move(t.value());
}

}  // namespace xbase::test
