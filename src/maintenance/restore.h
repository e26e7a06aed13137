#pragma once
// Restoring a backup: the archive `visszat` reads (VUVOD_… names), the legacy backups with
// their marker MENTES.PAR (`visszatr`), and `indextor`, which marks every client-year folder
// for an index rebuild.
//
// An archive is never unpacked over the live data. Its member list is read first and the
// archive refused unless every member is a data-set file where the archive's kind says it
// belongs (never a link of any kind, a device, an absolute path, a path with ".." or a name
// with a control character); exclusive use of the data is taken; the archiver extracts into
// a staging folder inside the program folder and is waited for; the folder must hold just the
// listed files, each under one name, and the folders on their way; every table the archive
// touches passes the engine's verify together with the memo and index files it will be used
// with, restored or live; then the files are
// moved into place one by one, the replaced ones kept aside until all are in and put back
// when a move fails. The live data change only in that last step, which is written down
// first (restore_moves.h): a restore killed on the way is put back by the next start or entry.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "maintenance/archive_view.h"
#include "platform/archiver.h"

namespace xbase {
class session;
}

namespace maintenance {

namespace fs = std::filesystem;

// What an archive may restore: one client-year folder, the folders of one client or of one
// year ('*' in `code` or `yy` meaning any digits), or all data (`all`).
struct restore_scope {
  bool all = false;
  std::string code;     // three digits or "***"
  std::string yy;       // two digits or "**"
  bool legacy = false;  // a legacy archive: no index files, "minta11" is a sample folder too
};

// Whether the archive's members fit `scope`: files only where they belong, folders only on
// the way there. The first member that does not fit, or nothing when all fit.
std::optional<std::string> unfit_member(const std::vector<platform::member>& members,
                                        const restore_scope& scope);

// The common core of both restores: list, check, hold, extract, verify, move. Reports
// failures itself and returns false then; on success the live folder holds the archive's
// files. The client-year folders that received files are put in `restored_folders`.
bool restore_archive(xbase::session& tables, const fs::path& program, const fs::path& archive,
                     platform::archiver_kind kind, const platform::archiver_locator& locator,
                     const restore_scope& scope, archive_view& view,
                     std::vector<fs::path>* restored_folders = nullptr);

// `indextor`: deletes kesz.cdx in every plain folder of the program folder whose name is five
// characters between "00100" and "99999" (links and files of such names are left alone).
void indextor(const fs::path& program);

// The register's copy of the client details restored into `client_year`'s header, when the
// header's data version is "210" or higher, under a lock of the whole register; every
// failure skips the copy.
void copy_header_into_register(const fs::path& program, const fs::path& client_year, const std::string& code);

// ---- the restore of a VUVOD archive ----

struct restore_request {
  fs::path program;       // pakonyv
  fs::path client_year;   // pkonyv
  std::string code;       // pvkod
  int year = 0;           // pev
  std::string file_text;  // the file box as typed
  int archiver = 1;       // current numbering
  fs::path home;          // where the Windows folders map to
  platform::archiver_locator locator;
};

enum class restore_outcome { refused_input, stopped, restored };

restore_outcome run_restore(xbase::session& tables, const restore_request& r, archive_view& view);

// ---- legacy backups ----

// The marker MENTES.PAR: code or "***", two-digit year or "**", the program code "PK", the
// backup date (year, month and day right-aligned in two places): 15 bytes, no line end.
std::string legacy_marker(const std::string& code, const std::string& yy, int y, int m, int d);
struct marker {
  std::string code, yy, program, date;  // date as "2015. 5. 9."
};
// Reads a marker's 15 bytes; nothing unless the client part is three digits or "***" and
// the year part two digits or "**".
std::optional<marker> parse_marker(const std::string& bytes);
// "Program: Dalvesto " for this program's code; empty for another.
std::string program_label(const std::string& program_code);
// The legacy archive's name: code or "MIND", year or "MIND", the archiver's extension.
std::string legacy_archive_name(const std::string& code, const std::string& yy, platform::archiver_kind kind);

struct legacy_restore_request {
  fs::path program;
  std::string folder_text;  // the backup folder as typed
  int archiver = 1;         // legacy numbering, 1…4
  fs::path home;
  platform::archiver_locator locator;
};
restore_outcome run_legacy_restore(xbase::session& tables, const legacy_restore_request& r,
                                   archive_view& view);

// The legacy backup `mentregi`: the archive of the legacy name and the marker beside it.
struct legacy_backup_request {
  char mode = 'A';
  fs::path program, client_year;
  std::string code;
  int year = 0;
  std::string folder_text;
  int archiver = 2;  // legacy numbering
  fs::path home;
  std::optional<std::tm> now;
  platform::archiver_locator locator;
};
enum class legacy_backup_outcome { refused_input, stopped_open, ended, written };
legacy_backup_outcome run_legacy_backup(xbase::session& tables, const legacy_backup_request& r,
                                        archive_view& view);

}  // namespace maintenance
