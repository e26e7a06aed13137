// The entry screen over temporary program folders: the code box's keys and focus, the
// picker, "Belép" with creation and the tests of an existing folder, the repair, the
// update-check switch, and the windows that show a rebuild and an upgrade.

#include <sys/wait.h>
#include <unistd.h>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QtTest>

#include <deque>
#include <filesystem>
#include <memory>

#include "app/cegvalt.h"
#include "app/composition.h"
#include "app/globals.h"
#include "app/main_window.h"
#include "app/menu.h"
#include "app/program.h"
#include "app/rebuild_forms.h"
#include "maintenance/restore_moves.h"
#include "store/rebuild.h"
#include "store/upgrade.h"
#include "support/files.h"
#include "support/modal_windows.h"
#include "support/old_data_sets.h"
#include "support/other_process.h"
#include "support/picker_choice.h"
#include "support/samples.h"
#include "support/temp_folder.h"
#include "ui/controls.h"
#include "ui/dialogs.h"
#include "ui/shell.h"
#include "xbase/database.h"
#include "xbase/table.h"

namespace fs = std::filesystem;

namespace {

// Hides the error behind a null pointer, so a caller can put the handle straight into QVERIFY. The
// record pointer is set on the first row, which is what lets the one-row header and settings
// tables be read or replaced without a seek. The outcome of go_top is dropped because a table just
// created has no row yet and must still open.
std::unique_ptr<xbase::table> open_table(const fs::path& p,
                                         xbase::share_mode mode = xbase::share_mode::shared) {
  xbase::open_options o;
  o.mode = mode;
  auto t = xbase::table::open(p, o);
  if (!t) return nullptr;
  auto out = std::move(t).value();
  (void)out->go_top();
  return out;
}

// With DALVESTO_SHOTS set to a folder, the windows are saved there as pictures to look at.
void save_shot(QWidget* w, const char* name) {
  // An unset variable gives an empty array, so an ordinary run saves no picture. A null window is
  // passed over as well.
  const QByteArray folder = qgetenv("DALVESTO_SHOTS");
  if (folder.isEmpty() || w == nullptr) return;
  w->grab().save(QString::fromLocal8Bit(folder) + QLatin1Char('/') + QString::fromLatin1(name));
}

}  // namespace

// Drives the entry screen by key presses and clicks, with a real program folder on disk behind it.
// Qt Test runs init() before and cleanup() after each private slot, so no slot depends on another.
// The helpers stand above the slots section, otherwise they would be run as tests. What the screen
// does to the outside is gathered in shown, captions, picker_starts and the counters, and a test
// compares these with what it expects; answers must be filled before the click that raises the
// questions.
class entry_screen_test : public QObject {
  Q_OBJECT

  std::unique_ptr<support::temp_folder> tmp;
  // Root of the program folder, owned by tmp; the path means nothing once cleanup() has reset tmp.
  fs::path dir;
  QStringList shown;          // "uzen12: line1 | line2"
  std::deque<bool> answers;   // the answers to the questions, in order ("Nem" when none left)
  QStringList picker_starts;  // start codes the fake picker was opened with
  QStringList captions;
  int marks_set = 0;
  std::array<bool, 6> last_marks{};
  int program_ends = 0;
  app::entry_context ctx;  // what the screens under test get: the stand-ins of init()
  // Its callback captures this and writes to shown and answers, so cleanup() drops it before the
  // rest.
  std::unique_ptr<support::dialog_answers> dialogs_;

  fs::path folder(const char* name) const { return dir / name; }

  // A screen opened as the program opens it, shown and active so that focus moves are real.
  std::unique_ptr<app::cegvalt> screen() {
    auto w = std::make_unique<app::cegvalt>(ctx);
    app::main_session().settings().lock_retry_ms = 300;
    // A null return means the tables could not be opened, so a test checks the pointer with
    // QVERIFY before it uses the screen.
    if (!w->opening()) return nullptr;
    w->show();
    w->activateWindow();
    (void)QTest::qWaitForWindowActive(w.get());
    // The focus is put in the code box by hand so that each test starts from the same place, and
    // the pending events are handled before the first key is sent.
    w->kodbe->setFocus(Qt::OtherFocusReason);
    QCoreApplication::processEvents();
    return w;
  }

  // Whether `widget` has the focus once the screen is active again (a message dialog took the
  // activation for a moment, which the window system gives back).
  bool focused(app::cegvalt& w, QWidget* widget) {
    w.activateWindow();
    (void)QTest::qWaitForWindowActive(&w);
    QCoreApplication::processEvents();
    return QApplication::focusWidget() == widget;
  }

  // Sends one key event for each character, so the screen's handling of single keys runs, which
  // setText would pass by. With empty text it does no more than put the focus in the box. Three
  // digits make the focus move on while this still runs.
  void type_code(app::cegvalt& w, const QString& keys) {
    w.kodbe->setFocus(Qt::OtherFocusReason);
    QTest::keyClicks(w.kodbe, keys);
    QCoreApplication::processEvents();
  }

  // Sets the text and vev together, so that the two agree without any typing in the year box or
  // leaving it.
  void set_year(app::cegvalt& w, int year) {
    w.evbe->setText(QString::number(year));
    w.vev = year;
  }

  // Client 001 typed and tested, and `year` in the year box.
  void choose_001(app::cegvalt& w, int year) {
    // Tab is what tests the code: "1" becomes "001", the button is enabled and the focus goes to
    // the year box. The year is written after that, when the code has been accepted.
    type_code(w, QStringLiteral("1"));
    QTest::keyClick(w.kodbe, Qt::Key_Tab);
    set_year(w, year);
  }

  // Enters client 001 in `year`, creating the data set.
  void enter_new(app::cegvalt& w, int year, bool by_enter = false) {
    choose_001(w, year);
    // The question about creating the folder comes up inside the click or key press below, so the
    // answer has to be queued before it. One answer is given; a further question would get "Nem".
    answers = {true};
    if (by_enter)
      QTest::keyClick(w.belep, Qt::Key_Return);
    else
      w.belep->click();
  }

  // A first entry of 001 in 2015 on a screen of its own, which creates the data set; then
  // the tables are closed again. False when a step failed (the failure is recorded).
  bool entered_once() {
    // QVERIFY leaves its function with a plain return, which a function returning bool cannot
    // compile, so the checks sit in a void lambda. A failure leaves the lambda alone and is picked
    // up by currentTestFailed() at the end. The screen is also destroyed here, before the tables
    // are closed.
    [this] {
      auto w = screen();
      QVERIFY(w);
      enter_new(*w, 2015);
      QVERIFY(w->entered());
    }();
    // qFail records the failure but does not return, so the result still has to be asked for on
    // the next line.
    if (!app::main_session().close_all(false)) QTest::qFail("closing lost a write", __FILE__, __LINE__);
    return !QTest::currentTestFailed();
  }

  // "Helyreállítás" for `code` in 2015 with the questions answered from `script`.
  void repair(app::cegvalt& w, const char* code, std::deque<bool> script) {
    // The code is set without key events and is not tested against the register first, so a code
    // that is no longer registered can be repaired too. The script is stored before the click
    // because both questions are asked within it.
    w.kodbe->setText(QString::fromLatin1(code));
    set_year(w, 2015);
    answers = std::move(script);
    w.helyreallit->click();
  }

