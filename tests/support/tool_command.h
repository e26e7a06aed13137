#pragma once
// Runs a support tool's subcommand in the test's process, and a snapshot of a folder's files,
// for the tests of the tool commands that must leave a client-year as they found it.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "command.h"
#include "support/files.h"

namespace support {

struct command_result {
  int rc = -1;
  std::string out, err;
};

inline command_result run_command(const std::string& name, const std::vector<std::string>& args) {
  for (const auto& c : tool::commands()) {
    if (c.name != name) continue;
    std::ostringstream out, err;
    int rc = c.run(args, out, err);
    return {rc, out.str(), err.str()};
  }
  ADD_FAILURE() << "no command " << name;
  return {};
}

// Name and contents of every file at the top of a folder.
inline std::map<std::string, std::string> snapshot(const std::filesystem::path& folder) {
  std::map<std::string, std::string> out;
  for (const auto& e : std::filesystem::directory_iterator(folder))
    out[e.path().filename().string()] = read_file(e.path());
  return out;
}

}  // namespace support
