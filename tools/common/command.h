#pragma once
// Subcommands of the support tools (xbase-tool, dalvesto-tool). Each subcommand lives in its
// own file of the tool's folder and registers itself with a static `command_registrar`; the
// tools themselves hold no logic.

#include <filesystem>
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

// A PROGRAMFOLDER argument made absolute once, where the command reads it: the libraries
// below open tables relative to the folder they are working in, not to the shell's.
std::filesystem::path program_folder_argument(const std::string& arg);

// Dispatches argv[1] to its subcommand; prints the usage for none or an unknown one.
int run_tool(const char* program, int argc, char** argv);

}  // namespace tool
