// The rebuild stopped anywhere: killed as a process at random moments, or found half done by
// the next entry. What a kill leaves is the old index and container files or the new ones
// (or, between the container's renames, no container, which every entry rebuilds), never a
// register index with one of its two tags or a container with a part of its members; and the
// next entry mends whatever it finds and enters without blaming another user.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <random>

#include "base/messenger.h"
#include "store/entry.h"
#include "store/layouts.h"
#include "store/rebuild.h"
#include "support/files.h"
#include "support/old_data_sets.h"
#include "support/other_process.h"
#include "support/sample_entry.h"
#include "support/temp_folder.h"
#include "xbase/database.h"
#include "xbase/table.h"

namespace {

namespace fs = std::filesystem;
using namespace testing_old;
using support::temp_folder;

struct yes_dialogs : base::recorder {
  bool uzen22h(const std::string& a, const std::string& b) override {
    shown.push_back("uzen22h: " + a + " | " + b);
    return true;
  }
};

// Whether any line shown blames another user for holding the data.
bool blames_another_user(const base::recorder& ui) {
  return std::any_of(ui.shown.begin(), ui.shown.end(), [](const std::string& line) {
    return line.find(base::open_error_text) != std::string::npos ||
           line.find(store::hiba1_line1) != std::string::npos;
  });
}

std::string lines(const base::recorder& ui) {
  std::string all;
  for (const auto& l : ui.shown) all += l + "\n";
  return all;
}

std::vector<std::string> tag_names(const fs::path& dbf) {
  auto t = xbase::table::open(dbf, {xbase::share_mode::shared, true});
  if (!t) return {"unopenable: " + t.get_status().to_string()};
  std::vector<std::string> names;
  for (const auto& tag : t.value()->tags()) names.push_back(tag.name);
  std::sort(names.begin(), names.end());
  return names;
}

struct killed_rebuild : ::testing::Test {
  temp_folder tmp;
  store::data_folders f{tmp.path(), tmp.path() / "MINTA15", tmp.path() / "00115"};

  store::entry_request request() const { return support::request_001_in_2015(tmp.path()); }

  // Enters the client-year as the entry screen does and leaves it again by the menu's exit.
  store::entry_outcome enter_and_leave(base::recorder& ui) const {
    xbase::session s;
    s.settings().lock_retry_ms = 200;
    s.set_current_folder(tmp.path());
    if (!s.use((tmp.path() / "ceg.dbf").string(), xbase::share_mode::shared, "ceg"))
      return store::entry_outcome::refused;
    const auto outcome = store::belep(s, request(), ui).outcome;
    EXPECT_TRUE(s.close_all(false));
    if (outcome == store::entry_outcome::entered) store::lower_entry_counter(s, f.client_year);
    return outcome;
  }

  void SetUp() override {
    make_program_folder(tmp.path());
    yes_dialogs ui;
    ASSERT_EQ(enter_and_leave(ui), store::entry_outcome::entered) << lines(ui);  // creates the data set
  }

  // What the index and container files are like: "" when whole (as a complete rebuild leaves
  // them, or with no container at all when `none_ok`), else what is wrong.
  std::string state(bool none_ok) const {
    if (tag_names(f.program / "ceg.dbf") != std::vector<std::string>{"NAGYNEV", "VKOD"})
      return "ceg.cdx lists " + std::to_string(tag_names(f.program / "ceg.dbf").size()) + " tags";
    for (const char* t : {"kesz", "csopfej", "nyom"}) {
      const auto tags = tag_names(f.client_year / (std::string(t) + ".dbf"));
      if (tags.size() != 1) return std::string(t) + ".cdx lists " + std::to_string(tags.size()) + " tags";
    }
    const fs::path dbc = f.client_year / "penzab.dbc";
    if (!fs::exists(dbc)) return none_ok ? "" : "no container";
    for (const char* other : {"penzab.dct", "penzab.dcx"})
      if (!fs::exists(f.client_year / other)) return std::string("penzab.dbc without ") + other;
    auto db = xbase::database::open(dbc, true);
    if (!db) return "penzab.dbc: " + db.get_status().to_string();
    auto members = db.value()->members();
    if (!members) return "penzab.dbc: " + members.get_status().to_string();
    if (*members != store::container_members()) return std::to_string(members->size()) + " members";
    return "";
  }

  // Every table of the data set, the container and the register read back whole.
  std::string verify_all() const {
    std::vector<fs::path> files{f.client_year / "penzab.dbc", f.program / "ceg.dbf"};
    for (const auto& name : store::rebuild_test_order()) files.push_back(f.client_year / (name + ".dbf"));
    for (const auto& p : files) {
      auto t = xbase::table::open(p, {xbase::share_mode::shared, true});
      if (!t) return p.filename().string() + ": " + t.get_status().to_string();
      if (auto st = t.value()->verify(); !st) return p.filename().string() + ": " + st.to_string();
    }
    return "";
  }
};

// The support command's rebuild killed at random moments over its whole run: the files are
// the old ones or the new ones, and the next entry enters without a word about other users,
// after which every table, the container and the register verify.
TEST_F(killed_rebuild, a_kill_leaves_old_or_new_files_and_the_next_entry_enters) {
  const std::vector<std::string> argv{DALVESTO_TOOL, "rebuild", tmp.path().string(), "001", "2015"};
  const auto t0 = std::chrono::steady_clock::now();
  ASSERT_EQ(support::run_process(argv).exit_code, 0);
  const auto took =
      std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - t0);
  ASSERT_EQ(state(false), "");

