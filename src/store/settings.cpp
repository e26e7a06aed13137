/*
 * Creates, opens, reads, writes and upgrades the settings table, whose values are taken from its
 * first record. The readers move to that record themselves, so a caller's position in the table is
 * not kept. Several answer with a default or with no value when the row or column is missing.
 * Changes to single values during use go through `write_locked`, which holds the record lock
 * around the write, while the column upgrades at the end work without it.
 */
#include "store/settings.h"

#include "store/createab.h"
#include "store/folders.h"
#include "store/layouts.h"

namespace store::settings {

using xbase::status;

status create(const fs::path& program, const std::string& pcver, xbase::env& e) {
  auto t = create_missing(e, program, settings_file, beall_layout().fields);
  if (!t) return t.get_status();
  if (!*t) return status::ok();
  xbase::table& b = **t;
  // The one record with the layout's starting values.
  create_context c;
  c.pcver = pcver;
  c.env = &e;
  status st = b.append_blank();
  // Filling runs only on a record that was really added; the table is closed either way, and the
  // earlier error is the one returned.
  if (st) st = fill_start_row(b, beall_layout(), c);
  status closed = b.close();
  return st ? closed : st;
}

status open(xbase::session& s, const fs::path& program, xbase::share_mode mode, bool read_only) {
  // An alias still open is closed first, so the table can be opened again in another mode.
  if (s.used(alias))
    if (status st = s.close(alias); !st) return st;
  return use_waiting(s, file_in(s, program, settings_file), mode, alias, read_only);
}

bool open_guarded(xbase::session& s, const fs::path& program, base::messenger& m) {
  if (open(s, program).is_ok()) return true;
  m.uzen12(base::open_error_text, "");
  return false;
}

status close(xbase::session& s) { return s.close(alias); }

std::string client_code(xbase::table& beall) {
  // Without a record or the column the answer is three blanks, not an empty string.
  if (!beall.go_top() || beall.eof() || !beall.has_field("cegkod")) return "   ";
  return beall.str("cegkod");
}

std::optional<double> stored_zoom(xbase::table& beall) {
  if (!beall.go_top() || beall.eof() || !beall.has_field("novel")) return std::nullopt;
  try {
    return beall.num("novel");
  } catch (const xbase::error&) {
    return std::nullopt;
  }
}

double zoom(xbase::table& beall) {
  const double f = stored_zoom(beall).value_or(1.0);
  // A value out of range is replaced, not moved to the nearest limit: 2.0 is kept, but 2.01 gives
  // 1.0.
  return f >= 0.795 && f <= 2.005 ? f : 1.0;
}

std::optional<bool> update_check(xbase::table& beall) {
  try {
    if (!beall.has_field("figyel")) return std::nullopt;
    (void)beall.go_top();
    // A table without a record answers false, whereas a missing column gives no value at all.
    return !beall.eof() && beall.logical("figyel");
  } catch (const xbase::error&) {
    return std::nullopt;  // a column of another kind counts as a missing one
  }
}

std::optional<std::string> backup_folder(xbase::table& beall) {
  if (!beall.go_top() || beall.eof() || !beall.has_field("mentm")) return std::nullopt;
  return beall.str("mentm");
}

std::optional<double> archiver_number(xbase::table& beall) {
  if (!beall.go_top() || beall.eof() || !beall.has_field("mentpr")) return std::nullopt;
  return beall.num("mentpr");
}

// False covers four cases: no record, lock refused, write refused and write thrown. A caller that
// must tell them apart has to note the status inside `write`, as `write_zoom` does.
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

std::optional<status> write_zoom(xbase::table& beall, double factor) {
  status written;  // stays ok when the write never ran
  if (write_locked(beall, [&] {
        written = beall.replace("novel", factor);
        return written;
      }))
    return status::ok();
  // Still ok here means that no failed status came back: there was no record, the lock was refused
  // or the write threw. That gives no value, while a refused write returns its own status.
  if (written) return std::nullopt;
  return written;
}

std::optional<bool> toggle(xbase::table& beall, const std::string& field) {
  if (!beall.has_field(field)) return std::nullopt;
  std::optional<bool> turned;
  const bool ok = write_locked(beall, [&]() -> status {
    // Read under the lock, so that another user's change cannot fall between reading the old value
    // and writing its opposite.
    const bool now = !beall.logical(field);
    status st = beall.replace(field, now);
    if (st) turned = now;
    return st;
  });
  return ok ? turned : std::nullopt;
}

version_stamp stamp_version(xbase::table& beall, const std::string& pcver) {
  version_stamp v;
  (void)beall.go_top();
  v.previous = beall.eof() ? std::string() : beall.str("verzio");
  v.modkell = !beall.eof() && beall.logical("modkell");
  // With the version unchanged nothing is written, and `modkell` is reported as stored.
  if (xbase::text_equal(v.previous, pcver, true)) return v;
  v.changed = true;
  v.stamped = write_locked(beall, [&] {
    status w = beall.replace("verzio", std::string_view(pcver));
    if (w) w = beall.replace("modkell", true);
    return w;
  });
  // The change notes belong to the new version even when another user's write held the
  // record just now; the next start stamps it.
  v.modkell = true;
  return v;
}

bool put_back_version(xbase::table& beall, const std::string& previous) {
  // Puts back the version alone; `modkell` keeps what `stamp_version` wrote.
  return write_locked(beall, [&] { return beall.replace("verzio", std::string_view(previous)); });
}

namespace {

// A column as the settings' layout has it.
const xbase::field_def& layout_field(const std::string& name) {
  for (const auto& f : beall_layout().fields)
    if (xbase::upper(f.name) == xbase::upper(name)) return f;
  throw xbase::error(
      status::error(xbase::error_kind::invalid, "no field " + name + " in the layout of beall"));
}

// Adds a column and gives every row `value`; the first failure is the status.
status add_column(xbase::table& beall, const xbase::field_def& def, const xbase::value& value) {
  if (status st = beall.add_field(def); !st) return st;
  for (status st = beall.go_top(); st && !beall.eof(); st = beall.skip())
    if (status w = beall.replace(def.name, value); !w) return w;
  return status::ok();
}

}  // namespace

bool lacks_later_columns(xbase::table& beall) {
  return !beall.has_field("novel") || !beall.has_field("figyel");
}

// The two columns are independent: when adding the first fails, the second is still tried.
added_columns add_later_columns(xbase::table& beall) {
  added_columns a;
  if (!beall.has_field("novel"))
    a.novel = add_column(beall, layout_field("novel"), xbase::value(1.0)).is_ok();
  if (!beall.has_field("figyel"))
    a.figyel = add_column(beall, beall_figyel_field(), xbase::value(true)).is_ok();
  return a;
}

// Each step runs even if an earlier one failed, and an empty list means that none did.
std::vector<failure> upgrade_below_210(xbase::table& beall) {
  std::vector<failure> failed;
  auto check = [&](const char* field, const status& st) {
    if (!st) failed.emplace_back(std::string("beall.") + field, st);
  };
  if (!beall.has_field("novel")) check("novel", add_column(beall, layout_field("novel"), xbase::value(1.0)));
  // The backup folder's column as wide as the layout's (150 characters).
  const int mentm = beall.field_index("mentm");
  const int wide = layout_field("mentm").width;
  if (mentm >= 0 && beall.fields()[static_cast<std::size_t>(mentm)].width < wide) {
    // Starts from the column as the table has it and changes only the width, so its type is kept.
    xbase::field_def def = beall.fields()[static_cast<std::size_t>(mentm)];
    def.width = wide;
    check("mentm", beall.alter_field("mentm", def));
  }
  // Goes to the top again because filling a new column walks to the end of the table. Only a
  // stored 4 is changed, to 1.
  if (beall.go_top() && !beall.eof() && beall.num("mentpr") == 4) check("mentpr", beall.replace("mentpr", 1));
  return failed;
}

}  // namespace store::settings
