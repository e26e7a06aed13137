#include "command.h"

#include <algorithm>
#include <iostream>

namespace tool {

namespace {
std::vector<command>& registry() {
  static std::vector<command> all;
  return all;
}

void usage(const char* program, std::ostream& out) {
  out << "Használat: " << program << " PARANCS [ARGUMENTUMOK]\n\nParancsok:\n";
  for (const auto& c : commands()) out << "  " << c.usage << "\n      " << c.help << "\n";
}
}  // namespace

command_registrar::command_registrar(command c) { registry().push_back(std::move(c)); }

const std::vector<command>& commands() {
  auto& all = registry();
  std::sort(all.begin(), all.end(), [](const command& a, const command& b) { return a.name < b.name; });
  return all;
}

int run_tool(const char* program, int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.empty() || args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
    usage(program, args.empty() ? std::cerr : std::cout);
    return args.empty() ? 2 : 0;
  }
  for (const auto& c : commands()) {
    if (c.name == args[0]) {
      std::vector<std::string> rest(args.begin() + 1, args.end());
      return c.run(rest, std::cout, std::cerr);
    }
  }
  std::cerr << "Ismeretlen parancs: " << args[0] << "\n\n";
  usage(program, std::cerr);
  return 2;
}

std::filesystem::path program_folder_argument(const std::string& arg) {
  std::error_code ec;
  std::filesystem::path p = std::filesystem::absolute(arg, ec);
  return ec ? std::filesystem::path(arg) : p.lexically_normal();
}

}  // namespace tool
