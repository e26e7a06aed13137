#include "maintenance/settings_table.h"

#include "store/settings.h"

namespace maintenance {

bool open_settings(xbase::session& s, const std::filesystem::path& program, ui::messenger& m) {
  return ui::nyithiba([&] { return store::settings::open(s, program); }, m);
}

bool write_settings_locked(xbase::table& beall, const std::function<xbase::status()>& write) {
  return store::settings::write_locked(beall, write);
}

}  // namespace maintenance
