// The main window, the placeholder menu, the menu hook, the program's dialogs with their
// answers in the globals, and the window-size form over a settings table in a temporary
// program folder.

#include <QAbstractFileIconProvider>
#include <QAction>
#include <QDialogButtonBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QtTest>
#include <filesystem>

#include "app/composition.h"
#include "app/globals.h"
#include "app/main_window.h"
#include "app/meret.h"
#include "app/program.h"
#include "app/startup.h"
#include "recorder.h"
#include "support/modal_windows.h"
#include "support/temp_folder.h"
#include "ui/dialogs.h"
#include "ui/shell.h"
#include "ui/zoom.h"
#include "xbase/table.h"

namespace fs = std::filesystem;

namespace {

// Removes the "&" that marks a shortcut letter, so the texts compare as the user reads them. The
// order is that of the bar.
QStringList pad_texts(QMenuBar* bar, bool enabled_only) {
  QStringList out;
  for (QAction* a : bar->actions())
    if (!enabled_only || a->isEnabled()) out << a->text().remove(QLatin1Char('&'));
  return out;
}

}  // namespace

// Qt Test calls init() before and cleanup() after each private slot and runs the slots in the
// order they are declared. The forms work through the globals and the one main session, so both
// are set anew for every test.
class window_test : public QObject {
  Q_OBJECT

  std::unique_ptr<support::temp_folder> tmp;
  fs::path dir;
  QStringList shown;  // what the dialogs showed: "uzen1: …", "Hibás adat!: …"
  std::unique_ptr<support::dialog_answers> dialogs_;

  // Reads through a handle of its own, opened shared so that it works while the form has the table
  // open. -1 marks a failed read and lies outside the permitted factors.
  double stored_novel() {
    xbase::open_options o;
    o.mode = xbase::share_mode::shared;
    auto t = xbase::table::open(dir / "beall.dbf", o);
    if (!t || !(*t)->go_top() || (*t)->eof()) return -1;
    return (*t)->num("novel");
  }

  // Needs the table for itself, so call it before the form opens.
  void set_novel(double f) {
    xbase::open_options o;
    o.mode = xbase::share_mode::exclusive;
    auto t = xbase::table::open(dir / "beall.dbf", o);
    QVERIFY(t.is_ok());
    QVERIFY((*t)->go_top());
    QVERIFY((*t)->replace("novel", f));
  }

  // The form with short lock waits.
  app::meret* open_meret() {
    // The caller owns the form; the tests put it in a unique_ptr.
    auto* m = new app::meret;
    app::main_session().settings().lock_retry_ms = 300;
    app::main_session().apply_settings();
    m->show();
    // The tests that type or move the focus need an active window, so the helper waits for the
    // activation before it returns.
    m->activateWindow();
    (void)QTest::qWaitForWindowActive(m);
    return m;
  }

 private slots:
  void init() {
    app::reset_globals();
    tmp = std::make_unique<support::temp_folder>("dalvesto-window");
    dir = tmp->path();
    // The folder is entered after the reset, which would wipe it, and the main session is moved
    // there before a form can open the settings table through it.
    app::g().pakonyv = dir;
    app::reset_main_session(dir);
    // The window tests need the settings table only.
    (void)app::createbe(dir);
    QVERIFY(fs::exists(dir / "beall.dbf"));
    shown.clear();
    // Answers each modal dialog while a test runs; without it the dialog's own event loop would
    // wait for a user. Program messages are noted under their object name, plain message boxes
    // under their window title, and both are then accepted.
    dialogs_ = std::make_unique<support::dialog_answers>([this](QDialog& d) {
      if (auto* m = qobject_cast<ui::message_dialog*>(&d))
        shown << d.objectName() + ": " + m->line(1);
      else if (auto* box = qobject_cast<QMessageBox*>(&d))
        shown << d.windowTitle() + ": " + box->text();
      d.done(QDialog::Accepted);
    });
  }
  void cleanup() {
    // The handler goes first because it refers to this object. The main session then moves to the
    // system's temporary folder, so that it no longer uses the test folder when that is deleted.
    dialogs_.reset();
    app::reset_main_session(fs::temp_directory_path());
    tmp.reset();
  }

