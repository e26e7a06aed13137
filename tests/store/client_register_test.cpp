/*
 * Exercises the client register on real tables and folders in a temporary folder: saving,
 * deleting, renumbering and taking over details from an accounting table. The fixture opens the
 * register shared and leaves it on client 001, the row that the delete and renumber calls work on.
 * Year folders sit beside ceg.dbf and are named by the code and the last two digits of the year,
 * so 00115 is client 001 in 2015. Second handles on the same files play another user, and the
 * tests then check the result, the message and what is left on disk.
 */
#include "store/client_register.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>

#include "store/layouts.h"
#include "support/accounting_clients.h"
#include "support/files.h"
#include "support/old_data_sets.h"
#include "support/temp_folder.h"
#include "xbase/table.h"

namespace {

using namespace testing_old;
using support::temp_folder;

// Padding applies to digits only: " 7" loses its blank and becomes "007", while an empty code and
// "ab" come back unchanged. An empty code must not turn into "000", because saving relies on
// recognising it as blank.
TEST(client_codes, short_codes_are_padded_with_zeros) {
  struct tc {
    const char* in;
    const char* out;
  };
  for (auto t :
       std::vector<tc>{{"1", "001"}, {"12", "012"}, {"123", "123"}, {"", ""}, {" 7", "007"}, {"ab", "ab"}}) {
    EXPECT_EQ(store::pad_code(t.in), t.out) << t.in;
  }
  // Adding the backslash twice must not double it, since a path read back from the register
  // already ends in one.
  EXPECT_EQ(store::with_final_backslash("C:\\KONYV"), "C:\\KONYV\\");
  EXPECT_EQ(store::with_final_backslash("C:\\KONYV\\"), "C:\\KONYV\\");
}

// Empty parts leave no extra blank behind, and blanks at the end of a part are dropped. A blank
// inside a part, as in "Kossuth Lajos", stays.
TEST(client_codes, address_parts_are_joined_by_single_blanks) {
  EXPECT_EQ(store::compose_address({"Fő", "utca", "12.", "", "", "2. em.", "5"}), "Fő utca 12. 2. em. 5");
  EXPECT_EQ(store::compose_address({"Kossuth Lajos", "tér  ", "", "", "", "", ""}), "Kossuth Lajos tér");
}

TEST(client_codes, accounting_folders_stay_inside_the_drive_folder) {
  // Stands in for the mapping of drives to folders: "C:" becomes /drives/C.
  auto root = [](const std::string& drive) { return fs::path("/drives") / drive.substr(0, 1); };
  store::client_values v;
  // Kind 1 takes the drive from megh and a fixed folder name below it; utv plays no part.
  v.ktip = 1;
  v.megh = "C:";
  EXPECT_EQ(store::accounting_folder(v, root), fs::path("/drives/C/ujsorva"));
  // Kind 2 follows utv instead. The drive letter goes through the mapping and backslashes become
  // slashes, while a path that already starts with a slash is used as it is.
  v.ktip = 2;
  v.utv = "D:\\KONYV\\SORVA\\";
  EXPECT_EQ(store::accounting_folder(v, root), fs::path("/drives/D/KONYV/SORVA/"));
  v.utv = "/srv/sorva/";
  EXPECT_EQ(store::accounting_folder(v, root), fs::path("/srv/sorva/"));
}

// Each test gets a fresh program folder and an open register standing on client 001. The order by
// vkod has to be set before the seek, which looks the code up in it.
struct register_fixture : ::testing::Test {
  temp_folder tmp;
  std::unique_ptr<xbase::table> ceg;

