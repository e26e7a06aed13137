#pragma once
// The settings table `beall` as the maintenance services use it: opened shared under the
// open-error pattern (another user's start holds it only for a moment, so the open waits the
// lock retry time for that), read, closed again; a field is written only under the record
// lock. Nobody is kept out of the settings while a dialog of ours is open.

#include <filesystem>
#include <functional>

#include "base/messenger.h"
#include "store/settings.h"
#include "xbase/session.h"
#include "xbase/table.h"

namespace maintenance {

inline constexpr const char* settings_alias = store::settings::alias;

// Opens beall.dbf of `program` shared as "beall" in `s` (closing one open there first);
// false after the open-error message when it cannot be opened.
bool open_settings(xbase::session& s, const std::filesystem::path& program, base::messenger& m);

// Runs `write` on the settings record under its record lock (retried for the lock time);
// false when there is no record, the lock is refused or the write fails.
bool write_settings_locked(xbase::table& beall, const std::function<xbase::status()>& write);

}  // namespace maintenance
