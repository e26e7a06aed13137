// The take-over form over a temporary program folder: its controls, the code box with the
// client picker and the zero-padding, the checks and questions of "Átvesz", and a complete
// take-over that closes the form.

#include <QApplication>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QPushButton>
#include <QtTest>
#include <deque>
#include <filesystem>
#include <memory>

#include "app/globals.h"
#include "app/program.h"
#include "app/takeover_menu.h"
#include "maintenance_forms/nyito.h"
#include "support/modal_windows.h"
#include "support/old_data_sets.h"
#include "support/picker_choice.h"
#include "support/samples.h"
#include "support/temp_folder.h"
#include "ui/controls.h"
#include "ui/messenger.h"
#include "ui/shell.h"
#include "xbase/database.h"
#include "xbase/session.h"
#include "xbase/table.h"

namespace fs = std::filesystem;

namespace {

// With DALVESTO_SHOTS set to a folder, the form is saved there as a picture to look at.
void save_shot(QWidget* w, const QString& name) {
  const QByteArray folder = qgetenv("DALVESTO_SHOTS");
  if (folder.isEmpty() || w == nullptr) return;
  w->grab().save(QString::fromLocal8Bit(folder) + QLatin1Char('/') + name);
}

QString q(const char* s) { return QString::fromUtf8(s); }

}  // namespace

// Each test gets a program folder with two client-years, 00115 to be overwritten and 00515 to take
// from. A folder name is the client code followed by the last two digits of the year: 001 and 2015
// give 00115.
class nyito_test : public QObject {
  Q_OBJECT

  std::unique_ptr<support::temp_folder> dir;
  // program is the root folder, current the client-year that is open, source the one whose data is
  // taken over.
  fs::path program, current, source;
  std::unique_ptr<xbase::session> main;
  // Keeps each message and question as one line that begins with the name of the method called,
  // and answers questions from the list in answers, in order.
  base::recorder m;
  // The form gets the addresses of billkod and atkonyv and writes its results there, so both must
  // outlive it.
  int billkod = 0;
  fs::path atkonyv;
  // Counted besides the state in menu_locked, so that locking or releasing more than once would
  // show.
  int lock_changes = 0;
  bool menu_locked = false;
  int program_ends = 0;

  // What m has been shown, one line a message or question.
  QStringList shown() const {
    QStringList out;
    for (const std::string& line : m.shown) out << QString::fromStdString(line);
    return out;
  }

  // Holds pointers into the fixture, so a form built from it must be gone before cleanup() resets
  // the session.
  maintenance_forms::nyito_context context() {
    maintenance_forms::nyito_context c;
    c.main = main.get();
    c.program = program;
    c.samples = program / "MINTA15";
    c.client_year = current;
    c.pvkod = "001";
    c.pev = 2015;
    c.messages = &m;
    c.billkod = &billkod;
    c.atkonyv = &atkonyv;
    c.set_menu_lock = [this](bool locked) {
      ++lock_changes;
      menu_locked = locked;
    };
    c.end_program = [this] { ++program_ends; };
    return c;
  }

  // The form as the menu opens it, shown and active so that focus moves are real.
  std::unique_ptr<maintenance_forms::nyito> form(maintenance_forms::nyito_context c) {
    auto w = std::make_unique<maintenance_forms::nyito>(std::move(c));
    // opening() decides whether the form may be shown at all; on failure the caller gets null,
    // which the tests check before using the form.
    if (!w->opening()) return nullptr;
    w->show();
    w->activateWindow();
    (void)QTest::qWaitForWindowActive(w.get());
    // Sets the focus on the code box explicitly and lets the events run, so that tests start with
    // the key hint showing.
    w->kodbe->setFocus(Qt::OtherFocusReason);
    QCoreApplication::processEvents();
    return w;
  }
  std::unique_ptr<maintenance_forms::nyito> form() { return form(context()); }

  // The padding and the search hang on the code box losing the focus, so moving to the year box is
  // what sets them off.
  void leave_code_box(maintenance_forms::nyito& w) {
    w.evbe->setFocus(Qt::TabFocusReason);
    QCoreApplication::processEvents();
  }

