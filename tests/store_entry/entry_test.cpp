/*
 * Runs the entry into a client's data set for one year, store::belep, against real files in a
 * temporary program folder. The fixture opens the client register in a session and scripts the
 * answers to the dialogs; the tests then alter the header record or the files on disk and check
 * the outcome, the messages shown and what is left on disk. Most of them start from a data set
 * that was created, entered once and left, so its entry counter stands at zero. A second handle on
 * the container or on a table plays another user. Tests that read the counter after an entry close
 * the session's tables first.
 */
#include "store/entry.h"

#include <gtest/gtest.h>

#include <deque>

#include "store/createab.h"
#include "store/messages.h"
#include "support/files.h"
#include "support/old_data_sets.h"
#include "support/sample_entry.h"
#include "support/temp_folder.h"
#include "xbase/database.h"
#include "xbase/table.h"

namespace {

using namespace testing_old;
using support::temp_folder;

// Answers the entry's questions from a script and records every line shown.
struct scripted_dialogs : base::recorder {
  std::vector<std::string> rebuilds;
  // The two lines are joined with a bar, so a message with an empty second line is recorded with
  // the bar at its end.
  void uzen12(const std::string& a, const std::string& b) override { shown.push_back(a + "|" + b); }
  bool uzen22h(const std::string& a, const std::string&) override { return next(a); }
  bool uzen23h(const std::string& a, const std::string&, const std::string&) override { return next(a); }
  // Titles are kept apart from the messages, so a test can tell whether a rebuild ran and how
  // often.
  void progress_begin(const std::string& title) override { rebuilds.push_back(title); }
  // Questions are recorded with a leading "?", which tells them from plain messages. Answers are
  // used up in order, and once the script is empty every further question gets a no.
  bool next(const std::string& question) {
    shown.push_back("?" + question);
    if (answers.empty()) return false;
    bool a = answers.front();
    answers.pop_front();
    return a;
  }
};

// The session is declared after the temporary folder and is therefore destroyed before it.
struct entry_fixture : ::testing::Test {
  temp_folder tmp;
  xbase::session s;
  scripted_dialogs ui;
  store::entry_request r;

  void SetUp() override {
    make_program_folder(tmp.path());
    r = support::request_001_in_2015(tmp.path());
    s.settings().lock_retry_ms = 200;
    s.set_current_folder(tmp.path());
    ASSERT_TRUE(s.use((tmp.path() / "ceg.dbf").string(), xbase::share_mode::shared, "ceg"));
  }
  fs::path folder() const { return tmp.path() / "00115"; }

