#include "app/startup.h"

#include "base/versions.h"
#include "maintenance/restore_moves.h"

#include "app/globals.h"
#include "store/messages.h"
#include "store/register_table.h"
#include "store/settings.h"
#include "xbase/table.h"

namespace app {

namespace {

using xbase::share_mode;
using xbase::status;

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
  v.pmkonyv = store::file_in(s, v.pakonyv, store::samples_folder_name);
  s.set_search_path(store::search_path(s, v.pakonyv, v.pmkonyv));
  setall(s);
  v.menutilt = true;
  v.pverzio = base::version_text;
  v.pcver = base::data_version;
  v.pvege = false;
  v.patvalt = false;
}

status createbe(const fs::path& program_folder, xbase::env& e) {
  status reg = store::create_register(program_folder, e);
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
  if (!ui::nyithiba([&] { return store::settings::open(s, v.pakonyv); }, m)) {
    v.pvege = true;
    return true;
  }
  v.pvkod = store::settings::client_code(s.area(store::settings::alias));
  (void)store::settings::close(s);

  if (!store::register_index_whole(v.pakonyv, e)) {
    if (ui::nyithiba([&] { return store::open_register(s, v.pakonyv, share_mode::exclusive, true); }, m)) {
      status st = store::tag_register(s.area("ceg"));
      (void)s.close("ceg");
      if (!st) m.uzen12("Az ügyfelek indexállománya nem készíthető el!", st.message());
    }
  }
  return false;
}

namespace {

void upgrade_block(xbase::session& s, ui::messenger& m, maintenance::services& services, upgrade_report& r) {
  globals& v = g();
  namespace settings = store::settings;

  if (!ui::nyithiba([&] { return settings::open(s, v.pakonyv); }, m)) return;
  r.ran = true;

  const settings::version_stamp stamp = settings::stamp_version(s.area(settings::alias), v.pcver);
  r.previous = stamp.previous;
  r.stamped = stamp.stamped;
  const bool modkell = stamp.modkell;

  // Columns of later versions. Adding them needs the table for a moment to ourselves.
  if (settings::lacks_later_columns(s.area(settings::alias))) {
    if (settings::open(s, v.pakonyv, share_mode::exclusive)) {
      const settings::added_columns added = settings::add_later_columns(s.area(settings::alias));
      r.added_novel = added.novel;
      r.added_figyel = added.figyel;
    }
    // The new columns were written in exclusive use: a close that fails has lost them.
    if (status st = settings::close(s); !st) m.uzen12(store::write_failed_line, st.message());
    if (!ui::nyithiba([&] { return settings::open(s, v.pakonyv); }, m)) {
      s.close_all().is_ok();  // only the settings were open, and they have been closed above
      return;
    }
  }

  // Registers of data versions before 213 have narrower town and street columns.
  if (xbase::rtrim(r.previous) < std::string("213")) {
    status st = store::open_register(s, v.pakonyv, share_mode::exclusive);
    if (st) {
      st = store::widen_register(s.area("ceg"));
      if (status closed = s.close("ceg"); st) st = closed;
      r.widened = st.is_ok();
      if (!st) m.uzen12("Az ügyfelek állományának bővítése nem sikerült!", st.message());
    }
    // Held by another user (or not widened): try again at the next start.
    if (!st && settings::put_back_version(s.area(settings::alias), r.previous)) r.version_put_back = true;
  }

  xbase::table& b = s.area(settings::alias);
  v.nagyitas = settings::zoom(b);
  // A column that could not be added yet counts with the value it would have been given.
  const bool figyel = settings::update_check(b).value_or(true);
  (void)settings::close(s);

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
  // A restore killed while it moved its files leaves the old ones aside: back they go before
  // any table is opened. One whose files somebody is inside waits for the entry.
  (void)maintenance::settle_interrupted_restores(s.environment(), g().pakonyv, m);
  if (beall(s, view, m)) return startup_result::stop;
  view.build_menu();
  settings_upgrade(s, m, services);
  return startup_result::run;
}

}  // namespace app
