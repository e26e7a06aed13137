/*
 * Runs store::konvert over old data sets built in a temporary folder and checks the tables it
 * leaves behind: column layouts, values and texts set on the way, and the stamped version. A test
 * calls prepare() to lay out the folders and fill the context, may then alter or hold a table, and
 * calls run(). The messages raised on the way collect in the fixture. Where tables are reopened
 * for checking after run(), the session's own tables are closed first with close_all(false).
 */
#include "store/upgrade.h"
#include "base/messenger.h"

#include <gtest/gtest.h>

#include <map>

#include "chapters/texts/texts.h"
#include "store/layouts.h"
#include "store/messages.h"
#include "support/files.h"
#include "support/old_data_sets.h"
#include "support/temp_folder.h"
#include "xbase/database.h"
#include "xbase/table.h"

namespace {

using namespace testing_old;
using support::temp_folder;

// tmp is declared before s, so the session is destroyed while the folder object still exists.
struct upgrade_fixture : ::testing::Test {
  temp_folder tmp;
  store::upgrade_context c;
  xbase::session s;
  std::vector<std::pair<std::string, std::string>> messages;

  // A non-empty sub gives the set its own root below tmp, so one test can prepare several
  // independent sets.
  void prepare(const std::string& version, bool ceg_narrow = false, const fs::path& sub = {}) {
    fs::path root = sub.empty() ? tmp.path() : tmp.path() / sub;
    c.folders = {root, root / "MINTA15", root / "00115"};
    c.pvkod = "001";
    make_program_folder(c.folders.program, ceg_narrow);
    make_old_data_set(c.folders.client_year, version);
    s.set_current_folder(c.folders.client_year);
    // Some tests hold a table open during the upgrade; a low retry time keeps them short.
    s.settings().lock_retry_ms = 200;
  }

  // The local recorder writes through a reference into the fixture's vector, so the pairs outlive
  // it. A second run() appends to what the first one left.
  store::upgrade_report run() {
    struct pairs : base::recorder {
      std::vector<std::pair<std::string, std::string>>& into;
      explicit pairs(std::vector<std::pair<std::string, std::string>>& v) : into(v) {}
      void uzen12(const std::string& a, const std::string& b) override { into.emplace_back(a, b); }
    } m(messages);
    return store::konvert(s, c, m);
  }

