#include "store/entry.h"

#include "base/messenger.h"

#include "store/cegadat.h"
#include "store/createab.h"
#include "store/folders.h"
#include "store/messages.h"
#include "store/table_access.h"
#include "store/upgrade.h"
#include "xbase/database.h"
#include "xbase/table.h"

namespace store {

namespace {

using detail::open_table;
using detail::table_in;
using xbase::status;

std::string year_text(int year) { return std::to_string(year); }

fs::path dbc_of(xbase::session& s, const fs::path& folder) {
  return xbase::find_case_insensitive(s.environment(), folder, "penzab.dbc");
}

std::string field_or(xbase::table& t, const char* field, const std::string& fallback, bool& had) {
  if (!t.has_field(field)) {
    had = false;
    return fallback;
  }
  return xbase::rtrim(t.str(field));
}

// What the header says about the data set, read once before the checks.
struct header_facts {
  bool read_ok = false;         // `cev` and `rverzio` exist (a header of the current layout)
  std::string cev = "2009";     // program year that last wrote the folder
  std::string rverzio = "204";  // data version the folder was first made with
  std::string cverzio;          // its data version
  int belep = 0;                // entry counter
};

// One entry: the checks of an existing folder in their fixed order, each going on (true) or
// refusing (false, after saying why); `run` is the single way out of a refusal.
class entry_run {
 public:
  entry_run(xbase::session& s, const entry_request& r, base::messenger& ui)
      : s_(s), r_(r), ui_(ui), program_year_(r.pverzio.substr(0, 4)) {}

  entry_result run() {
    if (!client_known()) return res_;
    if (!folder_chosen()) return res_;
    if (!data_set_there()) return res_;
    const bool entered =
        container_open() &&
        (res_.created || (header_read() && not_newer_program() && not_earlier_year() && converted_note() &&
                          unclean_end_mended() && upgraded_when_due() && missing_files_rebuilt())) &&
        database_held();
    if (!entered) {
      reopen_register();
      res_.outcome = entry_outcome::refused;
      return res_;
    }
    counted_in();
    return res_;
  }

 private:
  // --- the steps before the checks ---
  bool client_known() {
    if (!s_.used("ceg")) reopen_register();
    if (!s_.used("ceg")) return false;
    xbase::table& ceg = s_.area("ceg");
    ceg.set_order("vkod").is_ok();
    auto found = ceg.seek(xbase::value(r_.code));
    if (!found || !*found) {
      ui_.uzen12("Ilyen kódú ügyfél nincs!", "");
      res_.outcome = entry_outcome::unknown_client;
      return false;
    }
    return true;
  }

  // A code or year that is not valid never becomes a path.
  bool folder_chosen() {
    auto folder = client_year_folder(r_.program, r_.code, r_.year);
    if (!folder) {
      ui_.uzen12("Adja meg a helyes évet!", "");
      res_.outcome = entry_outcome::not_created;
      return false;
    }
    res_.folder = *folder;
    f_ = data_folders{r_.program, r_.samples, *folder};
    return true;
  }

  // The data set is created when the folder has none for the year.
  bool data_set_there() {
    if (!has_data(f_.client_year)) {
      if (!ui_.uzen22h(
              "A " + r_.code + " kódú ügyfélnek nincsenek adatállományai a " + year_text(r_.year) + " évben!",
              "Szeretné létrehozni?")) {
        res_.outcome = entry_outcome::not_created;
        return false;
      }
      create_context c;
      c.client_year = f_.client_year;
      c.samples = r_.samples;
      c.pcver = r_.pcver;
      c.pverzio = r_.pverzio;
      c.env = &s_.environment();
      create_report made = createab(c);
      if (!made.ok) {
        ui_.uzen12(made.line1, made.line2);
        reopen_register();
        res_.outcome = entry_outcome::refused;
        return false;
      }
      res_.created = true;
    }
    s_.set_current_folder(f_.client_year);
    return true;
  }

