#pragma once
// The settings table `beall` of the program folder, in one place: its creation, its shared
// open (another user's start holds it only for a moment, so the open waits the lock retry
// time), the reads of its fields, and every change of a setting, which is written only under
// the record lock so that nobody is kept out of the settings while a form of ours is open.
// The changes later program versions make to it (the version stamp, the columns they added)
// are here too: the start and the data set's upgrade both call them.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/messenger.h"
#include "xbase/env.h"
#include "xbase/session.h"
#include "xbase/table.h"

namespace store::settings {

namespace fs = std::filesystem;

// The work area the settings are opened into.
inline constexpr const char* alias = "beall";
// The backup folder of new settings (mentm), and of settings that have none.
inline constexpr const char* default_backup_folder = "C:\\MENTPENZ";

// Creates beall.dbf with its one record of starting values (data version `pcver`) when the
// program folder has none; another user's start making it at the same moment is no failure.
xbase::status create(const fs::path& program, const std::string& pcver, xbase::env& e = xbase::env::posix());

// Opens the settings of `program` into the work area "beall" of `s` (one open there is
// closed first), shared unless asked, waiting the lock retry time; `read_only` for readers
// that never write (the support tool's layouts).
xbase::status open(xbase::session& s, const fs::path& program,
                   xbase::share_mode mode = xbase::share_mode::shared, bool read_only = false);
// The open-error pattern of window-free code: the shared open above, and false after the
// open-error message (base/messenger.h) in `m` when the settings cannot be opened.
bool open_guarded(xbase::session& s, const fs::path& program, base::messenger& m);
// Closes them; a write lost at close is the status.
xbase::status close(xbase::session& s);

// The reads of the one record (the open table stands on it afterwards). A missing column, a
// column of another type or a missing record gives the default.
std::string client_code(xbase::table& beall);                   // cegkod, "   " when none
double zoom(xbase::table& beall);                               // novel when 0.80 … 2.00, else 1
std::optional<double> stored_zoom(xbase::table& beall);         // novel as stored, even out of range
std::optional<bool> update_check(xbase::table& beall);          // figyel; nullopt when the column is missing
std::optional<std::string> backup_folder(xbase::table& beall);  // mentm, as stored
std::optional<double> archiver_number(xbase::table& beall);     // mentpr

// Runs `write` on the record under its record lock (retried for the lock time). False when
// there is no record, the lock is refused or the write fails.
bool write_locked(xbase::table& beall, const std::function<xbase::status()>& write);
// Writes the zoom factor into novel under the record lock: ok, the failed write's status, or
// nullopt when the write never ran (no record, the lock refused).
std::optional<xbase::status> write_zoom(xbase::table& beall, double factor);
// Switches the logical setting `field` under the record lock: its new value, nullopt when the
// column is missing, the lock refused or the write failed (nothing changed then).
std::optional<bool> toggle(xbase::table& beall, const std::string& field);

// --- The upgrade to this program version ---

// The data version the settings were last started with, against this program's.
struct version_stamp {
  std::string previous;  // verzio as found ("" without a record)
  bool changed = false;  // previous is not the current data version
  bool stamped = false;  // the current version and modkell were written
  bool modkell = false;  // the change notes are due: modkell was set, or the version changed
};
// Reads verzio and modkell; when verzio is not `pcver`, writes `pcver` and modkell true under
// the record lock. Another user's hold on the record leaves the stamp to the next start, the
// change notes are due all the same.
version_stamp stamp_version(xbase::table& beall, const std::string& pcver);
// Writes `previous` back under the record lock: a change that goes with the new version could
// not be made and must be tried again at the next start.
bool put_back_version(xbase::table& beall, const std::string& previous);

// The columns later versions added, each with the value every row gets: novel 1 (no zoom),
// figyel true (the update check on).
struct added_columns {
  bool novel = false;
  bool figyel = false;
};
// Whether a column of `add_later_columns` is missing (the table must be taken exclusively then).
bool lacks_later_columns(xbase::table& beall);
// Adds the missing later columns. REQUIRES: `beall` open exclusively.
added_columns add_later_columns(xbase::table& beall);

// A change of the settings that failed: the field ("beall.novel") and the engine's status.
using failure = std::pair<std::string, xbase::status>;
// The settings' part of upgrading a data set made before data version 210: novel added
// (1), mentm widened to 150 characters, an archiver number 4 (no longer offered) set to 1.
// Only what is missing is changed, so it may run again. REQUIRES: `beall` open exclusively.
std::vector<failure> upgrade_below_210(xbase::table& beall);

}  // namespace store::settings