  // Reads one number through its own handle. A table that does not open gives -1, which matches
  // neither 1 nor 3, the values the tests look for, so the comparison fails there.
  double kerd(const fs::path& cy, const char* field) {
    auto t = xbase::table::open(cy / "kerd.dbf", {xbase::share_mode::shared, true});
    return t ? t.value()->num(field) : -1;
  }

 private slots:
  void init() {
    dir = std::make_unique<support::temp_folder>("dalvesto-nyito");
    program = dir->path();
    current = program / "00115";
    source = program / "00515";
    testing_old::make_program_folder(program);
    {
      // The inner block closes the register at its end; the exclusive hold would otherwise stop
      // the form from opening ceg.dbf.
      auto ceg = xbase::table::open(program / "ceg.dbf", {xbase::share_mode::exclusive, false});
      QVERIFY(ceg);
      QVERIFY(ceg.value()->append_blank().is_ok());
      QVERIFY(ceg.value()->replace("vkod", "005").is_ok());
      QVERIFY(ceg.value()->replace("vnev", "Ötödik Szolgáltató Bt.").is_ok());
    }
    QVERIFY(support::create_client_year(current, program / "MINTA15").ok);
    QVERIFY(support::create_client_year(source, program / "MINTA15").ok);
    {
      auto k = xbase::table::open(source / "kerd.dbf", {xbase::share_mode::exclusive, false});
      // telhely is the mark of a take-over: the source gets 3 while the current client-year keeps
      // 1, so reading 3 there proves that the data was copied.
      QVERIFY(k && k.value()->replace("telhely", 3).is_ok());
    }
    main = std::make_unique<xbase::session>(current);
    main->settings().lock_retry_ms = 200;
    // Opened last, after the client-years and their tables are ready, and left open as the program
    // would have it when the form is started.
    QVERIFY(main->open_database((current / "penzab.dbc").string(), xbase::share_mode::shared).is_ok());
    m.shown.clear();
    m.answers.clear();
    billkod = 0;
    atkonyv.clear();
    lock_changes = 0;
    menu_locked = false;
    program_ends = 0;
  }

  void cleanup() {
    // The session goes first, so that its files are closed before the folder they lie in is
    // removed.
    main.reset();
    dir.reset();
  }

  void opens_with_its_controls_and_holds_the_menu_lock() {
    {
      auto w = form();
      QVERIFY(w);
      QVERIFY(menu_locked);
      QCOMPARE(w->windowTitle(), QStringLiteral("Dalvesto  -   Nyitás"));
      QCOMPARE(w->cim->text(), QStringLiteral("Szöveg átvétele másik ügyféltől"));
      QCOMPARE(w->figyel->text(),
               q("Az átvételt követően a szabályzat jelenlegi szövege törlődik, minden szöveg az "
                 "átvett ügyfél szabályzatának szövegével fog megegyezni!"));
      QCOMPARE(w->kerdes->text(), QStringLiteral("Az ügyfél, akitől az adatokat át kell venni:"));
      QCOMPARE(w->atvesz_gomb->text(), QStringLiteral("Átvesz"));
      QCOMPARE(w->kilep->text(), QStringLiteral("Kilép"));
      QVERIFY(w->kodbe->text().isEmpty());
      QVERIFY(w->evbe->text().isEmpty());
      QCOMPARE(w->kodbe->maxLength(), 3);
      QCOMPARE(w->evbe->maxLength(), 4);
      QVERIFY(!w->nevbe->isEnabled());
      // The key hint shows while the code box has the focus.
      QVERIFY(w->hint->isVisible());
      leave_code_box(*w);
      QVERIFY(!w->hint->isVisible());
      save_shot(w.get(), QStringLiteral("nyito-1.png"));
    }
    QVERIFY(!menu_locked);
    // One call locks the menu and one releases it when the form is destroyed at the end of the
    // block.
    QCOMPARE(lock_changes, 2);
  }

  void zoomed_form_scales() {
    maintenance_forms::nyito_context zoomed = context();
    zoomed.ui_shell.zoom_factor = [] { return 1.5; };
    auto w = form(zoomed);
    QVERIFY(w);
    QVERIFY(w->zoomed());
    // At a factor of 1.5 the width of 840 stands for a designed 560, and the code box at 126, 204
    // sized 66 by 33 for 84, 136 and 44 by 22.
    QCOMPARE(w->width(), 840);
    QCOMPARE(w->kodbe->geometry(), QRect(126, 204, 66, 33));
    save_shot(w.get(), QStringLiteral("nyito-1_5.png"));
  }