  // The container, rebuilt first when it is missing, opened shared. One that is there but
  // does not open for another reason than a user holding it (its memo or index file gone, its
  // rows damaged: a run stopped while it replaced them) is rebuilt as well.
  bool container_open() {
    if (!closed(false)) return false;
    if (!s_.environment().exists(dbc_of(s_, f_.client_year)) && !rebuild(rebuild_title_new)) return false;
    if (!s_.environment().exists(dbc_of(s_, f_.client_year))) return open_database(xbase::share_mode::shared);
    const status st = s_.open_database(dbc_of(s_, f_.client_year).string(), xbase::share_mode::shared);
    if (st) return true;
    if (held_by_another(st)) return open_failed(st);
    if (!rebuild(rebuild_title_entry)) return false;
    return open_database(xbase::share_mode::shared);
  }

  // --- the checks of a folder that existed before this entry ---
  bool header_read() {
    auto header = open_table(s_, table_in(s_, f_.client_year, "cegall"), xbase::share_mode::shared);
    if (!header || !(*header)->go_top() || (*header)->eof()) {
      ui_.uzen12(base::open_error_text, "");
      return false;
    }
    xbase::table& h = **header;
    bool had_cev = true, had_rverzio = true;
    std::string cev = field_or(h, "cev", "2009", had_cev);
    std::string rverzio = field_or(h, "rverzio", "204", had_rverzio);
    facts_.read_ok = had_cev && had_rverzio;
    if (facts_.read_ok) {
      facts_.cev = cev;
      facts_.rverzio = rverzio;
    }
    facts_.cverzio = xbase::rtrim(h.str("cverzio"));
    facts_.belep = static_cast<int>(h.num("belep"));
    return true;
  }

  bool not_newer_program() {
    if (facts_.read_ok && facts_.cev > program_year_) {
      ui_.uzen12("Az állományok nem ezzel a programverzióval, hanem egy ennél frissebbel lettek létrehozva.",
                 "Lépjen be a megfelelő programba!");
      return false;
    }
    return true;
  }

  bool not_earlier_year() {
    if (facts_.cev >= program_year_) return true;
    if (facts_.cverzio < "210") {
      return ui_.uzen23h("Az állományok nem a " + program_year_ +
                             ". évi programmal készültek! Használja  a megfelelő programot!",
                         "Lépjen ki a programból és indítsa el a 2009. évi programot (ikon az asztalon!)!",
                         "Kilépés helyett folytatja a munkát ezzel a verzióval?") &&
             ui_.uzen23h(
                 "Az állományok nem a " + program_year_ +
                     ". évi programmal készültek, ha belép ezzel a programmal, a továbbiakban is ezt kell "
                     "használnia!",
                 "A szövegdobozok tartalma nem frissül automatikusan, frissítéshez minden oldalon a "
                 "\"Javasolt "
                 "szöveg beírása\" gombra kell kattintania.",
                 "Megnézi a dokumentumot a korábban elkészített formában? (Inkább lépjen ki, és indítsa a "
                 "program korábbi évre készült verzióját!)");
    }
    // Such data can only be used with the program of its own year; say so instead of
    // refusing without a word.
    ui_.uzen12("Az állományok nem a " + program_year_ + ". évi programmal készültek!",
               "Lépjen be a " + facts_.cev + ". évi programmal!");
    return false;
  }

  // Data converted from an earlier year's program: a note, and the entry goes on.
  bool converted_note() {
    if (facts_.cev >= program_year_ && facts_.rverzio < "210") {
      ui_.uzen12(
          "Az állomány a program korábbi évre készült verziójából lett " + program_year_ +
              ". évi verzióra konvertálva.",
          " A szövegdobozok tartalma nem frissül automatikusan, csak a \"Javasolt szöveg beírása\" gombra "
          "kattintva.");
    }
    return true;
  }

