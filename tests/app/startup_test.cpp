// The start-up's decisions over real tables in a temporary program folder: what is created,
// stamped, added and widened, and when the update check and the change notes would run.

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <thread>

#include "app/globals.h"
#include "app/startup.h"
#include "maintenance/restore_moves.h"
#include "recorder.h"
#include "store/layouts.h"
#include "support/files.h"
#include "support/temp_folder.h"
#include "xbase/session.h"
#include "xbase/table.h"

namespace {

namespace fs = std::filesystem;
using xbase::share_mode;

// A recorded message is the dialog's name, a colon and its two lines joined by " | ", so the
// separator at the end stands for an empty second line.
const std::string open_error = std::string("uzen12: ") + ui::open_error_text + " | ";

// Each test gets a folder of its own that already holds MINTA15, because the start stops without
// it. The recorders take the place of dialogs, main window and services, so a test reads what the
// start would have shown or called.
class startup_test : public ::testing::Test {
 protected:
  // The globals are reset first: the start-up reports through them (pvkod, nagyitas, pvege), and a
  // value left by an earlier test would pass for a result of this one.
  void SetUp() override {
    app::reset_globals();
    tmp = std::make_unique<support::temp_folder>("dalvesto-start");
    dir = tmp->path();
    fs::create_directory(dir / "MINTA15");
  }
  // The session goes before the folder, so that it has let go of its tables when the files under
  // it are removed.
  void TearDown() override {
    session.reset();
    tmp.reset();
  }

  // pvalt over the folder, with short lock waits so that held tables fail fast.
  xbase::session& prepare() {
    // A second call destroys the session of the first one, and a reference returned earlier dies
    // with it. Tests that start several times therefore take the returned reference anew in each
    // round.
    session = std::make_unique<xbase::session>(dir);
    app::pvalt(*session, dir);
    // setall() sets a wait of 5000 ms. The shorter one is written after pvalt() and needs
    // apply_settings() to take effect.
    session->settings().lock_retry_ms = 400;
    session->apply_settings();
    return *session;
  }

  // Opens a table outside the session under test, so the handle acts as another user: its locks
  // stand in the session's way and its alias does not show in the session. The default mode is
  // exclusive, so drop the handle before the start-up needs the table, unless the conflict is what
  // the test wants. The result is null when the open fails.
  std::unique_ptr<xbase::table> open(const std::string& name, share_mode mode = share_mode::exclusive) {
    xbase::open_options o;
    o.mode = mode;
    return support::open_table(dir / name, o);
  }

  // Gives -1 both for a table that cannot be opened and for a field it lacks, so either case fails
  // a comparison with a real width. The open is exclusive: release other handles to the table
  // first.
  int width(const std::string& table, const std::string& field) {
    auto t = open(table);
    if (!t) return -1;
    const int i = t->field_index(field);
    return i < 0 ? -1 : t->fields()[static_cast<std::size_t>(i)].width;
  }

  // A settings table as an earlier version left it.
  void set_settings(const std::string& verzio, bool modkell) {
    // createbe() makes the register as well as the settings table. The exclusive handle below
    // closes when this helper returns, which leaves the table free for the start that follows.
    ASSERT_TRUE(app::createbe(dir));
    auto b = open("beall.dbf");
    ASSERT_TRUE(b);
    ASSERT_TRUE(b->go_top());
    ASSERT_TRUE(b->replace("verzio", std::string_view(verzio)));
    ASSERT_TRUE(b->replace("modkell", modkell));
  }

