#pragma once
// The outside archive programs that backups and restores go through. We never read or write
// an archive ourselves: we build the archiver's argument vector, start it with QProcess (no
// shell, the program folder as its working directory), wait for it and look at its exit
// status, and read its member listing back.
//
// Programs: 7-Zip as `7za`, WinRAR and WinRAR95 as `rar`, ARJ as `arj`, found on PATH unless
// the locator names a file. Archive paths are absolute and stand after `--`, so a folder
// whose name begins with `-` or `@` is never read as a switch or a list file. Member names
// are paths relative to the working directory, as the data folders hold them (matched by
// the caller, so KERD.DBF made on Windows is found); where they would make the command line
// too long they go into a list file.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace platform {

namespace fs = std::filesystem;

enum class archiver_kind { seven_zip, winrar, winrar95, arj };

struct archiver_desc {
  archiver_kind kind;
  const char* program;    // the program started: "7za", "rar", "arj"
  const char* extension;  // of its archives: ".7z", ".rar", ".arj"
};
const archiver_desc& describe(archiver_kind kind);

// The archiver numbers of the forms: 1 7-Zip, 2 WinRAR, 3 WinRAR95 in the current numbering;
// 1 ARJ, 2 7-Zip, 3 WinRAR, 4 WinRAR95 in the legacy one. Nothing for another number.
std::optional<archiver_kind> from_current_number(int number);
std::optional<archiver_kind> from_legacy_number(int number);

// "A "7za" program nem található!" with the program's own name.
std::string not_found_message(archiver_kind kind);

// Where the archivers are: a file named for the program, else the program on PATH.
struct archiver_locator {
  std::map<archiver_kind, fs::path> programs;  // a setting's explicit file per archiver
  std::optional<fs::path> find(archiver_kind kind) const;
};

// One run of an archiver: the program's name and its arguments, and when a list file is used
// the text to write into it (the caller writes it to the path it gave before starting).
struct command {
  std::string program;
  std::vector<std::string> arguments;
  bool uses_list_file = false;
  std::string list_file_text;
};

// Member names longer than this in total go into a list file (well under the limits of
// every system the archivers run on).
inline constexpr std::size_t argument_budget = 24000;

// Adds `members` (relative to the working directory, '/' between folders, no wildcards) to
// the new archive `archive` (absolute). `list_file`: where the list file will be, used when
// the names pass `budget` or a name could be read as something else than a file name.
command add_command(archiver_kind kind, const fs::path& archive, const std::vector<std::string>& members,
                    const fs::path& list_file, std::size_t budget = argument_budget);
// Extracts the whole archive with its stored paths into the folder `into` (absolute), answering
// yes to every question.
command extract_command(archiver_kind kind, const fs::path& archive, const fs::path& into);
// Lists the members with their kinds in a form parse_listing reads.
command list_command(archiver_kind kind, const fs::path& archive);
// Tests the archive's checksums.
command test_command(archiver_kind kind, const fs::path& archive);

// Whether a member name can be handed to an archiver at all: relative, no empty, "." or ".."
// part, no backslash, no wildcard, no control character.
bool plain_member_name(const std::string& name);

enum class member_kind { file, folder, link, other };  // link: symbolic or hard
struct member {
  std::string path;  // as stored, '/' between folders
  member_kind kind = member_kind::file;
  std::uint64_t size = 0;
};
// Reads the listing of list_command's output; nothing when the output cannot be understood.
// A name printed over several lines is read whole, line breaks included (ARJ prints names as
// stored); an ARJ listing whose lines do not add up to the members it counts is not understood.
std::optional<std::vector<member>> parse_listing(archiver_kind kind, const std::string& output);

struct run_result {
  enum class outcome { not_found, not_started, finished, crashed, cancelled };
  outcome how = outcome::not_started;
  int exit_code = -1;
  std::string output;  // standard output
  std::string errors;  // standard error
  bool ok() const { return how == outcome::finished && exit_code == 0; }
};

// Starts `c` with `working_folder` as its working directory and waits for it. `tick` is
// called about every tenth of a second while it runs (the progress window keeps itself
// drawn there); returning false from it ends the archiver. Writes the list file first when
// the command uses one.
run_result run(const fs::path& program, const command& c, const fs::path& working_folder,
               const fs::path& list_file = {}, const std::function<bool()>& tick = {});

// A short Hungarian description of a failed run for the user's message.
std::string failure_text(const run_result& r);

}  // namespace platform
