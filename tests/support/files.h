#pragma once
// Small file and process utilities of the tests.

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "xbase/table.h"

namespace support {

namespace fs = std::filesystem;

// The whole contents of a file; empty when it cannot be read.
std::string read_file(const fs::path& p);
// Replaces the contents of a file with `bytes`.
void write_file(const fs::path& p, const std::string& bytes);

struct process_result {
  int exit_code = -1;
  std::string out;
};

// Which of the program's output streams `process_result::out` gathers.
enum class gather { standard_output, output_and_errors };

// Runs a program with an argument vector (no shell) and waits for it; a name without a
// slash is looked up on PATH.
process_result run_process(const std::vector<std::string>& argv, gather what = gather::output_and_errors);

// Starts a program (a path, no shell) with its output thrown away, kills it with SIGKILL
// after `delay` (wherever it is then, or after it ended) and waits for it. False when it
// could not be started.
bool run_killed_after(const std::vector<std::string>& argv, std::chrono::microseconds delay);

// Whether `path` is a program this process may run.
bool have_program(const std::string& path);

// Opens a table, or fails the test (without stopping it) and returns null.
std::unique_ptr<xbase::table> open_table(const fs::path& p, const xbase::open_options& o = {},
                                         const xbase::settings& s = {});

}  // namespace support