  // Stands on the first row when it returns, so callers can read fields at once. A failed open
  // passes through as null.
  std::unique_ptr<xbase::table> open(const fs::path& p) {
    auto t = support::open_table(p, {xbase::share_mode::shared});
    if (t) {
      EXPECT_TRUE(t->go_top());
    }
    return t;
  }
  std::unique_ptr<xbase::table> table(const std::string& name) {
    return open(c.folders.client_year / (name + ".dbf"));
  }
};

// After the upgrade every table has the catalogue's columns (by name, type, width, decimals).
void expect_catalogue_layouts(const fs::path& folder) {
  // Walks the catalogue rather than the folder, so a table that is missing on disk fails, while
  // files the catalogue doesn't name are not looked at.
  for (const auto& layout : store::data_set_tables()) {
    auto t = xbase::table::open(folder / (layout.name + ".dbf"));
    ASSERT_TRUE(t.is_ok()) << layout.name << ": " << t.get_status().to_string();
    std::map<std::string, xbase::field_def> have;
    for (const auto& f : (*t)->fields()) have[xbase::lower(f.name)] = f;
    // Equal counts together with the lookups below rule out both missing and surplus columns.
    // Column order is not compared.
    EXPECT_EQ(have.size(), layout.fields.size()) << layout.name;
    for (const auto& f : layout.fields) {
      auto it = have.find(xbase::lower(f.name));
      ASSERT_NE(it, have.end()) << layout.name << "." << f.name;
      EXPECT_EQ(it->second.type, f.type) << layout.name << "." << f.name;
      EXPECT_EQ(it->second.width, f.width) << layout.name << "." << f.name;
      EXPECT_EQ(it->second.decimals, f.decimals) << layout.name << "." << f.name;
    }
  }
}

// Each version is a test instance of its own, with a new fixture and so a new folder and session.
class every_old_version : public upgrade_fixture, public ::testing::WithParamInterface<std::string> {};

TEST_P(every_old_version, reaches_the_current_layout_and_is_stamped) {
  prepare(GetParam());
  auto r = run();
  ASSERT_TRUE(r.ok) << (r.failures.empty() ? "" : r.failures.front());
  EXPECT_EQ(r.from_version, GetParam());
  EXPECT_EQ(r.rebuild.outcome, store::rebuild_outcome::done) << r.rebuild.st.to_string();
  EXPECT_TRUE(s.close_all(false));
  expect_catalogue_layouts(c.folders.client_year);
  auto cegall = table("cegall");
  EXPECT_EQ(cegall->str("cverzio"), "214");
  EXPECT_EQ(cegall->str("cev"), "2015");
  auto db = xbase::database::open(c.folders.client_year / "penzab.dbc", true);
  ASSERT_TRUE(db.is_ok());
  EXPECT_EQ(*(*db)->members(), store::container_members());
}

// 213 belongs here although no step runs for it: the closing part alone must still bring it to
// 214.
INSTANTIATE_TEST_SUITE_P(versions, every_old_version,
                         ::testing::Values("101", "201", "204", "209", "210", "212", "213"));

TEST_F(upgrade_fixture, from_below_102_every_step_sets_its_values_and_texts) {
  prepare("101");
  ASSERT_TRUE(run().ok);
  EXPECT_TRUE(s.close_all(false));
  auto pszab = table("pszab");
  EXPECT_EQ(pszab->num("korlat"), 1);
  EXPECT_EQ(pszab->num("zaro0"), 2);
  EXPECT_EQ(pszab->str("korlatm"), "");
  // Each expected text names its source table, key and column, here p04sz, 13 and sz1, so a text
  // taken from another place should not match.
  EXPECT_EQ(pszab->str("zaro1"), sample_marker("p04sz", "13", "sz1"));
  EXPECT_EQ(pszab->str("pn3"), sample_marker("p03sz", "08", "sz2"));
  EXPECT_EQ(pszab->str("pn4"), sample_marker("p03sz", "09", "sz1"));
  EXPECT_EQ(pszab->str("pker1"), sample_marker("p03sz", "18", "sz1"));
  EXPECT_EQ(pszab->str("pker3"), sample_marker("p03sz", "19", "sz2"));
  EXPECT_EQ(pszab->str("art17"), sample_marker("p02sz", "13", "sz1"));
  for (const char* f : {"kf1", "kf2", "kf3", "kf4", "pth", "pte", "ptu"}) EXPECT_TRUE(pszab->logical(f)) << f;
  EXPECT_EQ(pszab->num("pmos"), 1);
  EXPECT_EQ(pszab->num("pker2"), 1);
  EXPECT_EQ(pszab->num("pm1"), 1);
  EXPECT_EQ(pszab->num("zaro11"), 1);
  auto cegall = table("cegall");
  // rverzio keeps the version the set came from, while cverzio moves on to 214.
  EXPECT_EQ(cegall->str("rverzio"), "101");
  EXPECT_EQ(xbase::rtrim(cegall->str("vnev")), "Próba Kereskedelmi Kft.");
  EXPECT_EQ(xbase::rtrim(cegall->str("varos")), "Székesfehérvár");
  EXPECT_EQ(cegall->num("ktip"), 2);
  auto bevezet = table("bevezet");
  EXPECT_EQ(bevezet->dat("hatdat"), (xbase::date{2007, 2, 15}));
  EXPECT_TRUE(std::filesystem::exists(c.folders.client_year / "bkartya.dbf"));
  EXPECT_TRUE(std::filesystem::exists(c.folders.client_year / "bankkulf.dbf"));
  // The streamed text is evaluated only when the check fails, and then front() exists.
  EXPECT_TRUE(messages.empty()) << messages.front().first;
}

TEST_F(upgrade_fixture, rounding_text_follows_the_voucher_answer) {
  prepare("101");
  {
    // The inner block destroys this handle before run(), so the test itself does not hold kerd
    // during the upgrade.
    auto kerd = xbase::table::open(c.folders.client_year / "kerd.dbf");
    ASSERT_TRUE(kerd.is_ok());
    ASSERT_TRUE((*kerd)->go_top());
    ASSERT_TRUE((*kerd)->replace("bizonylat", 2.0));
  }
  ASSERT_TRUE(run().ok);
  EXPECT_TRUE(s.close_all(false));
  // With bizonylat at 2 the text comes from column sz1; the untouched sample set in the test above
  // gives sz2.
  EXPECT_EQ(table("pszab")->str("pker3"), sample_marker("p03sz", "19", "sz1"));
}

TEST_F(upgrade_fixture, opening_text_is_rebuilt_only_when_it_holds_text) {
  struct tc {
    std::string own_text;
    std::string expected;
  };
  // Below "200" the step sets hatdat to 2007.02.15 just before, so the date sentence comes first.
  const std::string sz1 = sample_marker("p01sz", "01", "sz1");
  int n = 0;
  // An empty text stays empty. A filled one is replaced as a whole by the date sentence and the
  // sample text, so the user's own wording does not survive.
  for (const auto& t :
       std::vector<tc>{{"", ""},
                       {"A felhasználó saját szövege.",
                        chapters::texts::intro::effective_date_sentence({2007, 2, 15}) + "\n\r" + sz1}}) {
    messages.clear();
    // The counter gives case1 and case2, so the second case does not start from tables already
    // upgraded by the first.
    prepare("101", false, "case" + std::to_string(++n));
    {
      auto bevezet = xbase::table::open(c.folders.client_year / "bevezet.dbf");
      ASSERT_TRUE(bevezet.is_ok());
      ASSERT_TRUE((*bevezet)->go_top());
      ASSERT_TRUE((*bevezet)->replace("bev", t.own_text));
    }
    ASSERT_TRUE(run().ok);
    EXPECT_TRUE(s.close_all(false));
    EXPECT_EQ(table("bevezet")->str("bev"), t.expected) << "own text: " << t.own_text;
  }
}

TEST_F(upgrade_fixture, page_1211_is_added_once) {
  prepare("201");
  ASSERT_TRUE(run().ok);
  EXPECT_TRUE(s.close_all(false));
  auto kesz = table("kesz");
  int count = 0, rows = 0;
  // A failed go_top() or skip() ends the loop too; the row total checked below would then come out
  // short.
  for (auto st = kesz->go_top(); st && !kesz->eof(); st = kesz->skip()) {
    ++rows;
    if (xbase::rtrim(kesz->str("lap")) == "1211") ++count;
  }
  EXPECT_EQ(count, 1);
  EXPECT_EQ(rows, 57);
}

TEST_F(upgrade_fixture, settings_below_210_get_zoom_and_archiver_reset) {
  prepare("209");
  {
    auto beall = xbase::table::open(c.folders.program / "beall.dbf");
    ASSERT_TRUE(beall.is_ok());
    ASSERT_TRUE((*beall)->go_top());
    // Starts from a value other than 1, so that the reset can be seen.
    ASSERT_TRUE((*beall)->replace("mentpr", 4.0));
  }
  ASSERT_TRUE(run().ok);
  EXPECT_TRUE(s.close_all(false));
  auto beall = open(c.folders.program / "beall.dbf");
  EXPECT_EQ(beall->num("mentpr"), 1);
  EXPECT_EQ(beall->fields()[static_cast<std::size_t>(beall->field_index("mentm"))].width, 150);
}

// A register in use elsewhere costs only its own widening: the result stays ok, a message is
// raised, varos keeps its 25 characters and the version still moves to 214.
TEST_F(upgrade_fixture, held_register_below_213_is_reported_and_the_set_is_still_stamped) {
  prepare("212", true);
  auto held = open(c.folders.program / "ceg.dbf");
  auto r = run();
  ASSERT_TRUE(r.ok);
  ASSERT_FALSE(messages.empty());
  EXPECT_EQ(messages.front().first, base::open_error_text);
  EXPECT_EQ(held->fields()[static_cast<std::size_t>(held->field_index("varos"))].width, 25);
  held.reset();
  EXPECT_TRUE(s.close_all(false));
  EXPECT_EQ(table("cegall")->str("cverzio"), "214");
}

TEST_F(upgrade_fixture, register_below_213_is_widened) {
  // The narrow register has varos at 25; it must reach 40 without losing the stored name.
  prepare("212", true);
  ASSERT_TRUE(run().ok);
  EXPECT_TRUE(s.close_all(false));
  auto ceg = open(c.folders.program / "ceg.dbf");
  EXPECT_EQ(ceg->fields()[static_cast<std::size_t>(ceg->field_index("varos"))].width, 40);
  EXPECT_EQ(ceg->fields()[static_cast<std::size_t>(ceg->field_index("cim"))].width, 50);
  EXPECT_EQ(xbase::rtrim(ceg->str("varos")), "Székesfehérvár");
}

TEST_F(upgrade_fixture, a_held_data_set_table_leaves_the_version_unstamped_and_a_rerun_completes) {
  prepare("204");
  {
    // Unlike the register, a held table of the data set makes the upgrade fail. cverzio then stays
    // at 204, which lets the second run() take up the work again. The handle lives until the end
    // of this block, so that run finds pszab free.
    auto held = open(c.folders.client_year / "pszab.dbf");
    auto r = run();
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.line1, store::upgrade_failed_message);
    ASSERT_FALSE(r.failures.empty());
    EXPECT_NE(r.failures.front().find("pszab"), std::string::npos);
    EXPECT_TRUE(s.close_all(false));
    EXPECT_EQ(table("cegall")->str("cverzio"), "204");
  }
  auto r = run();
  ASSERT_TRUE(r.ok) << (r.failures.empty() ? "" : r.failures.front());
  EXPECT_TRUE(s.close_all(false));
  expect_catalogue_layouts(c.folders.client_year);
}

