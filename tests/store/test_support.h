#pragma once
// The data-set tests' sample texts, over the shared test helpers (temporary folders, sample
// tables, a child-process runner).

#include <string>
#include <vector>

#include "support/files.h"
#include "support/samples.h"
#include "support/temp_folder.h"

namespace store_test {

namespace fs = std::filesystem;

using support::read_file;
using support::run_process;
using support::temp_folder;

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
  return support::sample_source(table, last, sample_text_of, skip);
}

// Builds the six sample tables into `folder` (created), each with the keys 01 … 20.
inline void build_test_samples(const fs::path& folder, const std::string& without_key_of = {},
                               const std::string& missing_key = {}) {
  support::build_sample_tables(folder, sample_text_of, without_key_of, missing_key);
}

}  // namespace store_test
