// Every bar of the menu that opens a form or a dialog, chosen in the program's own main window
// after client 001 / 2015 is entered, as a user meets it: the window comes at its design size
// times the zoom factor (the window-size form always at its design size), whole inside the
// screen, with its first control focused, and not maximised even when the form before it was.
//
// The test runs on a screen of 1280 × 1024 (the offscreen platform's configuration beside this
// file). With DALVESTO_SHOTS set to a folder, each window is saved there as a picture.

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QScreen>
#include <QtTest>
#include <deque>
#include <filesystem>

#include "app/composition.h"
#include "app/globals.h"
#include "app/main_window.h"
#include "app/menu.h"
#include "app/program.h"
#include "maintenance/about.h"
#include "store/entry.h"
#include "store_forms/modal_form.h"
#include "support/dialog_answers.h"
#include "support/modal_windows.h"
#include "support/program_globals.h"
#include "support/sample_entry.h"
#include "support/temp_folder.h"
#include "ui/dialogs.h"
#include "ui/forms.h"
#include "ui/zoom.h"
#include "xbase/table.h"

namespace fs = std::filesystem;

namespace {

// A window of its own that a bar opens modally: the dialog forms and the register forms, not
// the message dialogs.
bool modal_form_window(const QWidget& w) {
  if (qobject_cast<const ui::message_dialog*>(&w) != nullptr) return false;
  return qobject_cast<const ui::sform*>(&w) != nullptr ||
         qobject_cast<const store_forms::modal_form*>(&w) != nullptr;
}

// What a user saw of the form as it opened.
struct seen_form {
  QString name;
  QRect frame;        // the window with its title bar, in the coordinates of `room`
  QSize inside;       // the form itself
  QSize slack{1, 1};  // how far off the centre it may lie: the pixel of an odd difference, and
                      // for a window of its own the frame that the window system adds once it
                      // is shown, after the window was centred
  QRect room;         // the screen area: the main window's screen or the monitor
  QString focus;      // the control that has the keyboard
  bool focus_in_form = false;
  bool maximised = false;
  bool title_bar = false;
};

}  // namespace

class menu_forms_test : public QObject {
  Q_OBJECT

  std::shared_ptr<app::menu_context> forms_;
  std::unique_ptr<support::temp_folder> tmp;
  fs::path dir;
  QStringList shown;
  std::deque<bool> answers;
  std::unique_ptr<app::main_window> window;
  std::unique_ptr<support::dialog_answers> dialogs_;

  QMdiArea* area() const { return window->screen_area(); }

  void enter() {
    if (!app::main_session().close_all(false)) QTest::qFail("closing lost a write", __FILE__, __LINE__);
    // A counter left raised by an earlier bar is not an unclean end here.
    if (auto h = xbase::table::open(dir / "00115" / "cegall.dbf", {xbase::share_mode::shared}); h.is_ok()) {
      (void)(*h)->go_top();
      (void)(*h)->replace("belep", 0);
    }
    QCOMPARE(int(support::enter_001_in_2015_in_the_program(dir)), int(store::entry_outcome::entered));
  }

  static QString focus_name(QWidget* window) {
    QWidget* f = window->focusWidget();
    return f != nullptr ? f->objectName() : QStringLiteral("(none)");
  }

  static void shot(QWidget* w, const QString& name) {
    const QByteArray folder = qgetenv("DALVESTO_SHOTS");
    if (!folder.isEmpty())
      (void)w->grab().save(QString::fromLocal8Bit(folder) + QLatin1Char('/') + name + ".png");
  }

  seen_form look_at_sub_window(QMdiSubWindow* sub) {
    seen_form s;
    QWidget* form = sub->widget();
    s.name = form->objectName();
    s.frame = sub->geometry();
    s.inside = form->size();
    s.room = QRect(QPoint(0, 0), area()->viewport()->size());
    s.focus = focus_name(form);
    s.focus_in_form = form->isAncestorOf(form->focusWidget());
    s.maximised = sub->isMaximized();
    s.title_bar = sub->contentsMargins().top() > 0;
    return s;
  }

  static seen_form look_at_window(QWidget& w) {
    seen_form s;
    s.name = w.objectName();
    s.frame = w.frameGeometry();
    s.slack += s.frame.size() - s.inside;
    s.inside = w.size();
    s.room = w.screen()->availableGeometry();
    s.focus = focus_name(&w);
    s.focus_in_form = w.isAncestorOf(w.focusWidget());
    s.maximised = w.isMaximized();
    s.title_bar = true;
    return s;
  }

