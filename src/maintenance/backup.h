#pragma once
// The backup `ment`: one client-year (mode "A") or all data under the program folder (any
// other mode) written by an outside archiver into an archive named
// VUVOD_<code><yy>_<yymmdd>_<hhmmss><ext> or VUVOD_OSSZM_<yymmdd>_<hhmmss><ext>.
//
// Unlike a bare start of the archiver, the backup takes the data for exclusive use first and
// refuses while somebody else is inside, waits for the archiver, checks its exit status and
// the members it wrote, and writes under a temporary name in the target folder that replaces
// an old archive of the same name only once the new one is complete. The logic opens no
// window: the form hands in its tables and its view.

#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "maintenance/archive_view.h"
#include "platform/archiver.h"

namespace xbase {
class env;
class session;
}  // namespace xbase

namespace maintenance {

namespace fs = std::filesystem;

// The Windows folders of the settings and dialogs ("C:\MENTPENZ", "C:\MENTPK") stand for
// folders of the same name in the user's home folder: a drive letter and colon at the start
// are dropped, backslashes become folder separators. Other texts are taken as they are.
fs::path local_folder(const std::string& text, const fs::path& home);
// The user's home folder ($HOME; the current folder when unset).
fs::path home_folder();

// The archive's file name: "VUVOD_", then the client code and the last two digits of the
// client-year's year (mode "A") or "OSSZM", "_", year, month, day of `at` in two digits each,
// "_", hour, minute, second, and the archiver's extension. Mode "A" takes the client-year
// folder's name (base/client_year.h): nullopt when the code or the year names no folder.
std::optional<std::string> archive_name(char mode, const std::string& code, int year, const std::tm& at,
                                        platform::archiver_kind kind);

// The files of a backup, relative to the program folder with '/' between folders, sorted:
// mode "A" the data-set files directly in the client-year folder, mode "T" the data-set files
// of the program folder and every sub-folder except the top-level sample folders "minta"
// and "minta15" (and "minta11" for the legacy backup). Data-set files are "penzab.*",
// "*.dbf", "*.fpt" and "*.cdx" (without "*.cdx" for the legacy backup), letter case ignored.
// Symbolic links are not followed; the program's own work files (is_work_file) are left out.
std::vector<std::string> backup_members(char mode, const fs::path& program, const fs::path& client_year,
                                        bool legacy = false);

// The current archiver number brought into 1…3 (a setting of an older version): 1 otherwise.
int current_archiver_number(double stored);

struct backup_request {
  char mode = 'A';
  fs::path program;         // pakonyv
  fs::path client_year;     // pkonyv (mode "A")
  std::string code;         // pvkod
  int year = 0;             // pev
  std::string folder_text;  // the folder box as typed
  int archiver = 1;         // current numbering, 1…3
  fs::path home = home_folder();
  std::optional<std::tm> now;  // the moment of the name; local time when empty
  platform::archiver_locator locator;
};

enum class backup_outcome {
  refused_input,  // a check of the folder failed: focus back to the folder box
  stopped,        // the backup did not happen (reported); the form stays open
  written,        // the archive is complete in place
};

struct backup_result {
  backup_outcome outcome = backup_outcome::stopped;
  fs::path archive;                  // the archive's full name once built
  std::vector<std::string> members;  // what it holds
};

// "Mentés": the folder checks, then the backup steps. `tables` holds the settings table as
// "beall" (the form's) and the client-year's database; both are closed before the archiver
// starts and stay closed. The data are held for exclusive use until the archiver is done.
backup_result run_backup(xbase::session& tables, const backup_request& r, archive_view& view);

// Whether a file name is one of a data set's: "penzab.*", "*.dbf", "*.fpt", "*.cdx" (the
// legacy backup leaves out "*.cdx"), letter case ignored.
bool is_data_set_file(const std::string& name, bool legacy = false);

// Whether a file or folder name is one of the program's own work files, never backed up:
// hidden names, and the names with ".~" of the files beside a table being replaced.
bool is_work_file(const std::string& name);

// Stores the folder box and the archiver number in the settings open as "beall" in `tables`
// (and `meghajt` when given), under the settings' record lock; a lock that cannot be had
// skips the write.
void store_backup_settings(xbase::session& tables, const std::string& folder_text, int number,
                           const char* meghajt = nullptr);

// Writes `members` (relative to `program`) into `archive` through the archiver: takes them
// for exclusive use, writes under a temporary name beside `archive`, waits, checks the exit
// status and the stored member list, and renames over an old archive only then. Reports
// failures itself.
bool write_archive(xbase::env& e, const fs::path& program, const std::vector<std::string>& members,
                   const fs::path& archive, platform::archiver_kind kind,
                   const platform::archiver_locator& locator, bool one_client_year, archive_view& view);

// The target folder from the box: trimmed, one trailing separator removed, mapped with
// local_folder. Empty text: nothing.
std::optional<fs::path> target_folder(const std::string& text, const fs::path& home);

}  // namespace maintenance