  // A register of a version before 213: town C(30), street C(40), one client in it.
  void make_narrow_register() {
    // Starts from the current layout and narrows two fields, so the other columns follow the
    // layout when it changes.
    std::vector<xbase::field_def> fields = store::ceg_layout().fields;
    for (auto& f : fields) {
      if (xbase::upper(f.name) == "VAROS") f.width = 30;
      if (xbase::upper(f.name) == "CIM") f.width = 40;
    }
    // Creating the table replaces a ceg.dbf that createbe() has already made.
    ASSERT_TRUE(xbase::table::create(dir / "ceg.dbf", fields));
    auto c = open("ceg.dbf");
    ASSERT_TRUE(c);
    ASSERT_TRUE(c->append_blank());
    ASSERT_TRUE(c->replace("vkod", "001"));
    ASSERT_TRUE(c->replace("vnev", "Kőszegi Árvíztűrő Kft."));
    ASSERT_TRUE(c->replace("varos", "Hódmezővásárhely"));
    ASSERT_TRUE(c->replace("cim", "Szőlő utca 12."));
    // The tags are made after the record has its values, so each index is built over the finished
    // row.
    ASSERT_TRUE(c->create_tag("nagynev", "UPPER(VNEV)"));
    ASSERT_TRUE(c->create_tag("vkod", "VKOD"));
  }

  // Opens shared, so it can read beside other shared users. "?" marks a failed read and cannot be
  // mistaken for a version number.
  std::string stored(const std::string& field) {
    auto b = open("beall.dbf", share_mode::shared);
    if (!b || !b->go_top() || b->eof()) return "?";
    return xbase::rtrim(b->str(field));
  }
  // A failed read also gives false, so the result is good evidence when true is expected, as in
  // the tests here.
  bool stored_flag(const std::string& field) {
    auto b = open("beall.dbf", share_mode::shared);
    return b && b->go_top() && !b->eof() && b->logical(field);
  }

