/*
 * Runs the rebuild of a client-year on real files in a temporary folder and checks the outcome,
 * the files it leaves and the reasons it reports. A successful rebuild leaves the container open
 * in the fixture's session, so tests close that session before they remove, damage or hold files.
 * Tables and containers opened outside the session play the part of another user. Where such a
 * holder must stop the rebuild, the index files are compared before and after the refused run.
 */
#include "store/rebuild.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>

#include "store/layouts.h"
#include "support/files.h"
#include "support/old_data_sets.h"
#include "support/temp_folder.h"
#include "xbase/database.h"
#include "xbase/table.h"

namespace {

using namespace testing_old;
using support::temp_folder;

// Member order matters: the folder comes first because the paths and the session are built from
// it, and the session is destroyed before the folder goes.
struct rebuild_fixture : ::testing::Test {
  temp_folder tmp;
  store::data_folders f{tmp.path(), tmp.path() / "MINTA15", tmp.path() / "00115"};
  xbase::session s{tmp.path() / "00115"};

  void SetUp() override {
    make_program_folder(f.program);
    make_old_data_set(f.client_year, "214");
    // Keeps the lock wait short, since several tests hold a file on purpose and expect a refusal.
    s.settings().lock_retry_ms = 200;
  }

  // Closes the session first, so a test that goes on needs nothing from it afterwards. A failed
  // open or listing yields an empty list, which fails the comparison with the expected members.
  std::vector<std::string> members() {
    EXPECT_TRUE(s.close_all(false));
    auto db = xbase::database::open(f.client_year / "penzab.dbc", true);
    EXPECT_TRUE(db.is_ok()) << db.get_status().to_string();
    if (!db) return {};
    auto m = (*db)->members();
    return m ? *m : std::vector<std::string>{};
  }

  // The file stays held for as long as the returned pointer lives; shared mode is enough to get in
  // the rebuild's way.
  std::unique_ptr<xbase::table> hold(const fs::path& p) {
    return support::open_table(p, {xbase::share_mode::shared});
  }

