// dalvesto-tool: support commands over the program's own libraries, for support staff and tests.

#include <algorithm>
#include <iostream>

#include "command.h"

namespace tool {

namespace {
std::vector<command>& registry() {
  static std::vector<command> all;
  return all;
}
}  // namespace

command_registrar::command_registrar(command c) { registry().push_back(std::move(c)); }

const std::vector<command>& commands() {
  auto& all = registry();
  std::sort(all.begin(), all.end(), [](const command& a, const command& b) { return a.name < b.name; });
  return all;
}

}  // namespace tool

static void usage(std::ostream& out) {
  out << "Használat: dalvesto-tool PARANCS [ARGUMENTUMOK]\n\nParancsok:\n";
  for (const auto& c : tool::commands()) out << "  " << c.usage << "\n      " << c.help << "\n";
}

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.empty() || args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
    usage(args.empty() ? std::cerr : std::cout);
    return args.empty() ? 2 : 0;
  }
  for (const auto& c : tool::commands()) {
    if (c.name == args[0]) {
      std::vector<std::string> rest(args.begin() + 1, args.end());
      return c.run(rest, std::cout, std::cerr);
    }
  }
  std::cerr << "Ismeretlen parancs: " << args[0] << "\n\n";
  usage(std::cerr);
  return 2;
}