  // Writes through a handle of its own, which is closed on return, so the screen opened next finds
  // the new value on disk. A failed QVERIFY returns from this helper and not from the test that
  // called it.
  void set_header(const fs::path& client_year, const char* field, const xbase::value& v) {
    auto h = open_table(client_year / "cegall.dbf");
    QVERIFY(h);
    QVERIFY(h->replace(field, v));
  }

  // A table that cannot be opened gives -1, which no expected counter value (0, 1 or 2) equals, so
  // the comparison fails instead of passing by chance.
  double header_num(const fs::path& client_year, const char* field) {
    auto h = open_table(client_year / "cegall.dbf");
    return h ? h->num(field) : -1;
  }

  // Reads the table on disk and not the screen's caption, so the tests can compare the two. A
  // table that does not open also reads as false.
  bool stored_figyel() {
    auto b = open_table(dir / "beall.dbf");
    return b && b->logical("figyel");
  }

  // A restore of 00115 killed after the first of its two files went into place (in a
  // process of its own, which ends there).
  void kill_a_restore_of_00115() {
    // The child leaves through _exit on each path, so it runs no destructors or exit handlers and
    // the temporary folder it shares with the parent stays. It reports by exit code, since a
    // QVERIFY failing there would be lost: 2 when the restore could not begin, 3 for a table that
    // is too short, 4 when the moves ended without the callback stopping them.
    const pid_t pid = ::fork();
    QVERIFY(pid >= 0);
    if (pid == 0) {
      auto work = maintenance::restore_work::begin(xbase::env::posix(), dir);
      if (!work) ::_exit(2);
      std::vector<maintenance::restore_move> moves;
      for (const char* name : {"kerd.dbf", "pszab.dbf"}) {
        const std::string member = std::string("00115/") + name;
        fs::create_directories(work->unpacked() / "00115");
        fs::copy_file(folder("00115") / name, work->unpacked() / member);
        // The restored table differs in its date of last update.
        std::string bytes = support::read_file(work->unpacked() / member);
        if (bytes.size() < 4) ::_exit(3);
        // The replacement differs from the old byte whatever that was: 15 becomes 99, and 99
        // becomes 98. Without a difference the tests could not tell the restored file from the old
        // one.
        bytes[1] = bytes[1] == 99 ? 98 : 99;
        support::write_file(work->unpacked() / member, bytes);
        moves.push_back({member, folder("00115") / name, folder("00115") / name});
      }
      (void)work->move_into_place(moves, [](std::size_t done, std::size_t) {
        // Stops the process once one of the two moves is reported done, so kerd.dbf is the new
        // file and pszab.dbf still the old one. As _exit skips the destructor of the restore work,
        // the traces of the unfinished restore stay on disk for the next entry to find.
        if (done == 1) ::_exit(0);
      });
      ::_exit(4);
    }
    // WIFEXITED tells an exit from a death by signal, and status 0 comes from nowhere but the
    // callback, so passing here proves that the restore stopped after its first move.
    int st = 0;
    QCOMPARE(::waitpid(pid, &st, 0), pid);
    QVERIFY(WIFEXITED(st));
    QCOMPARE(WEXITSTATUS(st), 0);
  }

 private slots:
  void init() {
    // The order matters: the globals are cleared first, then the folder is made, then the globals
    // and the session are pointed at it. Setting them before the folder exists would leave them on
    // the previous test's path.
    app::reset_globals();
    ctx = {};
    tmp = std::make_unique<support::temp_folder>("dalvesto-entry");
    dir = tmp->path();
    testing_old::make_program_folder(dir);
    {
      // The settings as the start-up leaves them: with the update-check switch.
      auto b = open_table(dir / "beall.dbf", xbase::share_mode::exclusive);
      // Adding a column needs the table for itself, and the block closes that handle again. If it
      // stayed open, the screen could not open its settings, which is the case
      // opening_fails_when_settings_or_register_are_held builds on purpose.
      QVERIFY(b && b->add_field(xbase::L("figyel")));
      QVERIFY(b->go_top() && b->replace("figyel", true));
    }
    app::g().pakonyv = dir;
    // Both paths start at the program folder; pkonyv moves on to the client-year folder when an
    // entry is tried, for example to 00115.
    app::g().pkonyv = dir;
    app::g().pmkonyv = dir / "MINTA15";
    app::reset_main_session(dir);
    app::main_session().settings().lock_retry_ms = 300;

    shown.clear();
    answers.clear();
    picker_starts.clear();
    captions.clear();
    marks_set = 0;
    last_marks = {};
    program_ends = 0;
    // Called for the dialogs that come up while a test runs, so that none waits for a person. A
    // dialog that is not a message dialog is accepted and leaves nothing in shown.
    dialogs_ = std::make_unique<support::dialog_answers>([this](QDialog& d) {
      auto* m = qobject_cast<ui::message_dialog*>(&d);
      if (m == nullptr) {
        d.done(QDialog::Accepted);
        return;
      }
      // The number of lines follows from the kind of message, two unless named below. An empty
      // second line is still written, so a one-sentence uzen12 is recorded with a trailing " | ",
      // and the expected texts must carry it too.
      int lines = 2;
      if (m->kind() == ui::message_kind::uzen1 || m->kind() == ui::message_kind::uzen3) lines = 1;
      if (m->kind() == ui::message_kind::uzen13 || m->kind() == ui::message_kind::uzen23h) lines = 3;
      QString text = d.objectName() + QStringLiteral(": ") + m->line(1);
      for (int i = 2; i <= lines; ++i) text += QStringLiteral(" | ") + m->line(i);
      shown << text;
      if (m->is_question()) {
        // An empty queue means "Nem", so a question a test did not foresee is declined and still
        // recorded. The front is read before it is popped, and the button itself is clicked so
        // that the dialog's own handling of the answer runs.
        const bool yes = !answers.empty() && answers.front();
        if (!answers.empty()) answers.pop_front();
        d.findChild<QPushButton*>(QString::fromLatin1(yes ? "igen" : "nem"))->click();
      } else {
        d.done(QDialog::Accepted);
      }
    });
    app::entry_context& h = ctx;
    h.pick_client = [this](xbase::session& t, const std::string& start) {
      // Keeps the code the screen asked to start from; the choice below does not depend on it.
      picker_starts << QString::fromStdString(start);
      // The fake picker chooses client 001 and leaves the register on it.
      xbase::table& ceg = t.area("ceg");
      QVERIFY(ceg.set_order("vkod"));
      auto at = ceg.seek(xbase::value(std::string("001")));
      QVERIFY(at.is_ok() && *at);
      // 13 tells the screen that a client was chosen, and the register's current row says which
      // one; f1_left_without_a_choice_changes_nothing sets 27 and the screen takes nothing over. A
      // failed check above returns from this lambda before the value is set.
      app::g().billkod = 13;
    };
    h.set_caption = [this](const std::string& c) { captions << QString::fromStdString(c); };
    h.set_marks = [this](const std::array<bool, 6>& m) {
      // The calls are counted because the marks alone prove nothing: six false values are also
      // what init() leaves, so an entry that never set the marks would look the same.
      ++marks_set;
      last_marks = m;
    };
    // Counts instead of ending the event loop, so a test can go on to look at the screen and the
    // files afterwards.
    h.end_program = [this] { ++program_ends; };
  }

