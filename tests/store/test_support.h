#pragma once
// Temporary folders, sample sources and a child-process runner for the data-set tests.

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "store/layouts.h"
#include "store/sample_text.h"

namespace store_test {

namespace fs = std::filesystem;

// A fresh folder under the system's temporary folder, removed with everything in it.
class temp_folder {
 public:
  temp_folder() {
    std::string pattern = (fs::temp_directory_path() / "dalvesto-store-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) std::abort();
    path_ = pattern;
  }
  ~temp_folder() {
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  temp_folder(const temp_folder&) = delete;
  temp_folder& operator=(const temp_folder&) = delete;
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

// The text every sample memo holds in the test sample tables: it names where it came from,
// carries accented letters and, for sz1, a second paragraph.
inline std::string sample_text_of(const std::string& table, const std::string& key,
                                  const std::string& variant) {
  std::string t = table + " " + key + " " + variant + ": árvíztűrő tükörfúrógép ŐŰ";
  if (variant == "sz1") t += "\r\nMásodik bekezdés.";
  return t;
}

// Source text of a sample table with the keys 01 … `last`, each with all three variants.
inline std::string sample_source_of(const std::string& table, int last,
                                    const std::vector<std::string>& skip = {}) {
  std::ostringstream s;
  s << "# test samples\n% table " << table
    << "\n% field kod C(2)\n% field sz1 M\n% field sz2 M\n% field sz3 M\n"
    << "% tag kod kod\n";
  for (int i = 1; i <= last; ++i) {
    const std::string key = (i < 10 ? "0" : "") + std::to_string(i);
    bool skipped = false;
    for (const auto& k : skip) skipped = skipped || k == key;
    if (skipped) continue;
    s << "== " << key << "\n";
    for (const char* v : {"sz1", "sz2", "sz3"}) {
      std::string text = sample_text_of(table, key, v);
      for (std::size_t p; (p = text.find("\r\n")) != std::string::npos;) text.replace(p, 2, "\n");
      s << "-- " << v << "\n" << text << "\n";
    }
  }
  return s.str();
}

// Builds the six sample tables into `folder` (created), each with the keys 01 … 20.
inline void build_test_samples(const fs::path& folder, const std::string& without_key_of = {},
                               const std::string& missing_key = {}) {
  fs::create_directories(folder);
  for (const auto& name : store::sample_table_names()) {
    std::vector<std::string> skip;
    if (name == without_key_of) skip.push_back(missing_key);
    auto src = store::parse_sample_text(sample_source_of(name, 20, skip), name + ".txt");
    if (!src) throw std::runtime_error(src.get_status().to_string());
    if (auto st = store::build_sample_table(src.value(), folder); !st)
      throw std::runtime_error(st.to_string());
  }
}

struct process_result {
  int exit_code = -1;
  std::string out;  // standard output and standard error together
};

// Runs a program with an argument vector (no shell) and gathers its output.
inline process_result run_process(const std::vector<std::string>& argv) {
  process_result r;
  int fds[2];
  if (::pipe(fds) != 0) return r;
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(fds[1], 1);
    ::dup2(fds[1], 2);
    ::close(fds[0]);
    ::close(fds[1]);
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    ::execv(args[0], args.data());
    ::_exit(127);
  }
  ::close(fds[1]);
  char buffer[4096];
  for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) > 0;)
    r.out.append(buffer, static_cast<std::size_t>(n));
  ::close(fds[0]);
  int wstatus = 0;
  ::waitpid(pid, &wstatus, 0);
  r.exit_code = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
  return r;
}

inline std::string read_file(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace store_test
