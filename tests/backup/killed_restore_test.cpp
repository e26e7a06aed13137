// A restore killed while it moves its files into place, and the settling of it at the next
// start: kill loops at random moments (of the restore and of the settling itself), a restore
// that still runs while another program starts, two programs settling at once, the work
// folder of an older version, and the progress of the move.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <random>

#include "backup_fixture.h"
#include "maintenance/backup.h"
#include "maintenance/restore.h"
#include "maintenance/restore_moves.h"
#include "store/entry.h"
#include "support/files.h"
#include "support/forwarding_env.h"
#include "support/other_process.h"
#include "support/sample_entry.h"
#include "support/temp_folder.h"
#include "xbase/session.h"
#include "xbase/table.h"

namespace fs = std::filesystem;
using strings = std::vector<std::string>;

namespace {

std::tm may_31() {
  std::tm t{};
  t.tm_year = 115;
  t.tm_mon = 4;
  t.tm_mday = 31;
  t.tm_hour = 10;
  return t;
}

// The program folder's data as a user sees them: every file with its contents, without the
// index-done marks (a restore removes them) and the hidden work files.
strings data_of(const fs::path& program) {
  strings out;
  for (auto it = fs::recursive_directory_iterator(program); it != fs::recursive_directory_iterator(); ++it) {
    const std::string name = it->path().filename().string();
    if (name[0] == '.') {
      if (it->is_directory()) it.disable_recursion_pending();
      continue;
    }
    const std::string rel = fs::relative(it->path(), program).generic_string();
    if (rel.rfind("MINTA15", 0) == 0 || name == "kesz.cdx") continue;
    if (it->is_directory()) {
      out.push_back(rel + "/");
      continue;
    }
    out.push_back(rel + " = " + std::to_string(std::hash<std::string>{}(support::read_file(it->path()))));
  }
  std::sort(out.begin(), out.end());
  return out;
}

strings work_folders(const fs::path& program) {
  strings out;
  for (const auto& e : fs::directory_iterator(program))
    if (maintenance::is_restore_work_folder(e.path().filename().string()))
      out.push_back(e.path().filename().string());
  return out;
}

// The real file system, each rename slowed down, the first one told through `signal_fd`, and
// optionally a stop at the `stop_at`-th rename (the body of another process waits there).
class slow_renames : public support::forwarding_env {
 public:
  slow_renames(int signal_fd, useconds_t delay_us) : fd_(signal_fd), delay_(delay_us) {}
  std::function<void()> at_stop;
  int stop_at = 0;
  xbase::status rename(const xbase::fs::path& from, const xbase::fs::path& to) override {
    ++count_;
    if (count_ == 1 && fd_ >= 0) {
      const char c = 'r';
      if (::write(fd_, &c, 1) != 1) ::_exit(4);
    }
    if (count_ == stop_at && at_stop) at_stop();
    ::usleep(delay_);
    return real().rename(from, to);
  }

 private:
  int fd_;
  useconds_t delay_;
  int count_ = 0;
};

// Runs `body` in a child process and kills it `after_us` after its first rename (at once when
// it ends before); the child's exit code, or -1 when it was killed.
int killed_after_first_rename(const std::function<int(int)>& body, useconds_t after_us) {
  int fds[2];
  if (::pipe(fds) != 0) return -2;
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(fds[0]);
    ::_exit(body(fds[1]));
  }
  ::close(fds[1]);
  char c;
  if (::read(fds[0], &c, 1) == 1) {
    ::usleep(after_us);
    ::kill(pid, SIGKILL);
  }
  ::close(fds[0]);
  int st = 0;
  ::waitpid(pid, &st, 0);
  return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
}

class killed_restore : public ::testing::Test {
 protected:
  support::temp_folder tmp{"dalvesto-killed-restore"};
  std::string saved_path = std::getenv("PATH") ? std::getenv("PATH") : "";

  void SetUp() override {
    if (!backup_testing::have_7za()) GTEST_SKIP() << "7za missing (scripts/setup installs p7zip-full)";
  }

