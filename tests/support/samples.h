#pragma once
// The test sample tables of a program folder's MINTA15 and a fresh client-year data set made
// from them, as the data-set tests, the chapter tests and the tool tests set them up.

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "store/createab.h"

namespace support {

namespace fs = std::filesystem;

// The memo text of a sample table's key and variant ("sz1", "sz2", "sz3"); each test folder
// chooses its own, so that its checks can tell which sample went where. Paragraphs may be
// separated by "\n" or "\r\n"; the sample source keeps them as separate lines.
using sample_text_fn =
    std::function<std::string(const std::string& table, const std::string& key, const std::string& variant)>;

// Source text (doc/sample-text-format.md) of a sample table with the keys 01 … `last` except
// those in `skip`, each with all three variants.
std::string sample_source(const std::string& table, int last, const sample_text_fn& text,
                          const std::vector<std::string>& skip = {});

// Builds the six sample tables into `folder` (created), each with the keys 01 … 20; the
// table `without_key_of` lacks `missing_key`. Throws std::runtime_error on failure.
void build_sample_tables(const fs::path& folder, const sample_text_fn& text,
                         const std::string& without_key_of = {}, const std::string& missing_key = {});

// What the creation of the client-year folder `client_year` from `samples` is given in the
// tests: the day is fixed at 31 May 2015.
store::create_context creation_context(const fs::path& client_year, const fs::path& samples);

// Creates the data set of `client_year` from `samples` with store::createab.
store::create_report create_client_year(const fs::path& client_year, const fs::path& samples);

}  // namespace support