  void SetUp() override {
    make_program_folder(tmp.path());
    ceg = open(tmp.path() / "ceg.dbf");
    ASSERT_TRUE(ceg->set_order("vkod"));
    ASSERT_TRUE(ceg->seek(xbase::value(std::string("001"))).is_ok());
  }
  // Shared mode lets several handles open one file at once. The short default wait for a lock
  // keeps the tests that expect a refusal quick.
  static std::unique_ptr<xbase::table> open(const fs::path& p, int retry_ms = 300) {
    xbase::settings st;
    st.lock_retry_ms = retry_ms;
    return support::open_table(p, {xbase::share_mode::shared}, st);
  }
  // Makes a year folder beside the register. Without bevezet.dbf the folder holds kerd.dbf alone,
  // which is the case that deleting a year must refuse.
  void make_year(const std::string& name, bool with_bevezet = true) {
    fs::create_directories(tmp.path() / name);
    if (with_bevezet) {
      ASSERT_TRUE(
          xbase::table::create(tmp.path() / name / "bevezet.dbf", store::find_layout("bevezet")->fields));
    }
    ASSERT_TRUE(xbase::table::create(tmp.path() / name / "kerd.dbf", store::find_layout("kerd")->fields));
  }
};

// The same values go through three attempts: blank code, code already taken, free code. The flag
// true asks for a new row, so "001" is a duplicate here although the register stands on it.
TEST_F(register_fixture, a_new_client_is_checked_before_and_under_the_lock) {
  store::client_values v = store::new_client_values();
  v.vkod = "";
  EXPECT_EQ(store::save_client(*ceg, v, true).outcome, store::save_outcome::blank_code);
  v.vkod = "001";
  auto dup = store::save_client(*ceg, v, true);
  EXPECT_EQ(dup.outcome, store::save_outcome::code_in_use);
  EXPECT_EQ(dup.line1, "Ilyen kódú ügyfél már van!");
  EXPECT_FALSE(dup.ok);
  v.vkod = "002";
  v.vnev = "Második Bt.";
  v.utv = "D:\\KONYV";
  const auto saved = store::save_client(*ceg, v, true);
  ASSERT_EQ(saved.outcome, store::save_outcome::saved);
  EXPECT_TRUE(saved.ok);
  // The register stands on the new row after the save. The path has gained its final backslash,
  // and nyn is "1" although the test never sets it.
  EXPECT_EQ(xbase::rtrim(ceg->str("vkod")), "002");
  EXPECT_EQ(xbase::rtrim(ceg->str("utv")), "D:\\KONYV\\");
  EXPECT_EQ(ceg->str("nyn"), "1");
}

TEST_F(register_fixture, two_processes_cannot_add_the_same_code) {
  // The parent holds the register locked while the child tries to add "005"; before
  // releasing, the parent adds "005" itself. The child's second check must see it.
  int ready[2];
  // The pipe tells the parent that the child has opened its own handle and is about to save. The
  // parent already holds the table lock by then, so the child cannot get in first.
  ASSERT_EQ(pipe(ready), 0);
  ASSERT_TRUE(ceg->lock_table());
  pid_t child = fork();
  if (child == 0) {
    // The child needs a handle of its own, because a lock has to be contested between two openings
    // of the file. Its wait of 4000 ms outlasts the roughly 300 ms for which the parent keeps the
    // lock.
    auto mine = open(tmp.path() / "ceg.dbf", 4000);
    store::client_values v = store::new_client_values();
    v.vkod = "005";
    char go = 1;
    if (write(ready[1], &go, 1) != 1) _exit(3);
    auto r = store::save_client(*mine, v, true);
    // _exit ends the child without running destructors or the rest of the test program, which
    // belong to the parent. Status 0 means the duplicate was noticed, 1 another outcome and 3 a
    // failed write to the pipe.
    _exit(r.outcome == store::save_outcome::code_in_use ? 0 : 1);
  }
  char go = 0;
  ASSERT_EQ(read(ready[0], &go, 1), 1);
  usleep(300 * 1000);  // the child now waits for the lock
  ASSERT_TRUE(ceg->append_blank());
  ASSERT_TRUE(ceg->replace("vkod", "005"));
  ASSERT_TRUE(ceg->unlock_all());
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  // Counts over the whole table, so a second "005" would show even if the child had reported the
  // right outcome.
  int count = 0;
  for (auto st = ceg->go_top(); st && !ceg->eof(); st = ceg->skip())
    count += xbase::rtrim(ceg->str("vkod")) == "005";
  EXPECT_EQ(count, 1);
}

TEST_F(register_fixture, a_locked_register_refuses_the_save_with_a_message) {
  // A second handle locks the row and keeps it locked, so the save runs out its wait and reports
  // busy. The flag false saves the current row and adds none.
  auto other = open(tmp.path() / "ceg.dbf");
  ASSERT_TRUE(other->go_top());
  ASSERT_TRUE(other->lock_record());
  auto r = store::save_client(*ceg, store::load_client(*ceg), false);
  EXPECT_EQ(r.outcome, store::save_outcome::busy);
  EXPECT_EQ(r.line1, "Az adatokat más felhasználó használja!");
  EXPECT_FALSE(r.ok);
}

TEST_F(register_fixture, client_folders_are_the_code_and_two_digits_only) {
  // Only 00115 and 00109 are the code plus exactly two digits. 0011 is one digit short, 001x and
  // 001_old have other characters, and 00215 belongs to client 002.
  for (const char* name : {"00115", "00109", "001x", "001_old", "0011", "00215"})
    fs::create_directories(tmp.path() / name);
  std::ofstream(tmp.path() / "00120");  // a file, not a folder
  auto folders = store::client_folders(tmp.path(), "001");
  ASSERT_EQ(folders.size(), 2u);
  // The folders come back sorted by name, whatever order they were created in.
  EXPECT_EQ(folders[0].filename(), "00109");
  EXPECT_EQ(folders[1].filename(), "00115");
  // A code that is not three characters of the right form finds nothing, so "../" can never lead a
  // caller out of the program folder.
  EXPECT_TRUE(store::client_folders(tmp.path(), "01").empty());
  EXPECT_TRUE(store::client_folders(tmp.path(), "../").empty());
}

TEST_F(register_fixture, deleting_one_year_needs_its_introduction_table) {
  make_year("00115");
  make_year("00116", false);
  // Folder 00116 has no introduction table, so it does not count as a client's year and must
  // survive the attempt.
  EXPECT_EQ(store::delete_year(tmp.path(), "001", "2016", {}).line1, "Nincs ilyen adat!");
  EXPECT_TRUE(fs::exists(tmp.path() / "00116"));
  // The last argument names the folder in use, and that year may not be deleted.
  EXPECT_FALSE(store::delete_year(tmp.path(), "001", "2015", tmp.path() / "00115").ok);
  {
    // An open table inside the folder blocks the deletion, and the file must still be there
    // afterwards. The block closes the handle so that the next attempt can succeed.
    auto held = open(tmp.path() / "00115" / "kerd.dbf");
    EXPECT_FALSE(store::delete_year(tmp.path(), "001", "2015", {}).ok);
    EXPECT_TRUE(fs::exists(tmp.path() / "00115" / "kerd.dbf"));
  }
  // A year a century earlier names the same folder.
  auto r = store::delete_year(tmp.path(), "001", "1915", {});
  EXPECT_TRUE(r.ok) << r.line1;
  EXPECT_FALSE(fs::exists(tmp.path() / "00115"));
  // Deleting a year touches the folder alone; the client stays in the register.
  EXPECT_TRUE(xbase::rtrim(ceg->str("vkod")) == "001");
}

TEST_F(register_fixture, deleting_all_data_changes_the_register_only_when_every_folder_went) {
  make_year("00114");
  make_year("00115");
  fs::create_directories(tmp.path() / "001_old");
  {
    // One open table in 00115 has to save 00114 as well: nothing is removed until every folder is
    // known to be free. Otherwise a refusal would leave the client with half the years gone.
    auto held = open(tmp.path() / "00115" / "kerd.dbf");
    auto r = store::delete_client(*ceg, tmp.path(), {});
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(fs::exists(tmp.path() / "00114"));
    EXPECT_FALSE(ceg->deleted());
  }
  auto r = store::delete_client(*ceg, tmp.path(), {});
  ASSERT_TRUE(r.ok) << r.line1;
  EXPECT_FALSE(fs::exists(tmp.path() / "00114"));
  EXPECT_FALSE(fs::exists(tmp.path() / "00115"));
  // 001_old does not have the form of a year folder, so it is not the client's data and stays.
  EXPECT_TRUE(fs::exists(tmp.path() / "001_old"));
  EXPECT_FALSE(store::code_in_register(*ceg, "001"));
}

TEST_F(register_fixture, renumbering_moves_every_folder_and_the_code) {
  make_year("00114");
  make_year("00115");
  // The client's own code and an empty one are both refused before any folder moves.
  for (const char* refused : {"001", ""}) {
    auto r = store::renumber_client(*ceg, tmp.path(), refused, {});
    EXPECT_FALSE(r.ok) << refused;
  }
  // Code "7" is padded to "007", so 00115 would have to become 00715, which exists. The whole
  // renumbering is refused, and 00114 stays although 00714 is free.
  fs::create_directories(tmp.path() / "00715");
  EXPECT_FALSE(store::renumber_client(*ceg, tmp.path(), "7", {}).ok);
  EXPECT_TRUE(fs::exists(tmp.path() / "00114"));
  fs::remove(tmp.path() / "00715");
  // The last argument again names the folder in use, which blocks the move of all years.
  EXPECT_FALSE(store::renumber_client(*ceg, tmp.path(), "7", tmp.path() / "00115").ok);
  auto r = store::renumber_client(*ceg, tmp.path(), "7", {});
  ASSERT_TRUE(r.ok) << r.line1;
  // Folders keep their two year digits: 00114 becomes 00714 and 00115 becomes 00715. In the
  // register the code changes and the name stays.
  EXPECT_TRUE(fs::exists(tmp.path() / "00714" / "bevezet.dbf"));
  EXPECT_TRUE(fs::exists(tmp.path() / "00715" / "kerd.dbf"));
  EXPECT_FALSE(fs::exists(tmp.path() / "00115"));
  EXPECT_EQ(xbase::rtrim(ceg->str("vkod")), "007");
  EXPECT_EQ(xbase::rtrim(ceg->str("vnev")), "Próba Kereskedelmi Kft.");
}

// An accounting program's client table, as the accounting program of either kind keeps it.
void make_cegek(const fs::path& folder, xbase::code_page cp) {
  // Letters such as Ő and ű have different bytes in the two code pages, so reading the table with
  // the wrong one would show in the name and the town.
  const support::accounting_client row{{"vkod", "042"},
                                       {"vnev", "Őrség Fűrészüzem Kft."},
                                       {"irszam", "9941"},
                                       {"helyseg", "Őriszentpéter"},
                                       {"utca", "Kovácsszer"},
                                       {"kozter", "utca"},
                                       {"hazszam", "7."},
                                       {"emelet", "1."},
                                       {"szvnev", "OTP"},
                                       {"banksz95", "117730160000000000000000"},
                                       {"adoszam", "12345678213"},
                                       {"cegjegyz", "18-09-123456"},
                                       {"kshszam", "12345678-1610-113"}};
  ASSERT_TRUE(support::write_accounting_clients(folder, cp, {row}));
}

TEST_F(register_fixture, take_over_reads_both_kinds_of_accounting_table) {
  xbase::session s(tmp.path());
  // The take-over works through the session, so the register has to be open there under the name
  // "ceg" and must be open again afterwards.
  ASSERT_TRUE(s.use((tmp.path() / "ceg.dbf").string(), xbase::share_mode::shared, "ceg"));
  // Kind 1 keeps its table in code page 852 and kind 2 in 1250; the kind in the values decides how
  // the text is read.
  for (auto [kind, cp] : {std::pair{1, xbase::code_page::cp852}, std::pair{2, xbase::code_page::cp1250}}) {
    fs::path source = tmp.path() / ("sorva" + std::to_string(kind));
    make_cegek(source, cp);
    store::client_values v = store::load_client(*ceg);
    v.atkod = "042";
    v.ktip = kind;
    auto r = store::take_over_details(s, tmp.path(), v, source);
    ASSERT_TRUE(r.ok) << r.line1;
    EXPECT_TRUE(r.register_reopened);
    EXPECT_EQ(r.values.vnev, "Őrség Fűrészüzem Kft.");
    EXPECT_EQ(r.values.varos, "Őriszentpéter");
    // The street, its type, the house number and the floor are joined with single blanks, and the
    // empty parts vanish.
    EXPECT_EQ(r.values.cim, "Kovácsszer utca 7. 1.");
    // The dashes of "18-09-123456" are dropped on the way.
    EXPECT_EQ(r.values.cegjegy, "1809123456");
    EXPECT_EQ(r.values.vkod, "001");  // the code and the link stay
    EXPECT_TRUE(s.used("ceg"));
  }
}

TEST_F(register_fixture, take_over_failures_are_reported) {
  xbase::session s(tmp.path());
  ASSERT_TRUE(s.use((tmp.path() / "ceg.dbf").string(), xbase::share_mode::shared, "ceg"));
  store::client_values v = store::load_client(*ceg);
  // A missing accounting code is reported first. The later cases each get one step further: no
  // folder, no such client in the table, and a table that cannot be read.
  v.atkod = "";
  EXPECT_EQ(store::take_over_details(s, tmp.path(), v, tmp.path()).line1,
            "Adja meg annak az ügyfélnek a könyvelőprogrambeli kódját,");
  v.atkod = "042";
  EXPECT_EQ(store::take_over_details(s, tmp.path(), v, tmp.path() / "nincs").line1,
            "Nincsenek könyvelési adatok a gépen!");
  make_cegek(tmp.path() / "sorva", xbase::code_page::cp1250);
  // The table holds client 042 alone, so 043 is looked up and not found, and the message names the
  // code.
  v.atkod = "043";
  v.ktip = 2;
  EXPECT_EQ(store::take_over_details(s, tmp.path(), v, tmp.path() / "sorva").line1,
            "Nincs 043 kódú ügyfél a könyvelésben!");
  fs::create_directories(tmp.path() / "bad");
  // The file exists but is no table, so this reaches the failure on opening and not the one for
  // missing data.
  std::ofstream(tmp.path() / "bad" / "cegek.dbf") << "not a table at all, just some bytes";
  auto r = store::take_over_details(s, tmp.path(), v, tmp.path() / "bad");
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.line2, "Az átvétel sikertelen!");
}

}  // namespace
