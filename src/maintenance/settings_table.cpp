#include "maintenance/settings_table.h"

#include <chrono>
#include <thread>

namespace maintenance {

namespace {

xbase::status open_waiting(xbase::session& s, const std::filesystem::path& file) {
  using clock = std::chrono::steady_clock;
  const auto deadline = clock::now() + std::chrono::milliseconds(s.settings().lock_retry_ms);
  for (;;) {
    xbase::status st = s.use(file.string(), xbase::share_mode::shared, settings_alias);
    const bool passing = st.kind() == xbase::error_kind::busy || st.kind() == xbase::error_kind::locked;
    if (st || !passing || clock::now() >= deadline) return st;
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
  }
}

}  // namespace

bool open_settings(xbase::session& s, const std::filesystem::path& program, ui::messenger& m) {
  if (s.used(settings_alias)) (void)s.close(settings_alias);
  const std::filesystem::path file = xbase::find_case_insensitive(s.environment(), program, "beall.dbf");
  return ui::nyithiba([&] { return open_waiting(s, file); }, m);
}

bool write_settings_locked(xbase::table& beall, const std::function<xbase::status()>& write) {
  if (!beall.go_top() || beall.eof()) return false;
  if (!beall.lock_record()) return false;
  bool ok = false;
  try {
    ok = write().is_ok();
  } catch (const xbase::error&) {
    ok = false;  // a field of another type than the settings have
  }
  (void)beall.unlock_record();
  return ok;
}

}  // namespace maintenance