  void cleanup() {
    // Runs after a failed test as well. The hooks that capture this go first, then the session is
    // moved off the temporary folder, and the folder is deleted last, when the session no longer
    // points into it.
    dialogs_.reset();
    ctx = {};
    app::reset_main_session(fs::temp_directory_path());
    tmp.reset();
  }

  // --- opening ---

  void opening_locks_the_menu_and_opens_the_register() {
    // Both globals start with the opposite of what is expected, so the checks below can pass only
    // if opening the screen sets them.
    app::g().menutilt = false;
    app::g().patvalt = true;
    auto w = screen();
    QVERIFY(w);
    QVERIFY(app::g().menutilt);
    QVERIFY(!app::g().patvalt);
    QVERIFY(app::main_session().used("ceg"));
    // The settings are read and closed again while the register stays open; the tests that open
    // beall.dbf beside a live screen count on this.
    QVERIFY(!app::main_session().used("beall"));
    QCOMPARE(app::main_session().current_folder(), dir);
    QCOMPARE(w->windowTitle(), QStringLiteral("Dalvesto"));
    QVERIFY(!w->belep->isEnabled());
    QVERIFY(w->hint->isVisible());
    QCOMPARE(w->hint->text(), QStringLiteral("F1    -    Ügyfelek"));
    QCOMPARE(w->evbe->text(), QString::number(QDate::currentDate().year()));
    QVERIFY(!w->tfigyel->isHidden());
    QCOMPARE(w->tfigyel->text(), QStringLiteral("Frissítések keresésének kikapcsolása"));
    // Buttons that take no focus leave it in the code box when clicked, so pressing them does not
    // count as leaving an untested code. The repair relies on it, as it may be pressed with the
    // code box still empty.
    QCOMPARE(w->helyreallit->focusPolicy(), Qt::NoFocus);
    QCOMPARE(w->tfigyel->focusPolicy(), Qt::NoFocus);
    // The screen has no close box of its own: a close from the window system is refused.
    QVERIFY(!w->close());
  }

  void the_screen_opens_zoomed_by_the_factor() {
    // The sizes expected below are the plain ones times the factor: 500 gives 750 for the window
    // and 120 gives 180 for the button. The screen is built without opening(), as its size needs
    // no table.
    ctx.ui_shell.zoom_factor = [] { return 1.5; };
    app::cegvalt w(ctx);
    QVERIFY(w.zoomed());
    QCOMPARE(w.width(), 750);
    QCOMPARE(w.belep->width(), 180);
    save_shot(&w, "cegvalt-zoom-150.png");
  }

  void opening_fails_when_settings_or_register_are_held() {
    for (const char* held_name : {"beall.dbf", "ceg.dbf"}) {
      shown.clear();
      program_ends = 0;
      auto held = open_table(dir / held_name, xbase::share_mode::exclusive);
      QVERIFY(held);
      // Built by hand and not through screen(), which would hand back a null pointer and hide the
      // return value of opening(). The shorter retry keeps the wait for the held table brief.
      app::cegvalt w(ctx);
      app::main_session().settings().lock_retry_ms = 100;
      QVERIFY2(!w.opening(), held_name);
      QCOMPARE(shown, QStringList{QStringLiteral(
                          "uzen12: Jelenleg másik felhasználó is használja az ügyfél adatait! | ")});
      // The old handle must go before the new one is opened. In a plain assignment the right side
      // runs first, so the table would still be held exclusively, the open would fail and held
      // would end up null, holding nothing.
      held.reset();
      // The program's opener ends the event loop when the screen cannot open.
      held = open_table(dir / held_name, xbase::share_mode::exclusive);
      QVERIFY(!app::open_cegvalt(ctx));
      QCOMPARE(program_ends, 1);
      // A screen that failed to open must not stay behind as the current one.
      QVERIFY(app::current_cegvalt() == nullptr);
    }
  }

  // --- the code box ---

  void one_and_tab_shows_the_padded_code_and_the_name() {
    auto w = screen();
    QVERIFY(w);
    type_code(*w, QStringLiteral("1"));
    QTest::keyClick(w->kodbe, Qt::Key_Tab);
    QCOMPARE(w->kodbe->text(), QStringLiteral("001"));
    QCOMPARE(w->vckod, std::string("001"));
    QCOMPARE(w->nevbe->text(), QStringLiteral("Próba Kereskedelmi Kft."));
    QVERIFY(w->belep->isEnabled());
    QVERIFY(focused(*w, w->evbe));
    // The hint about F1 belongs to the code box: it goes when the focus moves to the year box and
    // is back at the end of this test, when Up returns there.
    QVERIFY(!w->hint->isVisible());
    QVERIFY(shown.isEmpty());
    // Enter in the year box moves on to "Belép", Up back to the code box.
    QTest::keyClick(w->evbe, Qt::Key_Return);
    QVERIFY(focused(*w, w->belep));
    w->evbe->setFocus(Qt::TabFocusReason);
    QTest::keyClick(w->evbe, Qt::Key_Up);
    QVERIFY(focused(*w, w->kodbe));
    QVERIFY(w->hint->isVisible());
  }

  void keys_that_check_the_code() {
    // Enter, Tab and Down move on to the year box, Up and Shift+Tab back to the last button.
    const struct {
      Qt::Key key;
      const char* lands;
    } cases[] = {{Qt::Key_Return, "evbe"},
                 {Qt::Key_Enter, "evbe"},
                 {Qt::Key_Down, "evbe"},
                 {Qt::Key_Up, "kilep"},
                 {Qt::Key_Backtab, "kilep"}};
    for (const auto& c : cases) {
      auto w = screen();
      QVERIFY(w);
      // Two digits are typed because a third would move the focus on by itself and the key under
      // test would have nothing left to do. "01" is padded to "001" by that key.
      type_code(*w, QStringLiteral("01"));
      QTest::keyClick(w->kodbe, c.key);
      QCOMPARE(w->kodbe->text(), QStringLiteral("001"));
      QVERIFY(w->belep->isEnabled());
      // The focus is read directly here, since an accepted code raises no message that could have
      // taken the activation away.
      QWidget* f = QApplication::focusWidget();
      QVERIFY(f != nullptr);
      QCOMPARE(f->objectName(), QString::fromLatin1(c.lands));
    }
  }

  void a_refused_code_keeps_the_focus_in_the_box() {
    const struct {
      const char* typed;
      const char* message;
    } cases[] = {{"", "uzen12: Adja meg az ügyfél kódját! | "}, {"5", "uzen12: Ilyen kódú ügyfél nincs! | "}};
    // An empty box and an unknown code are refused by different messages but must end alike: no
    // name shown, the button disabled and the focus still in the box.
    for (const auto& c : cases) {
      shown.clear();
      auto w = screen();
      QVERIFY(w);
      type_code(*w, QString::fromLatin1(c.typed));
      QTest::keyClick(w->kodbe, Qt::Key_Return);
      QCoreApplication::processEvents();
      QCOMPARE(shown, QStringList{QString::fromUtf8(c.message)});
      QVERIFY(!w->tovabb);
      QVERIFY(w->nevbe->text().isEmpty());
      QVERIFY(focused(*w, w->kodbe));
      QVERIFY(!w->belep->isEnabled());
      // Tab is refused the same way.
      QTest::keyClick(w->kodbe, Qt::Key_Tab);
      // The events are handled before the focus is looked at, so that a focus change still under
      // way is finished.
      QCoreApplication::processEvents();
      QVERIFY(focused(*w, w->kodbe));
    }
  }