  // An entry that never ended. Only when nobody else is inside is it an unclean end:
  // otherwise the raised counter is theirs, and their container must not be taken apart.
  bool unclean_end_mended() {
    if (facts_.belep <= 0) return true;
    if (!closed(false)) return false;
    if (nobody_else_inside(s_, f_.client_year)) {
      if (auto header = open_table(s_, table_in(s_, f_.client_year, "cegall"), xbase::share_mode::shared)) {
        xbase::table& h = **header;
        if (h.go_top() && !h.eof() && h.lock_record()) {
          status w = h.replace("belep", 0);
          h.unlock_record().is_ok();
          if (w) w = h.close();
          if (!w) return write_failed(w);
        }
      }
      if (!rebuild(rebuild_title_entry)) return false;
    }
    if (!closed(false)) return false;
    return open_database(xbase::share_mode::shared);
  }

  // The upgrade, with the header held exclusively; afterwards the database stays open
  // exclusively for the rest of the work in this client-year.
  bool upgraded_when_due() {
    upgrade_due_ = facts_.cverzio < r_.pcver;
    if (!upgrade_due_) return true;
    if (!closed(false)) return false;
    s_.set_current_folder(f_.client_year);
    if (status st =
            s_.use(table_in(s_, f_.client_year, "cegall").string(), xbase::share_mode::exclusive, "cegall");
        !st) {
      ui_.uzen12(base::open_error_text, "");
      return false;
    }
    upgrade_context uc;
    uc.folders = f_;
    uc.pcver = r_.pcver;
    uc.pverzio = r_.pverzio;
    uc.pvkod = r_.code;
    ui_.notice_begin(upgrade_caption);
    upgrade_report up = konvert(s_, uc, ui_);
    ui_.notice_end();
    if (!up.ok) {
      ui_.tell(up);
      return false;
    }
    if (!closed(false)) return false;
    if (!open_database(xbase::share_mode::exclusive)) return false;
    res_.exclusive = true;
    return true;
  }

  // Missing index or container files, or a container that lacks members, only when no
  // upgrade was due.
  bool missing_files_rebuilt() {
    if (upgrade_due_) return true;
    if (missing_rebuild_files(f_).empty() && s_.db() && missing_members(*s_.db()).empty()) return true;
    if (!rebuild(rebuild_title_entry)) return false;
    return open_database(xbase::share_mode::shared);
  }

  // After every entry the container stays open: a user inside holds it, which is what keeps
  // another user's rebuild, repair and exit backup out.
  bool database_held() {
    if (!closed(true)) return false;
    if (s_.db()) return true;
    return open_database(xbase::share_mode::shared);
  }

  // --- after the checks: the register, the caption, the counter and the marks ---
  void counted_in() {
    s_.set_current_folder(f_.client_year);
    if (status st = open_register(s_, r_.program); !st) {
      ui_.uzen12(base::open_error_text, "");
      res_.outcome = entry_outcome::entered_without_register;
      return;
    }
    xbase::table& reg = s_.area("ceg");
    if (auto at = reg.seek(xbase::value(r_.code)); !at || !*at) {
      res_.outcome = entry_outcome::entered_without_register;
      s_.close_all(true).is_ok();  // only read
      return;
    }
    res_.caption = entry_caption(r_.pverzio, r_.code, reg.str("vnev"), r_.year);

    // The date, the client's details and the counter, under the header's record lock; a
    // refused lock skips them silently. The counter is written last, so a failed write
    // never leaves it raised.
    if (auto header = open_table(s_, table_in(s_, f_.client_year, "cegall"), xbase::share_mode::shared)) {
      xbase::table& h = **header;
      if (h.go_top() && !h.eof() && h.lock_record()) {
        status w = h.replace("bdat", xbase::date::today());
        if (w) {
          auto copied = cegadat(true, reg, h);
          if (!copied) w = copied.get_status();
        }
        if (w) w = h.replace("belep", h.num("belep") + 1);
        h.unlock_record().is_ok();
        res_.counter_raised = w.is_ok();
        if (status c = h.close(); w && !c) w = c;
        if (!w) {
          res_.counter_raised = false;
          write_failed(w);
          reopen_register();
          res_.outcome = entry_outcome::refused;
          return;
        }
      }
    }
    if (!closed(true)) {
      reopen_register();
      res_.outcome = entry_outcome::refused;
      return;
    }
    res_.marks = chapter_marks(s_, f_.client_year);
    res_.outcome = entry_outcome::entered;
  }

