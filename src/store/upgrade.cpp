/*
 * Brings one client year's tables up to the current data version: it compares the version in the
 * `cegall` header with a rising list of thresholds and runs the step of each one it lies below.
 * The steps share the session, the context and the report, and open their own tables outside the
 * session's work areas while `cegall` stays open there. A failure is collected in the report and
 * later steps still run, but a single entry withholds the stamp. After a pass without failures the
 * header is stamped, closed to disk and the data set rebuilt, in that order.
 */
#include "store/upgrade.h"

#include "base/messenger.h"

#include <memory>
#include <optional>

#include "chapters/texts/texts.h"
#include "store/cegadat.h"
#include "store/createab.h"
#include "store/layouts.h"
#include "store/messages.h"
#include "store/register_table.h"
#include "store/settings.h"
#include "store/table_access.h"
#include "xbase/table.h"

namespace store {

namespace {

using xbase::status;
using table_ptr = std::unique_ptr<xbase::table>;

// Looks a column up in the layout catalogue, ignoring case. A name the catalogue lacks throws
// instead of entering the report: a step and the layouts then disagree, which running the upgrade
// again cannot cure.
const xbase::field_def& catalogue_field(const std::string& table, const std::string& field) {
  const table_layout* layout = find_layout(table);
  if (layout) {
    for (const auto& f : layout->fields) {
      if (xbase::upper(f.name) == xbase::upper(field)) return f;
    }
  }
  throw xbase::error(
      status::error(xbase::error_kind::invalid, "no field " + field + " in the layout of " + table));
}

// Holds references only, so the session, the context, the messenger and the report must outlive
// it. Two kinds of open failure are kept apart: `data_table` writes to `failures`, which blocks
// the stamp, while `guarded_file` writes to `passed_over`, which does not.
class upgrader {
 public:
  upgrader(xbase::session& s, const upgrade_context& c, base::messenger& m, upgrade_report& r)
      : s_(s), c_(c), m_(m), r_(r) {}

  // --- opening ---
  fs::path file_in(const fs::path& folder, const std::string& name) {
    return detail::table_in(s_, folder, name);
  }
  xbase::result<table_ptr> open(const fs::path& path, xbase::share_mode mode) {
    return detail::open_table(s_, path, mode);
  }
  // A table of the data set, for exclusive use. A failure stops this change and the stamp.
  table_ptr data_table(const std::string& name) {
    // Adding columns changes the table's structure, which needs exclusive use. A caller therefore
    // has to close a table before asking for it again, as `below_107` does with `pszab`.
    auto t = open(file_in(c_.folders.client_year, name), xbase::share_mode::exclusive);
    if (!t) {
      fail(name, t.get_status());
      return nullptr;
    }
    return std::move(t).value();
  }
  // Tables outside the data set are opened under the open-error pattern: a failure shows the
  // open-error message and skips what depends on them.
  table_ptr guarded(const fs::path& folder, const std::string& name, xbase::share_mode mode) {
    return guarded_file(file_in(folder, name), name, mode);
  }
  table_ptr guarded_file(const fs::path& file, const std::string& name, xbase::share_mode mode) {
    auto t = open(file, mode);
    if (!t) {
      r_.passed_over.push_back(name + ": " + failure_reason(t.get_status()) + " (" +
                               t.get_status().message() + ")");
      m_.uzen12(base::open_error_text, "");
      return nullptr;
    }
    return std::move(t).value();
  }
  // The client register as a table of its own, beside the data set's.
  table_ptr ceg_table(xbase::share_mode mode) {
    return guarded_file(register_path(s_.environment(), c_.folders.program), "ceg", mode);
  }
  // Opens a sample-text table, by default shared and ordered by its `kod` tag. If that tag cannot
  // be selected the order is cleared and `sample_text` searches row by row, so a missing index
  // costs time but not the text. With `by_tag` false the table is taken exclusively and no order
  // is set here.
  table_ptr sample(const std::string& name, bool by_tag = true) {
    table_ptr t =
        guarded(c_.folders.samples, name, by_tag ? xbase::share_mode::shared : xbase::share_mode::exclusive);
    if (t && by_tag && !t->set_order("kod")) t->set_order("").is_ok();
    return t;
  }
  // The text of one variant of a sample key; nullopt when the key is missing.
  static std::optional<std::string> sample_text(xbase::table& t, const std::string& kod,
                                                const std::string& variant) {
    if (!t.order().empty()) {
      auto found = t.seek(xbase::value(kod));
      if (found && *found) return t.str(variant);
      return std::nullopt;
    }
    for (status st = t.go_top(); st && !t.eof(); st = t.skip()) {
      if (xbase::rtrim(t.str("kod")) == kod) return t.str(variant);
    }
    return std::nullopt;
  }

