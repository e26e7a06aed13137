/*
 * Forwards settings access to the store, adding only a user message when opening fails; locked
 * writes show none here.
 */
#include "maintenance/settings_table.h"

#include "store/settings.h"

namespace maintenance {

bool open_settings(xbase::session& s, const std::filesystem::path& program, base::messenger& m) {
  if (store::settings::open(s, program).is_ok()) return true;
  // The failure's status is not passed on, so callers cannot tell its cause.
  m.uzen12(base::open_error_text, "");
  return false;
}

bool write_settings_locked(xbase::table& beall, const std::function<xbase::status()>& write) {
  return store::settings::write_locked(beall, write);
}

}  // namespace maintenance
