/*
 * Collects the subcommands in one list and dispatches the command line to them. Registrars fill
 * the list during static initialisation, and run_tool later looks up the first argument in it by
 * exact name. A command with a function runs in this process, while one without is handed to a
 * sibling executable that takes the process over.
 */
#include "command.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iostream>
#include <map>

namespace tool {

namespace {
// Built on first call, so a registrar in another source file can use it whatever the order of
// static initialisation.
std::vector<command>& registry() {
  static std::vector<command> all;
  return all;
}

// Subcommand name → the executable beside this one that runs it.
std::map<std::string, std::string>& siblings() {
  static std::map<std::string, std::string> all;
  return all;
}

void usage(const char* program, std::ostream& out) {
  out << "Használat: " << program << " PARANCS [ARGUMENTUMOK]\n\nParancsok:\n";
  for (const auto& c : commands()) out << "  " << c.usage << "\n      " << c.help << "\n";
}

// The folder this executable was started from, links resolved.
std::filesystem::path own_folder() {
  std::string buf(4096, '\0');
  const ssize_t n = ::readlink("/proc/self/exe", buf.data(), buf.size());
  // readlink neither terminates the text nor reports truncation, so a result that fills the buffer
  // counts as cut off and gives an empty path.
  if (n <= 0 || static_cast<std::size_t>(n) >= buf.size()) return {};
  buf.resize(static_cast<std::size_t>(n));
  return std::filesystem::path(buf).parent_path();
}

// Replaces this process by `sibling` with the same arguments (no shell); returns only when
// that is impossible.
int run_sibling(const char* program, const std::string& sibling, char** argv) {
  const std::filesystem::path folder = own_folder();
  const std::filesystem::path exe = folder / sibling;
  // A successful execv discards whatever the stream buffers still hold.
  std::cout.flush();
  std::cerr.flush();
  // Reported as it stands when the own folder is unknown and execv is never tried.
  int err = ENOENT;
  if (!folder.empty()) {
    std::vector<char*> av;
    std::string first = exe.string();
    av.push_back(first.data());
    // Copying starts at the subcommand name, so the sibling receives it as its own argv[1].
    for (char** a = argv + 1; *a; ++a) av.push_back(*a);
    av.push_back(nullptr);
    ::execv(exe.c_str(), av.data());
    err = errno;
  }
  std::cerr << program << ": a(z) " << argv[1] << " parancsot a(z) " << exe.string()
            << " végzi, de nem indítható (" << std::strerror(err) << ").\n";
  return 1;
}
}  // namespace

command_registrar::command_registrar(command c) { registry().push_back(std::move(c)); }

sibling_registrar::sibling_registrar(std::string sibling, command c) {
  // The null function is what makes run_tool turn to the siblings map.
  c.run = nullptr;
  siblings()[c.name] = std::move(sibling);
  registry().push_back(std::move(c));
}

const std::vector<command>& commands() {
  auto& all = registry();
  std::sort(all.begin(), all.end(), [](const command& a, const command& b) { return a.name < b.name; });
  return all;
}

int run_tool(const char* program, int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.empty() || args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
    // A bare call is an error (stderr, 2); requested help is not (stdout, 0).
    usage(program, args.empty() ? std::cerr : std::cout);
    return args.empty() ? 2 : 0;
  }
  for (const auto& c : commands()) {
    if (c.name == args[0]) {
      if (!c.run) return run_sibling(program, siblings()[c.name], argv);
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