  // Members are destroyed in reverse order, which takes the session before the folder, the same
  // order as in TearDown().
  std::unique_ptr<support::temp_folder> tmp;
  fs::path dir;
  std::unique_ptr<xbase::session> session;
  test::recording_messenger messages;
  test::recording_view view;
  test::fake_services services;
};

TEST_F(startup_test, first_start_in_an_empty_folder_creates_both_tables_and_runs_both_services) {
  // A plain session without prepare(): foprog_start() has to do the global set-up by itself here.
  xbase::session s(dir);
  ASSERT_EQ(app::foprog_start(s, dir, view, messages, services), app::startup_result::run);
  EXPECT_TRUE(messages.shown.empty()) << messages.shown.front();
  EXPECT_TRUE(view.window_prepared);
  EXPECT_EQ(view.caption, "Dalvesto    2015.05  (2022.05.31)");
  EXPECT_EQ(view.menus_built, 1);

  auto c = open("ceg.dbf");
  ASSERT_TRUE(c);
  EXPECT_EQ(c->reccount(), 0u);
  ASSERT_EQ(c->fields().size(), store::ceg_layout().fields.size());
  // The pairs are compared in stored order, so the name tag must come before the code tag. Upper
  // case on both sides makes the spelling in the index irrelevant.
  std::vector<std::pair<std::string, std::string>> tags;
  for (const auto& t : c->tags()) tags.emplace_back(xbase::upper(t.name), xbase::upper(t.key));
  EXPECT_EQ(tags,
            (std::vector<std::pair<std::string, std::string>>{{"NAGYNEV", "UPPER(VNEV)"}, {"VKOD", "VKOD"}}));
  c.reset();

  auto b = open("beall.dbf");
  ASSERT_TRUE(b);
  ASSERT_EQ(b->reccount(), 1u);
  ASSERT_TRUE(b->go_top());
  EXPECT_EQ(b->str("meghajt"), "A:");
  // A new table is born with the current version and with modkell on. That is why the change notes
  // run once below although no version had to be stamped.
  EXPECT_EQ(b->str("verzio"), "214");
  EXPECT_TRUE(b->logical("modkell"));
  EXPECT_EQ(xbase::rtrim(b->str("mentm")), "C:\\MENTPENZ");
  EXPECT_EQ(b->num("mentpr"), 1);
  EXPECT_EQ(xbase::rtrim(b->str("cegkod")), "");
  EXPECT_FALSE(b->logical("szerzod"));
  EXPECT_EQ(b->num("novel"), 1);
  // The settings table is made without figyel; the upgrade block adds it, switched on.
  ASSERT_TRUE(b->has_field("figyel"));
  // An added column goes behind the existing ones, so its index is the field count minus one.
  EXPECT_EQ(b->field_index("figyel"), static_cast<int>(b->fields().size()) - 1);
  EXPECT_TRUE(b->logical("figyel"));
  b.reset();

  // The two services hang on different flags: the update check on figyel, the change notes on
  // modkell. Both are on after a first start.
  EXPECT_EQ(services.update_checks, 1);
  EXPECT_EQ(services.change_notes, 1);
  EXPECT_EQ(xbase::rtrim(app::g().pvkod), "");
  EXPECT_DOUBLE_EQ(app::g().nagyitas, 1.0);
  // The start closes what it opened; a table left open under the session would still be listed
  // here.
  EXPECT_TRUE(s.aliases().empty());
}

// A restore of all data killed between its moves: the settings table already new, the
// register still old. The next start puts the old settings table back before it reads it,
// and says so.
TEST_F(startup_test, a_restore_killed_while_moving_is_put_back_before_the_settings_are_read) {
  set_settings("214", false);
  ASSERT_TRUE(app::createbe(dir));
  {
    auto b = open("beall.dbf");
    // The client code marks which copy is in place: "007" is the old data, "042" the restored
    // data.
    ASSERT_TRUE(b && b->go_top() && b->replace("cegkod", "007"));
  }
  // The bytes are read before the child runs, so that the parent can later prove the file was
  // really exchanged.
  const std::string old_settings = support::read_file(dir / "beall.dbf");
  // A separate process gives a true interruption: _exit() runs no destructors, so the work object
  // cannot tidy up behind itself. The exit codes tell the stages apart: 2 and 3 for a failed
  // preparation, 4 when the moves returned without the stop, 0 for the intended one.
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    auto work = maintenance::restore_work::begin(xbase::env::posix(), dir);
    if (!work) ::_exit(2);
    fs::copy_file(dir / "beall.dbf", work->unpacked() / "beall.dbf");
    fs::copy_file(dir / "ceg.dbf", work->unpacked() / "ceg.dbf");
    {
      // The inner block closes the table before the file is moved.
      auto b = support::open_table(work->unpacked() / "beall.dbf");
      if (!b || !b->go_top() || !b->replace("cegkod", "042")) ::_exit(3);
    }
    std::vector<maintenance::restore_move> moves = {{"beall.dbf", dir / "beall.dbf", dir / "beall.dbf"},
                                                    {"ceg.dbf", dir / "ceg.dbf", dir / "ceg.dbf"}};
    // Killed once the first file is in place.
    (void)work->move_into_place(moves, [](std::size_t done, std::size_t) {
      // The callback gets the number of files already placed. At 1 the new beall.dbf is in
      // position while ceg.dbf is still the old one, which is the mixed state the next start must
      // undo.
      if (done == 1) ::_exit(0);
    });
    ::_exit(4);
  }
  int st = 0;
  // The parent waits for the child's end before it looks at the folder; otherwise it could read
  // the files while they are being moved.
  ASSERT_EQ(::waitpid(pid, &st, 0), pid);
  ASSERT_TRUE(WIFEXITED(st));
  ASSERT_EQ(WEXITSTATUS(st), 0);
  // Guards the test itself: with the file unchanged there would be nothing to put back, and the
  // checks below would prove nothing.
  ASSERT_NE(support::read_file(dir / "beall.dbf"), old_settings);

  xbase::session& s = prepare();
  ASSERT_EQ(app::foprog_start(s, dir, view, messages, services), app::startup_result::run);
  ASSERT_FALSE(messages.shown.empty());
  EXPECT_EQ(messages.shown.front(),
            "uzen12: A legutóbbi visszatöltés megszakadt, a korábbi adatok visszakerültek a helyükre. | A "
            "visszatöltés megismételhető.");
  // "007" shows that the files were put back before the settings were read; in the other order
  // pvkod would hold "042". The loop then checks that the work folder has gone too.
  EXPECT_EQ(xbase::rtrim(app::g().pvkod), "007");
  for (const auto& e : fs::directory_iterator(dir))
    EXPECT_FALSE(maintenance::is_restore_work_folder(e.path().filename().string())) << e.path();
}

