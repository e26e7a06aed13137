// Restores over temporary program folders: round trips with the real 7za and arj, hostile
// archives, a killed archiver, a second user inside, the name and marker checks, indextor.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <functional>

#include "backup_fixture.h"
#include "maintenance/backup.h"
#include "maintenance/restore.h"
#include "program_test.h"
#include "store/entry.h"
#include "support/files.h"
#include "support/other_process.h"
#include "support/sample_entry.h"
#include "support/temp_folder.h"
#include "xbase/database.h"
#include "xbase/session.h"
#include "xbase/table.h"

namespace fs = std::filesystem;
using strings = std::vector<std::string>;
using maintenance::restore_outcome;

namespace {

// Runs backups and restores over real files and holds each restore to one of two ends: the data
// are back as they were saved, or the program folder is exactly as before. The usual path is a
// backup, spoiled data, a snapshot with state_of or tables_of, the restore and a comparison. The
// recording view gives the answers and keeps the messages, so answers have to be queued before a
// run. legacy_fixture repeats this for backups described by a MENTES.PAR marker. The fixed time is
// 31 May 2015, 10:15:00, since tm_year counts from 1900 and tm_mon from 0.
std::tm may_31() {
  std::tm t{};
  t.tm_year = 115;
  t.tm_mon = 4;
  t.tm_mday = 31;
  t.tm_hour = 10;
  t.tm_min = 15;
  return t;
}

// Every entry under a folder: names, kinds and contents.
std::vector<std::string> state_of(const fs::path& dir) {
  // Gives one line per entry: "00115/" for a folder, "name -> target" for a link, "name = hash"
  // for a file. The hash stands for the contents within one run of the tests; times and
  // permissions are not compared.
  std::vector<std::string> out;
  for (auto it = fs::recursive_directory_iterator(dir); it != fs::recursive_directory_iterator(); ++it) {
    const auto st = it->symlink_status();
    std::string line = fs::relative(it->path(), dir).string();
    if (fs::is_symlink(st))
      line += " -> " + fs::read_symlink(it->path()).string();
    else if (fs::is_regular_file(st))
      line += " = " + std::to_string(std::hash<std::string>{}(support::read_file(it->path())));
    else
      line += "/";
    out.push_back(line);
  }
  // Directory iteration has no fixed order, so two snapshots are comparable only once sorted.
  std::sort(out.begin(), out.end());
  return out;
}

// The backups folder lies beside the program folder, not in it, so archives made by a test do not
// show in state_of(program).
class restore_fixture : public backup_testing::program_test {
 protected:
  restore_fixture() : program_test("dalvesto-restore") {}
  fs::path backups = tmp / "mentes";

  void SetUp() override {
    if (!backup_testing::have_7za()) GTEST_SKIP() << "7za missing (scripts/setup installs p7zip-full)";
    make_program_folder();
    fs::create_directories(backups);
  }

  // At the fixed time mode A gives VUVOD_00115_150531_101500.7z. The outcome is checked with
  // EXPECT because ASSERT works only in functions that return void; after a failure the caller
  // goes on with whatever path came back.
  fs::path backup(char mode) {
    const auto r = backup_request_for(mode, backups, 1, may_31());
    auto res = maintenance::run_backup(tables, r, view);
    EXPECT_EQ(res.outcome, maintenance::backup_outcome::written);
    return res.archive;
  }

  maintenance::restore_request request(const fs::path& archive, int archiver = 1) {
    maintenance::restore_request r;
    r.program = program;
    r.client_year = program / "00115";
    r.code = "001";
    r.year = 2015;
    r.file_text = archive.string();
    r.archiver = archiver;
    r.home = tmp.path();
    return r;
  }

  // Spoils the client-year twice, one field through the table code and one memo file as a whole,
  // so a restore that brought back only one kind of file would be noticed.
  void change_the_data() {
    auto t = xbase::table::open(program / "00115" / "KERD.DBF", {xbase::share_mode::exclusive});
    ASSERT_TRUE(t.is_ok());
    ASSERT_TRUE((*t)->go_top());
    ASSERT_TRUE((*t)->replace("telhely", 3));
    ASSERT_TRUE((*t)->close());
    support::write_file(program / "00115" / "pszab.fpt", "a memo file overwritten by mistake");
  }

  // Changes the name in the client-year's own cegall.dbf only. The register ceg.dbf keeps its old
  // name until a restore carries the new one over, which register_name() then shows.
  void set_header_name(const std::string& name) {
    auto h = xbase::table::open(program / "00115" / "cegall.dbf", {xbase::share_mode::exclusive});
    ASSERT_TRUE(h.is_ok());
    ASSERT_TRUE((*h)->go_top());
    ASSERT_TRUE((*h)->replace("vnev", name));
    ASSERT_TRUE((*h)->close());
  }

  std::string register_name() {
    auto c = xbase::table::open(program / "ceg.dbf", {xbase::share_mode::shared});
    EXPECT_TRUE(c.is_ok());
    (void)(*c)->go_top();
    return xbase::rtrim((*c)->str("vnev"));
  }

  // The data-set files of the client-year but kesz.cdx, which the restore removes.
  std::vector<std::string> tables_of(const fs::path& folder) {
    // rfind at position 0 is a test of the beginning: the line "kesz.cdx = ..." is dropped, while
    // other index files stay in the comparison.
    std::vector<std::string> out;
    for (const auto& line : state_of(folder))
      if (line.rfind("kesz.cdx", 0) != 0) out.push_back(line);
    return out;
  }

