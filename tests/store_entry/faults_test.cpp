// Fault loops over the flows that write a client-year: the N-th write fails, for N = 1, 2, …
// until a run meets no fault. Each run either completes or reports the failure, and what it
// leaves is intact: every table opens and verifies, and running the flow again without a
// fault completes.
#include <gtest/gtest.h>

#include <deque>
#include <map>

#include "store/entry.h"
#include "store/layouts.h"
#include "store/rebuild.h"
#include "store/upgrade.h"
#include "support/failing_writes.h"
#include "support/files.h"
#include "support/old_data_sets.h"
#include "support/sample_entry.h"
#include "support/temp_folder.h"
#include "xbase/database.h"
#include "xbase/table.h"

namespace {

using namespace testing_old;
using support::temp_folder;

// Every row of every table of the data set, as text, table by table.
std::map<std::string, std::vector<std::string>> rows_of(const fs::path& folder) {
  std::map<std::string, std::vector<std::string>> all;
  for (const auto& name : store::rebuild_test_order()) {
    auto t = xbase::table::open(folder / (name + ".dbf"), {xbase::share_mode::shared});
    if (!t) {
      all[name].push_back("unreadable: " + t.get_status().to_string());
      continue;
    }
    for (auto st = (*t)->go_top(); st && !(*t)->eof(); st = (*t)->skip()) {
      std::string row;
      for (const auto& f : (*t)->fields()) row += f.name + "=" + (*t)->str(f.name) + "|";
      all[name].push_back(row);
    }
  }
  return all;
}

// Every table opens for exclusive use and reads back whole, its index included. A table that
// an older layout lacks may still be missing after a failed upgrade.
void expect_intact(const fs::path& folder, long n) {
  for (const auto& name : store::rebuild_test_order()) {
    if (!std::filesystem::exists(folder / (name + ".dbf")) && (name == "bankkulf" || name == "bkartya"))
      continue;
    auto t = xbase::table::open(folder / (name + ".dbf"), {xbase::share_mode::exclusive});
    ASSERT_TRUE(t.is_ok()) << "write " << n << ": " << name << ": " << t.get_status().to_string();
    const xbase::status v = (*t)->verify();
    EXPECT_TRUE(v.is_ok()) << "write " << n << ": " << name << ": " << v.to_string();
  }
}

std::vector<std::string> members_of(const fs::path& folder) {
  auto db = xbase::database::open(folder / "penzab.dbc", true);
  if (!db) return {};
  auto m = (*db)->members();
  return m ? *m : std::vector<std::string>{};
}

using base::recorder;

// A program folder with a client-year of `version`, made once and copied for every run.
struct fault_loop : ::testing::Test {
  temp_folder tmp;
  fs::path original() const { return tmp.path() / "original"; }
  fs::path work() const { return tmp.path() / "work"; }
  store::data_folders folders() const { return {work(), work() / "MINTA15", work() / "00115"}; }

