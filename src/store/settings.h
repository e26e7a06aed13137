#pragma once
// The settings table `beall` of the program folder, in one place: its creation, its shared
// open (another user's start holds it only for a moment, so the open waits the lock retry
// time), the reads of its fields, and every change of a setting, which is written only under
// the record lock so that nobody is kept out of the settings while a form of ours is open.
// The upgrade of its layout to later program versions is `upgrade_layout`.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "xbase/env.h"
#include "xbase/session.h"
#include "xbase/table.h"

namespace store::settings {

namespace fs = std::filesystem;

// The work area the settings are opened into.
inline constexpr const char* alias = "beall";

// Creates beall.dbf with its one record of starting values (data version `pcver`) when the
// program folder has none; another user's start making it at the same moment is no failure.
xbase::status create(const fs::path& program, const std::string& pcver, xbase::env& e = xbase::env::posix());

// Opens the settings of `program` into the work area "beall" of `s` (one open there is
// closed first), shared unless asked, waiting the lock retry time.
xbase::status open(xbase::session& s, const fs::path& program,
                   xbase::share_mode mode = xbase::share_mode::shared);
// Closes them; a write lost at close is the status.
xbase::status close(xbase::session& s);

// The reads of the one record (the open table stands on it afterwards). A missing column, a
// column of another type or a missing record gives the default.
std::string client_code(xbase::table& beall);           // cegkod, "   " when none
double zoom(xbase::table& beall);                       // novel when 0.80 … 2.00, else 1
std::optional<bool> update_check(xbase::table& beall);  // figyel; nullopt when the column is missing

// Runs `write` on the record under its record lock (retried for the lock time). False when
// there is no record, the lock is refused or the write fails.
bool write_locked(xbase::table& beall, const std::function<xbase::status()>& write);
// Switches the logical setting `field` under the record lock: its new value, nullopt when the
// column is missing, the lock refused or the write failed (nothing changed then).
std::optional<bool> toggle(xbase::table& beall, const std::string& field);

}  // namespace store::settings
