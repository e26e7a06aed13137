// The backup over temporary program folders, with the real 7za and with stand-in scripts.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <random>
#include <regex>

#include "backup_fixture.h"
#include "maintenance/backup.h"
#include "maintenance/backup_leftovers.h"
#include "program_test.h"
#include "support/files.h"
#include "support/other_process.h"
#include "support/temp_folder.h"
#include "xbase/database.h"
#include "xbase/session.h"
#include "xbase/table.h"

namespace fs = std::filesystem;
using strings = std::vector<std::string>;
using maintenance::backup_outcome;

namespace {

// Tests the backup from its small helpers up to whole runs. The fixture's tests work on a program
// folder in a temporary place, build a request with a fixed time and pass it to run_backup with a
// view that records the messages and gives prepared answers. They then compare the outcome, the
// messages, the files in the target folder and, in some tests, what is still open. Scripts placed
// first on PATH play failing or slow archivers, and separate processes play other users and killed
// backups. The fixed time makes names predictable: 2015-05-31 10:15:00 becomes 150531_101500.
std::tm at(int y, int mo, int d, int h, int mi, int s) {
  std::tm t{};
  t.tm_year = y - 1900;
  t.tm_mon = mo - 1;
  t.tm_mday = d;
  t.tm_hour = h;
  t.tm_min = mi;
  t.tm_sec = s;
  return t;
}

// Mode 'A' joins the three-digit code and the last two digits of the year, so "042" and 2015 give
// 04215. 'T' gives OSSZM instead, and so does the unknown mode 'x'. The extension follows the
// archiver, with "rar" for both WinRAR kinds.
TEST(backup_names, fixed_positions) {
  using platform::archiver_kind;
  struct name_case {
    char mode;
    const char* code;
    int year;
    std::tm when;
    archiver_kind kind;
    const char* expected;
  } cases[] = {
      {'A', "001", 2015, at(2015, 5, 31, 10, 15, 0), archiver_kind::seven_zip,
       "VUVOD_00115_150531_101500.7z"},
      // The client-year's year, not the year of the backup.
      {'A', "042", 2015, at(2026, 1, 2, 3, 4, 5), archiver_kind::winrar, "VUVOD_04215_260102_030405.rar"},
      {'T', "001", 2015, at(2015, 12, 31, 23, 59, 59), archiver_kind::winrar95,
       "VUVOD_OSSZM_151231_235959.rar"},
      {'x', "001", 2015, at(2000, 1, 1, 0, 0, 0), archiver_kind::seven_zip, "VUVOD_OSSZM_000101_000000.7z"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(maintenance::archive_name(c.mode, c.code, c.year, c.when, c.kind), c.expected);
  // A code or a year that names no client-year folder names no archive: nothing of it reaches a path.
  for (const auto& [code, year] : {std::pair{"../", 2015}, std::pair{"01", 2015}, std::pair{"001", 15}})
    EXPECT_EQ(maintenance::archive_name('A', code, year, at(2015, 5, 31, 10, 15, 0),
                                        platform::archiver_kind::seven_zip),
              std::nullopt)
        << code << " " << year;
}

TEST(backup_folders, windows_folders_map_into_the_home_folder) {
  const fs::path home = "/home/kati";
  // For a path with a drive letter the letter is dropped, backslashes become separators and ".."
  // components are discarded, so "D:\..\..\etc" ends as "etc" in the home folder. A path that
  // already starts with "/" keeps its place and loses just the blanks around it.
  struct folder_case {
    const char* typed;
    fs::path expected;
  } cases[] = {
      {"C:\\MENTPENZ", home / "MENTPENZ"},
      {"c:\\mentes\\2015\\", home / "mentes" / "2015"},
      {"D:\\..\\..\\etc", home / "etc"},  // never out of the home folder
      {"C:", home},
      {"/srv/mentes", "/srv/mentes"},
      {"  /srv/mentes  ", "/srv/mentes"},
  };
  for (const auto& c : cases) EXPECT_EQ(maintenance::local_folder(c.typed, home), c.expected) << c.typed;
  // The box: one trailing separator goes.
  EXPECT_EQ(maintenance::target_folder("/srv/m/", home), fs::path("/srv/m"));
  EXPECT_EQ(maintenance::target_folder("C:\\MENTPENZ\\", home), home / "MENTPENZ");
  // A text of blanks gives no folder at all, rather than the home folder as "C:" does above.
  EXPECT_FALSE(maintenance::target_folder("   ", home));
}

// 1 to 3 are kept and the other values tried fall back to 1. A 4 has a meaning in the legacy
// numbering alone, so it must not be taken over as it stands.
TEST(backup_settings, stored_archiver_numbers_outside_the_range_start_as_7zip) {
  EXPECT_EQ(maintenance::current_archiver_number(0), 1);
  EXPECT_EQ(maintenance::current_archiver_number(2), 2);
  EXPECT_EQ(maintenance::current_archiver_number(3), 3);
  EXPECT_EQ(maintenance::current_archiver_number(4), 1);  // a legacy WinRAR95
  EXPECT_EQ(maintenance::current_archiver_number(-1), 1);
}

// The base class supplies tmp, program, tables and view. The tests share no state, since each one
// gets a fixture and a program folder of its own.
class backup_fixture : public backup_testing::program_test {
 protected:
  backup_fixture() : program_test("dalvesto-backup") {}
  // Not created here: a test that wants no question about a missing folder has to create it first.
  // The name has an accent but no blank, because the backup refuses a folder with a blank in its
  // path.
  fs::path target = tmp / "mentések";

  void SetUp() override { make_program_folder(); }

  // As the menu leaves it: the database open shared, the settings open in the form.
  void open_as_the_menu_does() {
    // A failed ASSERT ends this helper, not the test that called it.
    ASSERT_TRUE(tables.open_database((program / "00115" / "penzab.dbc").string(), xbase::share_mode::shared));
    ASSERT_TRUE(tables.use((program / "beall.dbf").string(), xbase::share_mode::shared, "beall"));
  }

  // The archiver number is in the current numbering: 1 is 7-Zip, 2 WinRAR and 3 WinRAR95. The time
  // is fixed, so repeated requests of one mode lead to the same archive name.
  maintenance::backup_request request(char mode, int archiver = 1) {
    return backup_request_for(mode, target, archiver, at(2015, 5, 31, 10, 15, 0));
  }

  // The data-set files of a folder, as a listing of the folder finds them.
  strings data_set_files(const fs::path& folder, const std::string& prefix) {
    // Works out the expected members without asking the code under test. Sub-folders are not
    // entered and the result is unsorted, so callers sort it before comparing.
    strings out;
    for (const auto& e : fs::directory_iterator(folder)) {
      if (!e.is_regular_file()) continue;
      std::string n = e.path().filename().string(), l = n;
      std::transform(l.begin(), l.end(), l.begin(), ::tolower);
      const std::string ext = e.path().extension().string();
      std::string le = ext;
      std::transform(le.begin(), le.end(), le.begin(), ::tolower);
      // The comparison uses lower case, but the name is kept as the folder has it: "KERD.DBF" with
      // the prefix "00115/" gives "00115/KERD.DBF". The "penzab." test is needed for penzab.dbc,
      // whose extension is not among the three.
      if (l.rfind("penzab.", 0) == 0 || le == ".dbf" || le == ".fpt" || le == ".cdx")
        out.push_back(prefix + n);
    }
    return out;
  }

  // Hidden files and folders are listed too, so a forgotten temporary file shows up. A folder that
  // does not exist counts as empty.
  strings files_in(const fs::path& folder) {
    strings out;
    if (fs::exists(folder))
      for (const auto& e : fs::directory_iterator(folder)) out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
  }
};

TEST_F(backup_fixture, client_year_backup_holds_exactly_its_data_set) {
  if (!backup_testing::have_7za()) GTEST_SKIP() << "7za missing (scripts/setup installs p7zip-full)";
  // Two things that must stay out: a file of another type, and a table that has a proper name but
  // lies one folder deeper.
  support::write_file(program / "00115" / "jegyzet.txt", "not data");
  fs::create_directories(program / "00115" / "regi");
  support::write_file(program / "00115" / "regi" / "kerd.dbf", "a sub-folder is not part of it");
  open_as_the_menu_does();
  view.answers = {true};  // create the folder
  const auto r = maintenance::run_backup(tables, request('A'), view);
  // When the run did not succeed, the last message shown is printed as the likely reason.
  ASSERT_EQ(r.outcome, backup_outcome::written) << (view.shown.empty() ? "" : view.shown.back());
  EXPECT_EQ(view.shown, (strings{"uzen22i: A megadott mappa nem létezik! | Létrehozza azt?"}));
  EXPECT_EQ(view.started, 1);
  EXPECT_EQ(view.finished, 1);
  // The name and nothing else in the folder: no temporary file is left behind.
  const strings there = files_in(target);
  ASSERT_EQ(there.size(), 1u);
  EXPECT_TRUE(std::regex_match(there[0], std::regex(R"(VUVOD_00115_\d{6}_\d{6}\.7z)"))) << there[0];
  strings expected = data_set_files(program / "00115", "00115/");
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(backup_testing::seven_zip_members(target / there[0]), expected);
  // These three names are checked in the expected list itself. If the helper missed them, the
  // comparison above could agree on a list that is too short.
  EXPECT_NE(std::find(expected.begin(), expected.end(), "00115/KERD.DBF"), expected.end());
  EXPECT_NE(std::find(expected.begin(), expected.end(), "00115/penzab.dbc"), expected.end());
  EXPECT_NE(std::find(expected.begin(), expected.end(), "00115/cegall.dbf"), expected.end());
  // Everything closed for the archiver.
  EXPECT_EQ(tables.db(), nullptr);
  EXPECT_FALSE(tables.used("beall"));
  // The settings as typed, read by an independent reader.
  const auto py = support::run_process(
      {"/usr/bin/python3", "-c",
       "import sys,dbfread\n"
       "r=list(dbfread.DBF(sys.argv[1],encoding='cp1250',char_decode_errors='strict'))[0]\n"
       "sys.stdout.write(r['MENTM'].rstrip()+'|'+str(r['MENTPR']))",
       (program / "beall.dbf").string()},
      support::gather::standard_output);
  EXPECT_EQ(py.exit_code, 0);
  // The folder as typed without its padding, then archiver number 1, joined by "|".
  EXPECT_EQ(py.out, target.string() + "|1");
}

TEST_F(backup_fixture, all_data_leave_out_the_top_level_sample_folders_only) {
  if (!backup_testing::have_7za()) GTEST_SKIP() << "7za missing";
  // The same folder name at two depths: "minta" directly in the program folder is left out,
  // "archiv/minta" is ordinary data. Leaving out by name at any depth would lose b.dbf.
  fs::create_directories(program / "minta");
  support::write_file(program / "minta" / "a.dbf", "top-level minta");
  fs::create_directories(program / "archiv" / "minta");
  support::write_file(program / "archiv" / "minta" / "b.dbf", "nested minta is data");
  fs::create_directories(program / "reports");
  support::write_file(program / "reports" / "nyom1.txt", "no data set file");
  fs::create_directories(target);
  const auto r = maintenance::run_backup(tables, request('T'), view);
  ASSERT_EQ(r.outcome, backup_outcome::written) << (view.shown.empty() ? "" : view.shown.back());
  const strings there = files_in(target);
  ASSERT_EQ(there.size(), 1u);
  EXPECT_TRUE(std::regex_match(there[0], std::regex(R"(VUVOD_OSSZM_150531_101500\.7z)"))) << there[0];
  // The expected list has three sources: the client-year's files, the tables lying directly in the
  // program folder, and the one nested file made above.
  strings expected = data_set_files(program / "00115", "00115/");
  for (const auto& f : data_set_files(program, "")) expected.push_back(f);
  expected.push_back("archiv/minta/b.dbf");
  std::sort(expected.begin(), expected.end());
  const strings members = backup_testing::seven_zip_members(target / there[0]);
  EXPECT_EQ(members, expected);
  for (const auto& m : members) {
    // With position 0, rfind looks at the very start of the name. "archiv/minta/b.dbf" therefore
    // passes although it contains "minta/".
    EXPECT_NE(m.rfind("MINTA15/", 0), 0u) << m;
    EXPECT_NE(m.rfind("minta/", 0), 0u) << m;
  }
  EXPECT_NE(std::find(members.begin(), members.end(), "beall.dbf"), members.end());
  EXPECT_NE(std::find(members.begin(), members.end(), "ceg.cdx"), members.end());
}

TEST_F(backup_fixture, a_failed_archiver_reports_and_leaves_the_old_archive_whole) {
  const fs::path bin = tmp / "bin";
  setenv("PATH", (bin.string() + ":" + saved_path).c_str(), 1);
  fs::create_directories(target);
  // The name that the request's fixed time leads to, so the old archive lies exactly where the new
  // one would go.
  const std::string name = "VUVOD_00115_150531_101500.rar";
  support::write_file(target / name, "the old archive");
  // In the script with touch, "$6" is the archive path: the arguments for WinRAR are "a", "-y",
  // "-idq", "-scfl", "--" and then the archive. That script leaves an unfinished file behind,
  // which the backup has to clear away.
  struct failure_case {
    const char* script;
    const char* detail;
  } cases[] = {
      {"echo 'disk full' >&2; exit 2", "A tömörítő program hibát jelzett (hibakód: 2)."},
      {"touch \"$6\"; exit 1", "A tömörítő program hibát jelzett (hibakód: 1)."},
      // Says it worked but wrote nothing that can be listed.
      {"exit 0", "A mentett fájl tartalma nem egyezik a mentendő adatokkal."},
      {"kill -9 $$", "A tömörítő program futása megszakadt."},
  };
  for (const auto& c : cases) {
    backup_testing::write_script(bin, "rar", c.script);
    open_as_the_menu_does();
    view.shown.clear();
    view.answers = {true};  // the old archive may be replaced
    const auto r = maintenance::run_backup(tables, request('A', 2), view);
    EXPECT_EQ(r.outcome, backup_outcome::stopped) << c.script;
    // The order matters: first the question about the old archive, then the failure with its
    // detail. A yes to the question must not yet cost the user the old archive.
    EXPECT_EQ(view.shown, (strings{"uzen22i: Törölhető a korábbi mentés? | " + (target / name).string(),
                                   std::string("uzen12: A mentés nem sikerült! | ") + c.detail}))
        << c.script;
    // One name alone means that neither a half-written archive nor another temporary file has
    // stayed.
    EXPECT_EQ(files_in(target), strings{name}) << c.script;
    EXPECT_EQ(support::read_file(target / name), "the old archive");
  }
  // "Nem" to the question: nothing is started.
  backup_testing::write_script(bin, "rar", "touch \"$HOME/started\"; exit 0");
  view.shown.clear();
  view.answers = {false};
  // The view goes on counting from the loop above, so the number is compared with its value just
  // before the call and not with zero.
  const int started = view.started;
  EXPECT_EQ(maintenance::run_backup(tables, request('A', 2), view).outcome, backup_outcome::stopped);
  EXPECT_EQ(view.started, started);
  EXPECT_EQ(support::read_file(target / name), "the old archive");
}

TEST_F(backup_fixture, without_the_archiver_on_path_nothing_is_written) {
  const fs::path empty = tmp / "empty-bin";
  fs::create_directories(empty);
  fs::create_directories(target);
  // Here PATH is replaced altogether. With the old one appended, an installed 7za or rar would be
  // found.
  setenv("PATH", empty.string().c_str(), 1);
  struct missing_case {
    int number;
    const char* message;
  } cases[] = {{1, "uzen1: A \"7za\" program nem található!"},
               {3, "uzen1: A \"rar\" program nem található!"}};
  for (const auto& c : cases) {
    view.shown.clear();
    EXPECT_EQ(maintenance::run_backup(tables, request('A', c.number), view).outcome, backup_outcome::stopped);
    // The message about the program is the sole one, so no question is asked before a backup that
    // cannot run.
    EXPECT_EQ(view.shown, strings{c.message});
    EXPECT_TRUE(files_in(target).empty());
  }
}

TEST_F(backup_fixture, folder_checks_refuse_before_anything_is_written) {
  // Opened first, so that the end of the test can show that a refusal leaves the database and the
  // settings open.
  open_as_the_menu_does();
  // The case with a blank in the path has a yes ready although no question is expected. If the
  // folder were offered for creation before the check, it would be created and found at the end.
  struct check_case {
    std::string typed;
    std::deque<bool> answers;
    strings shown;
  } cases[] = {
      {"   ", {}, {"uzen1: Adja meg a mentés helyét!"}},
      {(tmp / "a b").string(), {true}, {"uzen1: A mentés helye ne tartalmazzon szóközt!"}},
      {(tmp / "uj").string() + "/", {false}, {"uzen22i: A megadott mappa nem létezik! | Létrehozza azt?"}},
  };
  for (auto& c : cases) {
    view.shown.clear();
    view.answers = c.answers;
    auto r = request('A');
    r.folder_text = c.typed;
    // refused_input is a different outcome from stopped: the typed text was not accepted, and the
    // work had not begun.
    EXPECT_EQ(maintenance::run_backup(tables, r, view).outcome, backup_outcome::refused_input) << c.typed;
    EXPECT_EQ(view.shown, c.shown) << c.typed;
  }
  EXPECT_FALSE(fs::exists(tmp / "a b"));
  EXPECT_FALSE(fs::exists(tmp / "uj"));
  // Nothing closed and nothing stored.
  EXPECT_NE(tables.db(), nullptr);
  ASSERT_TRUE(tables.used("beall"));
  ASSERT_TRUE(tables.area("beall").go_top());
  // The folder is still blank in the settings, so a text that was refused has not been stored.
  EXPECT_EQ(xbase::rtrim(tables.area("beall").str("mentm")), "");
}

TEST_F(backup_fixture, a_second_process_inside_makes_the_backup_refuse) {
  if (!backup_testing::have_7za()) GTEST_SKIP() << "7za missing";
  fs::create_directories(target);
  for (char mode : {'A', 'T'}) {
    // A real second process is used, so that its locks belong to somebody else and not to the
    // process that makes the backup.
    support::other_process other([&](const support::other_process::stepper& step) {
      // Another user inside the client-year: the database and a table open shared.
      auto db = xbase::database::open(program / "00115" / "penzab.dbc", true);
      auto t = xbase::table::open(program / "00115" / "KERD.DBF", {xbase::share_mode::shared});
      // Called while db and t are still in scope. The tables stay open until the test lets the
      // step go on, and 'n' reports that they could not be opened.
      step(db.is_ok() && t.is_ok() ? 'y' : 'n');
    });
    // Waiting here makes sure that the other side holds its files before the backup starts.
    // Otherwise the result would depend on which process is faster.
    ASSERT_EQ(other.wait(), 'y');
    view.shown.clear();
    const auto r = maintenance::run_backup(tables, request(mode), view);
    EXPECT_EQ(r.outcome, backup_outcome::stopped);
    ASSERT_EQ(view.shown.size(), 1u);
    // The advice follows the mode: for 'A' the others have to leave the client-year, for 'T' the
    // whole program.
    EXPECT_EQ(view.shown[0],
              std::string("uzen12: Az adatokat más felhasználó is használja, a mentés nem történt meg! | ") +
                  (mode == 'A' ? "Minden más felhasználó lépjen ki a cégből!"
                               : "Minden más felhasználó lépjen ki a programból!"));
    EXPECT_EQ(view.started, 0);
    EXPECT_TRUE(files_in(target).empty());
    // The other process has to end before the next turn and before the backup after the loop,
    // since its open files would make those refuse as well.
    ASSERT_TRUE(other.go_on());
    EXPECT_EQ(other.finish(), 0);
  }
  // Once the other user has gone the backup works.
  view.shown.clear();
  EXPECT_EQ(maintenance::run_backup(tables, request('A'), view).outcome, backup_outcome::written);
}

TEST_F(backup_fixture, the_data_stay_held_until_the_archiver_has_finished) {
  if (!backup_testing::have_7za()) GTEST_SKIP() << "7za missing";
  const fs::path bin = tmp / "bin";
  // The delay leaves time for the view to be asked while the archiver is busy. The real program is
  // named by its own path, because a plain "7za" would find this script again.
  backup_testing::write_script(bin, "7za",
                               "sleep 0.6; exec " + backup_testing::seven_zip_program() + " \"$@\"");
  setenv("PATH", (bin.string() + ":" + saved_path).c_str(), 1);
  fs::create_directories(target);
  int tries = 0, refused = 0;
  // Runs each time the backup asks the view whether to go on. It tries to open a table the way
  // another user would, and returns true so that the backup continues.
  view.on_tick = [&] {
    ++tries;
    auto t = xbase::table::open(program / "00115" / "KERD.DBF", {xbase::share_mode::shared});
    // Just a busy error is counted. A failure of another kind would leave refused behind tries and
    // fail the test.
    if (!t.is_ok() && t.get_status().kind() == xbase::error_kind::busy) ++refused;
    return true;
  };
  EXPECT_EQ(maintenance::run_backup(tables, request('A'), view).outcome, backup_outcome::written);
  // Without this the next check could pass with 0 equal to 0, when the table was never tried
  // during the run.
  EXPECT_GT(tries, 0);
  EXPECT_EQ(refused, tries);
  // Released afterwards.
  EXPECT_TRUE(xbase::table::open(program / "00115" / "KERD.DBF", {xbase::share_mode::shared}).is_ok());
}

// What a take-over, a restore, a data-set creation or the table engine leaves while it works
// (or when it was killed) is no data: it never goes into a backup of either kind.
TEST_F(backup_fixture, work_files_never_go_into_a_backup) {
  // All of these have the extension of a data file, so the extension alone would let them in. They
  // differ by a "~" part before the extension, or by a file or folder name that starts with a dot.
  const strings work_files = {"00115/kerd.~bak.dbf",
                              "00115/KERD.~tmp.cdx",
                              "00115/pszab.~old.fpt",
                              "00115/szszab.~tmp.fpt",
                              "00115/.rejtett.dbf",
                              ".visszatoltes-77-0badcafe/regi/00115/kerd.dbf",
                              ".visszatoltes-77-0badcafe/uj/ceg.dbf",
                              ".00116.uj-77-0/kerd.dbf"};
  for (const auto& f : work_files) {
    fs::create_directories((program / f).parent_path());
    support::write_file(program / f, "work file");
  }
  for (char mode : {'A', 'T'})
    for (bool legacy : {false, true}) {
      // Asks for the member list directly and needs no archiver, so both modes can be tried with
      // and without legacy.
      const strings members = maintenance::backup_members(mode, program, program / "00115", legacy);
      EXPECT_FALSE(members.empty());
      for (const auto& f : work_files)
        EXPECT_EQ(std::find(members.begin(), members.end(), f), members.end()) << mode << " " << f;
      // Together with the check for an empty list, this keeps the test from passing because
      // nothing was selected at all.
      EXPECT_NE(std::find(members.begin(), members.end(), "00115/KERD.DBF"), members.end()) << mode;
    }
}

// Backups killed at random moments while the archiver writes: the next backup into the
// folder leaves nothing of them there, only the archives.
TEST_F(backup_fixture, the_next_backup_removes_what_killed_ones_left) {
  if (!backup_testing::have_7za()) GTEST_SKIP() << "7za missing";
  const fs::path bin = tmp / "bin";
  // The real archiver, then a pause with its temporary archive written, as a slow disk has it.
  backup_testing::write_script(bin, "7za",
                               backup_testing::seven_zip_program() + " \"$@\" || exit $?; sleep 0.2");
  fs::create_directories(target);
  // The fixed seed gives the same waits in every run, from 0.05 to just under 0.3 seconds. Where
  // in the backup the kill lands still depends on the speed of the machine.
  std::mt19937 rng(31);
  for (int round = 0; round < 8; ++round) {
    setenv("PATH", (bin.string() + ":" + saved_path).c_str(), 1);
    const pid_t pid = ::fork();
    // The child ends with _exit and must not go on from here: it would otherwise run the rest of
    // the test and the fixture's clean-up a second time.
    if (pid == 0) {
      // A session of its own, so the child does not work with the tables object copied from the
      // parent.
      xbase::session s(program);
      backup_testing::recording_view v;
      v.answers = {true, true};
      auto r = request(round % 2 == 0 ? 'A' : 'T');
      // The round number becomes the seconds, so every round has its own archive name: round 3
      // gives VUVOD_OSSZM_150601_000003.7z.
      r.now = at(2015, 6, 1, 0, 0, round);
      ::_exit(maintenance::run_backup(s, r, v).outcome == backup_outcome::written ? 0 : 1);
    }
    ::usleep(50000 + rng() % 250000);
    ::kill(pid, SIGKILL);
    // The status is collected but not judged, because a child that finished before the kill is as
    // welcome as one that was stopped. Waiting makes sure it is gone before the next round.
    int st = 0;
    ::waitpid(pid, &st, 0);
  }
  // The last backup runs without the slowed script.
  setenv("PATH", saved_path.c_str(), 1);
  view.answers = {true};
  ASSERT_EQ(maintenance::run_backup(tables, request('A'), view).outcome, backup_outcome::written)
      << (view.shown.empty() ? "" : view.shown.back());
  // Archives from rounds that finished in time may stay, hence both kinds of name are allowed. A
  // leftover begins with a dot and does not match.
  for (const auto& f : files_in(target))
    EXPECT_TRUE(std::regex_match(f, std::regex(R"(VUVOD_(00115|OSSZM)_\d{6}_\d{6}\.7z)"))) << f;
}

// Another user's backup that runs right now into the same folder keeps its temporary archive;
// once that user's program is gone, the next backup removes it.
TEST(backup_leftovers, a_running_backup_keeps_its_temporary_archive) {
  support::temp_folder tmp("dalvesto-backup-leftovers");
  const fs::path folder = tmp.path();
  // The common start of the names that belong to one backup: the temporary archive, the mark
  // ending in ".zar" and the path of the member list are all derived from it.
  const std::string stem = maintenance::backup_temp_stem("VUVOD_00115_150531_101500.7z");
  {
    support::other_process other([&](const support::other_process::stepper& step) {
      // The mark is held by mark for as long as the step waits. It is taken before the archive is
      // written, so the archive never lies there without a sign that its owner is alive.
      auto mark = maintenance::take_backup_mark(folder, stem);
      support::write_file(folder / (stem + ".tmp.7z"), "half an archive");
      step(mark ? 'y' : 'n');
    });
    ASSERT_EQ(other.wait(), 'y');
    // The mark's owner is still running, so nothing may go, although the names alone would
    // qualify.
    EXPECT_EQ(maintenance::remove_dead_backup_leftovers(folder), 0);
    EXPECT_TRUE(fs::exists(folder / (stem + ".tmp.7z")));
    EXPECT_TRUE(fs::exists(folder / (stem + ".zar")));
    // The other program ends at its checkpoint without cleaning up, as if killed.
  }
  support::write_file(maintenance::backup_list_path(stem), "00115/kerd.dbf\n");
  // The two are the temporary archive and its mark. The member list written just above disappears
  // as well without raising the count.
  EXPECT_EQ(maintenance::remove_dead_backup_leftovers(folder), 2);
  EXPECT_TRUE(fs::is_empty(folder));
  EXPECT_FALSE(fs::exists(maintenance::backup_list_path(stem)));  // its member list too
}

TEST(backup_leftovers, only_the_temporary_files_of_backups_count) {
  support::temp_folder tmp("dalvesto-backup-names");
  const fs::path folder = tmp.path();
  // A name counts when it starts with a dot, goes on with an archive's name and ends in ".tmp"
  // plus the archiver's extension, or in ".zar". The rows marked false each miss a part of this:
  // ".hidden.tmp.txt" has the dot and the ".tmp" but no archive extension.
  struct name_case {
    const char* name;
    bool removed;
  } cases[] = {
      {".VUVOD_00115_150531_101500.7z.b123-0a1b2c3d.tmp.7z", true},
      {".VUVOD_OSSZM_150531_101500.rar.4711.tmp.rar", true},  // an older version's name
      {".00115.arj.b9-ffffffff.tmp.arj", true},               // the legacy backup's
      {".MINDMIND.7z.b9-00000000.zar", true},                 // a mark without its archive
      {"VUVOD_00115_150531_101500.7z", false},                // a finished backup
      {".MENTES.PAR.123", false},
      {".hidden.tmp.txt", false},
      {"VUVOD_00115_150531_101500.7z.b1-00000000.tmp.7z", false},  // not hidden: not ours
  };
  // All files are made before the one sweep, so the test also shows that names to be kept survive
  // beside names to be removed.
  for (const auto& c : cases) support::write_file(folder / c.name, "x");
  (void)maintenance::remove_dead_backup_leftovers(folder);
  // Checked by name and not by the number removed, since a number could be right with the wrong
  // files gone.
  for (const auto& c : cases) EXPECT_EQ(fs::exists(folder / c.name), !c.removed) << c.name;
}

}  // namespace
