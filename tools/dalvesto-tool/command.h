#pragma once
// Subcommands of dalvesto-tool. Each lives in its own file of this folder and registers
// itself with a static `command_registrar`; the tool itself holds no logic.

#include <iosfwd>
#include <string>
#include <vector>

namespace tool {

struct command {
  std::string name;   // "create"
  std::string usage;  // "create PROGRAMFOLDER CODE YEAR"
  std::string help;   // one line
  // Returns the process exit code: 0 success, 1 failure, 2 wrong usage.
  int (*run)(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
};

struct command_registrar {
  explicit command_registrar(command c);
};

const std::vector<command>& commands();

}  // namespace tool