  void fail(const std::string& what, const status& st) {
    r_.failures.push_back(what + ": " + st.to_string());
  }
  void check(const std::string& what, const status& st) {
    if (!st) fail(what, st);
  }

  // --- changes ---
  // Adds the listed columns with their catalogue layouts when `test` is missing; returns
  // whether they were added (and so whether the values that go with them should be set).
  bool add_group(xbase::table& t, const std::string& table, const std::string& test,
                 const std::vector<std::string>& columns) {
    // The test column stands for the whole group: when it exists, nothing is added and the callers
    // leave the values alone, so a setting changed since then is not reset by a second run.
    if (t.has_field(test)) return false;
    std::vector<std::string> logicals;
    for (const auto& col : columns) {
      // A column may exist although the test column does not, for instance after an add that broke
      // off halfway. It is kept as it is and left out of the filling with false below.
      if (t.has_field(col)) continue;
      const xbase::field_def& def = catalogue_field(table, col);
      if (status st = t.add_field(def); !st) {
        fail(table + "." + col, st);
        return false;
      }
      if (def.type == xbase::field_type::logical) logicals.push_back(col);
    }
    // A new logical column holds "false" in every row, as a new data set stores it; a blank
    // would read as neither true nor false to other readers.
    for (status st = t.go_top(); st && !t.eof(); st = t.skip()) {
      for (const auto& col : logicals) {
        if (status w = t.replace(col, false); !w) {
          fail(table + "." + col, w);
          return false;
        }
      }
    }
    return true;
  }
  // Writes to the first row only, and goes there itself because `add_group` leaves the table past
  // its last row. A failed move or write enters `failures` under the table and field name.
  void set(xbase::table& t, const std::string& field, const xbase::value& v) {
    status st = t.go_top();
    if (st && t.eof()) return;  // a one-row table without its row: nothing to set
    if (st) st = t.replace(field, v);
    check(t.name() + "." + field, st);
  }
  // Exclusive use buffers writes, so a lost write may first show when the table closes. Letting
  // the pointer simply go out of scope would drop that status.
  void close(table_ptr& t) {
    if (t) check(t->name(), t->close());
    t.reset();
  }
  // An existing file is left alone, so a second run cannot empty it. `name` has to be one the
  // layout catalogue knows, since its layout is used directly.
  void create_missing(const std::string& name) {
    fs::path p = file_in(c_.folders.client_year, name);
    if (s_.environment().exists(p)) return;
    check(name, xbase::table::create(c_.folders.client_year / (name + ".dbf"), find_layout(name)->fields,
                                     xbase::create_options{}, s_.environment()));
  }

  // --- the steps ---
  void below_102() {
    if (auto t = data_table("pszab")) {
      if (add_group(*t, "pszab", "kf1", {"kf1", "kf2", "kf3", "kf4"})) {
        for (const char* f : {"kf1", "kf2", "kf3", "kf4"}) set(*t, f, true);
      }
      add_group(*t, "pszab", "zaro4", {"zaro4"});
      close(t);
    }
    create_missing("bkartya");
  }

  void below_107() {
    if (auto t = data_table("pszab")) {
      if (add_group(*t, "pszab", "pth", {"pth", "pte", "ptu"})) {
        for (const char* f : {"pth", "pte", "ptu"}) set(*t, f, true);
      }
      if (add_group(*t, "pszab", "pmos", {"pmos", "pmosm"})) set(*t, "pmos", 1.0);
      close(t);
    }
    if (auto t = data_table("bankok2")) {
      add_group(*t, "bankok2", "alair", {"alair", "elektro"});  // new logical columns are false
      close(t);
    }
    if (auto t = data_table("pszab")) {
      if (add_group(*t, "pszab", "pn4", {"pn4"})) {
        if (auto p03 = sample("p03sz")) {
          if (auto text = sample_text(*p03, "08", "sz2")) set(*t, "pn3", *text);
          if (auto text = sample_text(*p03, "09", "sz1")) set(*t, "pn4", *text);
          close(p03);
        }
      }
      // The last column of the group is the test here: if adding breaks off after pker1 or pker2,
      // pker3 is still missing and the next run completes the group.
      if (add_group(*t, "pszab", "pker3", {"pker1", "pker2", "pker3"})) {
        set(*t, "pker2", 1.0);
        if (auto kerd = data_table("kerd")) {
          status st = kerd->go_top();
          // The first row of kerd chooses the variant of sample text 19: a `bizonylat` of 2 takes
          // sz1, while another value or an empty table takes sz2.
          bool bizonylat2 = st && !kerd->eof() && kerd->num("bizonylat") == 2;
          if (auto p03 = sample("p03sz")) {
            if (auto text = sample_text(*p03, "18", "sz1")) set(*t, "pker1", *text);
            if (auto text = sample_text(*p03, "19", bizonylat2 ? "sz1" : "sz2")) set(*t, "pker3", *text);
            close(p03);
          }
          close(kerd);
        }
      }
      close(t);
    }
  }