  // A program folder with a backup of `mode` of its data, the data changed afterwards.
  // What a restore of `mode` replaces: the client-year, or all data.
  struct round {
    fs::path program, archive;
    char mode = 'A';
    strings before, archived;
    fs::path scope() const { return mode == 'A' ? program / "00115" : program; }
  };
  round prepare(const std::string& name, char mode) {
    round r;
    r.mode = mode;
    r.program = tmp / name / "prog";
    backup_testing::make_program(r.program);
    const fs::path backups = tmp / name / "mentes";
    fs::create_directories(backups);
    r.archived = data_of(r.scope());
    {
      xbase::session s(r.program);
      backup_testing::recording_view v;
      maintenance::backup_request b;
      b.mode = mode;
      b.program = r.program;
      b.client_year = r.program / "00115";
      b.code = "001";
      b.year = 2015;
      b.folder_text = backups.string();
      b.archiver = 1;
      b.home = tmp.path();
      b.now = may_31();
      const auto res = maintenance::run_backup(s, b, v);
      EXPECT_EQ(res.outcome, maintenance::backup_outcome::written);
      r.archive = res.archive;
    }
    {
      auto t = xbase::table::open(r.program / "00115" / "KERD.DBF", {xbase::share_mode::exclusive});
      EXPECT_TRUE(t.is_ok());
      EXPECT_TRUE((*t)->go_top());
      EXPECT_TRUE((*t)->replace("telhely", 3));
      EXPECT_TRUE((*t)->close());
    }
    {
      auto t = xbase::table::open(r.program / "00115" / "szszab.dbf", {xbase::share_mode::exclusive});
      EXPECT_TRUE(t.is_ok());
      EXPECT_TRUE((*t)->append_blank());
      EXPECT_TRUE((*t)->close());
    }
    if (mode != 'A') {
      auto b = xbase::table::open(r.program / "beall.dbf", {xbase::share_mode::exclusive});
      EXPECT_TRUE(b.is_ok());
      EXPECT_TRUE((*b)->go_top());
      EXPECT_TRUE((*b)->replace("mentm", "changed"));
      EXPECT_TRUE((*b)->close());
    }
    r.before = data_of(r.scope());
    EXPECT_NE(r.before, r.archived);
    return r;
  }

  static int restore_in_child(const round& r, int signal_fd, useconds_t delay, int stop_at = 0,
                              std::function<void()> at_stop = {}) {
    slow_renames env(signal_fd, delay);
    env.stop_at = stop_at;
    env.at_stop = std::move(at_stop);
    xbase::session s(r.program, env);
    s.settings().lock_retry_ms = 300;
    backup_testing::recording_view v;
    v.answers = {true, true};
    maintenance::restore_request q;
    q.program = r.program;
    q.client_year = r.program / "00115";
    q.code = "001";
    q.year = 2015;
    q.file_text = r.archive.string();
    q.archiver = 1;
    q.home = r.program.parent_path();
    return maintenance::run_restore(s, q, v) == maintenance::restore_outcome::restored ? 0 : 1;
  }

  // What the next start and entry must find: the data wholly old or wholly new, no work
  // folder, an entry that works and tables that all verify.
  void expect_whole(const round& r, const std::string& what) {
    const auto data = data_of(r.scope());
    auto differ = [&](const strings& want) {
      std::string d;
      for (const auto& l : data)
        if (std::find(want.begin(), want.end(), l) == want.end()) d += " +" + l;
      for (const auto& l : want)
        if (std::find(data.begin(), data.end(), l) == data.end()) d += " -" + l;
      return d;
    };
    EXPECT_TRUE(data == r.before || data == r.archived)
        << what << ": a mix of old and new files; against the old:" << differ(r.before)
        << "; against the new:" << differ(r.archived);
    EXPECT_EQ(work_folders(r.program), strings{}) << what;
    EXPECT_FALSE(fs::exists(r.program / ".visszatoltes.zar")) << what;
    {
      xbase::session s(r.program);
      s.settings().lock_retry_ms = 300;
      EXPECT_EQ(int(support::enter_001_in_2015(s, r.program).outcome), int(store::entry_outcome::entered))
          << what;
      (void)s.close_all(false);
    }
    for (const fs::path& folder : {r.program, r.program / "00115"})
      for (const auto& e : fs::directory_iterator(folder)) {
        std::string ext = e.path().extension().string();
        std::transform(ext.begin(), ext.end(), ext.begin(), ::tolower);
        if (ext != ".dbf") continue;
        const auto v = support::run_process(
            {std::string(DALVESTO_BINARY_DIR) + "/bin/xbase-tool", "verify", e.path().string()});
        EXPECT_EQ(v.exit_code, 0) << what << ": " << e.path().filename() << ": " << v.out;
      }
  }
};