TEST_F(startup_test, first_start_report_says_only_figyel_was_added) {
  xbase::session& s = prepare();
  // The two stages are called one by one, because foprog_start() returns just run or stop and not
  // the upgrade report. beall() answers true to end the start and false to go on.
  ASSERT_FALSE(app::beall(s, view, messages));
  const app::upgrade_report r = app::settings_upgrade(s, messages, services);
  EXPECT_TRUE(r.ran);
  EXPECT_EQ(r.previous, "214");
  // The stored version equals the current one, "214", so there is nothing to stamp and nothing to
  // put back.
  EXPECT_FALSE(r.stamped);
  EXPECT_FALSE(r.added_novel);
  EXPECT_TRUE(r.added_figyel);
  EXPECT_FALSE(r.widened);
  EXPECT_FALSE(r.version_put_back);
}

TEST_F(startup_test, missing_sample_folder_is_reported_and_ends_the_start) {
  fs::remove(dir / "MINTA15");
  xbase::session s(dir);
  EXPECT_EQ(app::foprog_start(s, dir, view, messages, services), app::startup_result::stop);
  EXPECT_EQ(messages.shown,
            std::vector<std::string>{"uzen1: Hiányzik a mintaszövegeket tartalmazó mappa: MINTA15"});
  // The folder check comes before the tables are created: a refused start leaves neither file
  // behind and builds no menu.
  EXPECT_FALSE(fs::exists(dir / "beall.dbf"));
  EXPECT_FALSE(fs::exists(dir / "ceg.dbf"));
  EXPECT_EQ(view.menus_built, 0);
}

TEST_F(startup_test, global_set_up_takes_the_launch_folder_as_program_folder) {
  xbase::session& s = prepare();
  const app::globals& v = app::g();
  EXPECT_EQ(v.pakonyv, dir);
  EXPECT_EQ(v.pkonyv, dir);
  EXPECT_EQ(v.pmkonyv, dir / "MINTA15");
  EXPECT_EQ(s.current_folder(), dir);
  // The order matters, as folders are searched from the front. The reports folder is listed even
  // though SetUp() creates none.
  EXPECT_EQ(s.search_path(), (std::vector<fs::path>{dir / "reports", dir, dir / "MINTA15"}));
  EXPECT_EQ(v.pev, xbase::date::today().year);
  EXPECT_EQ(v.nydat, xbase::date::today());
  EXPECT_EQ(v.lapsz, 80);
  EXPECT_EQ(v.bmargo, 10);
  EXPECT_EQ(v.fmargo, 8);
  EXPECT_EQ(v.ffejlec, 2);
  EXPECT_EQ(v.oldal, 0);
  EXPECT_TRUE(v.menutilt);
  EXPECT_EQ(v.pverzio, "2015.05  (2022.05.31)");
  EXPECT_EQ(v.pcver, "214");
  EXPECT_FALSE(v.pvege);
  EXPECT_FALSE(v.patvalt);
  EXPECT_DOUBLE_EQ(v.nagyitas, 1.0);

  // These three settings are first given values unlike the expected ones, so the checks show that
  // setall() writes them and does not merely find them.
  xbase::session fresh(dir);
  fresh.settings().exact = false;
  fresh.settings().exclusive = false;
  fresh.settings().lock_retry_ms = 0;
  app::setall(fresh);
  EXPECT_TRUE(fresh.settings().exact);
  EXPECT_TRUE(fresh.settings().deleted_hidden);
  EXPECT_TRUE(fresh.settings().near);
  EXPECT_TRUE(fresh.settings().exclusive);
  EXPECT_EQ(fresh.settings().lock_retry_ms, 5000);
  EXPECT_EQ(fresh.settings().memo_width, 80);
}

TEST_F(startup_test, sample_folder_spelled_in_another_case_is_found) {
  // The comparison ignores case, but the path kept in pmkonyv uses the spelling on the disk. On a
  // file system that tells the cases apart, "MINTA15" would not open this folder.
  fs::rename(dir / "MINTA15", dir / "minta15");
  xbase::session s(dir);
  EXPECT_EQ(app::foprog_start(s, dir, view, messages, services), app::startup_result::run);
  EXPECT_EQ(app::g().pmkonyv, dir / "minta15");
}

