#include "store/settings.h"

#include "store/folders.h"
#include "store/layouts.h"

namespace store::settings {

using xbase::status;

status create(const fs::path& program, const std::string& pcver, xbase::env& e) {
  const fs::path beall = xbase::find_case_insensitive(e, program, settings_file);
  if (e.exists(beall)) return status::ok();
  xbase::create_options keep;
  keep.overwrite = false;  // another user's start may have made it a moment ago
  if (status st = xbase::table::create(beall, beall_layout().fields, keep, e); !st)
    return e.exists(beall) ? status::ok() : st;
  xbase::open_options excl;
  excl.mode = xbase::share_mode::exclusive;
  auto t = xbase::table::open(beall, excl, {}, e);
  if (!t) return t.get_status();
  xbase::table& b = **t;
  status st = b.append_blank();
  if (st) st = b.replace("meghajt", "A:");
  if (st) st = b.replace("verzio", std::string_view(pcver));
  if (st) st = b.replace("modkell", true);
  if (st) st = b.replace("mentm", "C:\\MENTPENZ");
  if (st) st = b.replace("mentpr", 1);
  if (st) st = b.replace("cegkod", "");
  if (st) st = b.replace("szerzod", false);
  if (st) st = b.replace("novel", 1);
  status closed = b.close();
  return st ? closed : st;
}

status open(xbase::session& s, const fs::path& program, xbase::share_mode mode) {
  if (s.used(alias))
    if (status st = s.close(alias); !st) return st;
  return use_waiting(s, file_in(s, program, settings_file), mode, alias);
}

status close(xbase::session& s) { return s.close(alias); }

std::string client_code(xbase::table& beall) {
  if (!beall.go_top() || beall.eof() || !beall.has_field("cegkod")) return "   ";
  return beall.str("cegkod");
}

double zoom(xbase::table& beall) {
  if (!beall.go_top() || beall.eof() || !beall.has_field("novel")) return 1.0;
  try {
    const double f = beall.num("novel");
    return f >= 0.795 && f <= 2.005 ? f : 1.0;
  } catch (const xbase::error&) {
    return 1.0;
  }
}

std::optional<bool> update_check(xbase::table& beall) {
  try {
    if (!beall.has_field("figyel")) return std::nullopt;
    (void)beall.go_top();
    return !beall.eof() && beall.logical("figyel");
  } catch (const xbase::error&) {
    return std::nullopt;  // a column of another kind counts as a missing one
  }
}

bool write_locked(xbase::table& beall, const std::function<status()>& write) {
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

std::optional<bool> toggle(xbase::table& beall, const std::string& field) {
  if (!beall.has_field(field)) return std::nullopt;
  std::optional<bool> turned;
  const bool ok = write_locked(beall, [&]() -> status {
    const bool now = !beall.logical(field);
    status st = beall.replace(field, now);
    if (st) turned = now;
    return st;
  });
  return ok ? turned : std::nullopt;
}

}  // namespace store::settings