  void the_third_digit_moves_on_and_the_year_box_checks_the_code() {
    // A known code: the year box's check accepts it and enables "Belép".
    {
      auto w = screen();
      QVERIFY(w);
      // No Tab follows: the third digit moves the focus, and its arrival in the year box starts
      // the test of the code. That is why the name and the button are already there.
      type_code(*w, QStringLiteral("001"));
      QVERIFY(focused(*w, w->evbe));
      QVERIFY(w->belep->isEnabled());
      QCOMPARE(w->nevbe->text(), QStringLiteral("Próba Kereskedelmi Kft."));
      QVERIFY(shown.isEmpty());
    }
    // An unknown code: the message, and the focus back in the code box.
    {
      auto w = screen();
      QVERIFY(w);
      type_code(*w, QStringLiteral("123"));
      QCoreApplication::processEvents();
      QCOMPARE(shown, QStringList{QStringLiteral("uzen12: Ilyen kódú ügyfél nincs! | ")});
      QVERIFY(focused(*w, w->kodbe));
      QVERIFY(!w->belep->isEnabled());
    }
  }

  void a_third_digit_disables_belep_until_the_code_is_tested_again() {
    auto w = screen();
    QVERIFY(w);
    type_code(*w, QStringLiteral("1"));
    QTest::keyClick(w->kodbe, Qt::Key_Tab);
    QVERIFY(w->belep->isEnabled());
    // Back in the box, typing a new code: the focus moves on, the year box tests it.
    w->kodbe->setFocus(Qt::MouseFocusReason);
    w->kodbe->clear();
    QTest::keyClicks(w->kodbe, QStringLiteral("12"));
    // Neither clearing the box nor two digits leave it, so the result of the earlier test still
    // stands. The third digit makes "123" and moves on, the year box tests it, and the register
    // has no such client, so the button is disabled.
    QVERIFY(w->belep->isEnabled());
    QTest::keyClick(w->kodbe, Qt::Key_3);
    QCoreApplication::processEvents();
    QCOMPARE(shown, QStringList{QStringLiteral("uzen12: Ilyen kódú ügyfél nincs! | ")});
    QVERIFY(!w->belep->isEnabled());
    QVERIFY(focused(*w, w->kodbe));
  }

  void editing_keys_keep_the_focus_in_the_box() {
    auto w = screen();
    QVERIFY(w);
    type_code(*w, QStringLiteral("01"));
    // An editing key must not be taken for a digit that completes the code: "01" becomes "0", and
    // the focus stays.
    QTest::keyClick(w->kodbe, Qt::Key_Backspace);
    QVERIFY(!w->tovabb);
    QCOMPARE(w->kodbe->text(), QStringLiteral("0"));
    // A click elsewhere does not take the focus away from an untested code.
    w->evbe->setFocus(Qt::MouseFocusReason);
    QCoreApplication::processEvents();
    QVERIFY(focused(*w, w->kodbe));
    QVERIFY(!w->belep->isEnabled());
  }

  void f1_opens_the_picker_at_the_padded_code() {
    const struct {
      const char* typed;
      const char* start;
    } cases[] = {{"", "000"}, {"7", "007"}, {"42", "042"}};
    // The start code is the typed text padded with zeros to three digits, so "7" gives "007" and
    // an empty box "000". The fake picker chooses 001 each time, so the box must then show the
    // choice and not what was typed.
    for (const auto& c : cases) {
      picker_starts.clear();
      auto w = screen();
      QVERIFY(w);
      type_code(*w, QString::fromLatin1(c.typed));
      QTest::keyClick(w->kodbe, Qt::Key_F1);
      QCoreApplication::processEvents();
      QCOMPARE(picker_starts, QStringList{QString::fromLatin1(c.start)});
      QCOMPARE(w->kodbe->text(), QStringLiteral("001"));
      QCOMPARE(w->vckod, std::string("001"));
      QCOMPARE(w->nevbe->text(), QStringLiteral("Próba Kereskedelmi Kft."));
      QVERIFY(w->belep->isEnabled());
      QVERIFY(focused(*w, w->evbe));
    }
  }

  void f1_with_the_program_picker_takes_the_chosen_client() {
    ctx = app::program_entry_context();
    ctx.end_program = [this] { ++program_ends; };
    QStringList seen;
    // Set up before F1 is pressed, because the picker opens and closes inside that key press. One
    // entry in seen proves that it came up exactly once.
    auto forms = support::choose_in_picker(seen);
    auto w = screen();
    QVERIFY(w);
    type_code(*w, QStringLiteral("1"));
    QTest::keyClick(w->kodbe, Qt::Key_F1);
    forms.reset();
    QCOMPARE(seen.size(), 1);
    QCOMPARE(app::g().billkod, 13);
    QCOMPARE(w->vckod, std::string("001"));
    QCOMPARE(w->nevbe->text(), QStringLiteral("Próba Kereskedelmi Kft."));
    QVERIFY(w->belep->isEnabled());
    QVERIFY(app::main_session().used("ceg"));
  }

  void f1_left_without_a_choice_changes_nothing() {
    ctx.pick_client = [](xbase::session&, const std::string&) { app::g().billkod = 27; };
    auto w = screen();
    QVERIFY(w);
    QTest::keyClick(w->kodbe, Qt::Key_F1);
    QVERIFY(w->vckod.empty());
    QVERIFY(!w->belep->isEnabled());
    QVERIFY(focused(*w, w->kodbe));
  }

  void esc_ends_the_program_from_either_box() {
    for (const char* box : {"kodbe", "evbe"}) {
      program_ends = 0;
      auto w = screen();
      QVERIFY(w);
      // The boxes are found by object name, so one loop can send the same key to either.
      QLineEdit* target = w->findChild<QLineEdit*>(QString::fromLatin1(box));
      QVERIFY(target != nullptr);
      QTest::keyClick(target, Qt::Key_Escape);
      QCOMPARE(program_ends, 1);
      QVERIFY(!w->isVisible());
      QVERIFY(!w->entered());
    }
    // "Kilép a programból" as well, and nothing is written.
    program_ends = 0;
    auto w = screen();
    QVERIFY(w);
    QTest::keyClick(w->kilep, Qt::Key_Return);
    QCOMPARE(program_ends, 1);
    QVERIFY(!fs::exists(folder("00115")));
  }

  // --- "Belép" ---