  void no_register_no_form() {
    fs::rename(program / "ceg.dbf", program / "ceg.old");
    // Starts as true, so the later check passes only if opening() itself has returned false.
    bool opened = true;
    {
      maintenance_forms::nyito w(context());
      opened = w.opening();
    }
    QVERIFY(!opened);
    QCOMPARE(
        shown(),
        QStringList{QStringLiteral("uzen12: Jelenleg másik felhasználó is használja az ügyfél adatait! | ")});
    // A form that was refused must not leave the menu locked.
    QVERIFY(!menu_locked);
  }

  void f1_opens_the_picker_at_the_current_client_and_takes_its_choice() {
    QStringList seen;
    // The returned object is kept in a variable for the whole test, so it is still there when F1
    // opens the picker.
    const auto forms = support::choose_in_picker(seen);
    auto w = form();
    QVERIFY(w);
    QTest::keyClick(w->kodbe, Qt::Key_F1);
    QCoreApplication::processEvents();
    QCOMPARE(seen.size(), 1);
    QCOMPARE(billkod, 13);
    // The choice is taken where the picker starts, at the current client, hence 001 although
    // nothing was typed.
    QCOMPARE(w->kodbe->text(), QStringLiteral("001"));
    QCOMPARE(w->nevbe->text(), QStringLiteral("Próba Kereskedelmi Kft."));
    QVERIFY(!w->valaszt);
    w->evbe->setText(QStringLiteral("2014"));
    save_shot(w.get(), QStringLiteral("nyito-picked.png"));
    // The picker was a window of its own, so the form is made active again before the focus is
    // checked; it must have moved on to the year box.
    w->activateWindow();
    (void)QTest::qWaitForWindowActive(w.get());
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w->evbe));
    QVERIFY(shown().isEmpty());
  }

  void f1_with_another_choice_and_without_one() {
    auto c = context();
    QStringList starts;
    bool choose = true;
    // Replaces the picker: a choice is passed back by leaving ceg on the chosen record and setting
    // billkod to 13. Without a choice the lambda touches neither.
    c.pick_client = [&](xbase::session& t, const std::string& start) {
      starts << QString::fromStdString(start);
      if (!choose) return;
      xbase::table& ceg = t.area("ceg");
      auto at = ceg.seek(xbase::value(std::string("005")));
      QVERIFY(at.is_ok() && *at);
      billkod = 13;
    };
    auto w = form(std::move(c));
    QVERIFY(w);
    QTest::keyClicks(w->kodbe, QStringLiteral("12"));
    QTest::keyClick(w->kodbe, Qt::Key_F1);
    // The picker starts at the current client 001 even though 12 had been typed into the box.
    QCOMPARE(starts, QStringList{QStringLiteral("001")});
    QCOMPARE(w->kodbe->text(), QStringLiteral("005"));
    QCOMPARE(w->nevbe->text(), QStringLiteral("Ötödik Szolgáltató Bt."));
    choose = false;
    w->kodbe->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(w->kodbe, Qt::Key_F1);
    // The earlier choice had left 13 and the lambda did not write this time, so the 27 comes from
    // the form. Code and name keep their former values.
    QCOMPARE(billkod, 27);
    QCOMPARE(w->kodbe->text(), QStringLiteral("005"));
    QCOMPARE(w->nevbe->text(), QStringLiteral("Ötödik Szolgáltató Bt."));
  }

  void leaving_the_code_box_pads_and_searches() {
    auto w = form();
    QVERIFY(w);
    // A single 5 is padded to 005 on leaving and then found in the register, which fills in the
    // name.
    QTest::keyClicks(w->kodbe, QStringLiteral("5"));
    leave_code_box(*w);
    QCOMPARE(w->kodbe->text(), QStringLiteral("005"));
    QCOMPARE(w->nevbe->text(), QStringLiteral("Ötödik Szolgáltató Bt."));
    QVERIFY(shown().isEmpty());

    w->kodbe->setFocus(Qt::OtherFocusReason);
    w->kodbe->clear();
    QTest::keyClicks(w->kodbe, QStringLiteral("9"));
    leave_code_box(*w);
    QCOMPARE(w->kodbe->text(), QStringLiteral("009"));
    // An unknown code is padded as well, 9 to 009, but the name of the client found before must be
    // cleared and not left beside it.
    QVERIFY(w->nevbe->text().isEmpty());
    QCOMPARE(shown(), QStringList{QStringLiteral("uzen12: Ilyen ügyfél nincs! | ")});

    m.shown.clear();
    w->kodbe->setFocus(Qt::OtherFocusReason);
    // An empty box is left alone: it is not padded to 000, and no search message appears.
    w->kodbe->clear();
    leave_code_box(*w);
    QVERIFY(w->kodbe->text().isEmpty());
    QVERIFY(w->nevbe->text().isEmpty());
    QVERIFY(shown().isEmpty());
  }

  void atvesz_checks_the_code_first() {
    auto w = form();
    QVERIFY(w);
    w->atvesz_gomb->click();
    QCOMPARE(shown(),
             QStringList{QStringLiteral("uzen12: Adja meg az ügyfelet, akitől át szeretne venni! | ")});
    m.shown.clear();
    // setText() and click() do not move the focus out of the box, so the button has to pad 42 to
    // 042 and search for itself.
    w->kodbe->setText(QStringLiteral("42"));
    w->evbe->setText(QStringLiteral("2014"));
    w->atvesz_gomb->click();
    QCOMPARE(w->kodbe->text(), QStringLiteral("042"));
    QCOMPARE(shown(), QStringList{QStringLiteral("uzen12: Ilyen ügyfél nincs! | ")});
    m.shown.clear();
    // Its own client-year, also under a year that names the same folder.
    for (const char* year : {"2015", "2115"}) {
      w->kodbe->setText(QStringLiteral("1"));
      w->evbe->setText(QString::fromLatin1(year));
      w->atvesz_gomb->click();
      QCOMPARE(shown(), QStringList{QStringLiteral("uzen12: Saját magától nem tud adatot átvenni?! | ")});
      m.shown.clear();
    }
    QVERIFY(w->isVisible());
    // After all the refusals the current data still holds its own value.
    QCOMPARE(kerd(current, "telhely"), 1.0);
  }

  void the_two_questions_and_a_completed_take_over() {
    auto w = form();
    QVERIFY(w);
    QTest::keyClicks(w->kodbe, QStringLiteral("5"));
    leave_code_box(*w);
    QTest::keyClicks(w->evbe, QStringLiteral("2015"));
    // "Nem" to the second question: nothing happens and the form stays.
    m.answers = {true, false};
    w->atvesz_gomb->click();
    const QString first = QStringLiteral(
        "uzen22h: Átvételkor az összes szöveg törlődik és az átveendő ügyfél szövegével felülíródik | "
        "Visszaállításra nincs lehetőség! FOLYTATJA?");
    // The texts are compared to the letter, including the two spaces after the first year.
    const QString second = QStringLiteral(
        "uzen22h: Biztos benne, hogy 2015  év adataival felül szeretné írni 2015 év adatait? | ");
    QCOMPARE(shown(), (QStringList{first, second}));
    QVERIFY(w->isVisible());
    QCOMPARE(kerd(current, "telhely"), 1.0);

    m.shown.clear();
    // The form was left open with its code and year, so a second click runs the same path, this
    // time with yes to both questions.
    m.answers = {true, true};
    QPointer<maintenance_forms::nyito> alive(w.get());
    w->atvesz_gomb->click();
    QCOMPARE(shown(), (QStringList{first, second,
                                   QStringLiteral("uzen1: Az adatok átvétele sikeresen befejeződött!")}));
    QCOMPARE(w->last_result().outcome, maintenance::takeover_outcome::done);
    QVERIFY(!w->isVisible());
    QCOMPARE(atkonyv, source);
    QCOMPARE(kerd(current, "telhely"), 3.0);
    // The take-over must end with the client's database open again in the main session.
    QVERIFY(main->db() != nullptr);
    QCOMPARE(program_ends, 0);
  }

  void the_menu_opens_the_form_over_the_program_state() {
    // The fixture's own session is closed first, so that the program's main session is the one
    // working on the client-year.
    main.reset();
    app::reset_globals();
    app::g().pakonyv = program;
    app::g().pkonyv = current;
    app::g().pmkonyv = program / "MINTA15";
    app::g().pvkod = "001";
    app::g().pev = 2015;
    app::g().menutilt = false;
    app::reset_main_session(current);
    QVERIFY(app::main_session()
                .open_database((current / "penzab.dbc").string(), xbase::share_mode::shared)
                .is_ok());
    app::open_nyito();
    maintenance_forms::nyito* w = nullptr;
    // open_nyito() returns nothing to the caller here, so the form is found among the visible
    // top-level windows by its type.
    for (QWidget* top : QApplication::topLevelWidgets())
      if (auto* n = qobject_cast<maintenance_forms::nyito*>(top); n != nullptr && n->isVisible()) w = n;
    QVERIFY(w != nullptr);
    QVERIFY(app::g().menutilt);
    QVERIFY(w->hint->isVisible());
    QPointer<maintenance_forms::nyito> alive(w);
    w->close();
    // Deferred deletes are not carried out by a plain processEvents() call, so they are sent
    // explicitly before the pointer is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(alive.isNull());
    QVERIFY(!app::g().menutilt);
    // Moves the main session off the temporary program folder, so it does not hold files there
    // when cleanup() removes it.
    app::reset_main_session(fs::temp_directory_path());
  }

  void a_database_that_does_not_open_again_ends_the_program() {
    auto w = form();
    QVERIFY(w);
    // The container is gone by the end, so the database cannot be opened again.
    fs::rename(current / "penzab.dbc", current / "penzab.old");
    w->kodbe->setText(QStringLiteral("005"));
    w->evbe->setText(QStringLiteral("2015"));
    m.answers = {true, true};
    w->atvesz_gomb->click();
    QCOMPARE(w->last_result().outcome, maintenance::takeover_outcome::database_lost);
    QCOMPARE(shown().last(),
             QStringLiteral("uzen12: Jelenleg másik felhasználó is használja az ügyfél adatait! | "));
    // With no database to go on with, the form reports it, asks for the end of the program once
    // and closes.
    QCOMPARE(program_ends, 1);
    QVERIFY(!w->isVisible());
    QVERIFY(main->db() == nullptr);
  }

  void esc_closes_the_form() {
    auto w = form();
    QVERIFY(w);
    QTest::keyClick(w->kodbe, Qt::Key_Escape);
    QVERIFY(!w->isVisible());
    // The new form is built before the assignment destroys the closed one, so two forms exist for
    // a moment.
    w = form();
    QVERIFY(w);
    w->evbe->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(w->evbe, Qt::Key_Escape);
    QVERIFY(!w->isVisible());
  }

  void on_the_program_screen_esc_on_a_button_closes_only_the_form() {
    QMainWindow window;
    auto* area = new QMdiArea(&window);
    window.setCentralWidget(area);
    window.resize(1000, 700);
    window.show();
    maintenance_forms::nyito_context on_screen = context();
    // Gives the form the MDI area to open in, so here it is a child of the program window and not
    // a window of its own.
    on_screen.ui_shell.screen = [area] { return area; };
    // The first round sends Escape to atvesz_gomb, the second to kilep; each needs a new form
    // because the key closes it.
    for (int b = 0; b < 2; ++b) {
      maintenance_forms::nyito* w = maintenance_forms::open_nyito(on_screen);
      QVERIFY(w != nullptr);
      QPointer<maintenance_forms::nyito> alive(w);
      QWidget* button = b == 0 ? static_cast<QWidget*>(w->atvesz_gomb) : static_cast<QWidget*>(w->kilep);
      button->setFocus(Qt::OtherFocusReason);
      QTest::keyClick(button, Qt::Key_Escape);
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
      QCoreApplication::processEvents();
      QVERIFY(alive.isNull());
      // Escape must stop at the form: if it were passed on and closed the program window, this
      // would fail.
      QVERIFY(window.isVisible());
    }
    QVERIFY(!menu_locked);
  }
};

QTEST_MAIN(nyito_test)
#include "nyito_test.moc"
