#pragma once
// Helpers of the table engine's tests: temporary folders, running programs, small tables.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "xbase/table.h"

namespace xbase::test {

namespace fs = std::filesystem;

// A fresh folder removed again at the end of the test.
class temp_dir {
 public:
  temp_dir();
  ~temp_dir();
  temp_dir(const temp_dir&) = delete;
  temp_dir& operator=(const temp_dir&) = delete;
  const fs::path& path() const { return path_; }
  fs::path operator/(const std::string& name) const { return path_ / name; }

 private:
  fs::path path_;
};

// Runs a program with an argument vector; returns its exit code and standard output.
struct run_result {
  int code = -1;
  std::string out;
};
run_result run(const std::vector<std::string>& argv);

bool have_program(const std::string& path);

std::string read_file(const fs::path& p);
void write_file(const fs::path& p, const std::string& bytes);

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
std::unique_ptr<table> open_or_die(const fs::path& p, share_mode mode = share_mode::exclusive,
                                   settings s = {});

// The Hungarian accented letters, lower and upper case.
inline const std::string kHungarianLower = "áéíóöőúüű";
inline const std::string kHungarianUpper = "ÁÉÍÓÖŐÚÜŰ";

}  // namespace xbase::test