  void main_window_is_maximised_without_close_box() {
    app::main_window w;
    w.prepare_main_window();
    w.set_caption(app::program_caption());
    QCOMPARE(w.windowTitle(), QStringLiteral("Dalvesto    2015.05  (2022.05.31)"));
    QVERIFY(w.windowState() & Qt::WindowMaximized);
    QVERIFY(!(w.windowFlags() & Qt::WindowCloseButtonHint));
    QVERIFY(qobject_cast<QMdiArea*>(w.centralWidget()) == w.screen_area());
    // close() is refused and the window stays visible until allow_close() has been called, so the
    // user cannot leave by way of the window manager.
    QVERIFY(!w.close());
    QVERIFY(w.isVisible());
    w.allow_close();
    QVERIFY(w.close());
  }

  void placeholder_menu_locks_every_pad_but_editing() {
    app::main_window w;
    w.build_menu();
    QCOMPARE(pad_texts(w.menuBar(), false),
             (QStringList{"Ugyfelek", "Előkészítés", "Fejezetek", "Mellékletek", "Nyomtatás", "Szerkesztés",
                          "Beállítások", "Karbantartás", "Kilépés"}));
    // Editing is the single pad that can be opened while the placeholder menu stands.
    QCOMPARE(pad_texts(w.menuBar(), true), QStringList{"Szerkesztés"});
    // Pads count from 0, so 5 is the sixth one, "Szerkesztés".
    QMenu* edit = w.menuBar()->actions()[5]->menu();
    QVERIFY(edit != nullptr);
    QStringList commands;
    for (QAction* a : edit->actions())
      if (!a->isSeparator()) commands << a->text().remove(QLatin1Char('&'));
    QCOMPARE(commands, (QStringList{"Visszavonás", "Visszaállítás", "Kivágás", "Másolás", "Beillesztés",
                                    "Törlés", "Mindent kijelöl", "Keresés", "Csere"}));
  }

  void menu_builder_defines_the_bar_and_dialog_forms_rebuild_it() {
    int built = 0;
    app::main_window* seen = nullptr;
    app::main_window w([&](app::main_window& window, QMenuBar& bar) {
      seen = &window;
      ++built;
      bar.addMenu(QStringLiteral("Saját"));
    });
    w.build_menu();
    // The builder runs in build_menu(), not in the constructor: the count is 1 after one call.
    QCOMPARE(built, 1);
    QCOMPARE(seen, &w);
    QCOMPARE(pad_texts(w.menuBar(), false), QStringList{"Saját"});
    {
      // The form finds the main window through the program's shell. Accepting it rebuilds the
      // menu, which raises the count to 2.
      ui::sform form(nullptr, nullptr, true, app::program_shell());
      form.show();
      form.accept();
    }
    QCOMPARE(built, 2);
    // Still one pad: the bar is emptied before the builder runs again, or "Saját" would stand
    // there twice.
    QCOMPARE(pad_texts(w.menuBar(), false), QStringList{"Saját"});
  }

  void working_forms_open_on_the_screen() {
    app::main_window w;
    w.show();
    // The form is not deleted here. Once open it is the widget of a sub-window, and that is its
    // parent from then on.
    auto* form = new ui::kep1(nullptr, nullptr, app::program_shell());
    form->resize(300, 200);
    ui::open_form(form);
    QCOMPARE(w.screen_area()->subWindowList().size(), 1);
    QCOMPARE(w.screen_area()->subWindowList().front()->widget(), form);
  }