  void a_new_client_year_is_created_and_entered() {
    // A folder name is the three-digit code and the last two digits of the year: 001 and 2015 give
    // 00115. The year 2009 is there for its zero, which must be kept: 00109.
    const struct {
      int year;
      const char* name;
    } cases[] = {{2015, "00115"}, {2009, "00109"}};
    for (const auto& c : cases) {
      shown.clear();
      captions.clear();
      marks_set = 0;
      // The entry of the round before lowered this, so it is raised again; finding it false after
      // the entry shows that the entry released the menu.
      app::g().menutilt = true;
      auto w = screen();
      QVERIFY(w);
      enter_new(*w, c.year, c.year == 2009);
      const std::string year = std::to_string(c.year);
      // value(0) gives an empty string for an empty list, so a missing question fails the
      // comparison instead of stopping the program on a bad index.
      QCOMPARE(shown.value(0),
               QString::fromStdString("uzen22h: A 001 kódú ügyfélnek nincsenek adatállományai a " + year +
                                      " évben! | Szeretné létrehozni?"));
      QVERIFY2(w->entered(), qPrintable(shown.join(QLatin1Char('\n'))));
      QVERIFY(!w->isVisible());
      QVERIFY(!app::g().menutilt);
      QCOMPARE(app::g().pvkod, std::string("001"));
      QCOMPARE(app::g().pev, c.year);
      QCOMPARE(app::g().pkonyv, folder(c.name));
      QVERIFY(fs::exists(folder(c.name) / "kerd.dbf"));
      QCOMPARE(app::main_session().current_folder(), folder(c.name));
      QVERIFY(app::main_session().db() != nullptr);
      // A successful entry closes the register and leaves the database open, while a refused one
      // leaves the register in use.
      QVERIFY(app::main_session().aliases().empty());
      QCOMPARE(captions, QStringList{QString::fromStdString("Dalvesto   2015.05  (2022.05.31)   -  001   "
                                                            "Próba Kereskedelmi Kft.   " +
                                                            year)});
      QCOMPARE(marks_set, 1);
      QCOMPARE(last_marks, (std::array<bool, 6>{}));
      // The tables are closed before the header is read, so the value comes from what was written
      // to disk. Closing them does not lower the counter, hence the 1 below.
      if (!app::main_session().close_all(false)) QTest::qFail("closing lost a write", __FILE__, __LINE__);
      QCOMPARE(header_num(folder(c.name), "belep"), 1.0);
    }
  }

  void declined_creation_and_a_bad_year_stay_on_the_screen() {
    auto w = screen();
    QVERIFY(w);
    choose_001(*w, 2015);
    answers = {false};
    w->belep->click();
    QVERIFY(!w->entered());
    QVERIFY(w->isVisible());
    QVERIFY(app::g().menutilt);
    QVERIFY(!fs::exists(folder("00115") / "kerd.dbf"));
    // After "Nem" the focus goes back to the code box, while a bad year, checked below, sends it
    // to the year box.
    QVERIFY(focused(*w, w->kodbe));
    QVERIFY(app::g().pvkod.empty());

    // A year of 0 (or of fewer than four digits) never names a folder.
    for (int year : {0, 15}) {
      shown.clear();
      set_year(*w, year);
      w->belep->click();
      QVERIFY(!w->entered());
      QCOMPARE(shown, QStringList{QStringLiteral("uzen12: Adja meg a helyes évet! | ")});
      QVERIFY(focused(*w, w->evbe));
    }
    // Looks at each entry of the program folder, so a folder made under any name is caught and not
    // just 00115.
    for (const auto& e : fs::directory_iterator(dir))
      QVERIFY2(!e.is_directory() || e.path().filename() == "MINTA15",
               qPrintable(QString::fromStdString(e.path().string())));
  }

  void an_unclean_end_is_mended_and_entered_again() {
    {
      auto w = screen();
      QVERIFY(w);
      enter_new(*w, 2015);
      QVERIFY(w->entered());
    }
    // The program ended without the menu's exit: the counter stays raised.
    if (!app::main_session().close_all(false)) QTest::qFail("closing lost a write", __FILE__, __LINE__);
    QCOMPARE(header_num(folder("00115"), "belep"), 1.0);
    // Drops the question asked by the first entry, so that an empty list at the end proves the
    // second one went through silently.
    shown.clear();
    captions.clear();
    auto w = screen();
    QVERIFY(w);
    choose_001(*w, 2015);
    w->belep->click();
    QVERIFY2(w->entered(), qPrintable(shown.join(QLatin1Char('\n'))));
    QVERIFY(shown.isEmpty());
    QCOMPARE(captions.size(), 1);
    if (!app::main_session().close_all(false)) QTest::qFail("closing lost a write", __FILE__, __LINE__);
    // The count is 1 and not 2: with nobody else inside, the 1 left over from the unclean end is
    // not carried on. When another user has the database open it is, as
    // another_user_inside_keeps_the_data_set_and_both_are_counted shows.
    QCOMPARE(header_num(folder("00115"), "belep"), 1.0);
    QVERIFY(store::missing_rebuild_files({dir, dir / "MINTA15", folder("00115")}).empty());
  }

  // "Belép" after a restore was killed in the middle of its moves: the old files go back
  // first and the entry goes on; while another user is inside those files, the entry waits.
  void a_restore_killed_midway_is_put_back_before_the_entry() {
    QVERIFY(entered_once());
    // Read after entered_once() has closed the tables, so these are the final bytes on disk that
    // the mended files must match at the end.
    const std::string kerd = support::read_file(folder("00115") / "kerd.dbf");
    const std::string pszab = support::read_file(folder("00115") / "pszab.dbf");
    kill_a_restore_of_00115();
    QVERIFY(support::read_file(folder("00115") / "kerd.dbf") != kerd);
    {
      // Another user's program has the half-restored table open.
      support::other_process other([&](const support::other_process::stepper& step) {
        auto t = xbase::table::open(folder("00115") / "kerd.dbf", {xbase::share_mode::shared});
        step(t.is_ok() ? 'y' : 'n');
      });
      // Waits until the other process reports that the table is open, otherwise the click below
      // could come too early and find the files free. The end of this block ends that process's
      // part, which lets the second attempt through.
      QCOMPARE(other.wait(), 'y');
      shown.clear();
      auto w = screen();
      QVERIFY(w);
      choose_001(*w, 2015);
      w->belep->click();
      QVERIFY(!w->entered());
      QCOMPARE(shown, QStringList{QString::fromUtf8("uzen12: Egy megszakadt visszatöltés adatait más "
                                                    "felhasználó használja! | Minden más felhasználó lépjen "
                                                    "ki a programból!")});
      // The refusal puts the screen back in working order with the register open again, so the
      // user can simply try once more.
      QVERIFY(app::main_session().used("ceg"));
    }
    shown.clear();
    auto w = screen();
    QVERIFY(w);
    choose_001(*w, 2015);
    w->belep->click();
    QVERIFY2(w->entered(), qPrintable(shown.join(QLatin1Char('\n'))));
    QCOMPARE(shown, QStringList{QString::fromUtf8("uzen12: A legutóbbi visszatöltés megszakadt, a korábbi "
                                                  "adatok visszakerültek a helyükre. | A visszatöltés "
                                                  "megismételhető.")});
    if (!app::main_session().close_all(false)) QTest::qFail("closing lost a write", __FILE__, __LINE__);
    // Both files are compared byte for byte: kerd.dbf had been replaced and must be back, while
    // pszab.dbf had not been reached and must be unchanged.
    QVERIFY(support::read_file(folder("00115") / "kerd.dbf") == kerd);
    QVERIFY(support::read_file(folder("00115") / "pszab.dbf") == pszab);
  }