// The restore killed at random moments of its move, one client-year or all data; every other
// round the settling at the next start is killed in turn before a last one runs whole.
TEST_F(killed_restore, the_next_start_finds_every_client_year_wholly_old_or_wholly_new) {
  std::mt19937 rng(20270103);
  int mixed_before_settling = 0;
  for (int i = 0; i < 10; ++i) {
    const char mode = i % 3 == 2 ? 'T' : 'A';
    const std::string what = "round " + std::to_string(i) + " mode " + mode;
    const round r = prepare("r" + std::to_string(i), mode);
    const useconds_t kill_after = static_cast<useconds_t>(rng() % 250000);
    (void)killed_after_first_rename([&](int fd) { return restore_in_child(r, fd, 2000); }, kill_after);
    const auto left = data_of(r.scope());
    if (left != r.before && left != r.archived) ++mixed_before_settling;
    if (i % 2 == 1) {
      const useconds_t settle_kill = static_cast<useconds_t>(rng() % 60000);
      (void)killed_after_first_rename(
          [&](int fd) {
            slow_renames env(fd, 2000);
            (void)maintenance::recover_interrupted_restores(env, r.program);
            return 0;
          },
          settle_kill);
    }
    backup_testing::recording_view v;
    EXPECT_TRUE(maintenance::settle_interrupted_restores(xbase::env::posix(), r.program, v)) << what;
    expect_whole(r, what);
  }
  // How often the kill left a mix (which the settling mended): for the log, not a condition.
  std::printf("rounds that left a mix before the settling: %d of 10\n", mixed_before_settling);
}

// Another program that starts while a restore is moving its files leaves that restore alone;
// the restore ends as it would have.
TEST_F(killed_restore, a_running_restore_is_left_to_finish_by_another_start) {
  const round r = prepare("live", 'A');
  support::other_process restorer([&](const support::other_process::stepper& step) {
    ::_exit(restore_in_child(r, -1, 0, 20, [&] { step('m'); }));
  });
  ASSERT_EQ(restorer.wait(), 'm');
  const auto halfway = data_of(r.scope());
  backup_testing::recording_view v;
  const auto found = maintenance::recover_interrupted_restores(xbase::env::posix(), r.program, 500);
  EXPECT_EQ(found.waiting, 1);
  EXPECT_EQ(found.put_back, 0);
  EXPECT_EQ(data_of(r.scope()), halfway);
  ASSERT_TRUE(restorer.go_on());
  EXPECT_EQ(restorer.finish(), 0);
  EXPECT_EQ(data_of(r.scope()), r.archived);
  EXPECT_EQ(work_folders(r.program), strings{});
}

// Two programs starting at once after a killed restore: one puts the old files back, the
// other finds nothing left to do.
TEST_F(killed_restore, two_starts_at_once_put_the_old_files_back_once) {
  const round r = prepare("two", 'A');
  {
    support::other_process restorer([&](const support::other_process::stepper& step) {
      ::_exit(restore_in_child(r, -1, 0, 30, [&] { step('m'); }));
    });
    ASSERT_EQ(restorer.wait(), 'm');
    // Killed halfway: the other process ends at its checkpoint without going on.
  }
  ASSERT_NE(data_of(r.scope()), r.before);
  ASSERT_EQ(work_folders(r.program).size(), 1u);
  std::vector<pid_t> starts;
  int go[2];
  ASSERT_EQ(::pipe(go), 0);
  for (int k = 0; k < 2; ++k) {
    const pid_t pid = ::fork();
    if (pid == 0) {
      ::close(go[1]);
      char c;
      (void)::read(go[0], &c, 1);
      const auto found = maintenance::recover_interrupted_restores(xbase::env::posix(), r.program);
      ::_exit(found.put_back * 10 + found.waiting + found.held);
    }
    starts.push_back(pid);
  }
  ::close(go[0]);
  ::close(go[1]);  // both go at once
  int put_back = 0;
  for (pid_t pid : starts) {
    int st = 0;
    ::waitpid(pid, &st, 0);
    ASSERT_TRUE(WIFEXITED(st));
    EXPECT_EQ(WEXITSTATUS(st) % 10, 0) << "a start left the work folder";
    put_back += WEXITSTATUS(st) / 10;
  }
  EXPECT_EQ(put_back, 1);
  EXPECT_EQ(data_of(r.scope()), r.before);
  expect_whole(r, "two starts");
}