TEST_F(startup_test, client_code_of_the_settings_becomes_pvkod) {
  ASSERT_TRUE(app::createbe(dir));
  {
    auto b = open("beall.dbf");
    ASSERT_TRUE(b && b->go_top());
    ASSERT_TRUE(b->replace("cegkod", "007"));
  }
  xbase::session& s = prepare();
  ASSERT_FALSE(app::beall(s, view, messages));
  // The code is kept as text, so its leading zeros survive.
  EXPECT_EQ(app::g().pvkod, "007");
  EXPECT_TRUE(s.aliases().empty());
}

TEST_F(startup_test, missing_register_index_is_rebuilt_with_both_tags) {
  ASSERT_TRUE(app::createbe(dir));
  make_narrow_register();  // replaces the register; its index is then removed
  fs::remove(dir / "ceg.cdx");
  {
    auto c = open("ceg.dbf");
    ASSERT_TRUE(c);
    // Confirms the starting point: without its index file the register opens with no tags at all.
    EXPECT_TRUE(c->tags().empty());
  }
  xbase::session& s = prepare();
  ASSERT_FALSE(app::beall(s, view, messages));
  EXPECT_TRUE(messages.shown.empty());
  ASSERT_TRUE(fs::exists(dir / "ceg.cdx"));
  auto c = open("ceg.dbf");
  ASSERT_TRUE(c);
  ASSERT_EQ(c->tags().size(), 2u);
  ASSERT_TRUE(c->set_order("nagynev"));
  // The key is in capitals because the tag is built on UPPER(VNEV).
  auto found = c->seek(xbase::value(std::string("KŐSZEGI")));
  ASSERT_TRUE(found.is_ok());
}

// An index left with one of the two tags, or with none of them in a damaged file, by a
// rebuild stopped half way: the start makes both again.
TEST_F(startup_test, a_register_index_without_its_code_tag_is_rebuilt_with_both_tags) {
  // Both rounds share one folder. make_narrow_register() replaces the register each time, so the
  // second round does not start from the index repaired in the first.
  for (const bool damaged : {false, true}) {
    SCOPED_TRACE(damaged ? "damaged index file" : "name tag only");
    ASSERT_TRUE(app::createbe(dir));
    make_narrow_register();
    if (damaged) {
      // The file exists under the right name but holds one repeated byte, so a check for its mere
      // presence would not be enough to find the damage.
      std::ofstream(dir / "ceg.cdx", std::ios::binary | std::ios::trunc) << std::string(1536, '\x55');
    } else {
      auto c = open("ceg.dbf");
      ASSERT_TRUE(c);
      // Replacing the whole set with one tag drops VKOD and leaves a readable index that is
      // incomplete.
      ASSERT_TRUE(c->replace_tags({{"NAGYNEV", "UPPER(VNEV)", "", false}}));
    }
    xbase::session& s = prepare();
    ASSERT_FALSE(app::beall(s, view, messages));
    EXPECT_TRUE(messages.shown.empty());
    auto c = open("ceg.dbf");
    ASSERT_TRUE(c);
    ASSERT_EQ(c->tags().size(), 2u);
    ASSERT_TRUE(c->set_order("vkod"));
    auto found = c->seek(xbase::value(std::string("001")));
    ASSERT_TRUE(found.is_ok());
    // The lookup must hit the one client, "001". A tag that exists but was built without the
    // record would pass the count above and fail here.
    EXPECT_TRUE(*found);
    EXPECT_TRUE(c->verify());
  }
}

TEST_F(startup_test, settings_held_exclusively_by_another_user_end_the_start_with_the_open_error) {
  ASSERT_TRUE(app::createbe(dir));
  // The handle stays open through beall(), so the start waits its 400 ms in vain and gives up. The
  // stop is told twice, by the return value and by pvege.
  auto other = open("beall.dbf", share_mode::exclusive);
  ASSERT_TRUE(other);
  xbase::session& s = prepare();
  EXPECT_TRUE(app::beall(s, view, messages));
  EXPECT_TRUE(app::g().pvege);
  EXPECT_EQ(messages.shown, std::vector<std::string>{open_error});
}

