#pragma once
// Helpers of the index tests: temporary folders and raw access to table files.

#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "xbase/env.h"
#include "xbase/table_format.h"

namespace idx_test {

namespace fs = std::filesystem;

inline fs::path fixtures() { return fs::path(DALVESTO_FIXTURES); }

// A fresh folder, removed again at the end of the test.
class temp_dir {
 public:
  temp_dir() {
    std::random_device rd;
    path_ = fs::temp_directory_path() / ("xbase-index-" + std::to_string(rd()) + std::to_string(rd()));
    fs::create_directories(path_);
  }
  ~temp_dir() {
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  const fs::path& path() const { return path_; }
  fs::path operator/(const std::string& name) const { return path_ / name; }

 private:
  fs::path path_;
};

inline std::string read_file(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}
inline void write_file(const fs::path& p, const std::string& bytes) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out << bytes;
}

// A table read straight from its file: header and every record's bytes.
struct raw_table {
  xbase::detail::parsed_header header;
  std::vector<std::string> records;  // records[0] is record 1
};

inline raw_table load_raw(const fs::path& dbf) {
  raw_table t;
  auto f = xbase::env::posix().open(dbf, xbase::open_flags::read);
  EXPECT_TRUE(f.is_ok()) << dbf;
  if (!f) return t;
  auto h = xbase::detail::read_header(*f.value(), dbf.filename().string());
  EXPECT_TRUE(h.is_ok()) << h.get_status().to_string();
  if (!h) return t;
  t.header = h.value();
  const auto len = t.header.info.record_length;
  std::string all(static_cast<std::size_t>(len) * t.header.info.record_count, '\0');
  std::size_t got = 0;
  EXPECT_TRUE(f.value()->read_at(t.header.info.header_length, all.data(), all.size(), &got).is_ok());
  for (std::uint32_t i = 0; i < t.header.info.record_count; ++i)
    t.records.push_back(all.substr(static_cast<std::size_t>(i) * len, len));
  return t;
}

// Runs a program with an argument vector (no shell); returns its exit code, and its
// standard output and error together in `out`.
inline int run(const std::vector<std::string>& args, std::string* out) {
  int fds[2];
  if (pipe(fds) != 0) return -1;
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_adddup2(&fa, fds[1], 1);
  posix_spawn_file_actions_adddup2(&fa, fds[1], 2);
  posix_spawn_file_actions_addclose(&fa, fds[0]);
  std::vector<char*> argv;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  const int rc = posix_spawnp(&pid, argv[0], &fa, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&fa);
  close(fds[1]);
  std::string s;
  char buf[4096];
  ssize_t n;
  while ((n = read(fds[0], buf, sizeof buf)) > 0) s.append(buf, static_cast<std::size_t>(n));
  close(fds[0]);
  if (out) *out = s;
  if (rc != 0) return -1;
  int st = 0;
  waitpid(pid, &st, 0);
  return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
}

}  // namespace idx_test