  void meret_opens_as_a_fixed_window_on_the_screen() {
    app::main_window w;
    w.show();
    app::meret* m = app::open_meret(app::program_shell());
    QCOMPARE(w.screen_area()->subWindowList().size(), 1);
    QMdiSubWindow* sub = w.screen_area()->subWindowList().front();
    QCOMPARE(sub->widget(), static_cast<QWidget*>(m));
    QVERIFY(!(sub->windowFlags() & Qt::WindowMaximizeButtonHint));
    // The form keeps the settings table open under the alias "beall" as long as it lives, and the
    // alias must be gone once it is closed.
    QVERIFY(app::main_session().used("beall"));
    // A QPointer turns null when its object is destroyed, which makes the deletion visible. The
    // checks are repeated while events run, because the form and its sub-window go after the click
    // has returned.
    QPointer<app::meret> alive(m);
    m->Command5->click();
    QTRY_VERIFY(alive.isNull());
    QTRY_COMPARE(w.screen_area()->subWindowList().size(), 0);
    QVERIFY(!app::main_session().used("beall"));
    QVERIFY(app::g().menutilt);  // the form leaves the menu lock alone
  }

  void question_answers_land_in_the_globals() {
    dialogs_ = std::make_unique<support::dialog_answers>([](QDialog& d) {
      // The key goes to the widget with the focus, as a real key press would, or to the dialog
      // itself when none has it.
      QWidget* target = d.focusWidget() != nullptr ? d.focusWidget() : &d;
      QTest::keyClick(target, Qt::Key_Escape);
    });
    // Set to the opposite of the expected answer, so that the check shows the dialog wrote it.
    app::g().pvissza = true;
    QVERIFY(!app::uzen22h("Létrehozzam?", ""));
    QVERIFY(!app::g().pvissza);
    dialogs_ = std::make_unique<support::dialog_answers>(
        [](QDialog& d) { d.findChild<QPushButton*>(QStringLiteral("igen"))->click(); });
    QVERIFY(app::uzen23h("", "Javítsam?", ""));
    QVERIFY(app::g().pvissza);
    // uzen3() leaves its answer in vissza, while the two questions above use pvissza.
    app::g().vissza = false;
    QVERIFY(app::uzen3("Biztos?"));
    QVERIFY(app::g().vissza);
  }

  // The program's dialogs open zoomed by the factor in force when they open, as its windows do.
  void program_dialogs_follow_the_zoom_factor() {
    QList<QSize> sizes;
    // Notes the size before the dialog is closed. The same text is shown both times, so the factor
    // is the one thing that differs.
    dialogs_ = std::make_unique<support::dialog_answers>([&](QDialog& d) {
      sizes << d.size();
      d.accept();
    });
    app::uzen1("Próba");
    app::g().nagyitas = 1.5;
    app::uzen1("Próba");
    QCOMPARE(sizes.size(), 2);
    // Width and height are rounded separately with the same function the program uses, which
    // avoids a difference of one pixel.
    QCOMPARE(sizes[1], QSize(ui::zoom_round(sizes[0].width(), 1.5), ui::zoom_round(sizes[0].height(), 1.5)));
  }

  void meret_opens_at_design_size_with_the_stored_factor() {
    set_novel(1.3);
    app::g().nagyitas = 1.5;  // the form never zooms itself when it opens
    std::unique_ptr<app::meret> m(open_meret());
    QCOMPARE(m->windowTitle(), QStringLiteral("Méretezés"));
    // The size is the unzoomed one although the factor in force is 1.5. The spinner shows the
    // stored 1.3, while Text1 shows 1,00, the factor the form itself is drawn with.
    QCOMPARE(m->size(), QSize(470, 256));
    QCOMPARE(m->Spinner1->text(), QStringLiteral("1,30"));
    QCOMPARE(m->Text1->text(), QStringLiteral("1,00"));
    QVERIFY(!m->Text1->isEnabled());
    QVERIFY(shown.isEmpty());
  }

