#pragma once
// Helpers of the table engine's tests: temporary folders, running programs, small tables.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/files.h"
#include "support/temp_folder.h"
#include "xbase/table.h"

namespace xbase::test {

namespace fs = std::filesystem;

// A fresh folder removed again at the end of the test.
using temp_dir = support::temp_folder;

using support::have_program;
using support::read_file;
using support::write_file;

// Runs a program with an argument vector; its exit code and standard output (its errors go
// to the test's own output).
inline support::process_result run(const std::vector<std::string>& argv) {
  return support::run_process(argv, support::gather::standard_output);
}

// Expects a status to be ok, printing it otherwise.
#define XB_OK(expr)                              \
  do {                                           \
    const ::xbase::status st_ = (expr);          \
    ASSERT_TRUE(st_.is_ok()) << st_.to_string(); \
  } while (0)
#define XB_EXPECT_OK(expr)                       \
  do {                                           \
    const ::xbase::status st_ = (expr);          \
    EXPECT_TRUE(st_.is_ok()) << st_.to_string(); \
  } while (0)

// For statuses inside expressions (loop heads): fails the test when not ok.
inline void must(const status& st) { EXPECT_TRUE(st.is_ok()) << st.to_string(); }

// Opens a table or fails the test.
inline std::unique_ptr<table> open_or_die(const fs::path& p, share_mode mode = share_mode::exclusive,
                                          settings s = {}) {
  return support::open_table(p, {mode, false}, s);
}

// The Hungarian accented letters, lower and upper case.
inline const std::string kHungarianLower = "áéíóöőúüű";
inline const std::string kHungarianUpper = "ÁÉÍÓÖŐÚÜŰ";

}  // namespace xbase::test