  void below_200() {
    if (auto t = data_table("bevezet")) {
      // hatdat gets a fixed starting date and moddat is left unset. The 201 step reads both, so it
      // has to run after this one.
      if (add_group(*t, "bevezet", "hatdat", {"hatdat", "moddat"}))
        set(*t, "hatdat", xbase::date{2007, 2, 15});
      close(t);
    }
    if (auto t = data_table("pszab")) {
      if (add_group(*t, "pszab", "pm1", {"pm1"})) set(*t, "pm1", 1.0);
      if (add_group(*t, "pszab", "zaro11", {"zaro11"})) {
        set(*t, "zaro11", 1.0);
        if (auto p04 = sample("p04sz")) {
          if (auto text = sample_text(*p04, "13", "sz1")) set(*t, "zaro1", *text);
          close(p04);
        }
      }
      close(t);
    }
  }

  void below_201() {
    auto t = data_table("bevezet");
    if (!t) return;
    // An empty text stays empty; a filled one is built anew from the date sentences, a line break
    // and sample text 01. If the 200 step has just added hatdat, the new text opens with the
    // sentence for 15 February 2007.
    if (t->go_top() && !t->eof() && !xbase::alltrim(t->str("bev")).empty()) {
      if (auto p01 = sample("p01sz")) {
        auto hatdat = t->has_field("hatdat") ? t->dat("hatdat") : std::nullopt;
        auto moddat = t->has_field("moddat") ? t->dat("moddat") : std::nullopt;
        std::string bev;
        if (hatdat) bev += chapters::texts::intro::effective_date_sentence(*hatdat);
        if (moddat) bev += chapters::texts::intro::amendment_sentence(*moddat);
        if (hatdat || moddat) bev += "\n\r";
        if (auto text = sample_text(*p01, "01", "sz1")) {
          bev += *text;
          set(*t, "bev", bev);
        }
        close(p01);
      }
    }
    close(t);
  }

  void below_204() {
    if (auto t = data_table("pszab")) {
      if (add_group(*t, "pszab", "zaro0", {"zaro0"})) set(*t, "zaro0", 2.0);
      if (add_group(*t, "pszab", "korlat", {"korlat", "korlatm"})) set(*t, "korlat", 1.0);
      close(t);
    }
    if (auto t = data_table("kesz")) {
      bool has_1211 = false;
      for (status st = t->go_top(); st && !t->eof(); st = t->skip()) {
        if (xbase::rtrim(t->str("lap")) == "1211") has_1211 = true;
      }
      if (!has_1211) {
        status st = t->append_blank();
        if (st) st = t->replace("lap", "1211");
        if (st) st = t->replace("lkesz", false);
        check("kesz", st);
      }
      close(t);
    }
  }

  // The header comes in as the session's open table, since it is already held exclusively.
  // `rverzio` keeps the version the data set came from, which the stamp later overwrites in
  // `cverzio`.
  void below_210(xbase::table& cegall) {
    if (add_group(cegall, "cegall", "cev", {"cev", "rverzio"})) set(cegall, "rverzio", r_.from_version);
    if (add_group(cegall, "cegall", "atkod", client_fields())) {
      if (auto ceg = ceg_table(xbase::share_mode::shared)) {
        // The copy reads the register row the search stops on, so the loop ends right there. A
        // client that is not found leaves the new columns as `add_group` made them and counts as
        // no failure.
        for (status st = ceg->go_top(); st && !ceg->eof(); st = ceg->skip()) {
          if (xbase::rtrim(ceg->str("vkod")) == c_.pvkod) {
            cegall.go_top().is_ok();
            if (auto copied = cegadat(true, *ceg, cegall); !copied) fail("cegall", copied.get_status());
            break;
          }
        }
        close(ceg);
      }
    }
    // These settings belong to the program folder, so the upgrade of another data set may have
    // changed them already. If they cannot be taken exclusively, this part is passed over and the
    // stamp still goes ahead.
    if (auto beall = guarded_file(store::file_in(s_, c_.folders.program, settings_file), "beall",
                                  xbase::share_mode::exclusive)) {
      for (const auto& [what, st] : settings::upgrade_below_210(*beall)) fail(what, st);
      close(beall);
    }
    create_missing("bankkulf");
    if (auto t = data_table("pszab")) {
      add_group(*t, "pszab", "illetek", {"illetek", "bizonylat", "ertekpapir"});
      add_group(*t, "pszab", "hatfok1", {"hatfok1", "hatfok2", "racsvan", "racsnincs", "riaszto", "feszit"});
      if (add_group(*t, "pszab", "art17", {"art17"})) {
        if (auto p02 = sample("p02sz", false)) {
          if (auto text = sample_text(*p02, "13", "sz1")) set(*t, "art17", *text);
          close(p02);
        }
      }
      close(t);
    }
    if (auto t = data_table("bankforg")) {
      add_group(*t, "bankforg", "f4", {"f4"});
      close(t);
    }
  }