  void meret_takes_a_point_as_the_decimal_mark_and_closes_on_esc() {
    std::unique_ptr<app::meret> m(open_meret());
    m->Spinner1->setFocus();
    auto* edit = m->Spinner1->findChild<QLineEdit*>();
    QVERIFY(edit != nullptr);
    // Point and comma both count as the decimal mark: "1.50" gives 1.5 and "1,30" gives 1.3.
    // interpretText() makes the spinner take over the typed text without losing the focus.
    for (const auto& [typed, value] :
         {std::pair{"1.50", 1.5}, std::pair{"1,30", 1.3}, std::pair{"2.00", 2.0}}) {
      edit->selectAll();
      QTest::keyClicks(edit, QString::fromLatin1(typed));
      m->Spinner1->interpretText();
      QCOMPARE(m->Spinner1->value(), value);
    }
    QTest::keyClick(m->Spinner1, Qt::Key_Escape);
    QVERIFY(!m->isVisible());
    // The spinner stood at 2.00 when Esc closed the form, yet the table still holds the 1 it was
    // created with.
    QCOMPARE(stored_novel(), 1.0);
  }

  void meret_preview_and_restore() {
    std::unique_ptr<app::meret> m(open_meret());
    const QRect design = m->Command1->geometry();
    m->Spinner1->setValue(1.5);
    m->Command3->click();
    // 470 × 1.5 = 705 and 256 × 1.5 = 384.
    QCOMPARE(m->size(), QSize(705, 384));
    QCOMPARE(m->Command1->width(), ui::zoom_round(design.width(), 1.5));
    QCOMPARE(m->Text1->text(), QStringLiteral("1,50"));
    // During the preview the input and the other choices are locked or hidden, and Command4 leads
    // back to the design size.
    QVERIFY(!m->Spinner1->isEnabled());
    QVERIFY(m->Command2->isHidden());
    QVERIFY(m->Shape1->isHidden());
    QVERIFY(m->Command3->isHidden());
    QVERIFY(!m->Command4->isHidden());
    m->Command4->click();
    // Zooming up and back rounds to whole pixels each time, so the result may be one pixel off.
    QVERIFY(std::abs(m->width() - 470) <= 1 && std::abs(m->height() - 256) <= 1);
    const QRect back = m->Command1->geometry();
    QVERIFY(std::abs(back.x() - design.x()) <= 1 && std::abs(back.width() - design.width()) <= 1);
    QCOMPARE(m->Text1->text(), QStringLiteral("1,00"));
    QVERIFY(m->Spinner1->isEnabled());
    QVERIFY(!m->Command2->isHidden());
    // Leaving after a preview stores nothing.
    m->Spinner1->setValue(1.7);
    m->Command3->click();
    m->Command5->click();
    QVERIFY(!m->isVisible());
    QCOMPARE(stored_novel(), 1.0);
    QCOMPARE(app::g().nagyitas, 1.0);
  }

  void meret_stores_the_factor_and_the_default() {
    {
      std::unique_ptr<app::meret> m(open_meret());
      m->Spinner1->setValue(1.2);
      m->Command1->click();
      QVERIFY(!m->isVisible());
      // Saving closes the form and writes the factor to both places: the table for the next start
      // and the global for windows opened from now on.
      QCOMPARE(stored_novel(), 1.2);
      QCOMPARE(app::g().nagyitas, 1.2);
    }
    std::unique_ptr<app::meret> m(open_meret());
    QCOMPARE(m->Spinner1->text(), QStringLiteral("1,20"));
    // Command2 stores the default of 1 at once, without Command1, and leaves the form open.
    m->Command2->click();
    QVERIFY(m->isVisible());
    QCOMPARE(m->Spinner1->text(), QStringLiteral("1,00"));
    QCOMPARE(stored_novel(), 1.0);
    QCOMPARE(app::g().nagyitas, 1.0);
  }

