#pragma once
// Golden texts of the chapter tests: one line per line of a CR LF text, each closed by "|"
// so that trailing blanks show, compared with the files under tests/chapters/golden.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace chapters_test {

// Lines of a CR LF text.
inline std::vector<std::string> split_lines(const std::string& text) {
  std::vector<std::string> out;
  std::size_t start = 0;
  while (true) {
    std::size_t end = text.find("\r\n", start);
    if (end == std::string::npos) {
      out.push_back(text.substr(start));
      break;
    }
    out.push_back(text.substr(start, end - start));
    start = end + 2;
  }
  return out;
}

// The golden form of a CR LF text: one line per line, each closed by "|" so that trailing
// blanks show; the final line end of the text closes the last line.
inline std::string golden_form(const std::string& text) {
  std::string out;
  std::vector<std::string> lines = split_lines(text);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i + 1 == lines.size() && lines[i].empty()) break;  // the text ended with a line end
    out += lines[i] + "|\n";
  }
  if (!lines.empty() && !lines.back().empty()) out += "(no final line end)\n";
  return out;
}

// Compares with tests/chapters/golden/NAME; DALVESTO_UPDATE_GOLDEN=1 rewrites the file.
inline void expect_golden(const std::string& name, const std::string& text) {
  namespace fs = std::filesystem;
  const fs::path file = fs::path(DALVESTO_SOURCE_DIR) / "tests" / "chapters" / "golden" / name;
  const std::string got = golden_form(text);
  if (const char* u = std::getenv("DALVESTO_UPDATE_GOLDEN"); u != nullptr && std::string(u) == "1") {
    std::ofstream(file, std::ios::binary) << got;
    return;
  }
  std::ifstream in(file, std::ios::binary);
  ASSERT_TRUE(in.good()) << "missing golden file " << file;
  std::stringstream want;
  want << in.rdbuf();
  EXPECT_EQ(got, want.str()) << "golden " << name << " differs; rerun with DALVESTO_UPDATE_GOLDEN=1 to see";
}

}  // namespace chapters_test