TEST_F(startup_test, another_user_reading_the_settings_does_not_stop_a_start) {
  set_settings("212", false);
  make_narrow_register();
  // Another user's program holds the settings table open shared (its own start-up or its
  // window-size form): this start goes on and still stamps the version under the record lock.
  auto other = open("beall.dbf", share_mode::shared);
  ASSERT_TRUE(other);
  xbase::session& s = prepare();
  ASSERT_FALSE(app::beall(s, view, messages));
  const app::upgrade_report r = app::settings_upgrade(s, messages, services);
  EXPECT_TRUE(messages.shown.empty()) << messages.shown.front();
  EXPECT_TRUE(r.ran);
  EXPECT_TRUE(r.stamped);
  other.reset();
  EXPECT_EQ(stored("verzio"), "214");
  EXPECT_TRUE(stored_flag("modkell"));
}

TEST_F(startup_test, a_passing_hold_on_the_settings_is_waited_out) {
  set_settings("212", false);
  make_narrow_register();
  // Another user's start adds a column: it holds the table exclusively for a moment.
  auto other = open("beall.dbf", share_mode::exclusive);
  ASSERT_TRUE(other);
  // The thread releases the table through a reference to the local handle, so it must be joined
  // before that handle goes out of scope.
  std::thread release([&other] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    other.reset();
  });
  xbase::session& s = prepare();
  // The wait of 3000 ms is ten times the hold of 300 ms, which leaves room for a slow machine.
  s.settings().lock_retry_ms = 3000;
  s.apply_settings();
  const bool stop = app::beall(s, view, messages);
  // The join comes before the checks: leaving the test with the thread still joinable would end
  // the whole program. The answer of beall() is kept in a variable for that reason.
  release.join();
  EXPECT_FALSE(stop);
  EXPECT_TRUE(messages.shown.empty());
  EXPECT_TRUE(app::settings_upgrade(s, messages, services).stamped);
}

TEST_F(startup_test, settings_held_during_the_upgrade_block_skip_it_with_the_open_error) {
  set_settings("212", false);
  {
    auto b = open("beall.dbf");
    ASSERT_TRUE(b && b->go_top());
    // A factor other than 1 is stored so that nagyitas staying at 1.0 below proves the settings
    // were not read.
    ASSERT_TRUE(b->replace("novel", 1.2));
  }
  xbase::session& s = prepare();
  ASSERT_FALSE(app::beall(s, view, messages));
  // The table is taken after beall() has finished with it, so the upgrade block alone meets the
  // lock.
  auto other = open("beall.dbf", share_mode::exclusive);
  ASSERT_TRUE(other);
  const app::upgrade_report r = app::settings_upgrade(s, messages, services);
  EXPECT_FALSE(r.ran);
  EXPECT_EQ(messages.shown, std::vector<std::string>{open_error});
  EXPECT_DOUBLE_EQ(app::g().nagyitas, 1.0);
  EXPECT_EQ(services.update_checks, 0);
  EXPECT_EQ(services.change_notes, 0);
  other.reset();
  EXPECT_EQ(stored("verzio"), "212");
}

TEST_F(startup_test, version_212_is_stamped_and_the_register_widened_keeping_its_data) {
  set_settings("212", false);
  make_narrow_register();
  xbase::session& s = prepare();
  ASSERT_FALSE(app::beall(s, view, messages));
  const app::upgrade_report r = app::settings_upgrade(s, messages, services);
  EXPECT_TRUE(messages.shown.empty()) << messages.shown.front();
  EXPECT_TRUE(r.stamped);
  EXPECT_TRUE(r.widened);
  EXPECT_EQ(stored("verzio"), "214");
  EXPECT_TRUE(stored_flag("modkell"));
  EXPECT_EQ(services.change_notes, 1);
  // Town grows from 30 to 40 and street from 40 to 50. The texts and both tags are then checked,
  // because widening must carry over the record and its index.
  EXPECT_EQ(width("ceg.dbf", "varos"), 40);
  EXPECT_EQ(width("ceg.dbf", "cim"), 50);
  auto c = open("ceg.dbf");
  ASSERT_TRUE(c && c->go_top());
  EXPECT_EQ(xbase::rtrim(c->str("varos")), "Hódmezővásárhely");
  EXPECT_EQ(xbase::rtrim(c->str("cim")), "Szőlő utca 12.");
  EXPECT_EQ(xbase::rtrim(c->str("vnev")), "Kőszegi Árvíztűrő Kft.");
  EXPECT_EQ(c->tags().size(), 2u);
}