TEST_F(upgrade_fixture, a_current_set_only_runs_the_end) {
  prepare("213");
  auto r = run();
  ASSERT_TRUE(r.ok);
  // No step applies from 213 on, yet the rebuild is still carried out.
  EXPECT_TRUE(r.steps_run.empty());
  EXPECT_EQ(r.rebuild.outcome, store::rebuild_outcome::done);
}

TEST_F(upgrade_fixture, added_logical_columns_hold_false_in_every_row) {
  prepare("101");
  {
    // A second row in a many-row table, so the value reaches more than the first row.
    auto bankok2 = xbase::table::open(c.folders.client_year / "bankok2.dbf");
    ASSERT_TRUE(bankok2.is_ok());
    ASSERT_TRUE((*bankok2)->append_blank());
    ASSERT_TRUE((*bankok2)->append_blank());
  }
  ASSERT_TRUE(run().ok);
  EXPECT_TRUE(s.close_all(false));
  struct added {
    const char* table;
    std::vector<const char*> columns;
  };
  for (const added& a :
       {added{"bankok2", {"alair", "elektro"}}, added{"pszab",
                                                      {"illetek", "bizonylat", "ertekpapir", "hatfok1",
                                                       "racsvan", "racsnincs", "riaszto", "feszit"}}}) {
    auto t = table(a.table);
    ASSERT_TRUE(t);
    int rows = 0;
    // rows goes up after the body, so the failure text adds 1 to count from one.
    for (auto st = t->go_top(); st && !t->eof(); st = t->skip(), ++rows) {
      for (const char* col : a.columns) {
        // Null is checked apart from the value, since a column added without a fill could hold
        // null instead of false.
        EXPECT_FALSE(t->is_null(col)) << a.table << "." << col;
        EXPECT_EQ(t->str(col), "F") << a.table << "." << col << " row " << rows + 1;
      }
    }
    // Without this an empty table would pass, because the loop body would never run.
    EXPECT_GT(rows, 0) << a.table;
  }
}

}  // namespace