  // --- helpers ---
  // `cegny`: the register of the program folder reopened shared in code order.
  void reopen_register() {
    s_.close_all(false).is_ok();  // a refused entry has nothing of its own left to write
    s_.set_current_folder(r_.program);
    if (status st = open_register(s_, r_.program); !st) ui_.uzen12(base::open_error_text, "");
  }

  // The open-error pattern around an open of the client-year's database.
  bool open_database(xbase::share_mode mode) {
    if (status st = s_.open_database(dbc_of(s_, f_.client_year).string(), mode); !st) return open_failed(st);
    return true;
  }

  static bool held_by_another(const status& st) {
    return st.kind() == xbase::error_kind::busy || st.kind() == xbase::error_kind::locked;
  }

  // The database did not open. Another user holding it is what the open-error message says;
  // after a rebuild that did not end, its own lines have said why the container is missing
  // or unusable; otherwise the container itself is at fault, and the lines say so.
  bool open_failed(const status& st) {
    if (held_by_another(st))
      ui_.uzen12(base::open_error_text, "");
    else if (!rebuild_told_)
      ui_.uzen12("Az ügyfél adatbázisa (penzab) " + failure_reason(st) + ".", st.message());
    return false;
  }

  // Closes every table (and the database unless kept); a write lost at close is said.
  bool closed(bool keep_database) {
    if (status st = s_.close_all(keep_database); !st) return write_failed(st);
    return true;
  }

  bool write_failed(const status& st) {
    ui_.uzen12(write_failed_line, st.message());
    return false;
  }

  // The deletion of the container and the rebuild, with the progress window; a rebuild that
  // did not end says why. Refuses only when it left no container behind.
  bool rebuild(const std::string& title) {
    ui_.progress_begin(title);
    rebuild_report rb = rebuild_data_set(s_, f_, ui_);
    ui_.progress_end();
    ui_.tell(rebuild_outcome_of(rb));
    rebuild_told_ = rb.outcome != rebuild_outcome::done;
    return closed(false);
  }

  xbase::session& s_;
  const entry_request& r_;
  base::messenger& ui_;
  const std::string program_year_;
  entry_result res_;
  data_folders f_;
  header_facts facts_;
  bool upgrade_due_ = false;
  bool rebuild_told_ = false;  // the last rebuild did not end and said why
};

}  // namespace

std::string entry_caption(const std::string& pverzio, const std::string& code, const std::string& name,
                          int year) {
  return std::string(program_title) + "   " + pverzio + "   -  " + code + "   " + xbase::alltrim(name) +
         "   " + year_text(year);
}

entry_result belep(xbase::session& s, const entry_request& r, base::messenger& ui) {
  return entry_run(s, r, ui).run();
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

repair_result repair_data_set(xbase::session& s, const data_folders& f, base::messenger& ui) {
  repair_result res;
  if (status st = s.close_all(false); !st) {
    res.line1 = write_failed_line;
    res.line2 = st.message();
    return res;
  }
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
    if (status st = xbase::database::remove(dbc, s.environment());
        !st && st.kind() == xbase::error_kind::busy) {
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
  // Tables that still name the deleted container are freed by the rebuild itself.
  ui.progress_begin(rebuild_title_entry);
  rebuild_report rb = rebuild_data_set(s, f, ui);
  ui.progress_end();
  status closed = s.close_all(false);
  if (rb.outcome != rebuild_outcome::done) {
    const base::outcome o = rebuild_outcome_of(rb);
    res.line1 = o.line1;
    res.line2 = o.line2;
    return res;
  }
  if (!closed) {
    res.line1 = write_failed_line;
    res.line2 = closed.message();
    return res;
  }
  res.ok = true;
  return res;
}

}  // namespace store