TEST_F(startup_test, version_212_with_the_register_held_puts_the_version_back_every_start) {
  set_settings("212", false);
  make_narrow_register();
  auto other = open("ceg.dbf", share_mode::exclusive);
  ASSERT_TRUE(other);
  // Two starts in a row show that the state is stable: the first leaves "212" behind, so the
  // second meets the same situation and tries again.
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE(run);
    messages.shown.clear();
    // Fresh counters make the single change note below a count for this start and not for both.
    services = {};
    xbase::session& s = prepare();
    ASSERT_FALSE(app::settings_upgrade(s, messages, services).widened);
    EXPECT_TRUE(messages.shown.empty());  // silent
    // The version goes back to "212" because the register could not be widened. Leaving "214"
    // would make later starts skip the widening for good. modkell stays on, so the notes run at
    // each such start.
    EXPECT_EQ(stored("verzio"), "212");
    EXPECT_TRUE(stored_flag("modkell"));
    EXPECT_EQ(services.change_notes, 1);
  }
  // width() opens the register exclusively, so the holder has to go first.
  other.reset();
  EXPECT_EQ(width("ceg.dbf", "varos"), 30);
  // Once the register is free the next start widens it.
  xbase::session& s = prepare();
  EXPECT_TRUE(app::settings_upgrade(s, messages, services).widened);
  EXPECT_EQ(stored("verzio"), "214");
  EXPECT_EQ(width("ceg.dbf", "varos"), 40);
}

TEST_F(startup_test, versions_213_and_214_leave_the_register_alone) {
  for (const std::string version : {"213", "214"}) {
    SCOPED_TRACE(version);
    // The files of the first round are removed so that the second begins with new tables. Removing
    // a file that does not exist is no error, which covers the first round.
    fs::remove(dir / "beall.dbf");
    fs::remove(dir / "ceg.dbf");
    fs::remove(dir / "ceg.cdx");
    set_settings(version, false);
    make_narrow_register();
    services = {};
    xbase::session& s = prepare();
    const app::upgrade_report r = app::settings_upgrade(s, messages, services);
    EXPECT_FALSE(r.widened);
    // "213" is older than the current version and gets stamped, but its register counts as wide
    // already. With modkell off, the notes then depend on the stamp: one for "213", none for
    // "214".
    EXPECT_EQ(r.stamped, version != "214");
    EXPECT_EQ(width("ceg.dbf", "varos"), 30);
    EXPECT_EQ(width("ceg.dbf", "cim"), 40);
    EXPECT_EQ(services.change_notes, version == "214" ? 0 : 1);
  }
}

TEST_F(startup_test, settings_without_novel_get_only_novel) {
  std::vector<xbase::field_def> fields;
  for (const auto& f : store::beall_layout().fields)
    if (xbase::upper(f.name) != "NOVEL") fields.push_back(f);
  // The layout has no figyel, so it is added by hand to leave novel as the one column to be
  // supplied.
  fields.push_back(xbase::L("figyel"));
  ASSERT_TRUE(xbase::table::create(dir / "beall.dbf", fields));
  {
    auto b = open("beall.dbf");
    ASSERT_TRUE(b);
    ASSERT_TRUE(b->append_blank());
    ASSERT_TRUE(b->replace("verzio", "214"));
    // An existing figyel keeps its value; switching it on belongs to adding the column. False here
    // would turn to true if the upgrade touched it.
    ASSERT_TRUE(b->replace("figyel", false));
  }
  xbase::session& s = prepare();
  ASSERT_FALSE(app::beall(s, view, messages));
  const app::upgrade_report r = app::settings_upgrade(s, messages, services);
  EXPECT_TRUE(r.added_novel);
  EXPECT_FALSE(r.added_figyel);
  auto b = open("beall.dbf");
  ASSERT_TRUE(b && b->go_top());
  EXPECT_EQ(b->num("novel"), 1);
  EXPECT_FALSE(b->logical("figyel"));
  EXPECT_EQ(services.update_checks, 0);  // figyel false: no update check
  EXPECT_EQ(services.change_notes, 0);   // modkell false, version unchanged
}