  void close_sub_windows() {
    for (QMdiSubWindow* sub : area()->subWindowList()) delete sub;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

 private slots:
  void initTestCase() {
    QScreen* screen = QGuiApplication::primaryScreen();
    QVERIFY(screen != nullptr);
    if (screen->availableGeometry().width() < 1280 || screen->availableGeometry().height() < 1000)
      QSKIP("the screen is smaller than 1280 × 1024; the test needs the screen the program is used on");
    app::reset_globals();
    forms_ = app::program_forms();
    tmp = std::make_unique<support::temp_folder>("dalvesto-menu-forms");
    dir = tmp->path();
    support::start_program_in(dir, 200);
    forms_->end_program = [] {};
    dialogs_ = support::answer_dialogs(shown, answers);
    window = app::program_window(forms_);
    window->prepare_main_window();
    window->build_menu();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
  }

  void cleanupTestCase() {
    if (window) close_sub_windows();
    window.reset();
    dialogs_.reset();
    forms_.reset();
    app::reset_main_session(fs::temp_directory_path());
    tmp.reset();
  }

  void init() {
    app::g().pakonyv = dir;
    app::g().pmkonyv = dir / "MINTA15";
    enter();
    shown.clear();
    answers.clear();
  }

  void cleanup() {
    close_sub_windows();
    app::g().nagyitas = 1.0;
  }

  void each_bar_opens_its_form_at_its_size_data() {
    QTest::addColumn<QString>("bar");   // the bar's action, "pad_number"
    QTest::addColumn<QString>("form");  // the form's name
    QTest::addColumn<QSize>("design");
    QTest::addColumn<bool>("zooms");
    // The control focused first; "*": the form chooses it itself, a control of it has the focus.
    QTest::addColumn<QString>("focus");
    QTest::addColumn<double>("zoom");

    const int about_height = 204 + 22 * int(maintenance::contact_lines.size()) + 84;
    struct row {
      const char* bar;
      const char* form;
      QSize design;
      bool zooms;
      const char* focus;
    };
    const row rows[] = {
        {"ugyfelek_1", "cegvalt", {500, 270}, true, "*"},
        {"ugyfelek_2", "cegkarb", {680, 572}, true, "*"},
        {"elokeszites_1", "kerdesek", {520, 230}, true, "Command1"},
        {"elokeszites_3", "nyito", {560, 300}, true, "*"},
        {"elokeszites_5", "modos", {840, 410}, true, "*"},
        {"fejezetek_1", "p01bevez", {780, 576}, true, "*"},
        {"fejezetek_2", "p02szab", {780, 576}, true, "*"},
        {"fejezetek_3", "p03szab", {780, 576}, true, "*"},
        {"fejezetek_4", "p04fb", {780, 576}, true, "*"},
        {"fejezetek_5", "p05szab", {780, 576}, true, "*"},
        {"fejezetek_6", "p06szab", {780, 576}, true, "*"},
        {"nyomtatas_1", "nyomitt", {420, 300}, true, "Command1"},
        {"nyomtatas_3", "rtfnyom", {600, 330}, true, "hova"},
        {"beallitasok_1", "meret", {470, 256}, false, "Spinner1"},
        {"karbantartas_1", "indexel", {480, 176}, true, "*"},
        {"karbantartas_3", "ment", {520, 296}, true, "*"},
        {"karbantartas_4", "ment", {520, 296}, true, "*"},
        {"karbantartas_6", "visszat", {560, 296}, true, "*"},
        {"karbantartas_7", "visszatr", {560, 296}, true, "*"},
        {"karbantartas_9", "nevj", {480, about_height}, true, "Command1"},
    };
    for (double zoom : {1.0, 1.5}) {
      for (const row& r : rows)
        QTest::addRow("%s %s x%.1f", r.bar, r.form, zoom)
            << QString::fromLatin1(r.bar) << QString::fromLatin1(r.form) << r.design << r.zooms
            << QString::fromLatin1(r.focus) << zoom;
      for (int n = 1; n <= 16; ++n)
        QTest::addRow("mellekletek_%d mellekl x%.1f", n, zoom)
            << QStringLiteral("mellekletek_%1").arg(n) << QStringLiteral("mellekl")
            << QSize(600, n == 12 || n == 13 ? 290 : 238) << true << QStringLiteral("Command1") << zoom;
    }
  }

  void each_bar_opens_its_form_at_its_size() {
    QFETCH(QString, bar);
    QFETCH(QString, form);
    QFETCH(QSize, design);
    QFETCH(bool, zooms);
    QFETCH(QString, focus);
    QFETCH(double, zoom);
    app::g().nagyitas = zoom;

    // A form maximised and closed before must not make the next one open maximised.
    {
      auto* before = new ui::kep1(nullptr, nullptr, app::program_shell());
      before->resize(300, 200);
      ui::open_form(before);
      before->parentWidget()->showMaximized();
      QCoreApplication::processEvents();
      before->close();
      QTRY_VERIFY(area()->subWindowList().isEmpty());
    }

    std::optional<seen_form> seen;
    support::when_shown<QWidget> modal(
        [&](QWidget& w) {
          seen = look_at_window(w);
          shot(&w, QString(QTest::currentDataTag()).replace(' ', '-'));
          if (auto* f = qobject_cast<store_forms::modal_form*>(&w))
            f->finish(0);
          else if (auto* d = qobject_cast<QDialog*>(&w))
            d->done(QDialog::Rejected);
        },
        modal_form_window);

    app::refresh_menu_lock();
    QAction* action = window->menuBar()->findChild<QAction*>(bar, Qt::FindChildrenRecursively);
    QVERIFY2(action != nullptr, qPrintable(bar));
    QVERIFY2(action->isEnabled(), qPrintable(bar));
    action->trigger();
    if (!seen) {
      QMdiSubWindow* sub = nullptr;
      for (QMdiSubWindow* s : area()->subWindowList())
        if (s->widget() != nullptr && s->widget()->objectName() == form) sub = s;
      QVERIFY2(sub != nullptr, qPrintable(QStringLiteral("no window; messages: ") + shown.join(" | ")));
      QCoreApplication::processEvents();
      seen = look_at_sub_window(sub);
      shot(window.get(), QString(QTest::currentDataTag()).replace(' ', '-'));
    }

    const double f = zooms ? zoom : 1.0;
    const QSize expected(ui::zoom_round(design.width(), f), ui::zoom_round(design.height(), f));
    QCOMPARE(seen->name, form);
    QCOMPARE(seen->inside, expected);
    QVERIFY(!seen->maximised);
    QVERIFY(seen->title_bar);
    QVERIFY2(seen->room.contains(seen->frame),
             qPrintable(QStringLiteral("%1 outside %2")
                            .arg(QDebug::toString(seen->frame), QDebug::toString(seen->room))));
    QVERIFY(std::abs(seen->frame.center().x() - seen->room.center().x()) <= seen->slack.width());
    QVERIFY(std::abs(seen->frame.center().y() - seen->room.center().y()) <= seen->slack.height());
    if (focus == QLatin1String("*"))
      QVERIFY2(seen->focus_in_form, qPrintable(seen->focus));
    else
      QCOMPARE(seen->focus, focus);
  }

  void a_maximised_form_does_not_make_the_next_one_maximised() {
    // The RTF form leaves the menu open; a user who maximised it opens a chapter form beside it.
    auto bar = [this](const char* name) {
      app::refresh_menu_lock();
      QAction* a =
          window->menuBar()->findChild<QAction*>(QString::fromLatin1(name), Qt::FindChildrenRecursively);
      QVERIFY2(a != nullptr && a->isEnabled(), name);
      a->trigger();
    };
    bar("nyomtatas_3");
    QCOMPARE(area()->subWindowList().size(), 1);
    QMdiSubWindow* rtf = area()->subWindowList().front();
    rtf->showMaximized();
    QCoreApplication::processEvents();
    bar("fejezetek_1");
    QMdiSubWindow* chapter = nullptr;
    for (QMdiSubWindow* s : area()->subWindowList())
      if (s->widget() != nullptr && s->widget()->objectName() == QLatin1String("p01bevez")) chapter = s;
    QVERIFY(chapter != nullptr);
    QCoreApplication::processEvents();
    QVERIFY(!chapter->isMaximized());
    QVERIFY(chapter->contentsMargins().top() > 0);  // its title bar shows
    QCOMPARE(chapter->widget()->size(), QSize(780, 576));
  }
};

QTEST_MAIN(menu_forms_test)
#include "menu_forms_test.moc"
