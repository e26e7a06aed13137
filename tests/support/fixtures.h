#pragma once
// The table files written by the original runtime, which the tests read from the folder the
// CMake variable DALVESTO_FIXTURES names (../shared/fixtures beside the checkout by default).
// A checkout without that folder skips those tests, every one with the same line.
//
// Header only: DALVESTO_FIXTURES is a compile definition of each test executable.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace support {

inline std::filesystem::path fixtures_folder() { return std::filesystem::path(DALVESTO_FIXTURES); }

// Empty when the folder is there, otherwise the reason to skip.
inline std::string fixtures_missing() {
  std::error_code ec;
  if (std::filesystem::is_directory(fixtures_folder(), ec)) return {};
  return "runtime fixtures missing: no folder " + fixtures_folder().string() +
         " (set the CMake variable DALVESTO_FIXTURES to the folder that holds them)";
}

}  // namespace support

// The first statement of a test that reads the runtime's fixtures.
#define SKIP_WITHOUT_FIXTURES()                                                                      \
  do {                                                                                               \
    if (const std::string why_ = ::support::fixtures_missing(); !why_.empty()) GTEST_SKIP() << why_; \
  } while (false)