TEST_F(startup_test, zoom_factor_comes_from_novel_and_a_factor_out_of_range_means_none) {
  struct zoom_case {
    double stored;
    double expected;
  };
  // The limits 0.8 and 2.0 are themselves valid and kept. 0 and 5.5 lie outside and give 1, which
  // means no zoom.
  for (const zoom_case c :
       {zoom_case{1.2, 1.2}, zoom_case{0.8, 0.8}, zoom_case{2.0, 2.0}, zoom_case{0, 1}, zoom_case{5.5, 1}}) {
    SCOPED_TRACE(c.stored);
    fs::remove(dir / "beall.dbf");
    set_settings("214", false);
    {
      auto b = open("beall.dbf");
      ASSERT_TRUE(b && b->go_top());
      ASSERT_TRUE(b->replace("novel", c.stored));
    }
    xbase::session& s = prepare();
    (void)app::settings_upgrade(s, messages, services);
    EXPECT_DOUBLE_EQ(app::g().nagyitas, c.expected);
  }
}

TEST_F(startup_test, damaged_settings_table_ends_the_start_with_the_open_error) {
  {
    std::ofstream junk(dir / "beall.dbf", std::ios::binary);
    // The text is 26 bytes long, the size checked at the end of the test.
    junk << "this is not a table at all";
  }
  xbase::session& s = prepare();
  EXPECT_TRUE(app::beall(s, view, messages));
  EXPECT_EQ(messages.shown, std::vector<std::string>{open_error});
  // Nothing was written over the damaged file.
  EXPECT_EQ(fs::file_size(dir / "beall.dbf"), 26u);
}

TEST_F(startup_test, settings_table_without_its_fields_is_reported_not_fatal) {
  // A valid table with a single column: it opens without trouble, so the fault shows when the
  // fields are read and not at the open.
  ASSERT_TRUE(xbase::table::create(dir / "beall.dbf", {xbase::C("meghajt", 2)}));
  {
    auto b = open("beall.dbf");
    ASSERT_TRUE(b && b->append_blank());
  }
  xbase::session& s = prepare();
  ASSERT_FALSE(app::beall(s, view, messages));
  EXPECT_EQ(xbase::rtrim(app::g().pvkod), "");
  (void)app::settings_upgrade(s, messages, services);
  ASSERT_EQ(messages.shown.size(), 1u);
  // rfind() with position 0 is a test for a prefix. What follows the separator is left open, and
  // the message is printed if the check fails.
  EXPECT_EQ(messages.shown[0].rfind("uzen12: A beállítások állománya (beall) hibás! | ", 0), 0u)
      << messages.shown[0];
  EXPECT_DOUBLE_EQ(app::g().nagyitas, 1.0);
  EXPECT_TRUE(s.aliases().empty());
}

TEST_F(startup_test, open_error_pattern_reports_a_failed_open_once) {
  test::recording_messenger m;
  // nyithiba() runs the given open and answers true when it worked, the opposite sense to beall(),
  // where true means stop.
  EXPECT_TRUE(ui::nyithiba([] { return xbase::status::ok(); }, m));
  EXPECT_TRUE(m.shown.empty());
  // The file name in the error does not reach the dialog; the user sees the fixed text.
  EXPECT_FALSE(ui::nyithiba([] { return xbase::status::error(xbase::error_kind::missing, "x.dbf"); }, m));
  EXPECT_EQ(m.shown, std::vector<std::string>{open_error});
}

}  // namespace