  void make(const std::string& version) {
    make_program_folder(original());
    make_old_data_set(original() / "00115", version);
  }
  void fresh_copy() {
    std::filesystem::remove_all(work());
    std::filesystem::copy(original(), work(), std::filesystem::copy_options::recursive);
  }
  static constexpr long limit = 5000;  // far more write runs than any of the flows makes
};

TEST_F(fault_loop, upgrade_completes_or_reports_and_leaves_a_set_that_upgrades_again) {
  make("209");
  long n = 1;
  for (; n < limit; ++n) {
    fresh_copy();
    support::failing_writes e(n);
    store::upgrade_report r;
    {
      xbase::session s(folders().client_year, e);
      store::upgrade_context c;
      c.folders = folders();
      c.pvkod = "001";
      r = store::konvert(s, c);
      if (s.close_all(false).is_ok() == false) r.ok = false;
    }
    if (!e.fired()) {
      ASSERT_TRUE(r.ok) << (r.failures.empty() ? "" : r.failures.front());
      break;
    }
    auto header = xbase::table::open(folders().client_year / "cegall.dbf", {xbase::share_mode::shared});
    ASSERT_TRUE(header.is_ok()) << "write " << n;
    ASSERT_TRUE((*header)->go_top());
    const std::string stamped = (*header)->str("cverzio");
    header.value().reset();
    if (r.ok) {
      // Success is claimed only with the stamp on disk.
      EXPECT_EQ(stamped, "214") << "write " << n;
    } else {
      EXPECT_NE(stamped, "214") << "write " << n << " failed, yet the set is stamped";
    }
    expect_intact(folders().client_year, n);
    if (!r.ok) {
      xbase::session again(folders().client_year);
      store::upgrade_context c;
      c.folders = folders();
      c.pvkod = "001";
      auto second = store::konvert(again, c);
      EXPECT_TRUE(second.ok) << "write " << n << ": "
                             << (second.failures.empty() ? "" : second.failures.front());
    }
    if (HasFailure()) break;
  }
  EXPECT_LT(n, limit);
}

TEST_F(fault_loop, rebuild_completes_or_reports_with_every_row_as_it_was) {
  make("214");
  const auto before = rows_of(original() / "00115");
  long n = 1;
  for (; n < limit; ++n) {
    fresh_copy();
    support::failing_writes e(n);
    store::rebuild_report r;
    bool closed = true;
    {
      xbase::session s(folders().client_year, e);
      r = store::rebuild_data_set(s, folders());
      closed = s.close_all(false).is_ok();
    }
    const bool done = r.outcome == store::rebuild_outcome::done && closed;
    if (!e.fired()) {
      ASSERT_TRUE(done) << r.st.to_string();
      break;
    }
    EXPECT_EQ(rows_of(folders().client_year), before) << "write " << n;
    if (done) {
      EXPECT_EQ(members_of(folders().client_year), store::container_members()) << "write " << n;
      expect_intact(folders().client_year, n);
    } else {
      EXPECT_FALSE(r.st.is_ok() && closed) << "write " << n << ": a failure without a reason";
      xbase::session again(folders().client_year);
      EXPECT_EQ(store::rebuild_data_set(again, folders()).outcome, store::rebuild_outcome::done)
          << "write " << n;
    }
    if (HasFailure()) break;
  }
  EXPECT_LT(n, limit);
}

TEST_F(fault_loop, entry_completes_or_refuses_with_a_message) {
  make("214");
  {
    // Entered once and left without lowering the counter: the entry resets it and rebuilds.
    xbase::session s(original() / "00115");
    ASSERT_EQ(store::rebuild_data_set(s, {original(), original() / "MINTA15", original() / "00115"}).outcome,
              store::rebuild_outcome::done);
    EXPECT_TRUE(s.close_all(false));
    auto h = support::open_table(original() / "00115" / "cegall.dbf");
    ASSERT_TRUE(h && h->go_top());
    ASSERT_TRUE(h->replace("belep", 1));
    ASSERT_TRUE(h->replace("cev", "2015"));
    ASSERT_TRUE(h->replace("rverzio", "214"));
  }
  long n = 1;
  for (; n < limit; ++n) {
    fresh_copy();
    support::failing_writes e(n);
    recorder ui;
    store::entry_result res;
    {
      xbase::session s(work(), e);
      s.settings().lock_retry_ms = 100;
      const store::entry_request r = support::request_001_in_2015(work());
      ASSERT_TRUE(s.use((work() / "ceg.dbf").string(), xbase::share_mode::shared, "ceg"));
      res = store::belep(s, r, ui);
      if (res.outcome == store::entry_outcome::entered) {
        EXPECT_NE(s.db(), nullptr) << "write " << n;
      }
      EXPECT_TRUE(s.close_all(false)) << "write " << n;
    }
    if (!e.fired()) {
      ASSERT_EQ(res.outcome, store::entry_outcome::entered) << (ui.shown.empty() ? "" : ui.shown.front());
      break;
    }
    if (res.outcome == store::entry_outcome::entered) {
      auto h = support::open_table(folders().client_year / "cegall.dbf", {xbase::share_mode::shared});
      ASSERT_TRUE(h && h->go_top());
      EXPECT_EQ(h->num("belep"), 1) << "write " << n;
      EXPECT_TRUE(res.counter_raised) << "write " << n;
    } else {
      EXPECT_EQ(res.outcome, store::entry_outcome::refused) << "write " << n;
      EXPECT_FALSE(ui.shown.empty()) << "write " << n << ": refused without a word";
    }
    expect_intact(folders().client_year, n);
    if (HasFailure()) break;
  }
  EXPECT_LT(n, limit);
}

}  // namespace
