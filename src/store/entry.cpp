#include "store/entry.h"

#include "store/cegadat.h"
#include "store/createab.h"
#include "store/messages.h"
#include "store/table_access.h"
#include "store/upgrade.h"
#include "xbase/database.h"
#include "xbase/table.h"

namespace store {

namespace {

using xbase::status;
using detail::open_table;
using detail::table_in;

std::string year_text(int year) { return std::to_string(year); }

fs::path dbc_of(xbase::session& s, const fs::path& folder) {
  return xbase::find_case_insensitive(s.environment(), folder, "penzab.dbc");
}

// `cegny`: the register of the program folder reopened shared in code order.
void reopen_register(xbase::session& s, const entry_request& r, entry_dialogs& ui) {
  s.close_all(false);
  s.set_current_folder(r.program);
  if (status st = s.use((r.program / "ceg.dbf").string(), xbase::share_mode::shared, "ceg"); !st) {
    ui.message(open_error_message, "");
    return;
  }
  s.area("ceg").set_order("vkod").is_ok();
}

// The open-error pattern around an open of the client-year's database.
bool open_database(xbase::session& s, const fs::path& folder, xbase::share_mode mode, entry_dialogs& ui) {
  if (status st = s.open_database(dbc_of(s, folder).string(), mode); !st) {
    ui.message(open_error_message, "");
    return false;
  }
  return true;
}

// The deletion of the container and the rebuild, with the progress window and hiba1.
void rebuild_with(xbase::session& s, const data_folders& f, const std::string& title, entry_dialogs& ui) {
  ui.rebuild_begin(title);
  rebuild_report r = rebuild_data_set(s, f, [&](int p) { ui.rebuild_progress(p); });
  ui.rebuild_end();
  if (r.outcome != rebuild_outcome::done) ui.message(hiba1_line1, hiba1_line2);
  s.close_all(false);
}

std::string field_or(xbase::table& t, const char* field, const std::string& fallback, bool& had) {
  if (!t.has_field(field)) {
    had = false;
    return fallback;
  }
  return xbase::rtrim(t.str(field));
}


}  // namespace

std::string entry_caption(const std::string& pverzio, const std::string& code, const std::string& name, int year) {
  return std::string(program_title) + "   " + pverzio + "   -  " + code + "   " + xbase::alltrim(name) + "   " +
         year_text(year);
}

entry_result belep(xbase::session& s, const entry_request& r, entry_dialogs& ui) {
  entry_result res;
  const std::string program_year = r.pverzio.substr(0, 4);

  // 1. The code must be in the register.
  if (!s.used("ceg")) reopen_register(s, r, ui);
  if (!s.used("ceg")) return res;
  xbase::table& ceg = s.area("ceg");
  ceg.set_order("vkod").is_ok();
  auto found = ceg.seek(xbase::value(r.code));
  if (!found || !*found) {
    ui.message("Ilyen kódú ügyfél nincs!", "");
    res.outcome = entry_outcome::unknown_client;
    return res;
  }

  // 2. The folder; a code or year that is not valid never becomes a path.
  auto folder = client_year_folder(r.program, r.code, r.year);
  if (!folder) {
    ui.message("Adja meg a helyes évet!", "");
    res.outcome = entry_outcome::not_created;
    return res;
  }
  res.folder = *folder;
  data_folders f{r.program, r.samples, *folder};

  // 3. Creation when the folder has no data for the year.
  if (!has_data(*folder)) {
    if (!ui.ask2("A " + r.code + " kódú ügyfélnek nincsenek adatállományai a " + year_text(r.year) + " évben!",
                 "Szeretné létrehozni?")) {
      res.outcome = entry_outcome::not_created;
      return res;
    }
    create_context c;
    c.client_year = *folder;
    c.samples = r.samples;
    c.pcver = r.pcver;
    c.pverzio = r.pverzio;
    create_report made = createab(c);
    if (!made.ok) {
      ui.message(made.line1, made.line2);
      reopen_register(s, r, ui);
      res.outcome = entry_outcome::refused;
      return res;
    }
    res.created = true;
  }
  s.set_current_folder(*folder);

  // 4–6. The container, rebuilt first when it is missing, opened shared.
  s.close_all(false);
  if (!s.environment().exists(dbc_of(s, *folder))) rebuild_with(s, f, rebuild_title_new, ui);
  if (!open_database(s, *folder, xbase::share_mode::shared, ui)) {
    reopen_register(s, r, ui);
    return res;
  }

  // 8. The tests of a folder that existed before this entry.
  if (!res.created) {
    std::string cev = "2009", rverzio = "204", cverzio;
    int belep_count = 0;
    {
      auto header = open_table(s, table_in(s, *folder, "cegall"), xbase::share_mode::shared);
      if (!header || !(*header)->go_top() || (*header)->eof()) {
        ui.message(open_error_message, "");
        reopen_register(s, r, ui);
        return res;
      }
      xbase::table& h = **header;
      bool had_cev = true, had_rverzio = true;
      std::string c1 = field_or(h, "cev", "2009", had_cev);
      std::string c2 = field_or(h, "rverzio", "204", had_rverzio);
      bool read_ok = had_cev && had_rverzio;
      if (read_ok) {
        cev = c1;
        rverzio = c2;
      }
      cverzio = xbase::rtrim(h.str("cverzio"));
      belep_count = static_cast<int>(h.num("belep"));

      // 8.2 Data of a newer program.
      if (read_ok && cev > program_year) {
        ui.message("Az állományok nem ezzel a programverzióval, hanem egy ennél frissebbel lettek létrehozva.",
                   "Lépjen be a megfelelő programba!");
        reopen_register(s, r, ui);
        return res;
      }
    }
    // 8.3 Data of an earlier year's program.
    if (cev < program_year) {
      if (cverzio < "210") {
        bool go_on =
            ui.ask3("Az állományok nem a " + program_year + ". évi programmal készültek! Használja  a megfelelő programot!",
                    "Lépjen ki a programból és indítsa el a 2009. évi programot (ikon az asztalon!)!",
                    "Kilépés helyett folytatja a munkát ezzel a verzióval?") &&
            ui.ask3("Az állományok nem a " + program_year +
                        ". évi programmal készültek, ha belép ezzel a programmal, a továbbiakban is ezt kell használnia!",
                    "A szövegdobozok tartalma nem frissül automatikusan, frissítéshez minden oldalon a \"Javasolt "
                    "szöveg beírása\" gombra kell kattintania.",
                    "Megnézi a dokumentumot a korábban elkészített formában? (Inkább lépjen ki, és indítsa a program "
                    "korábbi évre készült verzióját!)");
        if (!go_on) {
          reopen_register(s, r, ui);
          return res;
        }
      } else {
        // Such data can only be used with the program of its own year; say so instead of
        // refusing without a word.
        ui.message("Az állományok nem a " + program_year + ". évi programmal készültek!",
                   "Lépjen be a " + cev + ". évi programmal!");
        reopen_register(s, r, ui);
        return res;
      }
    } else if (rverzio < "210") {
      // 8.4 Converted from an earlier year's program.
      ui.message("Az állomány a program korábbi évre készült verziójából lett " + program_year +
                     ". évi verzióra konvertálva.",
                 " A szövegdobozok tartalma nem frissül automatikusan, csak a \"Javasolt szöveg beírása\" gombra "
                 "kattintva.");
    }

    // 8.5 An entry that never ended. Only when nobody else is inside is it an unclean end:
    // otherwise the raised counter is theirs, and their container must not be taken apart.
    if (belep_count > 0) {
      s.close_all(false);
      if (nobody_else_inside(s, *folder)) {
        if (auto header = open_table(s, table_in(s, *folder, "cegall"), xbase::share_mode::shared)) {
          xbase::table& h = **header;
          if (h.go_top() && !h.eof() && h.lock_record()) {
            h.replace("belep", 0).is_ok();
            h.unlock_record().is_ok();
          }
        }
        rebuild_with(s, f, rebuild_title_entry, ui);
      }
      s.close_all(false);
      if (!open_database(s, *folder, xbase::share_mode::shared, ui)) {
        reopen_register(s, r, ui);
        return res;
      }
    }

    // 8.6–8.7 The upgrade, with the header held exclusively.
    s.close_all(false);
    bool upgrade_due = cverzio < r.pcver;
    if (upgrade_due) {
      s.set_current_folder(*folder);
      if (status st = s.use(table_in(s, *folder, "cegall").string(), xbase::share_mode::exclusive, "cegall"); !st) {
        ui.message(open_error_message, "");
        reopen_register(s, r, ui);
        return res;
      }
      upgrade_context uc;
      uc.folders = f;
      uc.pcver = r.pcver;
      uc.pverzio = r.pverzio;
      uc.pvkod = r.code;
      ui.upgrade_begin();
      upgrade_report up = konvert(
          s, uc, [&](const std::string& a, const std::string& b) { ui.message(a, b); },
          [&](int p) { ui.rebuild_progress(p); });
      ui.upgrade_end();
      if (!up.ok) {
        ui.message(upgrade_failed_message, "");
        reopen_register(s, r, ui);
        return res;
      }
      s.close_all(false);
      if (!open_database(s, *folder, xbase::share_mode::exclusive, ui)) {
        reopen_register(s, r, ui);
        return res;
      }
      res.exclusive = true;
    } else if (!missing_rebuild_files(f).empty()) {
      // 8.8 Missing index or container files.
      s.close_all(false);
      rebuild_with(s, f, rebuild_title_entry, ui);
      if (!open_database(s, *folder, xbase::share_mode::shared, ui)) {
        reopen_register(s, r, ui);
        return res;
      }
    }
    s.close_all(true);
  }

  // 9–10. The register, positioned on the client.
  s.set_current_folder(*folder);
  if (status st = s.use((r.program / "ceg.dbf").string(), xbase::share_mode::shared, "ceg"); !st) {
    ui.message(open_error_message, "");
    res.outcome = entry_outcome::entered_without_register;
    s.close_all(true);
    return res;
  }
  xbase::table& reg = s.area("ceg");
  reg.set_order("vkod").is_ok();
  if (auto at = reg.seek(xbase::value(r.code)); !at || !*at) {
    res.outcome = entry_outcome::entered_without_register;
    s.close_all(true);
    return res;
  }

  // 11. The caption.
  res.caption = entry_caption(r.pverzio, r.code, reg.str("vnev"), r.year);

  // 12. The counter, the date and the client's details, under the header's record lock;
  // a refused lock skips them silently.
  if (status st = s.use(table_in(s, *folder, "cegall").string(), xbase::share_mode::shared, "cegall"); st) {
    xbase::table& h = s.area("cegall");
    if (h.go_top() && !h.eof() && h.lock_record()) {
      status w = h.replace("belep", h.num("belep") + 1);
      if (w) w = h.replace("bdat", xbase::date::today());
      if (w) {
        auto copied = cegadat(true, reg, h);
        (void)copied;
      }
      h.unlock_record().is_ok();
      res.counter_raised = w.is_ok();
    }
  }

  // 13–14. The chapter marks; every table closed, the database stays open.
  s.close_all(true);
  res.marks = chapter_marks(s, *folder);
  res.outcome = entry_outcome::entered;
  return res;
}

std::array<bool, 6> chapter_marks(xbase::session& s, const fs::path& client_year) {
  std::array<bool, 6> marks{};
  auto kesz = open_table(s, table_in(s, client_year, "kesz"), xbase::share_mode::shared);
  if (!kesz) return marks;
  xbase::table& t = **kesz;
  if (!t.set_order("lap")) return marks;
  const char* codes[] = {"1100", "1200", "1300", "2100", "3100", "4100"};
  for (std::size_t i = 0; i < marks.size(); ++i) {
    auto at = t.seek(xbase::value(std::string(codes[i])));
    marks[i] = at.is_ok() && !t.eof() && t.logical("lkesz");
  }
  t.close().is_ok();
  return marks;
}

void lower_entry_counter(xbase::session& s, const fs::path& client_year) {
  auto header = open_table(s, table_in(s, client_year, "cegall"), xbase::share_mode::shared);
  if (!header) return;
  xbase::table& h = **header;
  if (h.go_top() && !h.eof() && h.lock_record()) {
    if (h.num("belep") > 0) h.replace("belep", h.num("belep") - 1).is_ok();
    h.unlock_record().is_ok();
  }
  h.close().is_ok();
}

bool nobody_else_inside(xbase::session& s, const fs::path& client_year) {
  auto db = xbase::database::open(dbc_of(s, client_year), false, s.environment());
  if (!db) return false;
  (*db)->close().is_ok();
  return true;
}

repair_result repair_data_set(xbase::session& s, const data_folders& f, entry_dialogs& ui) {
  repair_result res;
  s.close_all(false);
  // Nobody may be inside: every table and the container must be ours for exclusive use.
  for (const auto& name : rebuild_test_order()) {
    fs::path p = table_in(s, f.client_year, name);
    if (!s.environment().exists(p)) continue;
    auto t = open_table(s, p, xbase::share_mode::exclusive);
    if (!t) {
      res.line1 = "Az állományokat más felhasználó használja!";
      res.line2 = "A helyreállítás nem történt meg. Minden más felhasználó lépjen ki a cégből!";
      return res;
    }
  }
  fs::path dbc = dbc_of(s, f.client_year);
  if (s.environment().exists(dbc)) {
    // Removing the container frees its members; a damaged container is simply deleted below.
    if (status st = xbase::database::remove(dbc, s.environment()); !st && st.kind() == xbase::error_kind::busy) {
      res.line1 = "Az állományokat más felhasználó használja!";
      res.line2 = "A helyreállítás nem történt meg. Minden más felhasználó lépjen ki a cégből!";
      return res;
    }
  }
  res.changed = true;
  auto entries = s.environment().list(f.client_year);
  if (entries) {
    for (const auto& p : *entries) {
      std::string name = xbase::lower(p.filename().string());
      bool index = name.size() > 4 && name.ends_with(".cdx");
      bool container = name == "penzab.dbc" || name == "penzab.dct" || name == "penzab.dcx";
      if (!index && !container) continue;
      if (status st = s.environment().remove(p); !st) {
        res.line1 = "A(z) " + p.filename().string() + " állomány nem törölhető.";
        res.line2 = "A helyreállítás nem történt meg.";
        return res;
      }
    }
  }
  // Tables that still name the deleted container are freed by the rebuild's own opens.
  rebuild_with(s, f, rebuild_title_entry, ui);
  if (!s.environment().exists(dbc)) return res;  // rebuild_with has shown hiba1's message
  s.close_all(false);
  res.ok = true;
  return res;
}

}  // namespace store