  // The index files a rebuild re-makes first, with their bytes and time of last change.
  std::map<std::string, std::pair<std::string, fs::file_time_type>> index_files() const {
    std::map<std::string, std::pair<std::string, fs::file_time_type>> all;
    for (const char* name : {"kesz.cdx", "csopfej.cdx", "nyom.cdx", "penzab.dbc", "penzab.dcx"}) {
      const fs::path p = f.client_year / name;
      // A missing file gets a default time, because asking for its real one would throw. Comparing
      // times as well as bytes also catches a file re-made with identical content.
      all[name] = {support::read_file(p), fs::exists(p) ? fs::last_write_time(p) : fs::file_time_type{}};
    }
    return all;
  }
};

TEST_F(rebuild_fixture, complete_rebuild_gathers_the_29_members_in_order_and_reports_twelve_steps) {
  std::vector<int> shown;
  base::recorder progress;
  auto r = store::rebuild_data_set(s, f, progress);
  shown = progress.percents;
  ASSERT_EQ(r.outcome, store::rebuild_outcome::done) << r.st.to_string();
  // Twelve reports: 0 to 100 in tens makes eleven, and 100 comes twice.
  EXPECT_EQ(shown, (std::vector<int>{0, 10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 100}));
  EXPECT_NE(s.db(), nullptr);
  EXPECT_EQ(members(), store::container_members());
  // Asserted rather than expected, since front() and back() on an empty list are undefined.
  ASSERT_EQ(store::container_members().size(), 29u);
  EXPECT_EQ(store::container_members().front(), "kerd");
  EXPECT_EQ(store::container_members().back(), "kpfel");
  EXPECT_TRUE(r.passed_over.empty());
}

TEST_F(rebuild_fixture, missing_index_and_container_files_come_back) {
  ASSERT_EQ(store::rebuild_data_set(s, f).outcome, store::rebuild_outcome::done);
  EXPECT_TRUE(s.close_all(false));
  for (const char* name : {"kesz.cdx", "penzab.dbc", "penzab.dct", "penzab.dcx"}) {
    std::filesystem::remove(f.client_year / name);
  }
  // The member tables still name the deleted container; the rebuild must cope with that.
  EXPECT_FALSE(store::missing_rebuild_files(f).empty());
  auto r = store::rebuild_data_set(s, f);
  ASSERT_EQ(r.outcome, store::rebuild_outcome::done) << r.st.to_string();
  EXPECT_TRUE(s.close_all(false));
  EXPECT_TRUE(store::missing_rebuild_files(f).empty());
  auto kesz = hold(f.client_year / "kesz.dbf");
  // A seek through the tag proves the new index holds keys, which the file's mere presence would
  // not.
  ASSERT_TRUE(kesz->set_order("lap"));
  auto found = kesz->seek(xbase::value(std::string("1211")));
  ASSERT_TRUE(found.is_ok());
  EXPECT_TRUE(*found);
}

TEST_F(rebuild_fixture, a_damaged_index_file_is_made_anew) {
  ASSERT_EQ(store::rebuild_data_set(s, f).outcome, store::rebuild_outcome::done);
  EXPECT_TRUE(s.close_all(false));
  {
    // The inner scope closes the stream, so the damage is written out before the rebuild opens the
    // index.
    std::ofstream damaged(f.client_year / "kesz.cdx", std::ios::binary | std::ios::trunc);
    damaged << std::string(1500, '\x7f');
  }
  auto r = store::rebuild_data_set(s, f);
  ASSERT_EQ(r.outcome, store::rebuild_outcome::done) << r.st.to_string();
  EXPECT_TRUE(s.close_all(false));
  auto kesz = hold(f.client_year / "kesz.dbf");
  ASSERT_TRUE(kesz->set_order("lap"));
  auto found = kesz->seek(xbase::value(std::string("4105")));
  ASSERT_TRUE(found.is_ok());
  EXPECT_TRUE(*found);
}

TEST_F(rebuild_fixture, a_held_table_keeps_the_old_container_and_names_the_table) {
  ASSERT_EQ(store::rebuild_data_set(s, f).outcome, store::rebuild_outcome::done);
  EXPECT_TRUE(s.close_all(false));
  auto held = hold(f.client_year / "pszab.dbf");
  const auto before = index_files();
  auto r = store::rebuild_data_set(s, f);
  EXPECT_EQ(r.outcome, store::rebuild_outcome::table_busy);
  EXPECT_EQ(r.failed_table, "pszab");
  EXPECT_TRUE(index_files() == before) << "a refused rebuild re-made index files";
  EXPECT_TRUE(std::filesystem::exists(f.client_year / "penzab.dbc"));
  held.reset();
  // Only the table was refused, so the old container must still list its full membership.
  EXPECT_EQ(members(), store::container_members());
}

// Unlike a held table of the data set, a held register does not stop the rebuild: it ends as done
// and lists ceg as passed over.
TEST_F(rebuild_fixture, a_held_register_only_keeps_its_own_tags) {
  auto held = hold(f.program / "ceg.dbf");
  auto r = store::rebuild_data_set(s, f);
  ASSERT_EQ(r.outcome, store::rebuild_outcome::done) << r.st.to_string();
  EXPECT_EQ(r.passed_over, std::vector<std::string>{"ceg"});
}

TEST_F(rebuild_fixture, a_held_container_is_reported_busy_and_kept) {
  ASSERT_EQ(store::rebuild_data_set(s, f).outcome, store::rebuild_outcome::done);
  EXPECT_TRUE(s.close_all(false));
  auto other = xbase::database::open(f.client_year / "penzab.dbc", true);
  ASSERT_TRUE(other.is_ok());
  const auto before = index_files();
  auto r = store::rebuild_data_set(s, f);
  EXPECT_EQ(r.outcome, store::rebuild_outcome::container_busy);
  EXPECT_TRUE(index_files() == before) << "a refused rebuild re-made index files";
  EXPECT_TRUE(std::filesystem::exists(f.client_year / "penzab.dbc"));
}

TEST_F(rebuild_fixture, what_kept_a_table_is_named_by_its_cause) {
  {
    auto held = hold(f.program / "ceg.dbf");
    auto r = store::rebuild_data_set(s, f);
    // Asserted before the list is indexed below.
    ASSERT_EQ(r.passed_over_why.size(), 1u);
    EXPECT_EQ(store::failure_reason(r.passed_over_why[0]), "más felhasználó használja");
  }
  EXPECT_TRUE(s.close_all(false));
  for (const char* ext : {".dbf", ".cdx"}) fs::remove(f.program / (std::string("ceg") + ext));
  auto r = store::rebuild_data_set(s, f);
  ASSERT_EQ(r.outcome, store::rebuild_outcome::done) << r.st.to_string();
  ASSERT_EQ(r.passed_over, std::vector<std::string>{"ceg"});
  EXPECT_EQ(store::failure_reason(r.passed_over_why[0]), "nincs meg");

  // A table of the data set that is missing stops the rebuild, and the lines say so.
  EXPECT_TRUE(s.close_all(false));
  fs::remove(f.client_year / "kpfel.dbf");
  auto stopped = store::rebuild_data_set(s, f);
  // A missing table gives the same outcome as a held one, so only the message line tells the two
  // apart.
  EXPECT_EQ(stopped.outcome, store::rebuild_outcome::table_busy);
  EXPECT_EQ(store::rebuild_outcome_of(stopped).line1, "A(z) kpfel tábla nincs meg.");
}

// Backlinks left from elsewhere: the header is freed, a member naming another container joins.
TEST_F(rebuild_fixture, stray_backlinks_are_cleared_and_such_members_join) {
  // Two cases: cegall must end with no backlink at all, while the member pszab must change from
  // masik.dbc to penzab.dbc.
  ASSERT_TRUE(xbase::table::write_backlink(f.client_year / "cegall.dbf", "penzab.dbc"));
  ASSERT_TRUE(xbase::table::write_backlink(f.client_year / "pszab.dbf", "masik.dbc"));
  auto r = store::rebuild_data_set(s, f);
  ASSERT_EQ(r.outcome, store::rebuild_outcome::done) << r.st.to_string();
  EXPECT_EQ(members(), store::container_members());
  EXPECT_EQ(hold(f.client_year / "cegall.dbf")->header().backlink, "");
  EXPECT_EQ(hold(f.client_year / "pszab.dbf")->header().backlink, "penzab.dbc");
}

TEST(rebuild_titles, default_title_is_letter_spaced) {
  EXPECT_STREQ(store::rebuild_default_title, "Á L L O M Á N Y O K   R E N D E Z É S E");
  EXPECT_EQ(store::rebuild_test_order().front(), "cegall");
  // One more than the container's 29 members.
  EXPECT_EQ(store::rebuild_test_order().size(), 30u);
}

}  // namespace
