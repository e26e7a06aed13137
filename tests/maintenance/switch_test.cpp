// The notice's switch and the settings table shared with other users, and two users whose
// starts fetch the version table at the same moment.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QProcess>
#include <cstdlib>

#include "maintenance/update_check.h"
#include "support.h"
#include "support/files.h"
#include "support/message_recorder.h"
#include "support/other_process.h"
#include "support/temp_folder.h"
#include "xbase/session.h"
#include "xbase/table.h"

namespace maintenance_test {
namespace {

using recording_messenger = support::message_recorder;
using support::other_process;

// A false return means only that nothing was switched: it comes back here when the field is
// already off, and in the next tests when the lock or the open is refused. So the return value is
// checked together with the stored field and the messages.
TEST(update_switch, turns_the_check_off_and_dbfread_reads_false) {
  support::temp_folder program;
  write_settings(program.path(), true, true);
  xbase::session s(program.path());
  recording_messenger m;
  EXPECT_TRUE(maintenance::switch_off_figyel(s, program.path(), m));
  EXPECT_FALSE(s.used("beall"));  // closed again
  EXPECT_EQ(dbfread_field(program.path() / "beall.dbf", "figyel"), "False");
  // Already off: nothing changes, the button stays.
  EXPECT_FALSE(maintenance::switch_off_figyel(s, program.path(), m));
  EXPECT_EQ(dbfread_field(program.path() / "beall.dbf", "figyel"), "False");
  // Covers both calls above: neither the change nor the repeat without effect shows a message.
  EXPECT_TRUE(m.shown.empty());
}

TEST(update_switch, works_while_another_user_has_the_settings_open_and_waits_for_a_record_lock) {
  support::temp_folder program;
  write_settings(program.path(), true, true);
  const fs::path beall = program.path() / "beall.dbf";
  // Test and child take turns: wait() returns the letter the child passes to step(), and the child
  // stays at that step until go_on(). Each table state therefore holds while the test makes its
  // call.
  other_process other([&](const other_process::stepper& step) {
    xbase::open_options o;
    o.mode = xbase::share_mode::shared;
    auto t = xbase::table::open(beall, o);
    if (!t) step('x');
    step('o');  // open shared
    (void)(*t)->go_top();
    if (!(*t)->lock_record()) step('x');
    step('l');  // holding the record
    (void)(*t)->unlock_record();
    step('u');
  });
  ASSERT_EQ(other.wait(), 'o');
  xbase::session s(program.path());
  // The child keeps its lock until the next go_on(), which comes after the refused call, so this
  // retry time has to run out.
  s.settings().lock_retry_ms = 600;
  recording_messenger m;
  // Another user's open settings no longer keep this user's switch from working.
  other.go_on();
  ASSERT_EQ(other.wait(), 'l');
  // Held record: the lock is refused after the retry time, silently, and nothing changes.
  EXPECT_FALSE(maintenance::switch_off_figyel(s, program.path(), m));
  EXPECT_TRUE(m.shown.empty());
  other.go_on();
  // Waiting for 'u' makes sure the record is free before the second try. The child still has the
  // table open shared, so success there shows that a shared open alone does not block the switch.
  ASSERT_EQ(other.wait(), 'u');
  EXPECT_TRUE(maintenance::switch_off_figyel(s, program.path(), m));
  EXPECT_EQ(dbfread_field(beall, "figyel"), "False");
  other.go_on();
}

TEST(update_switch, an_exclusive_hold_shows_the_open_error_and_changes_nothing) {
  support::temp_folder program;
  write_settings(program.path(), true, true);
  const fs::path beall = program.path() / "beall.dbf";
  other_process other([&](const other_process::stepper& step) {
    xbase::open_options o;
    o.mode = xbase::share_mode::exclusive;
    auto t = xbase::table::open(beall, o);
    // The table belongs to this lambda, so the exclusive hold lasts while step() waits and ends
    // after go_on().
    step(t ? 'e' : 'x');
  });
  ASSERT_EQ(other.wait(), 'e');
  xbase::session s(program.path());
  s.settings().lock_retry_ms = 600;
  recording_messenger m;
  EXPECT_FALSE(maintenance::switch_off_figyel(s, program.path(), m));
  EXPECT_EQ(m.shown, std::vector<std::string>{std::string("uzen12: ") + ui::open_error_text + " | "});
  other.go_on();
}

TEST(concurrent_fetch, two_users_fetch_at_once_and_a_reader_never_sees_a_torn_file) {
  maker_server server;
  ASSERT_TRUE(server.running());
  // A version table with many rows, so that writing it takes a while.
  const fs::path big = server.folder() / "big.dbf";
  write_version_table(big, "215", "2015.06");
  {
    xbase::open_options o;
    o.mode = xbase::share_mode::exclusive;
    auto t = xbase::table::open(big, o);
    ASSERT_TRUE(t);
    for (int i = 0; i < 1500; ++i) {
      ASSERT_TRUE((*t)->append_blank());
      ASSERT_TRUE((*t)->replace("vpenzkez2", "sor " + std::to_string(i)));
    }
    // The table must be closed before the server hands it out, because the test later compares the
    // fetched file with it byte for byte.
    ASSERT_TRUE((*t)->close());
  }
  server.set_mode("file big.dbf");
  support::temp_folder program;
  // A readable older table is in place before either user starts, so a failed read in the loop
  // cannot mean that the file was not there yet.
  write_version_table(program.path() / "verzio.dbf", "213", "2015.04");

  const QString fetcher = QStringLiteral(DALVESTO_BINARY_DIR "/bin/maintenance_fetcher");
  std::vector<std::unique_ptr<QProcess>> users;
  for (int i = 0; i < 2; ++i) {
    auto p = std::make_unique<QProcess>();
    // Puts the error output into readAll() too, so a failing exit code below is reported with all
    // that the fetcher printed.
    p->setProcessChannelMode(QProcess::MergedChannels);
    p->start(fetcher, {QString::fromStdString(program.path().string()),
                       QString::fromStdString(server.address()), QStringLiteral("25")});
    ASSERT_TRUE(p->waitForStarted(5000));
    users.push_back(std::move(p));
  }
  int reads = 0, torn = 0;
  auto running = [&] {
    for (auto& p : users)
      if (p->state() != QProcess::NotRunning) return true;
    return false;
  };
  while (running()) {
    const auto row = maintenance::read_version_table(program.path() / "verzio.dbf");
    ++reads;
    if (!row) ++torn;
    // No Qt event loop runs here, so this call is what lets state() notice an ended process; it
    // also spaces the reads by up to 1 ms per running user.
    for (auto& p : users) p->waitForFinished(1);
  }
  for (auto& p : users) {
    EXPECT_EQ(p->exitCode(), 0) << p->readAll().toStdString();
  }
  // Without enough reads during the fetches, a torn count of zero would prove nothing.
  EXPECT_GT(reads, 10);
  EXPECT_EQ(torn, 0);
  EXPECT_EQ(support::read_file(program.path() / "verzio.dbf"), support::read_file(big));
  std::vector<std::string> left;
  for (const auto& e : fs::directory_iterator(program.path())) left.push_back(e.path().filename().string());
  // The folder must hold this one name, so a working file left by either user fails the test.
  EXPECT_EQ(left, std::vector<std::string>{"verzio.dbf"});
}

}  // namespace
}  // namespace maintenance_test