  void another_user_inside_keeps_the_data_set_and_both_are_counted() {
    QVERIFY(entered_once());
    // The other user's program is inside: its counter is raised and its database open.
    auto other = xbase::database::open(folder("00115") / "penzab.dbc", true);
    QVERIFY(other.is_ok());
    shown.clear();
    auto w = screen();
    QVERIFY(w);
    choose_001(*w, 2015);
    w->belep->click();
    QVERIFY2(w->entered(), qPrintable(shown.join(QLatin1Char('\n'))));
    QVERIFY(shown.isEmpty());
    // entered_once() left the counter at 1. The open database shows that somebody is inside, so
    // that 1 is kept and this entry is added to it.
    QCOMPARE(header_num(folder("00115"), "belep"), 2.0);
  }

  void refused_entries_keep_the_screen_and_reopen_the_register() {
    QVERIFY(entered_once());
    // A counter of 0 means that nobody was left inside, so the cases below meet the version check
    // and not the mending after an unclean end. It also gives the last check of the loop a known
    // value to find unchanged.
    set_header(folder("00115"), "belep", xbase::value(0.0));
    // Data of a newer program; then data of an earlier year's program from data version
    // "210" on, which this program cannot use: both are refused with a message.
    const struct {
      const char* cev;
      const char* cverzio;
      const char* message;
    } cases[] = {
        {"2016", "214",
         "uzen12: Az állományok nem ezzel a programverzióval, hanem egy ennél frissebbel lettek létrehozva. "
         "| "
         "Lépjen be a megfelelő programba!"},
        {"2014", "212",
         "uzen12: Az állományok nem a 2015. évi programmal készültek! | Lépjen be a 2014. évi programmal!"},
    };
    for (const auto& c : cases) {
      set_header(folder("00115"), "cev", xbase::value(std::string(c.cev)));
      set_header(folder("00115"), "cverzio", xbase::value(std::string(c.cverzio)));
      shown.clear();
      auto w = screen();
      QVERIFY(w);
      choose_001(*w, 2015);
      w->belep->click();
      QVERIFY(!w->entered());
      QVERIFY(w->isVisible());
      QVERIFY(app::g().menutilt);
      QCOMPARE(shown, QStringList{QString::fromUtf8(c.message)});
      QVERIFY(app::main_session().used("ceg"));
      QCOMPARE(app::main_session().current_folder(), dir);
      // The refused client-year is named by the globals all the same.
      QCOMPARE(app::g().pkonyv, folder("00115"));
      QCOMPARE(header_num(folder("00115"), "belep"), 0.0);
    }
  }

  void a_header_without_its_fields_is_reported_not_fatal() {
    QVERIFY(entered_once());
    // A header written by some other tool: the table opens, but its fields are not there.
    fs::remove(folder("00115") / "cegall.dbf");
    // The new table has a single unrelated field, so it opens like any other and the trouble shows
    // up when the header's fields are read.
    QVERIFY(xbase::table::create(folder("00115") / "cegall.dbf", {xbase::C("valami", 10)}));
    {
      auto h = open_table(folder("00115") / "cegall.dbf", xbase::share_mode::exclusive);
      // The row makes sure that the missing fields are what fails, and not an empty table.
      QVERIFY(h && h->append_blank());
    }
    shown.clear();
    auto w = screen();
    QVERIFY(w);
    choose_001(*w, 2015);
    w->belep->click();
    QVERIFY(!w->entered());
    // The size is checked before shown[0] is used. Just the start of the text is compared, because
    // its second line carries details that this test does not fix.
    QCOMPARE(shown.size(), 1);
    QVERIFY2(shown[0].startsWith(
                 QStringLiteral("uzen12: Az ügyfél adatállománya sérült, a művelet nem sikerült! | ")),
             qPrintable(shown[0]));
    QVERIFY(app::main_session().used("ceg"));
    QCOMPARE(app::main_session().current_folder(), dir);
    QVERIFY(app::g().menutilt);
  }

  void an_older_data_version_is_upgraded_and_kept_exclusive() {
    testing_old::make_old_data_set(folder("00115"), "213");
    // The year of the program itself, so the data set is merely one version behind (213 against
    // 214) and is not turned away as another year's data, as happens in
    // refused_entries_keep_the_screen_and_reopen_the_register.
    set_header(folder("00115"), "cev", xbase::value(std::string("2015")));
    set_header(folder("00115"), "rverzio", xbase::value(std::string("213")));
    auto w = screen();
    QVERIFY(w);
    choose_001(*w, 2015);
    w->belep->click();
    QVERIFY2(w->entered(), qPrintable(shown.join(QLatin1Char('\n'))));
    // The upgrade's notice and the progress window went with the work.
    QCoreApplication::processEvents();
    // The windows may still exist while they wait to be deleted, so the check is that none of them
    // is visible.
    for (QWidget* top : QApplication::topLevelWidgets())
      QVERIFY2(!top->isVisible() || (top->objectName() != "konvert" && top->objectName() != "index"),
               qPrintable(top->objectName()));
    // The database stays open exclusively: another program cannot open it.
    auto other = xbase::database::open(folder("00115") / "penzab.dbc", true);
    QVERIFY(!other.is_ok());
    // The exclusive database is closed first, because the header could not be opened through a
    // second handle while it is held.
    if (!app::main_session().close_all(false)) QTest::qFail("closing lost a write", __FILE__, __LINE__);
    auto h = open_table(folder("00115") / "cegall.dbf");
    QVERIFY(h);
    QCOMPARE(xbase::rtrim(h->str("cverzio")), std::string("214"));
    QCOMPARE(h->num("belep"), 1.0);
  }

  // --- with the program's own window, menu and hooks ---

