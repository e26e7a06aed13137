#pragma once
// What the RTF tests share: golden files compared byte for byte, and a small RTF tokenizer
// that checks the document's structure.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "support/files.h"

namespace rtf_test {

namespace fs = std::filesystem;

using support::read_file;

// Compares with tests/output/golden/NAME byte for byte; DALVESTO_UPDATE_GOLDEN=1 rewrites it.
inline void expect_golden(const std::string& name, const std::string& bytes) {
  const fs::path file = fs::path(DALVESTO_SOURCE_DIR) / "tests" / "output" / "golden" / name;
  if (const char* u = std::getenv("DALVESTO_UPDATE_GOLDEN"); u != nullptr && std::string(u) == "1") {
    std::ofstream(file, std::ios::binary) << bytes;
    return;
  }
  ASSERT_TRUE(fs::exists(file)) << "missing golden file " << file;
  EXPECT_EQ(bytes, read_file(file)) << "golden " << name
                                    << " differs; rerun with DALVESTO_UPDATE_GOLDEN=1 to see";
}

// The structure of an RTF text as a reader sees it.
struct structure {
  bool balanced = false;        // depth never below 0, and 0 exactly at the last brace
  bool text_after_end = false;  // anything but line ends after the closing brace
  int rows = 0;
  int rows_with_their_cells = 0;  // rows whose \cell count equals their \cellx count
  std::string error;
};

inline structure parse(const std::string& rtf) {
  structure out;
  int depth = 0;
  bool closed = false;
  int cellx = 0, cells = 0;
  bool in_row = false;
  for (std::size_t i = 0; i < rtf.size(); ++i) {
    char c = rtf[i];
    if (closed) {
      if (c != '\r' && c != '\n') out.text_after_end = true;
      continue;
    }
    if (c == '\\') {
      if (i + 1 < rtf.size() && !std::isalpha(static_cast<unsigned char>(rtf[i + 1]))) {
        ++i;  // an escaped character or a control symbol
        continue;
      }
      std::size_t j = i + 1;
      while (j < rtf.size() && std::isalpha(static_cast<unsigned char>(rtf[j]))) ++j;
      std::string word = rtf.substr(i + 1, j - i - 1);
      if (word == "trowd") {
        in_row = true;
        cellx = cells = 0;
      } else if (word == "cellx") {
        ++cellx;
      } else if (word == "cell") {
        ++cells;
      } else if (word == "row" && in_row) {
        ++out.rows;
        if (cells == cellx && cells > 0) ++out.rows_with_their_cells;
        in_row = false;
      }
      i = j - 1;
      continue;
    }
    if (c == '{') ++depth;
    if (c == '}') {
      if (--depth < 0) {
        out.error = "a group closes below the document at byte " + std::to_string(i);
        return out;
      }
      if (depth == 0) closed = true;
    }
  }
  out.balanced = closed && depth == 0;
  return out;
}

}  // namespace rtf_test