  void below_212() {
    if (auto t = data_table("pszab")) {
      if (add_group(*t, "pszab", "ertek2", {"ertek2"})) {
        if (t->go_top() && !t->eof()) set(*t, "ertek2", t->num("ertek"));
      }
      close(t);
    }
  }

  void below_213() {
    if (auto ceg = ceg_table(xbase::share_mode::exclusive)) {
      check("ceg", widen_register(*ceg));
      close(ceg);
    }
  }

 private:
  xbase::session& s_;
  const upgrade_context& c_;
  base::messenger& m_;
  upgrade_report& r_;
};

}  // namespace

const std::vector<std::string>& upgrade_thresholds() {
  static const std::vector<std::string> t{"102", "107", "200", "201", "204", "210", "212", "213"};
  return t;
}

upgrade_report konvert(xbase::session& s, const upgrade_context& c, base::messenger& m) {
  upgrade_report r;
  upgrader u(s, c, m, r);
  auto failed = [&r] {
    r.ok = false;
    r.line1 = upgrade_failed_message;
    return r;
  };

  if (!s.used("cegall")) {
    s.set_current_folder(c.folders.client_year);
    if (status st = s.use("cegall", xbase::share_mode::exclusive); !st) {
      r.failures.push_back("cegall: " + st.to_string());
      return failed();
    }
  }
  xbase::table& cegall = s.area("cegall");
  if (status st = cegall.go_top(); !st || cegall.eof()) {
    r.failures.push_back("cegall: " + (st ? std::string("no header row") : st.to_string()));
    if (status closed = s.close_all(false); !closed) r.failures.push_back(closed.to_string());
    return failed();
  }
  r.from_version = xbase::rtrim(cegall.str("cverzio"));

  auto below = [&](const std::string& threshold) {
    // Versions are compared as text, which orders them correctly while they have three digits.
    // From "204" the tests for 102 to 204 fail and the steps 210, 212 and 213 run; an empty
    // version lies below every threshold. The threshold is noted before its step starts, so
    // `steps_run` also lists a step that failed.
    if (r.from_version < threshold) {
      r.steps_run.push_back(threshold);
      return true;
    }
    return false;
  };
  if (below("102")) u.below_102();
  if (below("107")) u.below_107();
  if (below("200")) u.below_200();
  if (below("201")) u.below_201();
  if (below("204")) u.below_204();
  if (below("210")) u.below_210(cegall);
  if (below("212")) u.below_212();
  if (below("213")) u.below_213();

  // Closing writes what exclusive use buffered: a failure there is a lost change.
  auto close_everything = [&](bool keep_database) {
    if (status st = s.close_all(keep_database); !st) r.failures.push_back(st.to_string());
  };
  if (!r.failures.empty()) {
    // Nothing is stamped: the next entry runs the missing steps again.
    close_everything(false);
    return failed();
  }

  // The steps may have moved the header table, so it returns to its first row before the stamp is
  // written.
  cegall.go_top().is_ok();
  status st = cegall.replace("cverzio", c.pcver);
  if (st) st = cegall.replace("cev", c.pverzio.substr(0, 4));
  if (!st) {
    r.failures.push_back("cegall: " + st.to_string());
    close_everything(false);
    return failed();
  }
  // The stamp counts only once it is on disk.
  close_everything(false);
  if (!r.failures.empty()) return failed();

  // The rebuild starts only after the stamped header has been closed. Its outcome goes to the
  // messenger and into `r.rebuild`, while `ok` depends on `failures` alone.
  r.rebuild = rebuild_data_set(s, c.folders, m);
  m.tell(rebuild_outcome_of(r.rebuild));
  close_everything(true);
  if (!r.failures.empty()) return failed();
  r.ok = true;
  return r;
}

}  // namespace store