  void the_main_road_in_the_program_window() {
    ctx = app::program_entry_context();
    ctx.end_program = [this] { ++program_ends; };
    const std::unique_ptr<app::main_window> window = app::program_window(app::program_forms());
    app::main_window& mw = *window;
    mw.show();
    mw.rebuild_menu();
    auto enabled_pads = [&mw] {
      // The ampersand that marks a menu's shortcut letter is taken out, so the names can be
      // compared as the user reads them.
      QStringList out;
      for (QAction* a : mw.menuBar()->actions())
        if (a->isEnabled()) out << a->text().remove(QLatin1Char('&'));
      return out;
    };
    // The first round creates the data set, the second finds it there, so its queued answer goes
    // unused. Between the rounds the table of finished pages is changed, and the second entry must
    // pick that up.
    for (int round = 0; round < 2; ++round) {
      // The start-up opens the screen, the second time the menu does.
      QVERIFY(app::open_cegvalt(ctx));
      app::cegvalt* w = app::current_cegvalt();
      QVERIFY(w != nullptr);
      QVERIFY(qobject_cast<QMdiSubWindow*>(w->parentWidget()) != nullptr);
      QCOMPARE(enabled_pads(), QStringList{QStringLiteral("Szerkesztés")});
      app::main_session().settings().lock_retry_ms = 300;
      choose_001(*w, 2015);
      answers = {true};
      w->belep->click();
      QVERIFY2(w->entered(), qPrintable(shown.join(QLatin1Char('\n'))));
      // The closed screen is let go while events are handled, so they run before the current
      // screen is expected to be null.
      QCoreApplication::processEvents();
      QVERIFY(app::current_cegvalt() == nullptr);
      QCOMPARE(mw.windowTitle(),
               QStringLiteral("Dalvesto   2015.05  (2022.05.31)   -  001   Próba Kereskedelmi Kft.   2015"));
      QCOMPARE(enabled_pads().size(), 9);
      if (round == 0) {
        QCOMPARE(app::chapter_marks_shown(), (std::array<bool, 6>{}));
        // Chapter /1 is done: the next entry shows its mark.
        if (!app::main_session().close_all(false)) QTest::qFail("closing lost a write", __FILE__, __LINE__);
        auto kesz = open_table(folder("00115") / "kesz.dbf");
        QVERIFY(kesz && kesz->set_order("lap"));
        // Page 1200 marked as done has to light the second of the six marks, index 1, and leave
        // the other five alone.
        auto at = kesz->seek(xbase::value(std::string("1200")));
        QVERIFY(at.is_ok() && *at);
        QVERIFY(kesz->replace("lkesz", true));
      } else {
        QCOMPARE(app::chapter_marks_shown(), (std::array<bool, 6>{false, true, false, false, false, false}));
      }
    }
    QCOMPARE(program_ends, 0);
  }

  // --- the windows of the rebuild and the upgrade ---

  void the_progress_window_shows_its_title_and_steps() {
    app::screen_dialogs d;
    // An empty text chooses the standard title; the second half of this test passes a text and
    // finds it as the title.
    d.progress_begin("");
    QVERIFY(d.progress_window() != nullptr);
    QCOMPARE(d.progress_window()->lblTitle->text(),
             QStringLiteral("Á L L O M Á N Y O K   R E N D E Z É S E"));
    QCOMPARE(d.progress_window()->lblTask->text(), QStringLiteral("Kis türelmet kérek!"));
    QVERIFY(d.progress_window()->windowTitle().isEmpty());
    QVERIFY(d.progress_window()->isVisible());
    QCOMPARE(d.progress_window()->lepes, 10);
    d.progress(50);
    QCOMPARE(d.progress_window()->lblPercentage->text(), QStringLiteral("50%"));
    save_shot(d.progress_window(), "index-50.png");
    // The full bar is 322 wide, so 50 percent gives 161.
    QCOMPARE(d.progress_window()->shpThermBar->width(), 161);
    d.progress(100);
    QCOMPARE(d.progress_window()->shpThermBar->width(), 322);
    d.progress_end();
    QVERIFY(d.progress_window() == nullptr);

    d.progress_begin("Állományok rendezése!");
    QCOMPARE(d.progress_window()->lblTitle->text(), QStringLiteral("Állományok rendezése!"));
    d.progress_end();
  }

  void the_upgrade_notice_stays_until_the_upgrade_ends() {
    app::screen_dialogs d;
    d.notice_begin(store::upgrade_caption);
    // A QPointer turns null when the window is deleted, so the last check can accept either a
    // deleted window or a hidden one without touching freed memory.
    QPointer<app::konvert> k = d.upgrade_window();
    QVERIFY(k);
    QVERIFY(k->isVisible());
    QCOMPARE(k->windowTitle(), QStringLiteral("Állományok aktualizálása"));
    QCOMPARE(k->Label1->text(),
             QStringLiteral("Programmódosítás miatt az állományok aktualizálása folyamatban!"));
    QVERIFY(!k->close());  // not closable by the user
    save_shot(k, "konvert.png");
    // The upgrade's own rebuild reports progress without announcing itself.
    d.progress(0);
    // No progress_begin() came before: while the notice is up, the first progress report opens the
    // window itself and gives it the upgrade's title. notice_end() then has to close both windows.
    QVERIFY(d.progress_window() != nullptr);
    QCOMPARE(d.progress_window()->lblTitle->text(),
             QStringLiteral("Programmódosítás miatt az állományok rendezése!"));
    d.notice_end();
    QVERIFY(d.progress_window() == nullptr);
    QCoreApplication::processEvents();
    QVERIFY(!k || !k->isVisible());
  }

  void run_index_rebuilds_and_reports_a_held_container() {
    {
      auto w = screen();
      QVERIFY(w);
      enter_new(*w, 2015);
      QVERIFY(w->entered());
    }
    xbase::session& s = app::main_session();
    store::data_folders f{dir, dir / "MINTA15", folder("00115")};
    if (!s.close_all(false)) QTest::qFail("closing lost a write", __FILE__, __LINE__);
    // With this index file gone, an empty list of missing files after the run proves that the
    // rebuild really made it again.
    fs::remove(folder("00115") / "kesz.cdx");
    shown.clear();
    QCOMPARE(app::run_index(s, f).outcome, store::rebuild_outcome::done);
    QVERIFY(shown.isEmpty());
    QVERIFY(store::missing_rebuild_files(f).empty());
    // Another user inside: hiba1's message.
    if (!s.close_all(false)) QTest::qFail("closing lost a write", __FILE__, __LINE__);
    // A second, shared handle on the database container stands for the other user. The session
    // closes its own tables before run_index, so this handle is what is left to stop the rebuild.
    auto other = xbase::database::open(folder("00115") / "penzab.dbc", true);
    QVERIFY(other.is_ok());
    if (!s.close_all(false)) QTest::qFail("closing lost a write", __FILE__, __LINE__);
    QVERIFY(app::run_index(s, f).outcome != store::rebuild_outcome::done);
    QCOMPARE(
        shown,
        QStringList{QStringLiteral(
            "uzen12: Az állományokat más felhasználó használja! | Az adatok rendezése nem történt meg.")});
  }

  // --- the repair ---

  void repair_refuses_without_code_year_or_data() {
    auto w = screen();
    QVERIFY(w);
    // The checks come in the order code, year, data. Each step of this test fills in one thing
    // more, so each click gets as far as the next refusal.
    w->helyreallit->click();
    QCOMPARE(shown, QStringList{QStringLiteral("uzen1: Agja meg a helyreállítandó ügyfél kódját!")});
    QVERIFY(focused(*w, w->kodbe));

    shown.clear();
    w->kodbe->setText(QStringLiteral("1"));
    w->evbe->setText(QStringLiteral("0"));
    w->helyreallit->click();
    QCOMPARE(shown, QStringList{QStringLiteral("uzen1: Agja meg a helyreállítandó évet!")});
    QVERIFY(focused(*w, w->evbe));

    // A year of fewer than four digits names no folder either.
    shown.clear();
    w->evbe->setText(QStringLiteral("15"));
    w->helyreallit->click();
    QCOMPARE(shown, QStringList{QStringLiteral("uzen1: Agja meg a helyreállítandó évet!")});

    shown.clear();
    w->evbe->setText(QStringLiteral("2015"));
    w->helyreallit->click();
    QCOMPARE(shown,
             QStringList{QStringLiteral("uzen12: A 001 kódú ügyfélnek nincsenek adatai a 2015 évben! | ")});
    QCOMPARE(program_ends, 0);
  }