  // Opens the header anew through a handle of its own, outside the session, and stands on its
  // first record. The shared mode lets it work beside other shared users.
  std::unique_ptr<xbase::table> header() {
    auto t = support::open_table(folder() / "cegall.dbf", {xbase::share_mode::shared});
    if (t) {
      EXPECT_TRUE(t->go_top());
    }
    return t;
  }
  void set_header(const char* field, const xbase::value& v) {
    auto h = header();
    ASSERT_TRUE(h->replace(field, v));
  }
  // A data set that was created and entered once, then left cleanly.
  void make_entered_data_set() {
    // The one yes is for the question whether to create the missing data set.
    ui.answers = {true};
    auto res = store::belep(s, r, ui);
    ASSERT_EQ(res.outcome, store::entry_outcome::entered);
    EXPECT_TRUE(s.close_all(false));
    // The entry left the counter at 1; this brings it back to 0, as leaving the program does.
    // Without it the next entry would see an unclean end.
    store::lower_entry_counter(s, folder());
    // A fresh recorder, so the messages and rebuilds of this preparation do not show up in the
    // test's own checks. The lines after it restore the current folder and the open register as
    // SetUp made them.
    ui = scripted_dialogs{};
    s.set_current_folder(tmp.path());
    ASSERT_TRUE(s.use((tmp.path() / "ceg.dbf").string(), xbase::share_mode::shared, "ceg"));
  }
};

TEST_F(entry_fixture, a_new_client_year_is_created_and_entered_with_its_counter_at_one) {
  ui.answers = {true};
  auto res = store::belep(s, r, ui);
  ASSERT_EQ(res.outcome, store::entry_outcome::entered);
  EXPECT_TRUE(res.created);
  EXPECT_EQ(res.folder, folder());
  EXPECT_EQ(res.caption, "Dalvesto   2015.05  (2022.05.31)   -  001   Próba Kereskedelmi Kft.   2015");
  EXPECT_EQ(ui.shown.front(), "?A 001 kódú ügyfélnek nincsenek adatállományai a 2015 évben!");
  EXPECT_EQ(ui.rebuilds, std::vector<std::string>{});  // the creation made the container
  EXPECT_NE(s.db(), nullptr);
  EXPECT_TRUE(s.close_all(false));
  auto h = header();
  EXPECT_EQ(h->num("belep"), 1);
  EXPECT_EQ(xbase::rtrim(h->str("vnev")), "Próba Kereskedelmi Kft.");
  // None of the six chapters is marked in a new data set.
  EXPECT_EQ(res.marks, (std::array<bool, 6>{}));
}

// The declined creation must leave no kerd.dbf behind; the unknown code ends with a message.
TEST_F(entry_fixture, declined_creation_and_unknown_code_change_nothing) {
  ui.answers = {false};
  EXPECT_EQ(store::belep(s, r, ui).outcome, store::entry_outcome::not_created);
  EXPECT_FALSE(std::filesystem::exists(folder() / "kerd.dbf"));
  r.code = "999";
  EXPECT_EQ(store::belep(s, r, ui).outcome, store::entry_outcome::unknown_client);
  EXPECT_EQ(ui.shown.back(), "Ilyen kódú ügyfél nincs!|");
}

TEST_F(entry_fixture, an_invalid_year_never_becomes_a_folder) {
  r.year = 0;
  EXPECT_NE(store::belep(s, r, ui).outcome, store::entry_outcome::entered);
  // The two names that code 001 and year 0 could produce, with the year padded by a blank and
  // without.
  EXPECT_FALSE(std::filesystem::exists(tmp.path() / "001 0"));
  EXPECT_FALSE(std::filesystem::exists(tmp.path() / "0010"));
}

TEST_F(entry_fixture, data_of_a_newer_program_is_refused) {
  make_entered_data_set();
  // One year later than the 2015 of the request.
  set_header("cev", "2016");
  EXPECT_EQ(store::belep(s, r, ui).outcome, store::entry_outcome::refused);
  // The cut is at 40 bytes, not letters, since accented letters take two bytes in UTF-8. Both
  // sides are cut at the same place, so they still compare.
  EXPECT_EQ(ui.shown.back().substr(0, 40),
            std::string("Az állományok nem ezzel a programverzióval").substr(0, 40));
}

TEST_F(entry_fixture, earlier_year_data_asks_twice_and_a_no_refuses) {
  make_entered_data_set();
  set_header("cev", "2009");
  set_header("cverzio", "204");
  // Yes to the first question and no to the second. Exactly two lines shown means that the refusal
  // adds no message of its own.
  ui.answers = {true, false};
  EXPECT_EQ(store::belep(s, r, ui).outcome, store::entry_outcome::refused);
  ASSERT_EQ(ui.shown.size(), 2u);
  EXPECT_EQ(ui.shown[0].rfind("?Az állományok nem a 2015. évi programmal", 0), 0u) << ui.shown[0];
}

TEST_F(entry_fixture, earlier_year_data_of_a_recent_version_is_refused_with_a_reason) {
  make_entered_data_set();
  // Only the year is changed; the data version stays the one the creation wrote, unlike the 204 of
  // the test before.
  set_header("cev", "2014");
  EXPECT_EQ(store::belep(s, r, ui).outcome, store::entry_outcome::refused);
  ASSERT_FALSE(ui.shown.empty());
  EXPECT_NE(ui.shown.back().find("2014. évi programmal"), std::string::npos);
}

TEST_F(entry_fixture, an_unclean_end_alone_is_reset_and_rebuilt) {
  make_entered_data_set();
  // A counter of 1 with nobody inside is what an unclean end leaves. It is reset to 0 and raised
  // by this entry, so the final value is 1; without the reset it would be 2.
  set_header("belep", 1);
  auto res = store::belep(s, r, ui);
  ASSERT_EQ(res.outcome, store::entry_outcome::entered);
  EXPECT_EQ(ui.rebuilds, std::vector<std::string>{"Állományok rendezése!"});
  EXPECT_TRUE(s.close_all(false));
  EXPECT_EQ(header()->num("belep"), 1);
}

TEST_F(entry_fixture, a_raised_counter_with_another_user_inside_is_left_alone) {
  make_entered_data_set();
  set_header("belep", 1);
  // The open container is what shows that someone is inside. The counter of 1 is then taken as
  // genuine: it goes on to 2, and no rebuild runs.
  auto other = xbase::database::open(folder() / "penzab.dbc", true);
  ASSERT_TRUE(other.is_ok());
  auto res = store::belep(s, r, ui);
  ASSERT_EQ(res.outcome, store::entry_outcome::entered);
  EXPECT_TRUE(ui.rebuilds.empty());
  EXPECT_TRUE(s.close_all(false));
  EXPECT_EQ(header()->num("belep"), 2);
  EXPECT_TRUE(std::filesystem::exists(folder() / "penzab.dbc"));
}

TEST_F(entry_fixture, an_older_data_version_is_upgraded_and_kept_exclusive) {
  make_entered_data_set();
  set_header("cverzio", "213");
  auto res = store::belep(s, r, ui);
  ASSERT_EQ(res.outcome, store::entry_outcome::entered);
  EXPECT_TRUE(res.exclusive);
  // Tried while the session still has the data set open, because the exclusive hold is what makes
  // this second open fail.
  auto other = xbase::database::open(folder() / "penzab.dbc", true);
  EXPECT_FALSE(other.is_ok());
  EXPECT_TRUE(s.close_all(false));
  EXPECT_EQ(header()->str("cverzio"), "214");
}

TEST_F(entry_fixture, a_missing_index_file_is_rebuilt) {
  make_entered_data_set();
  std::filesystem::remove(folder() / "kesz.cdx");
  auto res = store::belep(s, r, ui);
  ASSERT_EQ(res.outcome, store::entry_outcome::entered);
  EXPECT_EQ(ui.rebuilds, std::vector<std::string>{"Állományok rendezése!"});
  EXPECT_TRUE(std::filesystem::exists(folder() / "kesz.cdx"));
}

TEST_F(entry_fixture, chapter_marks_follow_kesz) {
  make_entered_data_set();
  {
    // The inner block closes this handle before the marks are read.
    auto kesz = xbase::table::open(folder() / "kesz.dbf", {xbase::share_mode::shared});
    ASSERT_TRUE(kesz.is_ok());
    for (auto st = (*kesz)->go_top(); st && !(*kesz)->eof(); st = (*kesz)->skip()) {
      std::string lap = xbase::rtrim((*kesz)->str("lap"));
      if (lap == "1100" || lap == "4100") {
        ASSERT_TRUE((*kesz)->replace("lkesz", true));
      }
    }
  }
  // The marks follow the order of the chapter prefixes 11, 12, 13, 21, 31 and 41, so pages 1100
  // and 4100 set the first and the last.
  EXPECT_EQ(store::chapter_marks(s, folder()), (std::array<bool, 6>{true, false, false, false, false, true}));
}

TEST_F(entry_fixture, exit_lowers_the_counter_but_never_below_zero) {
  make_entered_data_set();
  EXPECT_EQ(header()->num("belep"), 0);
  // The counter is already 0, and a further exit must leave it there.
  store::lower_entry_counter(s, folder());
  EXPECT_EQ(header()->num("belep"), 0);
  EXPECT_TRUE(store::nobody_else_inside(s, folder()));
  auto other = xbase::database::open(folder() / "penzab.dbc", true);
  ASSERT_TRUE(other.is_ok());
  EXPECT_FALSE(store::nobody_else_inside(s, folder()));
}

TEST_F(entry_fixture, repair_refuses_while_another_user_is_inside_and_rebuilds_when_alone) {
  make_entered_data_set();
  store::data_folders f{tmp.path(), tmp.path() / "MINTA15", folder()};
  {
    // One table held in shared mode is enough to stop the repair, even with the container free.
    // The refusal must come before anything is touched, so the index file is still there. The
    // handle closes with the block, and the same call then succeeds.
    auto held = xbase::table::open(folder() / "kerd.dbf", {xbase::share_mode::shared});
    ASSERT_TRUE(held.is_ok());
    auto res = store::repair_data_set(s, f, ui);
    EXPECT_FALSE(res.ok);
    EXPECT_FALSE(res.changed);
    EXPECT_TRUE(std::filesystem::exists(folder() / "kesz.cdx"));
  }
  auto res = store::repair_data_set(s, f, ui);
  EXPECT_TRUE(res.ok) << res.line1;
  EXPECT_TRUE(res.changed);
  EXPECT_TRUE(store::missing_rebuild_files(f).empty());
}

}  // namespace