  void meret_refuses_a_factor_out_of_range_when_the_spinner_is_left() {
    std::unique_ptr<app::meret> m(open_meret());
    // Both values lie outside 0.8 to 2. They are typed and not set by code, so the check on
    // leaving the spinner has to catch them.
    for (const QString& typed : {QStringLiteral("2,50"), QStringLiteral("0,50")}) {
      shown.clear();
      m->activateWindow();  // the warning box took the activation
      QVERIFY(QTest::qWaitForWindowActive(m.get()));
      m->Spinner1->setFocus();
      m->Spinner1->selectAll();
      QTest::keyClicks(m->Spinner1, typed);
      QTest::keyClick(m->Spinner1, Qt::Key_Tab);
      // The warning may come after the key press has been handled, so the comparison is repeated
      // while events run. The focus must then be back in the spinner.
      QTRY_COMPARE(shown,
                   QStringList{"Hibás adat!: A nagyítás (kicsinyítés) mértéke 0.8 és 2 között lehet!"});
      QTRY_COMPARE(m->focusWidget(), static_cast<QWidget*>(m->Spinner1));
      // Saving the refused value stores nothing.
      m->Command1->click();
      QCOMPARE(stored_novel(), 1.0);
    }
    // The limits themselves are accepted: no warning appears and the focus moves on.
    for (const QString& typed : {QStringLiteral("0,80"), QStringLiteral("2,00")}) {
      shown.clear();
      m->activateWindow();  // the warning box took the activation
      QVERIFY(QTest::qWaitForWindowActive(m.get()));
      m->Spinner1->setFocus();
      m->Spinner1->selectAll();
      QTest::keyClicks(m->Spinner1, typed);
      QTest::keyClick(m->Spinner1, Qt::Key_Tab);
      // Gives a delayed warning time to appear, so that the empty list means something.
      QTest::qWait(20);
      QVERIFY(shown.isEmpty());
      QVERIFY(m->focusWidget() != m->Spinner1);
    }
  }

  void meret_arrows_stop_at_the_limits() {
    std::unique_ptr<app::meret> m(open_meret());
    // One step is 0.1. From 1.95 it would reach 2.05 and is cut to 2.0; from 0.85 it would reach
    // 0.75 and is cut to 0.8.
    m->Spinner1->setValue(1.95);
    m->Spinner1->stepUp();
    QCOMPARE(m->Spinner1->value(), 2.0);
    m->Spinner1->stepUp();
    QCOMPARE(m->Spinner1->value(), 2.0);
    m->Spinner1->setValue(0.85);
    m->Spinner1->stepDown();
    QCOMPARE(m->Spinner1->value(), 0.8);
    m->Spinner1->stepDown();
    QCOMPARE(m->Spinner1->value(), 0.8);
    m->Spinner1->setValue(1.0);
    m->Spinner1->stepUp();
    QCOMPARE(m->Spinner1->text(), QStringLiteral("1,10"));
  }

  void meret_reports_a_refused_record_lock() {
    std::unique_ptr<app::meret> m(open_meret());
    xbase::open_options o;
    o.mode = xbase::share_mode::shared;
    auto opened = xbase::table::open(dir / "beall.dbf", o);
    QVERIFY(opened.is_ok());
    std::unique_ptr<xbase::table> other = std::move(opened.value());
    QVERIFY(other->go_top());
    // A second handle locks the record while the table stays open shared, so the form can open but
    // cannot write. It gives up after its wait of 300 ms.
    QVERIFY(other->lock_record());
    m->Spinner1->setValue(1.4);
    m->Command1->click();
    QCOMPARE(shown, QStringList{"uzen1: Az állomány foglalt!"});
    // The form stays open, so the user can try again, and the global keeps its old factor because
    // nothing was stored.
    QVERIFY(m->isVisible());
    QCOMPARE(app::g().nagyitas, 1.0);
    (void)other->unlock_all();
    other.reset();
    QCOMPARE(stored_novel(), 1.0);
  }

  void another_user_can_start_while_the_form_is_open() {
    std::unique_ptr<app::meret> m(open_meret());
    // A second program in the same folder: its start-up reads the settings table.
    xbase::session second(dir);
    test::recording_messenger messages;
    test::recording_view view;
    // setall() sets the long lock wait, so the short one has to follow it.
    app::setall(second);
    second.settings().lock_retry_ms = 300;
    // Both sessions live in one process and share the globals. beall() overwrites pvkod there, so
    // the value is kept and put back.
    const std::string pvkod = app::g().pvkod;
    QVERIFY(!app::beall(second, view, messages));
    QVERIFY(messages.shown.empty());
    app::g().pvkod = pvkod;
  }

