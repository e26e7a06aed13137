// Sharing between processes: exclusive and shared opens, record and table locks, appends
// seen by other users. The other user is a forked process driven through pipes.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <set>

#include "support/other_process.h"
#include "test_util.h"

namespace xbase::test {
namespace {

// The other user, whose disappearance while the test drives it is a failure.
struct other_process : support::other_process {
  using support::other_process::other_process;
  // Replaces the base function, whose result would be easy to ignore. The failure is recorded
  // without stopping, so the test still reaches its remaining checks.
  void go_on() {
    if (!support::other_process::go_on()) ADD_FAILURE() << "helper gone";
  }
};

// In the helper, a failed status ends the process with code 1 (the test sees 'x').
void check(bool ok, const other_process::stepper& step) {
  if (!ok) {
    // The letter goes out first, so the waiting test fails on an unexpected 'x' at once. After
    // that _exit leaves without running the exit handlers that the fork copied from the test
    // program.
    step('x');
    ::_exit(1);
  }
}

// A refused lock is retried for this long before it fails, so 700 ms keeps the tests that expect a
// refusal short.
settings quick() {
  settings s;
  s.lock_retry_ms = 700;
  return s;
}

// Three records with SZAM 1 to 3 and an empty VNEV. The table is closed again before a test forks
// its helper, so both processes open it for themselves.
class sharing : public ::testing::Test {
 protected:
  void SetUp() override {
    XB_OK(table::create(path(), {C("VNEV", 10), N("SZAM", 4), M("JEGYZ")}));
    auto t = open_or_die(path());
    for (int i = 1; i <= 3; ++i) {
      XB_OK(t->append_blank());
      XB_OK(t->replace("szam", i));
    }
  }
  fs::path path() const { return dir / "kozos.dbf"; }
  temp_dir dir;
};

TEST_F(sharing, an_exclusive_open_fails_while_another_process_has_the_table_open) {
  const fs::path p = path();
  // The helper runs in the forked process. Each step sends a letter to the test and then holds
  // until go_on, so everything the helper has open or locked at a step stays that way while the
  // test works.
  other_process other([&](const other_process::stepper& step) {
    auto t = table::open(p, {share_mode::shared, false}, quick());
    check(t.is_ok(), step);
    step('o');
  });
  // Waiting first is essential: without it the test could open the table before the helper does,
  // and the refusal would depend on timing.
  ASSERT_EQ(other.wait(), 'o');
  auto t = table::open(p, {share_mode::exclusive, false}, quick());
  ASSERT_FALSE(t);
  EXPECT_EQ(t.get_status().kind(), error_kind::busy);
  EXPECT_NE(t.get_status().message().find("kozos.dbf"), std::string::npos);
  // A second shared user is welcome, but the whole-table changes are refused.
  auto s = table::open(p, {share_mode::shared, false}, quick());
  ASSERT_TRUE(s) << s.get_status().to_string();
  // This handle is itself valid and shared; the calls are refused because the helper has the table
  // open too.
  EXPECT_EQ(s.value()->pack().kind(), error_kind::busy);
  EXPECT_EQ(s.value()->zap().kind(), error_kind::busy);
  EXPECT_EQ(s.value()->add_field(C("UJ", 2)).kind(), error_kind::busy);
  EXPECT_EQ(s.value()->alter_field("vnev", C("VNEV", 20)).kind(), error_kind::busy);
  // Removing and overwriting by path need no handle, yet they must respect the other user in the
  // same way.
  EXPECT_EQ(table::remove(p).kind(), error_kind::busy);
  EXPECT_EQ(table::create(p, {C("X", 1)}).kind(), error_kind::busy);
  EXPECT_EQ(s.value()->reccount(), 3u);
  XB_OK(s.value()->close());
  other.go_on();
}

TEST_F(sharing, a_shared_open_fails_while_another_process_holds_it_exclusively) {
  const fs::path p = path();
  {
    // The helper lives in an inner scope, so it is gone before the last open of the test.
    other_process other([&](const other_process::stepper& step) {
      auto t = table::open(p, {share_mode::exclusive, false}, quick());
      check(t.is_ok(), step);
      step('o');
    });
    ASSERT_EQ(other.wait(), 'o');
    auto t = table::open(p, {share_mode::shared, false}, quick());
    ASSERT_FALSE(t);
    EXPECT_EQ(t.get_status().kind(), error_kind::busy);
    other.go_on();
  }
  // Once the holder is gone the table is free again.
  auto again = table::open(p, {share_mode::exclusive, false}, quick());
  EXPECT_TRUE(again) << again.get_status().to_string();
}

TEST_F(sharing, a_record_lock_blocks_the_other_process_for_the_retry_time) {
  const fs::path p = path();
  other_process other([&](const other_process::stepper& step) {
    auto t = table::open(p, {share_mode::shared, false}, quick());
    check(t.is_ok(), step);
    // A lock taken by hand stays until it is released, unlike the one that replace takes for its
    // own change.
    check(t.value()->lock_record(2).is_ok(), step);
    step('l');  // holding record 2
    check(t.value()->unlock_record(2).is_ok(), step);
    step('u');
  });
  ASSERT_EQ(other.wait(), 'l');
  auto t = table::open(p, {share_mode::shared, false}, quick());
  ASSERT_TRUE(t) << t.get_status().to_string();
  auto& tb = *t.value();
  const auto start = std::chrono::steady_clock::now();
  const status st = tb.lock_record(2);
  const auto waited = std::chrono::steady_clock::now() - start;
  EXPECT_EQ(st.kind(), error_kind::locked);
  EXPECT_NE(st.message().find("record 2"), std::string::npos);
  // The limits allow for timers: 650 is a little under the 700 ms of quick(), and 3000 is well
  // below the default of 5000, so ignoring the given setting would fail here.
  EXPECT_GE(waited, std::chrono::milliseconds(650));
  EXPECT_LT(waited, std::chrono::milliseconds(3000));
  // A change of the locked record waits and fails the same way; other records are free.
  XB_OK(tb.go(2));
  // The move to record 2 succeeded, so a lock hinders changes, not reading.
  EXPECT_EQ(tb.replace("vnev", "más").kind(), error_kind::locked);
  XB_OK(tb.go(3));
  XB_OK(tb.replace("vnev", "szabad"));
  // Locking record 1 while the helper holds record 2 shows that locks are kept for each record.
  XB_OK(tb.lock_record(1));
  EXPECT_TRUE(tb.record_locked(1));
  other.go_on();
  // The 'u' comes after the unlock has returned. Locking without waiting for it could still meet
  // the old lock.
  ASSERT_EQ(other.wait(), 'u');
  XB_OK(tb.lock_record(2));  // released by the other
  XB_OK(tb.go(2));
  // The handle's own lock on the record does not stand in the way of its change.
  XB_OK(tb.replace("vnev", "enyém"));
  XB_OK(tb.unlock_all());
  EXPECT_FALSE(tb.record_locked(2));
  other.go_on();
}

TEST_F(sharing, a_table_lock_blocks_record_locks_and_appends) {
  const fs::path p = path();
  other_process other([&](const other_process::stepper& step) {
    auto t = table::open(p, {share_mode::shared, false}, quick());
    check(t.is_ok(), step);
    check(t.value()->lock_table().is_ok(), step);
    step('t');
    check(t.value()->unlock_all().is_ok(), step);
    step('u');
  });
  ASSERT_EQ(other.wait(), 't');
  auto t = table::open(p, {share_mode::shared, false}, quick());
  ASSERT_TRUE(t) << t.get_status().to_string();
  // Each of these three calls waits out its retry time in turn, about two seconds together.
  EXPECT_EQ(t.value()->lock_record(1).kind(), error_kind::locked);
  EXPECT_EQ(t.value()->append_blank().kind(), error_kind::locked);
  EXPECT_EQ(t.value()->lock_table().kind(), error_kind::locked);
  // The refused append must not leave a half-made record behind.
  EXPECT_EQ(t.value()->reccount(), 3u);
  other.go_on();
  ASSERT_EQ(other.wait(), 'u');
  XB_OK(t.value()->append_blank());
  EXPECT_EQ(t.value()->reccount(), 4u);
  other.go_on();
}

TEST_F(sharing, appends_and_changes_of_one_process_are_seen_by_the_other) {
  const fs::path p = path();
  other_process other([&](const other_process::stepper& step) {
    auto t = table::open(p, {share_mode::shared, false}, quick());
    check(t.is_ok(), step);
    for (int i = 0; i < 5; ++i) {
      check(t.value()->append_blank().is_ok(), step);
      check(t.value()->replace("szam", 100 + i).is_ok(), step);
    }
    check(t.value()->go(1).is_ok(), step);
    check(t.value()->replace("vnev", "másik").is_ok(), step);
    step('a');
    // Both append at once: the header lock keeps the records apart.
    for (int i = 0; i < 50; ++i)
      check(t.value()->append_blank().is_ok() && t.value()->replace("szam", 1).is_ok() &&
                t.value()
                    ->replace("jegyz", "első folyamat " + std::to_string(i) +
                                           std::string(static_cast<std::size_t>(i * 3), 'a'))
                    .is_ok(),
            step);
    step('b');
  });
  // The helper is already running, so this open may come before, between or after its first
  // appends. The count read after 'a' has to be 8 in each case.
  auto t = table::open(p, {share_mode::shared, false}, quick());
  ASSERT_TRUE(t) << t.get_status().to_string();
  ASSERT_EQ(other.wait(), 'a');
  auto& tb = *t.value();
  EXPECT_EQ(tb.reccount(), 8u);
  XB_OK(tb.go_bottom());
  // The last of the five appended values, 100 + 4.
  EXPECT_EQ(tb.num("szam"), 104);
  XB_OK(tb.go(1));
  EXPECT_EQ(rtrim(tb.str("vnev")), "másik");
  // From here on both processes append at the same time, 50 records each.
  other.go_on();
  for (int i = 0; i < 50; ++i) {
    XB_OK(tb.append_blank());
    XB_OK(tb.replace("szam", 2));
    // The lengths grow by 5 bytes here and by 3 in the helper, so the memos need different numbers
    // of blocks, and an overlap would damage a text.
    XB_OK(tb.replace("jegyz", "második folyamat " + std::to_string(i) +
                                  std::string(static_cast<std::size_t>(i * 5), 'b')));
  }
  ASSERT_EQ(other.wait(), 'b');
  // 3 from the set-up, 5 before the first step and 50 from each process.
  EXPECT_EQ(tb.reccount(), 108u);
  int ones = 0, twos = 0;
  // Both wrote memos at once: each record holds its own text (the memo lock kept the
  // blocks apart).
  std::set<std::string> memos;
  for (must(tb.go_top()); !tb.eof(); must(tb.skip())) {
    ones += tb.num("szam") == 1;
    twos += tb.num("szam") == 2;
    // The first 8 records were made before the contest, and their empty memos would add a text to
    // the set.
    if (tb.recno() > 8) memos.insert(tb.str("jegyz"));
  }
  // A set drops equal texts, so two records pointing to one memo would make it smaller than 100.
  EXPECT_EQ(memos.size(), 100u);
  for (int i = 0; i < 50; ++i) {
    EXPECT_TRUE(memos.count("első folyamat " + std::to_string(i) +
                            std::string(static_cast<std::size_t>(i * 3), 'a')));
    EXPECT_TRUE(memos.count("második folyamat " + std::to_string(i) +
                            std::string(static_cast<std::size_t>(i * 5), 'b')));
  }
  EXPECT_EQ(ones, 51);  // with record 1 of the set-up
  // Record 2 of the set-up adds the one beyond 50 here.
  EXPECT_EQ(twos, 51);
  other.go_on();
}

// A reader that walks on meets the other user's appends past the end it knew (the count is
// read again only there) and its changes (every record read fresh); a listing open, which
// reads records in blocks, meets the appends too.
TEST_F(sharing, a_walking_reader_meets_appends_past_its_end_and_fresh_changes) {
  const fs::path p = path();
  // Both passes use the same table, so it has 3 records at the start of the first and 5 at the
  // start of the second; the checks therefore count from before.
  for (const bool listing : {false, true}) {
    SCOPED_TRACE(listing ? "listing" : "shared");
    other_process other([&](const other_process::stepper& step) {
      auto t = table::open(p, {share_mode::shared, false}, quick());
      check(t.is_ok(), step);
      step('o');
      for (int i = 0; i < 2; ++i)
        check(t.value()->append_blank().is_ok() && t.value()->replace("szam", 200 + i).is_ok(), step);
      check(t.value()->go(1).is_ok() && t.value()->replace("vnev", listing ? "lista" : "friss").is_ok(),
            step);
      step('a');
    });
    ASSERT_EQ(other.wait(), 'o');
    // In the listing pass the table is also opened read-only, which is enough because this side
    // never writes.
    auto t = table::open(p, {share_mode::shared, listing, listing}, quick());
    ASSERT_TRUE(t) << t.get_status().to_string();
    auto& tb = *t.value();
    const std::uint32_t before = tb.reccount();
    // The reader stands on the last record it knows of before the helper appends, so the next skip
    // has to look for a new end.
    XB_OK(tb.go(before));
    other.go_on();
    ASSERT_EQ(other.wait(), 'a');
    XB_OK(tb.skip());
    ASSERT_FALSE(tb.eof());
    EXPECT_EQ(tb.recno(), before + 1);
    EXPECT_EQ(tb.num("szam"), 200);
    XB_OK(tb.skip());
    EXPECT_EQ(tb.num("szam"), 201);
    XB_OK(tb.skip());
    // After both new records the end is real, so eof must be set now.
    EXPECT_TRUE(tb.eof());
    // The change of record 1 is checked in the plain shared pass only; a listing may hold that
    // record in a block read earlier.
    if (!listing) {
      XB_OK(tb.go(1));
      EXPECT_EQ(rtrim(tb.str("vnev")), "friss");
    }
    other.go_on();
  }
}

TEST_F(sharing, autoincrement_values_stay_unique_between_processes) {
  field_def id = I("ID");
  id.autoincrement = true;
  const fs::path p = dir / "szamlalo.dbf";
  XB_OK(table::create(p, {id, N("KI", 1)}));
  other_process other([&](const other_process::stepper& step) {
    auto t = table::open(p, {share_mode::shared, false}, quick());
    check(t.is_ok(), step);
    step('o');
    for (int i = 0; i < 100; ++i)
      check(t.value()->append_blank().is_ok() && t.value()->replace("ki", 1).is_ok(), step);
    step('d');
  });
  // The helper waits with the table open, so that both loops start at nearly the same time.
  ASSERT_EQ(other.wait(), 'o');
  auto t = table::open(p, {share_mode::shared, false}, quick());
  ASSERT_TRUE(t) << t.get_status().to_string();
  other.go_on();
  for (int i = 0; i < 100; ++i) {
    XB_OK(t.value()->append_blank());
    XB_OK(t.value()->replace("ki", 2));
  }
  ASSERT_EQ(other.wait(), 'd');
  // Two records with the same number would collapse into one entry. With 200 entries, a lowest of
  // 1 and a highest of 200, there is neither a duplicate nor a gap.
  std::set<std::int64_t> ids;
  for (must(t.value()->go_top()); !t.value()->eof(); must(t.value()->skip()))
    ids.insert(std::get<std::int64_t>(t.value()->get("id")));
  EXPECT_EQ(ids.size(), 200u);
  EXPECT_EQ(*ids.begin(), 1);
  EXPECT_EQ(*ids.rbegin(), 200);
  other.go_on();
}

}  // namespace
}  // namespace xbase::test
