#pragma once
// Helpers of the index tests: raw access to table files, over the shared test helpers.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/files.h"
#include "support/temp_folder.h"
#include "xbase/env.h"
#include "xbase/table_format.h"

namespace idx_test {

namespace fs = std::filesystem;

inline fs::path fixtures() { return fs::path(DALVESTO_FIXTURES); }

// The shared helpers under the names these tests use.
using temp_dir = support::temp_folder;
using support::read_file;
using support::write_file;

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
  support::process_result r = support::run_process(args);
  if (out) *out = r.out;
  return r.exit_code;
}

}  // namespace idx_test
