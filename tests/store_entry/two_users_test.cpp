// Two users of one program folder, each a process of its own: while one is inside a
// client-year, the other's rebuild ("Adatok rendezése", the support command), repair and
// exit backup must find it there and change nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "store/entry.h"
#include "store/rebuild.h"
#include "support/files.h"
#include "support/old_data_sets.h"
#include "support/other_process.h"
#include "support/sample_entry.h"
#include "support/temp_folder.h"
#include "xbase/table.h"

namespace {

using namespace testing_old;
using support::temp_folder;

struct silent_dialogs : base::recorder {
  bool uzen22h(const std::string&, const std::string&) override { return true; }
  bool uzen23h(const std::string&, const std::string&, const std::string&) override { return true; }
};

// A file's bytes and time of last change: a file re-made with the same bytes still shows.
struct file_state {
  std::string bytes;
  std::filesystem::file_time_type changed;
  bool operator==(const file_state&) const = default;
};

struct two_users : ::testing::Test {
  temp_folder tmp;
  store::data_folders f{tmp.path(), tmp.path() / "MINTA15", tmp.path() / "00115"};

  store::entry_request request() const { return support::request_001_in_2015(tmp.path()); }

  // Enters the client-year in `s` as the entry screen does; the outcome.
  store::entry_outcome enter(xbase::session& s, base::messenger& ui) const {
    s.settings().lock_retry_ms = 200;
    s.set_current_folder(tmp.path());
    if (!s.use((tmp.path() / "ceg.dbf").string(), xbase::share_mode::shared, "ceg"))
      return store::entry_outcome::refused;
    return store::belep(s, request(), ui).outcome;
  }

  void SetUp() override {
    make_program_folder(tmp.path());
    silent_dialogs ui;
    xbase::session s;
    ASSERT_EQ(enter(s, ui), store::entry_outcome::entered);  // creates the data set
    EXPECT_TRUE(s.close_all(false));
    store::lower_entry_counter(s, f.client_year);
  }

  std::map<std::string, file_state> files() const {
    std::map<std::string, file_state> all;
    for (const auto& e : std::filesystem::directory_iterator(f.client_year))
      all[e.path().filename().string()] = {support::read_file(e.path()), e.last_write_time()};
    return all;
  }
  // The files made, changed or removed since `before`.
  std::vector<std::string> changed_since(const std::map<std::string, file_state>& before) const {
    std::vector<std::string> changed;
    const auto now = files();
    for (const auto& [name, state] : now) {
      auto it = before.find(name);
      if (it == before.end() || !(it->second == state)) changed.push_back(name);
    }
    for (const auto& [name, state] : before)
      if (!now.count(name)) changed.push_back(name + " (removed)");
    return changed;
  }
};

// The first user enters and stays inside until the test lets it go.
support::other_process inside(const two_users& t) {
  return support::other_process([&t](const support::other_process::stepper& step) {
    silent_dialogs ui;
    xbase::session s;
    const bool entered = t.enter(s, ui) == store::entry_outcome::entered;
    step(entered ? 'e' : 'x');
  });
}

TEST_F(two_users, while_one_is_inside_nobody_else_rebuilds_repairs_or_backs_up) {
  auto first = inside(*this);
  ASSERT_EQ(first.wait(), 'e');
  const auto before = files();

  xbase::session other;
  other.settings().lock_retry_ms = 200;
  other.set_current_folder(f.client_year);

  // "Adatok rendezése" from the menu: the rebuild.
  auto rebuilt = store::rebuild_data_set(other, f);
  EXPECT_EQ(rebuilt.outcome, store::rebuild_outcome::container_busy);
  EXPECT_EQ(changed_since(before), std::vector<std::string>{}) << "a refused rebuild";

  // The entry screen's repair.
  silent_dialogs ui;
  auto repaired = store::repair_data_set(other, f, ui);
  EXPECT_FALSE(repaired.ok);
  EXPECT_FALSE(repaired.changed);
  EXPECT_EQ(changed_since(before), std::vector<std::string>{}) << "a refused repair";

  // The support command.
  auto tool = support::run_process({DALVESTO_TOOL, "rebuild", tmp.path().string(), "001", "2015"});
  EXPECT_EQ(tool.exit_code, 1) << tool.out;
  EXPECT_NE(tool.out.find(store::hiba1_line1), std::string::npos) << tool.out;
  EXPECT_EQ(changed_since(before), std::vector<std::string>{}) << "the support command";

  // The exit's test before it offers the backup.
  EXPECT_FALSE(store::nobody_else_inside(other, f.client_year));

  first.go_on();
  EXPECT_EQ(first.finish(), 0);
  EXPECT_TRUE(store::nobody_else_inside(other, f.client_year));
}

TEST_F(two_users, a_second_user_enters_beside_the_first_and_both_hold_the_container) {
  auto first = inside(*this);
  ASSERT_EQ(first.wait(), 'e');
  silent_dialogs ui;
  xbase::session second;
  ASSERT_EQ(enter(second, ui), store::entry_outcome::entered);
  EXPECT_NE(second.db(), nullptr);
  EXPECT_TRUE(second.db()->shared());
  first.go_on();
  EXPECT_EQ(first.finish(), 0);
  // The first has gone; the second still keeps the others out.
  xbase::session third;
  EXPECT_FALSE(store::nobody_else_inside(third, f.client_year));
}

}  // namespace
