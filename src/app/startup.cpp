#include "app/startup.h"
#include "base/versions.h"

#include <chrono>
#include <thread>

#include "app/globals.h"
#include "store/layouts.h"
#include "store/messages.h"
#include "store/settings.h"
#include "xbase/table.h"

namespace app {

namespace {

using xbase::share_mode;
using xbase::status;

const char* const beall_file = "beall.dbf";
const char* const ceg_file = "ceg.dbf";
const char* const ceg_index_file = "ceg.cdx";

fs::path in_folder(xbase::env& e, const fs::path& folder, const std::string& name) {
  return xbase::find_case_insensitive(e, folder, name);
}

// The register's two tags: the upper-case name and the code.
status tag_register(xbase::table& t) {
  if (status st = t.create_tag("nagynev", "UPPER(VNEV)"); !st) return st;
  return t.create_tag("vkod", "VKOD");
}

const xbase::field_def* layout_field(const store::table_layout& layout, std::string_view name) {
  for (const auto& f : layout.fields)
    if (xbase::upper(f.name) == xbase::upper(std::string(name))) return &f;
  return nullptr;
}

// A field written under the record lock; the lock is released whatever happens.
template <class Write>
status write_locked(xbase::table& t, Write write) {
  if (t.eof())
    return status::error(xbase::error_kind::missing, t.name() + ": the settings record is missing");
  const bool had_lock = t.record_locked();
  if (!had_lock)
    if (status st = t.lock_record(); !st) return st;
  status st = write();
  if (!had_lock) (void)t.unlock_record();
  return st;
}

// The zoom factors the forms accept; anything else (a blank or damaged field) means no zoom.

}  // namespace

std::string program_caption() { return std::string(base::program_title) + "    " + g().pverzio; }

void setall(xbase::session& s) {
  xbase::settings& set = s.settings();
  set.exact = true;
  set.deleted_hidden = true;
  set.near = true;
  set.lock_retry_ms = 5000;
  set.exclusive = true;
  set.memo_width = 80;
  s.apply_settings();
}

void pvalt(xbase::session& s, const fs::path& program_folder) {
  globals& v = g();
  v.nagyitas = 1;
  const xbase::date today = xbase::date::today();
  v.pev = today.year;
  v.bmargo = 10;
  v.lapsz = 80;
  v.ffejlec = 2;
  v.fmargo = 8;
  v.oldal = 0;
  v.nydat = today;
  v.pakonyv = program_folder;
  v.pkonyv = v.pakonyv;
  s.set_current_folder(v.pakonyv);
  // Data made on Windows may spell the folder in another case.
  v.pmkonyv = in_folder(s.environment(), v.pakonyv, "MINTA15");
  s.set_search_path({in_folder(s.environment(), v.pakonyv, "reports"), v.pakonyv, v.pmkonyv});
  setall(s);
  v.menutilt = true;
  v.pverzio = base::version_text;
  v.pcver = base::data_version;
  v.pvege = false;
  v.patvalt = false;
}

namespace {

status create_register(const fs::path& program_folder, xbase::env& e, const xbase::create_options& keep) {
  const fs::path ceg = in_folder(e, program_folder, ceg_file);
  if (e.exists(ceg)) return status::ok();
  if (status st = xbase::table::create(ceg, store::ceg_layout().fields, keep, e); !st)
    return e.exists(ceg) ? status::ok() : st;
  xbase::open_options excl;
  excl.mode = share_mode::exclusive;
  auto t = xbase::table::open(ceg, excl, {}, e);
  if (!t) return t.get_status();
  status st = tag_register(**t);
  status closed = (*t)->close();
  return st ? closed : st;
}

}  // namespace

status createbe(const fs::path& program_folder, xbase::env& e) {
  xbase::create_options keep;
  keep.overwrite = false;  // another user's start may have made it a moment ago
  status reg = create_register(program_folder, e, keep);
  status set = store::settings::create(program_folder, g().pcver, e);
  return reg ? set : reg;
}

bool beall(xbase::session& s, startup_view& view, ui::messenger& m) {
  globals& v = g();
  xbase::env& e = s.environment();
  view.set_caption(program_caption());

  // A settings table that cannot be made ends the start below, at its open.
  if (status st = createbe(v.pakonyv, e); !st)
    m.uzen12("A program állományai nem hozhatók létre!", st.message());

  // Read shared: reading the client code needs nobody else to stay out.
  const fs::path beall_path = in_folder(e, v.pakonyv, beall_file);
  const bool open = ui::nyithiba([&] { return use_waiting(s, beall_path, share_mode::shared, "beall"); }, m);
  if (!open) {
    v.pvege = true;
    return true;
  }
  {
    xbase::table& b = s.area("beall");
    (void)b.go_top();
    v.pvkod = store::settings::client_code(b);
  }
  (void)s.close("beall");

  if (!e.exists(in_folder(e, v.pakonyv, ceg_index_file))) {
    const fs::path ceg = in_folder(e, v.pakonyv, ceg_file);
    if (ui::nyithiba([&] { return use_waiting(s, ceg, share_mode::exclusive, "ceg"); }, m)) {
      status st = tag_register(s.area("ceg"));
      (void)s.close("ceg");
      if (!st) m.uzen12("Az ügyfelek indexállománya nem készíthető el!", st.message());
    }
  }
  return false;
}

namespace {

void upgrade_block(xbase::session& s, ui::messenger& m, maintenance::services& services, upgrade_report& r) {
  globals& v = g();
  xbase::env& e = s.environment();
  const fs::path beall_path = in_folder(e, v.pakonyv, beall_file);

  if (!ui::nyithiba([&] { return use_waiting(s, beall_path, share_mode::shared, "beall"); }, m)) return;
  r.ran = true;

  bool modkell = false;
  {
    xbase::table& b = s.area("beall");
    (void)b.go_top();
    r.previous = b.eof() ? std::string() : b.str("verzio");
    modkell = !b.eof() && b.logical("modkell");
    if (!xbase::text_equal(r.previous, v.pcver, true)) {
      status st = write_locked(b, [&] {
        status w = b.replace("verzio", std::string_view(v.pcver));
        if (w) w = b.replace("modkell", true);
        return w;
      });
      r.stamped = st.is_ok();
      // The change notes belong to the new version even when another user's write held the
      // record just now; the next start stamps it.
      modkell = true;
    }
  }

  // Columns of later versions. Adding them needs the table for a moment to ourselves.
  const bool lacks_novel = !s.area("beall").has_field("novel");
  const bool lacks_figyel = !s.area("beall").has_field("figyel");
  if (lacks_novel || lacks_figyel) {
    (void)s.close("beall");
    if (use_waiting(s, beall_path, share_mode::exclusive, "beall")) {
      xbase::table& b = s.area("beall");
      if (lacks_novel) {
        const xbase::field_def* novel = layout_field(store::beall_layout(), "novel");
        xbase::field_def def = novel != nullptr ? *novel : xbase::N("novel", 4, 2);
        if (b.add_field(def)) {
          r.added_novel = true;
          for (status st = b.go_top(); st && !b.eof(); st = b.skip()) (void)b.replace("novel", 1);
        }
      }
      if (lacks_figyel) {
        if (b.add_field(xbase::L("figyel"))) {
          r.added_figyel = true;
          for (status st = b.go_top(); st && !b.eof(); st = b.skip()) (void)b.replace("figyel", true);
        }
      }
    }
    // The new columns were written in exclusive use: a close that fails has lost them.
    if (status st = s.close("beall"); !st) m.uzen12(store::write_failed_line, st.message());
    if (!ui::nyithiba([&] { return use_waiting(s, beall_path, share_mode::shared, "beall"); }, m)) {
      s.close_all().is_ok();  // only the settings were open, and they have been closed above
      return;
    }
  }

  // Registers of data versions before 213 have narrower town and street columns.
  if (xbase::rtrim(r.previous) < std::string("213")) {
    const fs::path ceg = in_folder(e, v.pakonyv, ceg_file);
    status st = s.use(ceg.string(), share_mode::exclusive, "ceg");
    if (st) {
      xbase::table& c = s.area("ceg");
      for (const char* name : {"varos", "cim"}) {
        const xbase::field_def* want = layout_field(store::ceg_layout(), name);
        const int have = c.field_index(name);
        if (want == nullptr || have < 0) continue;
        if (c.fields()[static_cast<std::size_t>(have)].width < want->width && st)
          st = c.alter_field(name, *want);
      }
      if (status closed = s.close("ceg"); st) st = closed;
      r.widened = st.is_ok();
      if (!st) m.uzen12("Az ügyfelek állományának bővítése nem sikerült!", st.message());
    }
    if (!st) {
      // Held by another user (or not widened): try again at the next start.
      xbase::table& b = s.area("beall");
      if (write_locked(b, [&] { return b.replace("verzio", std::string_view(r.previous)); }))
        r.version_put_back = true;
    }
  }

  xbase::table& b = s.area("beall");
  (void)b.go_top();
  v.nagyitas = store::settings::zoom(b);
  // A column that could not be added yet counts with the value it would have been given.
  const bool figyel = store::settings::update_check(b).value_or(true);
  (void)s.close("beall");

  if (figyel) {
    r.update_check = true;
    services.httpletolt();
  }
  if (modkell) {
    r.change_notes = true;
    services.modos();
  }
  if (status st = s.close_all(); !st) m.uzen12(store::write_failed_line, st.message());
}

}  // namespace

upgrade_report settings_upgrade(xbase::session& s, ui::messenger& m, maintenance::services& services) {
  upgrade_report r;
  try {
    upgrade_block(s, m, services, r);
  } catch (const xbase::error& e) {
    // A settings table without the fields of its layout: said once, and the start goes on
    // as if the block had not run.
    s.close_all().is_ok();  // the damage is what is said
    m.uzen12("A beállítások állománya (beall) hibás!", e.what());
  }
  return r;
}

startup_result foprog_start(xbase::session& s, const fs::path& program_folder, startup_view& view,
                            ui::messenger& m, maintenance::services& services) {
  pvalt(s, program_folder);
  view.prepare_main_window();
  std::error_code ec;
  if (!fs::is_directory(g().pmkonyv, ec)) {
    m.uzen1(missing_samples_text);
    return startup_result::stop;
  }
  g().hasznk.clear();
  g().hasznv.clear();
  if (beall(s, view, m)) return startup_result::stop;
  view.build_menu();
  settings_upgrade(s, m, services);
  return startup_result::run;
}

}  // namespace app