  // Kept last: the translation stays loaded for the rest of the run.
  void standard_dialogs_speak_hungarian() {
    const QString catalog =
        QLibraryInfo::path(QLibraryInfo::TranslationsPath) + QStringLiteral("/qtbase_hu.qm");
    if (!QFile::exists(catalog))
      QSKIP("Qt's Hungarian translations are not installed (Debian qt6-translations-l10n, scripts/setup)");
    QVERIFY(app::load_qt_translations());
    QVERIFY(app::load_qt_translations());  // once is enough; a second call changes nothing
    QDialogButtonBox box(QDialogButtonBox::Save | QDialogButtonBox::Cancel);
    QCOMPARE(box.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("Mégse"));
    QCOMPARE(box.button(QDialogButtonBox::Save)->text(), QStringLiteral("Mentés"));
    // The save dialog and its overwrite question.
    QFileDialog files(nullptr, QStringLiteral("Mentett fájl neve:"));
    // The platform's own dialog has no Qt child widgets, so the label looked up below exists only
    // in Qt's version.
    files.setOption(QFileDialog::DontUseNativeDialog);
    files.setAcceptMode(QFileDialog::AcceptSave);
    auto* look_in = files.findChild<QLabel*>(QStringLiteral("lookInLabel"));
    QVERIFY(look_in != nullptr);
    QVERIFY2(!look_in->text().contains(QStringLiteral("Look in")), qPrintable(look_in->text()));
    const char* replace = "%1 already exists.\nDo you want to replace it?";
    // translate() returns the source text when it finds no translation, so a different text proves
    // that one is loaded.
    QVERIFY(QCoreApplication::translate("QFileDialog", replace) != QLatin1String(replace));
    const char* pdf = "Print to File (PDF)";
    QVERIFY(QCoreApplication::translate("QPrintDialog", pdf) != QLatin1String(pdf));
    // The printer dialog's options, which Qt's Hungarian file leaves in English.
    QPrinter printer;
    QPrintDialog print(&printer);
    const QStringList english{QStringLiteral("Pages"), QStringLiteral("Double Sided Printing"),
                              QStringLiteral("Off"), QStringLiteral("Long side binding"),
                              QStringLiteral("Short side binding")};
    // Collects the texts of buttons and group boxes in a local list that hides the member of the
    // same name.
    QStringList shown;
    for (QAbstractButton* b : print.findChildren<QAbstractButton*>()) shown << b->text();
    for (QGroupBox* g : print.findChildren<QGroupBox*>()) shown << g->title();
    QVERIFY(shown.contains(QStringLiteral("Összes nyomtatása")));
    for (const QString& e : english) QVERIFY2(!shown.contains(e), qPrintable(e));
    QVERIFY(shown.contains(QStringLiteral("Kétoldalas nyomtatás")));
    auto* pages = print.findChild<QLineEdit*>(QStringLiteral("pagesLineEdit"));
    QVERIFY(pages != nullptr);
    // The tool tip's English text begins with "Specify", so another beginning shows that it was
    // translated.
    QVERIFY2(!pages->toolTip().startsWith(QStringLiteral("Specify")), qPrintable(pages->toolTip()));
    // The kind of a folder in the file dialogs' lists.
    QCOMPARE(QAbstractFileIconProvider().type(QFileInfo(QDir::tempPath())), QStringLiteral("Mappa"));
    // What the Hungarian file holds stays as it says.
    QCOMPARE(QCoreApplication::translate("QPrintSettingsOutput", "Print all"),
             QStringLiteral("Összes nyomtatása"));
  }
};

// Supplies main() with a QApplication and runs the slots. The class with Q_OBJECT is defined in a
// source file, so its generated moc code has to be included at the end.
QTEST_MAIN(window_test)
#include "window_test.moc"