  const unsigned seed = std::random_device{}();
  std::mt19937 rng(seed);
  int without_container = 0;
  for (int round = 0; round < 30; ++round) {
    const long span = took.count() * 5 / 4 + 1;
    const auto delay = std::chrono::microseconds(static_cast<long>(rng() % static_cast<unsigned long>(span)));
    const std::string where = "seed " + std::to_string(seed) + " round " + std::to_string(round) +
                              ", killed after " + std::to_string(delay.count()) + " µs";
    ASSERT_TRUE(support::run_killed_after(argv, delay)) << where;
    ASSERT_EQ(state(true), "") << where;
    if (!fs::exists(f.client_year / "penzab.dbc")) ++without_container;

    yes_dialogs ui;
    ASSERT_EQ(enter_and_leave(ui), store::entry_outcome::entered) << where << "\n" << lines(ui);
    EXPECT_FALSE(blames_another_user(ui)) << where << "\n" << lines(ui);
    ASSERT_EQ(state(false), "") << where << " after the entry";
    ASSERT_EQ(verify_all(), "") << where;
  }
  RecordProperty("killed_without_container", without_container);
}

// States a rebuild of an earlier version left when it was killed, and damage of the same kind:
// the next entry rebuilds the container and enters, and the support command's rebuild mends
// the same folder too.
TEST_F(killed_rebuild, an_entry_and_the_support_command_rebuild_an_incomplete_container) {
  const fs::path dbc = f.client_year / "penzab.dbc";
  // A container holding only the first `n` members, the other tables free.
  auto partial = [&](std::size_t n) {
    xbase::session s(f.client_year);
    ASSERT_TRUE(store::delete_container(s, f.client_year));
    ASSERT_TRUE(xbase::database::create(dbc));
    auto db = xbase::database::open(dbc, false);
    ASSERT_TRUE(db.is_ok());
    const auto members = store::container_members();
    for (std::size_t i = 0; i < n; ++i) ASSERT_TRUE((*db)->add_table(f.client_year / (members[i] + ".dbf")));
    ASSERT_TRUE((*db)->close());
  };
  struct left_state {
    const char* what;
    std::function<void()> make;
  };
  const std::vector<left_state> cases = {
      {"penzab.dbc without its memo and index",
       [&] {
         fs::remove(f.client_year / "penzab.dct");
         fs::remove(f.client_year / "penzab.dcx");
       }},
      {"penzab.dbc without its memo", [&] { fs::remove(f.client_year / "penzab.dct"); }},
      {"a container without members", [&] { partial(0); }},
      {"a container with 13 of its members", [&] { partial(13); }},
      {"a container with all but the last member", [&] { partial(28); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    for (const bool by_tool : {false, true}) {
      c.make();
      ASSERT_NE(state(false), "");
      if (by_tool) {
        auto r = support::run_process({DALVESTO_TOOL, "rebuild", tmp.path().string(), "001", "2015"});
        EXPECT_EQ(r.exit_code, 0) << r.out;
        EXPECT_EQ(state(false), "");
      }
      yes_dialogs ui;
      ASSERT_EQ(enter_and_leave(ui), store::entry_outcome::entered) << lines(ui);
      EXPECT_FALSE(blames_another_user(ui)) << lines(ui);
      EXPECT_EQ(state(false), "");
      EXPECT_EQ(verify_all(), "");
    }
  }
}

// Another user's program enters while the rebuild runs (held at two of its progress steps: the
// tags made, the members half added): the entry is refused with the message that another
// user holds the data, and nothing of the rebuild's is disturbed. Once the rebuild has ended,
// the same entry enters into the new container.
TEST_F(killed_rebuild, another_user_entering_during_the_rebuild_is_refused_and_enters_afterwards) {
  struct stepping : base::recorder {
    const support::other_process::stepper* step = nullptr;
    void progress(int percent) override {
      if (percent == 40 || percent == 90) (*step)(static_cast<char>(percent));
    }
  };
  support::other_process rebuilding([this](const support::other_process::stepper& step) {
    stepping m;
    m.step = &step;
    xbase::session s(f.client_year);
    s.settings().lock_retry_ms = 200;
    auto r = store::rebuild_data_set(s, f, m);
    const bool closed = s.close_all(false).is_ok();
    step(r.outcome == store::rebuild_outcome::done && closed ? 'd' : 'x');
  });
  for (const char at : {char(40), char(90)}) {
    ASSERT_EQ(rebuilding.wait(), at);
    yes_dialogs ui;
    EXPECT_EQ(enter_and_leave(ui), store::entry_outcome::refused) << int(at);
    EXPECT_EQ(ui.shown, std::vector<std::string>{"uzen12: " + std::string(base::open_error_text) + " | "})
        << int(at);
    ASSERT_TRUE(rebuilding.go_on());
  }
  ASSERT_EQ(rebuilding.wait(), 'd');
  rebuilding.go_on();
  EXPECT_EQ(rebuilding.finish(), 0);
  EXPECT_EQ(state(false), "");
  yes_dialogs ui;
  EXPECT_EQ(enter_and_leave(ui), store::entry_outcome::entered) << lines(ui);
  EXPECT_TRUE(ui.shown.empty()) << lines(ui);
  EXPECT_EQ(verify_all(), "");
}

}  // namespace