  // A 7-Zip archive of `files` (name → contents) made beside the program, named `name`.
  fs::path archive_of(const std::string& name, const std::vector<std::pair<std::string, std::string>>& files,
                      const std::string& rename = {}) {
    // The files are laid out under src and packed relative to it, so a path such as 00115/kerd.dbf
    // becomes the member's name. rename, written ",from,to,", changes names in the archive alone,
    // which allows members that could not be laid out under src.
    const fs::path src = tmp / ("src-" + name);
    fs::create_directories(src);
    strings args = {"/usr/bin/bsdtar",         "--format", "7zip",      "-cf",
                    (backups / name).string(), "-C",       src.string()};
    if (!rename.empty()) {
      // -P keeps the leading slash that bsdtar would otherwise take off a member's name.
      args.push_back("-P");
      args.push_back("-s");
      args.push_back(rename);
    }
    for (const auto& [path, text] : files) {
      fs::create_directories((src / path).parent_path());
      support::write_file(src / path, text);
      args.push_back(path);
    }
    EXPECT_EQ(support::run_process(args).exit_code, 0);
    return backups / name;
  }
};

// The restore deletes kesz.cdx and does not rebuild it; the next entry does, and xbase-tool then
// finds the tag LAP for kesz.dbf from a process of its own.
TEST_F(restore_fixture, a_client_year_comes_back_byte_for_byte_and_is_indexed_afresh) {
  set_header_name("Mentett Név Kft.");
  const auto before = tables_of(program / "00115");
  const fs::path archive = backup('A');
  change_the_data();
  // Without a visible change the equality below would hold even if the restore did nothing.
  ASSERT_NE(tables_of(program / "00115"), before);
  view.shown.clear();
  view.answers = {true};
  ASSERT_EQ(maintenance::run_restore(tables, request(archive), view), restore_outcome::restored)
      << (view.shown.empty() ? "" : view.shown.back());
  EXPECT_EQ(view.shown,
            (strings{"uzen23h: A visszatöltendő ügyfél: 001  Év: 2015 | Mentés időpontja: 15.05.31.  "
                     "10:15:00 | Visszatöltés indítása?",
                     "uzen12: Visszatöltés befejeződött. | Indítsa újra a programot"}));
  EXPECT_EQ(tables_of(program / "00115"), before);
  EXPECT_FALSE(fs::exists(program / "00115" / "kesz.cdx"));
  EXPECT_EQ(register_name(), "Mentett Név Kft.");  // the header's details went into the register
  // No staging folder is left.
  for (const auto& e : fs::directory_iterator(program)) EXPECT_NE(e.path().filename().string()[0], '.');
  // The next entry rebuilds the index tags.
  xbase::session s(program);
  EXPECT_EQ(int(support::enter_001_in_2015(s, program).outcome), int(store::entry_outcome::entered));
  (void)s.close_all(false);
  const auto tags = support::run_process({std::string(DALVESTO_BINARY_DIR) + "/bin/xbase-tool", "tags",
                                          (program / "00115" / "kesz.dbf").string()},
                                         support::gather::standard_output);
  EXPECT_EQ(tags.exit_code, 0);
  EXPECT_NE(tags.out.find("LAP"), std::string::npos) << tags.out;
}

// An all-data restore asks twice, so two answers are queued and three messages come: both
// questions and the closing one.
TEST_F(restore_fixture, all_data_come_back_and_every_client_year_is_marked_for_a_rebuild) {
  const auto before = state_of(program);
  const fs::path archive = backup('T');
  change_the_data();
  {
    // beall.dbf lies outside 00115, so this change can be undone only by what the all-data archive
    // holds beyond the client-year.
    auto b = xbase::table::open(program / "beall.dbf", {xbase::share_mode::exclusive});
    ASSERT_TRUE(b.is_ok());
    ASSERT_TRUE((*b)->go_top());
    ASSERT_TRUE((*b)->replace("mentm", "changed"));
  }
  view.shown.clear();
  view.answers = {true, true};
  ASSERT_EQ(maintenance::run_restore(tables, request(archive), view), restore_outcome::restored)
      << (view.shown.empty() ? "" : view.shown.back());
  ASSERT_EQ(view.shown.size(), 3u);
  EXPECT_EQ(view.shown[0],
            "uzen23h: A visszatöltendő ügyfél: összes  Év: összes | Mentés időpontja: 15.05.31.  "
            "10:15:00 | Visszatöltés indítása?");
  EXPECT_EQ(view.shown[1],
            "uzen23h:  | Biztosan felül akarja írni az összes ügfél összes évi adatait a mentésben "
            "található adatokkal? | ");
  auto after = state_of(program);
  auto without_kesz_cdx = before;
  // The restored folder differs from the saved one in one thing: 00115/kesz.cdx is gone, which
  // makes the next entry rebuild it. The paths are relative to program here, hence the folder in
  // the prefix.
  without_kesz_cdx.erase(
      std::remove_if(without_kesz_cdx.begin(), without_kesz_cdx.end(),
                     [](const std::string& l) { return l.rfind("00115/kesz.cdx", 0) == 0; }),
      without_kesz_cdx.end());
  EXPECT_EQ(after, without_kesz_cdx);
}

// The file names are well formed, so the name checks let each archive through and its contents
// have to cause the refusal. Each case must end as stopped, name its reason in the last message
// and leave the program folder unchanged.
TEST_F(restore_fixture, hostile_archives_are_refused_and_nothing_changes) {
  const std::string a = "VUVOD_00115_150531_101500.7z", t = "VUVOD_OSSZM_150531_101500.7z";
  fs::create_directories(tmp / "elsewhere");
  struct hostile {
    const char* what;
    std::function<fs::path()> make;
    const char* reason = "nem oda való elemet tartalmaz";
  } cases[] = {
      {"a member climbing out",
       [&] {
         // The member becomes 00115/../../kerd.dbf: the first .. cancels 00115, the second climbs
         // out of the folder unpacked into.
         return archive_of(a, {{"kerd.dbf", "x"}}, ",^,00115/../../,");
       }},
      {"an absolute member",
       [&] {
         return archive_of(a, {{"kerd.dbf", "x"}}, ",^,/tmp/,");
       }},
      {"a link",
       [&] {
         // 7za with -snl stores the link itself; archive_of writes plain files only and could not
         // make this case.
         fs::create_directories(tmp / "ln" / "00115");
         fs::create_symlink("/etc/passwd", tmp / "ln" / "00115" / "kerd.dbf");
         support::run_process({backup_testing::seven_zip_program(), "a", "-snl", "-bd", "-y", "--",
                               (backups / a).string(), (tmp / "ln" / "00115").string()});
         return backups / a;
       }},
      {"the settings in a client-year archive",
       [&] {
         return archive_of(a, {{"beall.dbf", "x"}});
       }},
      {"another client-year inside",
       [&] {
         return archive_of(a, {{"00115/kerd.dbf", "x"}, {"00215/kerd.dbf", "y"}});
       }},
      {"a file that is no data",
       [&] {
         return archive_of(a, {{"00115/autoexec.sh", "rm -rf /"}});
       }},
      {"the sample folder in an all-data archive",
       [&] {
         return archive_of(t, {{"MINTA15/p01sz.dbf", "x"}});
       }},
      {"a truncated archive",
       [&] {
         const fs::path good = backup('A');
         const std::string bytes = support::read_file(good);
         fs::remove(good);
         support::write_file(backups / a, bytes.substr(0, bytes.size() / 2));
         return backups / a;
       },
       "nem olvasható vagy sérült"},
      {"a damaged table",
       [&] {
         // Name and folder are right, so the refusal has to come from a look into the table
         // itself, and the message names the member.
         return archive_of(a, {{"00115/kerd.dbf", std::string(600, '\x30')}});
       },
       "Sérült tábla a mentésben: 00115/kerd.dbf"},
  };
  const auto before = state_of(program);
  for (const auto& c : cases) {
    // Cases share file names, and 7za adds to an archive that exists already, so leftovers of the
    // case before would mix into the link case.
    for (const auto& e : fs::directory_iterator(backups)) fs::remove_all(e.path());
    const fs::path archive = c.make();
    view.shown.clear();
    // Both possible questions get a yes, so a stop cannot come from a missing consent.
    view.answers = {true, true};
    EXPECT_EQ(maintenance::run_restore(tables, request(archive), view), restore_outcome::stopped) << c.what;
    ASSERT_FALSE(view.shown.empty()) << c.what;
    EXPECT_TRUE(view.shown.back().find("Visszatöltés befejeződött") == std::string::npos) << c.what;
    EXPECT_EQ(state_of(program), before) << c.what << ": " << view.shown.back();
    EXPECT_NE(view.shown.back().find(c.reason), std::string::npos) << c.what << ": " << view.shown.back();
    EXPECT_TRUE(fs::exists(tmp / "elsewhere")) << c.what;
  }
}

TEST_F(restore_fixture, a_killed_archiver_leaves_the_live_folder_as_it_was) {
  const fs::path archive = backup('A');
  // The script takes the destination from its fourth argument, cutting off two characters: -o/x
  // gives /x. It thus depends on the order in which the restore passes its arguments to 7za.
  const fs::path bin = tmp / "bin";
  // Lists with the real program, but dies halfway through the extraction.
  backup_testing::write_script(
      bin, "7za",
      "if [ \"$1\" = x ]; then dest=$(echo \"$4\" | cut -c3-); mkdir -p \"$dest/00115\"; "
      "echo half > \"$dest/00115/KERD.DBF\"; kill -9 $$; fi; exec " +
          backup_testing::seven_zip_program() + " \"$@\"");
  setenv("PATH", (bin.string() + ":" + saved_path).c_str(), 1);
  change_the_data();
  // Taken with the spoiled data in place: a stopped restore has to leave even these alone.
  const auto before = state_of(program);
  view.shown.clear();
  view.answers = {true};
  EXPECT_EQ(maintenance::run_restore(tables, request(archive), view), restore_outcome::stopped);
  EXPECT_EQ(view.shown.back(),
            "uzen12: A visszatöltés nem sikerült! | A tömörítő program futása megszakadt.");
  EXPECT_EQ(state_of(program), before);
  // Stopped by the user from the progress window: the same.
  setenv("PATH", saved_path.c_str(), 1);
  // A tick that returns false is the user's stop. The next script sleeps five seconds during
  // extraction, so a tick comes while it still runs.
  view.on_tick = [] { return false; };
  view.answers = {true};
  backup_testing::write_script(
      bin, "7za",
      "if [ \"$1\" = x ]; then sleep 5; fi; exec " + backup_testing::seven_zip_program() + " \"$@\"");
  setenv("PATH", (bin.string() + ":" + saved_path).c_str(), 1);
  EXPECT_EQ(maintenance::run_restore(tables, request(archive), view), restore_outcome::stopped);
  EXPECT_EQ(state_of(program), before);
}

TEST_F(restore_fixture, a_failed_move_puts_every_replaced_file_back) {
  // Without a file in archiv the archive would hold nothing for that folder, and the blocked move
  // below would not happen.
  fs::create_directories(program / "archiv");
  support::write_file(program / "archiv" / "regi.fpt", "an old memo file");
  const fs::path archive = backup('T');
  change_the_data();
  // The folder the last files go to has become a file: their move fails after the client-year's
  // files are in place already.
  fs::remove_all(program / "archiv");
  support::write_file(program / "archiv", "in the way");
  const auto before = state_of(program);
  view.shown.clear();
  view.answers = {true, true};
  EXPECT_EQ(maintenance::run_restore(tables, request(archive), view), restore_outcome::stopped);
  EXPECT_EQ(view.shown.back(),
            "uzen12: A visszatöltés nem sikerült! | A visszatöltött fájlok nem tehetők a helyükre; a korábbi "
            "adatok "
            "maradtak.");
  // Equal only if the files moved in already went back out and the staging folder is gone, since
  // state_of lists everything under program.
  EXPECT_EQ(state_of(program), before);
}

// The other user is a separate process that holds the database and kesz.dbf open in shared mode.
// step reports y and keeps it waiting until go_on, so both stay open for the whole restore
// attempt.
TEST_F(restore_fixture, a_second_process_inside_makes_the_restore_refuse) {
  const fs::path archive = backup('A');
  change_the_data();
  const auto before = state_of(program);
  support::other_process other([&](const support::other_process::stepper& step) {
    auto db = xbase::database::open(program / "00115" / "penzab.dbc", true);
    auto t = xbase::table::open(program / "00115" / "kesz.dbf", {xbase::share_mode::shared});
    step(db.is_ok() && t.is_ok() ? 'y' : 'n');
  });
  ASSERT_EQ(other.wait(), 'y');
  view.shown.clear();
  view.answers = {true};
  EXPECT_EQ(maintenance::run_restore(tables, request(archive), view), restore_outcome::stopped);
  EXPECT_EQ(view.shown.back(),
            "uzen12: Az adatokat más felhasználó is használja, a visszatöltés nem történt meg! | "
            "Minden más felhasználó lépjen ki a cégből!");
  EXPECT_EQ(view.started, 1);  // only the backup's archiver ran
  EXPECT_EQ(state_of(program), before);
  ASSERT_TRUE(other.go_on());
}

TEST_F(restore_fixture, names_and_kinds_are_checked_before_any_archiver_runs) {
  const fs::path good = backup('A');
  auto copy_as = [&](const std::string& name) {
    fs::copy_file(good, backups / name, fs::copy_options::overwrite_existing);
    return backups / name;
  };
  // last is the final message, which may follow a question answered from answers. The cases fix
  // how the name is read: the prefix VUVOD has to be in capitals while osszm may be small, and
  // 00114 means client 001 in 2014. The .rar copy fails because archiver 1 expects a 7-Zip file.
  struct name_case {
    std::string file;
    int archiver;
    std::deque<bool> answers;
    std::string last;
  } cases[] = {
      {"", 1, {}, "uzen1: Adja meg a visszatöltendő fájlt!"},
      {(tmp / "a b.7z").string(),
       1,
       {},
       "uzen1: A visszatöltendő fájl neve és elérési útja ne tartalmazzon szóközt!"},
      {(backups / "nincs.7z").string(), 1, {}, "uzen1: A megadott fájl nem létezik!"},
      {copy_as("vuvod_00115_150531_101500.7z").string(),
       1,
       {},
       "uzen1: A mentés nem ebből a programból készült!"},
      {copy_as("VUVOD_ABCDE_150531_101500.7z").string(),
       1,
       {},
       "uzen1: A mentés nem ebből a programból készült!"},
      {copy_as("VUVOD_00114_150531_101500.7z").string(),
       1,
       {true},
       "uzen12: A mentés nem az aktuális ügyfél adataiból készült. Visszatölteni itt csak a 001 kódú ügyfél "
       "2015 évi "
       "adatait tudja. | Mentett ügyfél: 001 mentés éve: 2014"},
      {copy_as("VUVOD_00115_150531_101500.rar").string(),
       1,
       {true},
       "uzen1: A mentett file nem ezzel a tömörítővel készült!"},
      {copy_as("VUVOD_osszm_150531_101500.7z").string(),
       1,
       {false},
       "uzen23h: A visszatöltendő ügyfél: összes  Év: összes | Mentés időpontja: 15.05.31.  10:15:00 | "
       "Visszatöltés indítása?"},
  };
  const auto before = state_of(program);
  for (auto& c : cases) {
    view.shown.clear();
    view.answers = c.answers;
    const int started = view.started;
    const auto out = maintenance::run_restore(tables, request(c.file, c.archiver), view);
    EXPECT_NE(out, restore_outcome::restored) << c.file;
    ASSERT_FALSE(view.shown.empty()) << c.file;
    EXPECT_EQ(view.shown.back(), c.last) << c.file;
    EXPECT_EQ(view.started, started) << c.file;
  }
  EXPECT_EQ(state_of(program), before);
}

// A client-year folder has five digits from 00100 on: client 001 is the first code, so 00099,
// which would be client 000, keeps its file. A letter, a blank, a sixth digit or a plain name rule
// a folder out too.
TEST(indextor, only_plain_client_year_folders_lose_their_index_file) {
  support::temp_folder tmp{"dalvesto-indextor"};
  struct folder_case {
    const char* name;
    // The file and the link carry names that would qualify, so only their kind keeps them
    // untouched.
    enum { folder, file, link } kind;
    bool removed;
  } cases[] = {
      {"00100", folder_case::folder, true},   {"99999", folder_case::folder, true},
      {"00115", folder_case::folder, true},   {"00099", folder_case::folder, false},
      {"0010A", folder_case::folder, false},  {"0010 ", folder_case::folder, false},
      {"001155", folder_case::folder, false}, {"MINTA", folder_case::folder, false},
      {"00200", folder_case::file, false},    {"00300", folder_case::link, false},
  };
  fs::create_directories(tmp / "target");
  support::write_file(tmp / "target" / "kesz.cdx", "x");
  for (const auto& c : cases) {
    if (c.kind == folder_case::folder) {
      fs::create_directories(tmp / c.name);
      support::write_file(tmp / c.name / "kesz.cdx", "x");
      support::write_file(tmp / c.name / "kerd.cdx", "y");
    } else if (c.kind == folder_case::file) {
      support::write_file(tmp / c.name, "a file");
    } else {
      fs::create_directory_symlink(tmp / "target", tmp / c.name);
    }
  }
  maintenance::indextor(tmp.path());
  for (const auto& c : cases) {
    if (c.kind != folder_case::folder) continue;
    EXPECT_EQ(!fs::exists(tmp / c.name / "kesz.cdx"), c.removed) << c.name;
    EXPECT_TRUE(fs::exists(tmp / c.name / "kerd.cdx")) << c.name;
  }
  EXPECT_TRUE(fs::exists(tmp / "target" / "kesz.cdx"));  // behind the link
  EXPECT_EQ(support::read_file(tmp / "00200"), "a file");
}

// ---- legacy backups ----

TEST(legacy_marker, fifteen_bytes_with_blanks_before_one_digit_months_and_days) {
  // Three characters of client, two of year, PK, four of year, two of month and two of day make
  // 15; 5 and 9 become " 5" and " 9".
  EXPECT_EQ(maintenance::legacy_marker("001", "15", 2015, 5, 9), "00115PK2015 5 9");
  EXPECT_EQ(maintenance::legacy_marker("***", "**", 2022, 12, 31), "*****PK20221231");
  // Digits or stars may stand for client and year, also mixed as in 001**. Letters, dots and
  // slashes are refused there, as these five characters go into the archive's file name; the last
  // marker ends before the month.
  struct marker_case {
    const char* bytes;
    bool ok;
  } cases[] = {{"00115PK2015 5 9", true},  {"*****PK20221231", true},  {"001**PK2015 5 9", true},
               {"0a115PK2015 5 9", false}, {"../15PK2015 5 9", false}, {"001/5PK2015 5 9", false},
               {"00115PK2015", false}};
  for (const auto& c : cases) EXPECT_EQ(maintenance::parse_marker(c.bytes).has_value(), c.ok) << c.bytes;
  EXPECT_EQ(maintenance::parse_marker("00115PK2015 5 9")->date, "2015. 5. 9.");
  EXPECT_EQ(maintenance::legacy_archive_name("***", "**", platform::archiver_kind::arj), "MINDMIND.arj");
  EXPECT_EQ(maintenance::legacy_archive_name("001", "15", platform::archiver_kind::winrar95), "00115.rar");
}

// Uses the folders of restore_fixture with the older request types. A restore is given the folder,
// not a file: the marker in it tells which archive to look for.
class legacy_fixture : public restore_fixture {
 protected:
  maintenance::legacy_backup_request backup_request(int archiver) {
    maintenance::legacy_backup_request r;
    r.mode = 'A';
    r.program = program;
    r.client_year = program / "00115";
    r.code = "001";
    r.year = 2015;
    r.folder_text = backups.string();
    r.archiver = archiver;
    r.home = tmp.path();
    // 9 May gives a month and a day of one digit each, so the marker written has to contain both
    // blanks.
    std::tm t{};
    t.tm_year = 115;
    t.tm_mon = 4;
    t.tm_mday = 9;
    r.now = t;
    return r;
  }
  maintenance::legacy_restore_request restore_request(int archiver) {
    maintenance::legacy_restore_request r;
    r.program = program;
    r.folder_text = backups.string() + "/";
    r.archiver = archiver;
    r.home = tmp.path();
    return r;
  }
};

TEST_F(legacy_fixture, round_trip_with_arj_and_7zip) {
  if (!platform::archiver_locator{}.find(platform::archiver_kind::arj)) GTEST_SKIP() << "arj missing";
  set_header_name("Régi Mentés Kft.");
  const auto before = tables_of(program / "00115");
  // In this numbering 1 is Arj and 2 is 7-Zip, while request() above uses 1 for 7-Zip.
  for (int number : {1, 2}) {
    for (const auto& e : fs::directory_iterator(backups)) fs::remove_all(e.path());
    view.shown.clear();
    // No question is expected, because the folder was emptied and holds no earlier marker to warn
    // about.
    view.answers = {};
    ASSERT_EQ(maintenance::run_legacy_backup(tables, backup_request(number), view),
              maintenance::legacy_backup_outcome::written)
        << (view.shown.empty() ? "" : view.shown.back());
    // od shows every byte, so the check covers the blanks, the length of 15 and the absence of a
    // line end.
    const auto od = support::run_process({"/usr/bin/od", "-An", "-c", (backups / "MENTES.PAR").string()},
                                         support::gather::standard_output);
    EXPECT_EQ(od.out, "   0   0   1   1   5   P   K   2   0   1   5       5       9\n");
    const std::string name = number == 1 ? "00115.arj" : "00115.7z";
    ASSERT_TRUE(fs::exists(backups / name));
    change_the_data();
    view.shown.clear();
    view.answers = {true};
    ASSERT_EQ(maintenance::run_legacy_restore(tables, restore_request(number), view),
              restore_outcome::restored)
        << (view.shown.empty() ? "" : view.shown.back());
    EXPECT_EQ(view.shown.front(),
              "uzen23h: A visszatöltendő ügyfél: 001 Év: 15 | Program: Dalvesto Mentés időpontja: "
              "2015. 5. 9. | Visszatöltés indítása?");
    // Tables and memos as they were; the index files stayed, and the next entry rebuilds them.
    std::vector<std::string> now, was;
    for (const auto& l : tables_of(program / "00115"))
      if (l.find(".cdx") == std::string::npos) now.push_back(l);
    for (const auto& l : before)
      if (l.find(".cdx") == std::string::npos) was.push_back(l);
    EXPECT_EQ(now, was) << name;
    EXPECT_FALSE(fs::exists(program / "00115" / "kesz.cdx"));
    EXPECT_EQ(register_name(), "Régi Mentés Kft.");
  }
}

TEST_F(legacy_fixture, markers_lead_to_their_messages) {
  // The checks run in order: is there a marker, can it be read, does the archive it names exist.
  // With 00115.arj present, archiver 2 looks for 00115.7z and the starred marker for MINDMIND.arj,
  // so both fail at the last step.
  struct marker_case {
    std::string marker;  // empty: no marker
    int archiver;
    std::string last;
  } cases[] = {
      {"", 1, "uzen1: A megadott helyen nincs mentett adat!"},
      {"00115XY2015 5 9", 1, "uzen1: A mentés nem ebből a programból készült!"},
      {"0a115PK2015 5 9", 1, "uzen1: A mentés nem ebből a programból készült!"},
      // The ARJ archive is there, 7-Zip's is not.
      {"00115PK2015 5 9", 2, "uzen1: Nincs mentett file, vagy nem ezzel a tömörítővel lett a file mentve!"},
      {"*****PK2015 5 9", 1, "uzen1: Nincs mentett file, vagy nem ezzel a tömörítővel lett a file mentve!"},
  };
  support::write_file(backups / "00115.arj", "not looked at");
  const auto before = state_of(program);
  for (const auto& c : cases) {
    fs::remove(backups / "MENTES.PAR");
    if (!c.marker.empty()) support::write_file(backups / "MENTES.PAR", c.marker);
    view.shown.clear();
    view.answers = {true};
    EXPECT_EQ(maintenance::run_legacy_restore(tables, restore_request(c.archiver), view),
              restore_outcome::stopped);
    EXPECT_EQ(view.shown.back(), c.last) << c.marker;
  }
  // All clients and years are named so in the question.
  support::write_file(backups / "MENTES.PAR", "*****PK2015 5 9");
  view.shown.clear();
  view.answers = {false};
  EXPECT_EQ(maintenance::run_legacy_restore(tables, restore_request(1), view), restore_outcome::stopped);
  EXPECT_EQ(view.shown.back(),
            "uzen23h: A visszatöltendő ügyfél: összes Év: összes | Program: Dalvesto Mentés "
            "időpontja: 2015. 5. 9. | Visszatöltés indítása?");
  EXPECT_EQ(state_of(program), before);
}

// Archives made to do harm or by mistake, through both restores: each is refused with its
// reason before anything live changes, and nothing appears outside the program folder.
TEST_F(legacy_fixture, hostile_archives_through_both_restores_change_nothing) {
  const bool have_arj = platform::archiver_locator{}.find(platform::archiver_kind::arj).has_value();
  const std::string a = "VUVOD_00115_150531_101500.7z", t = "VUVOD_OSSZM_150531_101500.7z";
  const fs::path outside = tmp / "elsewhere" / "evil.dbf";
  const std::string sound_memo = support::read_file(program / "00115" / "pszab.fpt");
  // The memo file cut after its header: its table's memo blocks lie outside it.
  const std::string cut_memo = sound_memo.substr(0, 512);
  ASSERT_GT(sound_memo.size(), cut_memo.size());
  const std::string up = [] {
    std::string u;
    for (int i = 0; i < 40; ++i) u += "/..";
    return u;
  }();
  // An ARJ legacy backup of what `src` holds under `names` (paths arj reads them by), with
  // its marker.
  auto arj_of = [&](const fs::path& src, const strings& names,
                    const std::string& marker = "00115PK2015 5 9") {
    strings args = {
        "/usr/bin/env", "-C", src.string(), "arj", "a", "-y", "--", (backups / "00115.arj").string()};
    args.insert(args.end(), names.begin(), names.end());
    EXPECT_EQ(support::run_process(args).exit_code, 0);
    support::write_file(backups / "MENTES.PAR", marker);
    return backups / "00115.arj";
  };
  auto source = [&](const std::vector<std::pair<std::string, std::string>>& files) {
    const fs::path src = tmp / "src";
    fs::remove_all(src);
    fs::create_directories(src);
    for (const auto& [path, text] : files) {
      fs::create_directories((src / path).parent_path());
      support::write_file(src / path, text);
    }
    return src;
  };
  enum restore_kind { current, legacy };
  struct hostile {
    const char* what;
    restore_kind through;
    bool needs_arj;
    std::function<fs::path()> make;
    const char* reason;
  } cases[] = {
      {"an ARJ name whose line break hides a climb to an absolute path", legacy, true,
       [&] {
         const fs::path src = source({});
         fs::create_directories(src / "00115" / "kerd.dbf\n");
         fs::create_directories(outside.parent_path());
         support::write_file(outside, "written from the archive");
         const std::string name = "00115/kerd.dbf\n" + up + outside.string();
         const fs::path arj = arj_of(src, {name});
         fs::remove(outside);
         return arj;
       },
       // The line break shown as "?", the long name cut short.
       "nem oda való elemet tartalmaz: 00115/kerd.dbf?/../../"},
      {"an ARJ name with a control character", legacy, true,
       [&] {
         return arj_of(source({{"00115/kerd\x1b.dbf", "x"}}), {"00115/kerd\x1b.dbf"});
       },
       "nem oda való elemet tartalmaz"},
      {"an ARJ hard link", legacy, true,
       [&] {
         const fs::path src =
             source({{"00115/pszab.dbf", support::read_file(program / "00115" / "pszab.dbf")}});
         fs::create_hard_link(src / "00115" / "pszab.dbf", src / "00115" / "kerd.dbf");
         return arj_of(src, {"00115/pszab.dbf", "00115/kerd.dbf"});
       },
       "nem oda való elemet tartalmaz"},
      {"a tar named .7z with a hard link", current, false,
       [&] {
         const fs::path src =
             source({{"00115/pszab.dbf", support::read_file(program / "00115" / "pszab.dbf")}});
         fs::create_hard_link(src / "00115" / "pszab.dbf", src / "00115" / "kerd.dbf");
         EXPECT_EQ(support::run_process({"/usr/bin/bsdtar", "-cf", (backups / a).string(), "-C", src.string(),
                                         "00115/pszab.dbf", "00115/kerd.dbf"})
                       .exit_code,
                   0);
         return backups / a;
       },
       "nem oda való elemet tartalmaz"},
      {"a lone damaged memo file", current, false,
       [&] {
         return archive_of(a, {{"00115/pszab.fpt", cut_memo}});
       },
       "A visszatöltés után sérült lenne a tábla: 00115/pszab.dbf"},
      {"a lone damaged memo file in an ARJ backup", legacy, true,
       [&] {
         return arj_of(source({{"00115/pszab.fpt", cut_memo}}), {"00115/pszab.fpt"});
       },
       "A visszatöltés után sérült lenne a tábla: 00115/pszab.dbf"},
      // The program's own work names are never data: a member under a hidden restore work
      // folder would be moved over the live files by the next start, unchecked.
      {"a member inside a hidden restore work folder of an all-data archive", current, false,
       [&] {
         return archive_of(t, {{".visszatoltes-1-aaaaaaaa/regi/00115/pszab.fpt", cut_memo}});
       },
       "nem oda való elemet tartalmaz: .visszatoltes-1-aaaaaaaa/regi/00115/pszab.fpt"},
      {"a member named as a work file beside a table", current, false,
       [&] {
         return archive_of(a, {{"00115/pszab.~tmp.fpt", cut_memo}});
       },
       "nem oda való elemet tartalmaz: 00115/pszab.~tmp.fpt"},
      {"a lone damaged register index in an all-data archive", current, false,
       [&] {
         const fs::path src = source({{"ceg.cdx", std::string(2048, 'x')}});
         EXPECT_EQ(
             support::run_process({"/usr/bin/env", "-C", src.string(), backup_testing::seven_zip_program(),
                                   "a", "-t7z", "-y", "-bd", "--", (backups / t).string(), "ceg.cdx"})
                 .exit_code,
             0);
         return backups / t;
       },
       "A visszatöltés után sérült lenne a tábla: ceg.dbf"},
  };
  const auto before = state_of(program);
  for (const auto& c : cases) {
    if (c.needs_arj && !have_arj) continue;
    for (const auto& e : fs::directory_iterator(backups)) fs::remove_all(e.path());
    const fs::path archive = c.make();
    view.shown.clear();
    view.answers = {true, true};
    const auto out = c.through == current ? maintenance::run_restore(tables, request(archive), view)
                                          : maintenance::run_legacy_restore(tables, restore_request(1), view);
    EXPECT_EQ(out, restore_outcome::stopped) << c.what;
    ASSERT_FALSE(view.shown.empty()) << c.what;
    EXPECT_NE(view.shown.back().find(c.reason), std::string::npos) << c.what << ": " << view.shown.back();
    EXPECT_EQ(state_of(program), before) << c.what << ": " << view.shown.back();
    EXPECT_FALSE(fs::exists(fs::symlink_status(outside))) << c.what;
  }
  // The next entry goes in, and every table of the program folder verifies.
  xbase::session s(program);
  EXPECT_EQ(int(support::enter_001_in_2015(s, program).outcome), int(store::entry_outcome::entered));
  (void)s.close_all(false);
  for (const auto& e : fs::recursive_directory_iterator(program)) {
    const std::string ext = e.path().extension().string();
    if (ext != ".dbf" && ext != ".DBF" && ext != ".dbc") continue;
    const auto v = support::run_process(
        {std::string(DALVESTO_BINARY_DIR) + "/bin/xbase-tool", "verify", e.path().string()});
    EXPECT_EQ(v.exit_code, 0) << e.path() << ": " << v.out;
  }
}

// What the archiver did in the staging folder is looked at too: a link it made between two
// restored files, or a folder it made that no member needs, refuses the archive.
TEST_F(restore_fixture, what_the_archiver_made_beyond_the_listing_refuses_the_archive) {
  const fs::path archive = backup('A');
  const fs::path bin = tmp / "bin";
  struct made_case {
    const char* what;
    const char* after_extraction;
  } cases[] = {
      // Two empty tables of one layout: each verifies, yet they would be one file in place.
      {"two restored tables made one file", "ln -f \"$dest/00115/elism.dbf\" \"$dest/00115/elojog.dbf\""},
      {"a folder no member needs", "mkdir -p \"$dest/00115/kerd.dbf_\""},
  };
  change_the_data();
  const auto before = state_of(program);
  for (const auto& c : cases) {
    backup_testing::write_script(bin, "7za",
                                 "if [ \"$1\" = x ]; then dest=$(echo \"$4\" | cut -c3-); " +
                                     backup_testing::seven_zip_program() + " \"$@\" || exit $?; " +
                                     c.after_extraction + "; exit 0; fi; exec " +
                                     backup_testing::seven_zip_program() + " \"$@\"");
    setenv("PATH", (bin.string() + ":" + saved_path).c_str(), 1);
    view.shown.clear();
    view.answers = {true};
    EXPECT_EQ(maintenance::run_restore(tables, request(archive), view), restore_outcome::stopped) << c.what;
    ASSERT_FALSE(view.shown.empty()) << c.what;
    EXPECT_EQ(
        view.shown.back(),
        "uzen12: A visszatöltés nem sikerült! | A kicsomagolt fájlok nem egyeznek a mentés tartalmával.")
        << c.what;
    EXPECT_EQ(state_of(program), before) << c.what;
  }
}

// A memo or index file restored alone is checked with the table it joins, and restored when
// they make a sound table; so is a table restored alone with the live memo file beside it.
TEST_F(legacy_fixture, a_lone_file_that_fits_its_live_table_is_restored) {
  const std::string memo = support::read_file(program / "00115" / "pszab.fpt");
  const std::string table = support::read_file(program / "00115" / "pszab.dbf");
  view.answers = {true};
  ASSERT_EQ(
      maintenance::run_restore(
          tables, request(archive_of("VUVOD_00115_150531_101500.7z", {{"00115/pszab.fpt", memo}})), view),
      restore_outcome::restored)
      << view.shown.back();
  EXPECT_EQ(support::read_file(program / "00115" / "pszab.fpt"), memo);
  if (!platform::archiver_locator{}.find(platform::archiver_kind::arj)) return;
  const fs::path src = tmp / "arj-src";
  fs::create_directories(src / "00115");
  support::write_file(src / "00115" / "pszab.dbf", table);
  ASSERT_EQ(support::run_process({"/usr/bin/env", "-C", src.string(), "arj", "a", "-y", "--",
                                  (backups / "00115.arj").string(), "00115/pszab.dbf"})
                .exit_code,
            0);
  support::write_file(backups / "MENTES.PAR", "00115PK2015 5 9");
  view.shown.clear();
  view.answers = {true};
  ASSERT_EQ(maintenance::run_legacy_restore(tables, restore_request(1), view), restore_outcome::restored)
      << view.shown.back();
  EXPECT_EQ(support::read_file(program / "00115" / "pszab.dbf"), table);
  EXPECT_EQ(support::read_file(program / "00115" / "pszab.fpt"), memo);
}

// Legacy archives carry no index files: the live index of a table they replace describes the
// old rows, and left in place it would hide the restored clients from every lookup.
TEST_F(legacy_fixture, a_table_restored_without_its_index_is_not_left_beside_the_old_one) {
  if (!platform::archiver_locator{}.find(platform::archiver_kind::arj)) GTEST_SKIP() << "arj missing";
  ASSERT_TRUE(fs::exists(program / "ceg.cdx"));
  const fs::path src = tmp / "arj-src";
  fs::create_directories(src);
  fs::copy_file(program / "ceg.dbf", src / "ceg.dbf");
  fs::copy_file(program / "ceg.cdx", src / "ceg.cdx");
  {
    auto c = xbase::table::open(src / "ceg.dbf", {xbase::share_mode::exclusive});
    ASSERT_TRUE(c.is_ok());
    ASSERT_TRUE((*c)->append_blank());
    ASSERT_TRUE((*c)->replace("vkod", "002"));
    ASSERT_TRUE((*c)->replace("vnev", "Visszatöltött Kft."));
    ASSERT_TRUE((*c)->close());
  }
  ASSERT_EQ(support::run_process({"/usr/bin/env", "-C", src.string(), "arj", "a", "-y", "--",
                                  (backups / "MINDMIND.arj").string(), "ceg.dbf"})
                .exit_code,
            0);
  support::write_file(backups / "MENTES.PAR", "*****PK2015 5 9");
  view.answers = {true};
  ASSERT_EQ(maintenance::run_legacy_restore(tables, restore_request(1), view), restore_outcome::restored)
      << view.shown.back();
  // Either the index is gone (the next start makes it again) or it finds the restored client.
  if (fs::exists(program / "ceg.cdx")) {
    auto c = xbase::table::open(program / "ceg.dbf", {xbase::share_mode::shared});
    ASSERT_TRUE(c.is_ok());
    ASSERT_TRUE((*c)->set_order("vkod"));
    auto found = (*c)->seek(xbase::value("002"));
    ASSERT_TRUE(found.is_ok());
    EXPECT_TRUE(found.value()) << "the old index hides the restored client";
  }
}

// Backups copied from FAT media often carry their names in capitals.
TEST_F(legacy_fixture, the_archive_is_found_in_any_letter_case) {
  if (!platform::archiver_locator{}.find(platform::archiver_kind::arj)) GTEST_SKIP() << "arj missing";
  const auto before = tables_of(program / "00115");
  for (int number : {1, 2}) {
    for (const auto& e : fs::directory_iterator(backups)) fs::remove_all(e.path());
    view.answers = {};
    ASSERT_EQ(maintenance::run_legacy_backup(tables, backup_request(number), view),
              maintenance::legacy_backup_outcome::written);
    const std::string name = number == 1 ? "00115.arj" : "00115.7z";
    std::string capitals = name;
    std::transform(capitals.begin(), capitals.end(), capitals.begin(),
                   [](unsigned char c) { return std::toupper(c); });
    fs::rename(backups / name, backups / capitals);
    fs::rename(backups / "MENTES.PAR", backups / "mentes.par");
    change_the_data();
    view.shown.clear();
    view.answers = {true};
    EXPECT_EQ(maintenance::run_legacy_restore(tables, restore_request(number), view),
              restore_outcome::restored)
        << capitals << ": " << view.shown.back();
    std::vector<std::string> now, was;
    for (const auto& l : tables_of(program / "00115"))
      if (l.find(".cdx") == std::string::npos) now.push_back(l);
    for (const auto& l : before)
      if (l.find(".cdx") == std::string::npos) was.push_back(l);
    EXPECT_EQ(now, was) << capitals;
  }
}

// A marker written first would announce an archive that a failed run never made. The script only
// exits with 2, so the older marker has to survive as it was and no 00115.7z may appear.
TEST_F(legacy_fixture, the_marker_is_written_only_after_its_archive) {
  const fs::path bin = tmp / "bin";
  backup_testing::write_script(bin, "7za", "exit 2");
  setenv("PATH", (bin.string() + ":" + saved_path).c_str(), 1);
  // Belongs to client 002 in 2014, so the backup asks before it goes on; the question's 002, 14
  // and 2014. 1. 1. all come from these bytes.
  support::write_file(backups / "MENTES.PAR", "00214PK2014 1 1");
  view.answers = {true};  // go on into this folder
  EXPECT_EQ(maintenance::run_legacy_backup(tables, backup_request(2), view),
            maintenance::legacy_backup_outcome::ended);
  EXPECT_EQ(view.shown.front(),
            "uzen23h: A mentés helyén a 002 sorszámú ügyfél 14 évi adatainak mentése található. | "
            "Program: Dalvesto Mentés időpontja: 2014. 1. 1. | Folytatja az adatok mentését a (" +
                backups.string() + ") mappába?");
  EXPECT_EQ(support::read_file(backups / "MENTES.PAR"), "00214PK2014 1 1");
  EXPECT_FALSE(fs::exists(backups / "00115.7z"));
}

}  // namespace
