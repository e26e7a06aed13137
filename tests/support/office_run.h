#pragma once
// For the tests that have LibreOffice and the poppler tools read a written document: whether a
// program is on PATH, a run with its own HOME, and text compared with its line breaks folded.

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "support/files.h"

namespace support {

// Runs a program with an argument vector and its own HOME (LibreOffice keeps its profile
// there); returns its exit status.
inline int run_with_home(const std::vector<std::string>& args, const std::filesystem::path& home) {
  std::vector<std::string> argv{"/usr/bin/env", "HOME=" + home.string()};
  argv.insert(argv.end(), args.begin(), args.end());
  return run_process(argv).exit_code;
}

inline bool on_path(const std::string& program) {
  const char* path = std::getenv("PATH");
  if (path == nullptr) return false;
  std::string p(path);
  std::size_t start = 0;
  while (start <= p.size()) {
    std::size_t end = p.find(':', start);
    if (end == std::string::npos) end = p.size();
    if (::access((std::filesystem::path(p.substr(start, end - start)) / program).c_str(), X_OK) == 0)
      return true;
    start = end + 1;
  }
  return false;
}

// Blanks and line breaks as one blank, so that wrapped lines compare with the sentences.
inline std::string squeeze(const std::string& s) {
  std::string out;
  for (char c : s) {
    bool blank = c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\f';
    if (blank) {
      if (!out.empty() && out.back() != ' ') out += ' ';
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace support