// A work folder that an older version left (no journal, the replaced files under regi/):
// they go back to their places, with the letter case the folder has.
TEST_F(killed_restore, an_older_versions_work_folder_gives_its_replaced_files_back) {
  const round r = prepare("old", 'A');
  const fs::path work = r.program / ".visszatoltes-4242";
  fs::create_directories(work / "regi" / "00115");
  fs::create_directories(work / "uj" / "00115");
  const std::string kerd = support::read_file(r.program / "00115" / "KERD.DBF");
  const std::string memo = support::read_file(r.program / "00115" / "szszab.fpt");
  fs::rename(r.program / "00115" / "KERD.DBF", work / "regi" / "00115" / "kerd.dbf");
  fs::rename(r.program / "00115" / "szszab.fpt", work / "regi" / "00115" / "szszab.fpt");
  support::write_file(r.program / "00115" / "KERD.DBF", "half restored");
  backup_testing::recording_view v;
  EXPECT_TRUE(maintenance::settle_interrupted_restores(xbase::env::posix(), r.program, v));
  EXPECT_EQ(v.shown, (strings{"uzen12: A legutóbbi visszatöltés megszakadt, a korábbi adatok visszakerültek "
                              "a helyükre. | A visszatöltés megismételhető."}));
  EXPECT_EQ(support::read_file(r.program / "00115" / "KERD.DBF"), kerd);
  EXPECT_EQ(support::read_file(r.program / "00115" / "szszab.fpt"), memo);
  EXPECT_EQ(work_folders(r.program), strings{});
}

// The move of many files tells its progress file by file, up to the last.
TEST_F(killed_restore, the_move_reports_its_progress_to_the_last_file) {
  const fs::path program = tmp / "many" / "prog";
  backup_testing::make_program(program);
  const fs::path src = tmp / "many" / "src";
  strings args = {"/usr/bin/bsdtar",
                  "--format",
                  "7zip",
                  "-cf",
                  (tmp / "many" / "VUVOD_00115_150531_100000.7z").string(),
                  "-C",
                  src.string()};
  fs::create_directories(src / "00115");
  for (int i = 0; i < 300; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "00115/t%04d.dbf", i);
    ASSERT_TRUE(xbase::table::create(src / name, {xbase::C("nev", 10)}, {}));
    args.push_back(name);
  }
  ASSERT_EQ(support::run_process(args).exit_code, 0);
  struct counting_view : backup_testing::recording_view {
    std::vector<std::pair<std::size_t, std::size_t>> steps;
    void files_moving(std::size_t done, std::size_t total) override { steps.emplace_back(done, total); }
  } v;
  v.answers = {true};
  xbase::session s(program);
  maintenance::restore_request q;
  q.program = program;
  q.client_year = program / "00115";
  q.code = "001";
  q.year = 2015;
  q.file_text = (tmp / "many" / "VUVOD_00115_150531_100000.7z").string();
  q.archiver = 1;
  q.home = tmp.path();
  ASSERT_EQ(maintenance::run_restore(s, q, v), maintenance::restore_outcome::restored)
      << (v.shown.empty() ? "" : v.shown.back());
  ASSERT_GE(v.steps.size(), 301u);
  const std::size_t total = v.steps.back().second;
  EXPECT_GE(total, 300u);
  EXPECT_EQ(v.steps.front(), std::make_pair(std::size_t{0}, total));
  EXPECT_EQ(v.steps.back(), std::make_pair(total, total));
  for (std::size_t k = 1; k < v.steps.size(); ++k) EXPECT_EQ(v.steps[k].first, v.steps[k - 1].first + 1);
  EXPECT_EQ(support::read_file(program / "00115" / "t0299.dbf"),
            support::read_file(src / "00115" / "t0299.dbf"));
}

}  // namespace