  void repair_works_for_a_code_no_longer_in_the_register() {
    // Made directly on disk, because an entry could not create data for a code that the register
    // does not have.
    QVERIFY(support::create_client_year(folder("00715"), dir / "MINTA15").ok);
    fs::remove(folder("00715") / "kesz.cdx");
    auto w = screen();
    QVERIFY(w);
    repair(*w, "7", {true, true});
    QCOMPARE(w->kodbe->text(), QStringLiteral("007"));
    QVERIFY(shown.value(0).startsWith(
        QStringLiteral("uzen23h: Biztosan helyre akarja állítani a 007 kódú ügyfélnek")));
    QCOMPARE(shown.last(), QStringLiteral("uzen1: Indítsa újra a programot!"));
    QCOMPARE(program_ends, 1);
    if (!app::main_session().close_all(false)) QTest::qFail("closing lost a write", __FILE__, __LINE__);
    QVERIFY(store::missing_rebuild_files({dir, dir / "MINTA15", folder("00715")}).empty());
  }

  void repair_asks_twice_then_rebuilds_and_ends_the_program() {
    QVERIFY(entered_once());
    // The missing index is the witness in this test: while it stays missing nothing was rebuilt,
    // and at the end it must be there again.
    fs::remove(folder("00115") / "nyom.cdx");
    const QString first = QStringLiteral(
        "uzen23h: Biztosan helyre akarja állítani a 001 kódú ügyfélnek a 2015 évi adatállományát! | Csak "
        "akkor "
        "végezze el a műveletet, ha senki nincs a cégben, különben megsérülnek az adatok! | Folytatja?");
    const QString second = QStringLiteral("uzen23h: SENKI NEM LEHET A CÉG ADATAIBAN!!!!! |  | Folytatja?");
    // A "Nem" to either question changes nothing.
    for (const auto& script : {std::deque<bool>{false}, std::deque<bool>{true, false}}) {
      shown.clear();
      auto w = screen();
      QVERIFY(w);
      repair(*w, "1", script);
      // The number of messages equals the number of answers: {false} stops at the first question,
      // {true, false} at the second, and neither adds a further message.
      QCOMPARE(shown.size(), int(script.size()));
      QCOMPARE(shown.value(0), first);
      QCOMPARE(program_ends, 0);
      QVERIFY(!fs::exists(folder("00115") / "nyom.cdx"));
    }
    // Another user inside: refused before anything is touched; the screen stays.
    {
      // A shared handle on one table is enough to stop the repair, because the rebuild needs the
      // files for itself.
      auto held = open_table(folder("00115") / "kerd.dbf");
      QVERIFY(held);
      shown.clear();
      auto w = screen();
      QVERIFY(w);
      repair(*w, "1", {true, true});
      // Messages 0 and 1 are the two questions, so the refusal comes third, after both were
      // answered with "Igen".
      QCOMPARE(shown.value(2),
               QStringLiteral("uzen12: Az állományokat más felhasználó használja! | A helyreállítás "
                              "nem történt meg. Minden más felhasználó lépjen ki a cégből!"));
      QCOMPARE(program_ends, 0);
      QVERIFY(w->isVisible());
      QVERIFY(app::main_session().used("ceg"));
      QVERIFY(fs::exists(folder("00115") / "penzab.dbc"));
    }
    // Alone: both questions, the rebuild, the restart notice and the end; the counter is left.
    shown.clear();
    auto w = screen();
    QVERIFY(w);
    repair(*w, "1", {true, true});
    QCOMPARE(shown, (QStringList{first, second, QStringLiteral("uzen1: Indítsa újra a programot!")}));
    QCOMPARE(program_ends, 1);
    if (!app::main_session().close_all(false)) QTest::qFail("closing lost a write", __FILE__, __LINE__);
    QVERIFY(store::missing_rebuild_files({dir, dir / "MINTA15", folder("00115")}).empty());
    // The 1 is still the one from entered_once(): the repair neither counts itself as an entry nor
    // resets the counter.
    QCOMPARE(header_num(folder("00115"), "belep"), 1.0);
  }

  // --- the update-check switch ---

  void the_switch_pressed_twice_returns_to_its_first_value() {
    for (bool first : {false, true}) {
      {
        auto b = open_table(dir / "beall.dbf");
        QVERIFY(b);
        // Stored before the screen opens, since the caption is made from it then.
        QVERIFY(b->replace("figyel", first));
      }
      auto w = screen();
      QVERIFY(w);
      const QString on = QStringLiteral("Frissítések keresésének bekapcsolása");
      const QString off = QStringLiteral("Frissítések keresésének kikapcsolása");
      // The caption names what a press would do and not the present state: with figyel true it
      // offers switching off.
      QCOMPARE(w->tfigyel->text(), first ? off : on);
      w->tfigyel->click();
      QCOMPARE(stored_figyel(), !first);
      QCOMPARE(w->tfigyel->text(), first ? on : off);
      w->tfigyel->click();
      QCOMPARE(stored_figyel(), first);
      QCOMPARE(w->tfigyel->text(), first ? off : on);
      // The settings are closed again after each press, so the switch does not keep them from
      // other users.
      QVERIFY(!app::main_session().used("beall"));
      QVERIFY(shown.isEmpty());
    }
  }

  void the_switch_changes_nothing_while_the_row_is_locked() {
    auto w = screen();
    QVERIFY(w);
    const bool before = stored_figyel();
    const QString caption = w->tfigyel->text();
    auto other = open_table(dir / "beall.dbf");
    // The lock is held through a second handle until the test ends. It stops the write but not the
    // reading, so stored_figyel() still works, and the press must then end without a message or a
    // new caption.
    QVERIFY(other && other->lock_record());
    w->tfigyel->click();
    QCOMPARE(stored_figyel(), before);
    QCOMPARE(w->tfigyel->text(), caption);
    QVERIFY(shown.isEmpty());
  }

  void the_switch_is_hidden_when_the_settings_lack_it() {
    // Settings of a program before the switch existed, and settings whose column is of
    // another kind: neither offers the switch.
    for (const xbase::field_def& f : {xbase::C("verzio", 3), xbase::C("figyel", 1)}) {
      // The session must let go of the settings before the file is removed and made anew with the
      // other layout.
      if (!app::main_session().close_all(false)) QTest::qFail("closing lost a write", __FILE__, __LINE__);
      fs::remove(dir / "beall.dbf");
      QVERIFY(xbase::table::create(dir / "beall.dbf", {f}));
      {
        auto b = open_table(dir / "beall.dbf", xbase::share_mode::exclusive);
        QVERIFY(b && b->append_blank());
        // With the character column this puts a "T" into a field named figyel, so a screen that
        // looked at the name or the text and not at the field's type would wrongly offer the
        // switch.
        QVERIFY(b->replace(f.name, "T"));
      }
      auto w = screen();
      QVERIFY(w);
      QVERIFY(w->tfigyel->isHidden());
      QVERIFY(w->figyel_frame->isHidden());
      QVERIFY(shown.isEmpty());
    }
  }
};

// Makes the QApplication that widgets need and runs the private slots. The generated file is
// included below because the class with Q_OBJECT is defined in this source and not in a header.
QTEST_MAIN(entry_screen_test)
#include "entry_screen_test.moc"
