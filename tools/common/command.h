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
  // Returns the process exit code: 0 success, 1 failure, 2 wrong usage. Null for a
  // subcommand of a sibling executable (sibling_registrar).
  int (*run)(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
};

struct command_registrar {
  explicit command_registrar(command c);
};

// A subcommand that runs in the executable `sibling` in the same folder as this one (the
// folder of /proc/self/exe, so a link to the tool elsewhere still finds it): the tool lists
// it with its own, and when it is asked for, replaces itself by the sibling with the same
// arguments. This keeps what a tool needs at start small (the data commands load no Qt)
// while the command line stays one.
struct sibling_registrar {
  sibling_registrar(std::string sibling, command c);
};

const std::vector<command>& commands();

// A PROGRAMFOLDER argument made absolute once, where the command reads it: the libraries
// below open tables relative to the folder they are working in, not to the shell's.
std::filesystem::path program_folder_argument(const std::string& arg);

// Dispatches argv[1] to its subcommand; prints the usage for none or an unknown one.
int run_tool(const char* program, int argc, char** argv);

}  // namespace tool
