// The backup form over a temporary program folder, and the exit road: "Igen" to the exit's
// backup question writes the archive through the form, then the program ends.

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>
#include <deque>
#include <regex>

#include "app/backup_menu.h"
#include "app/composition.h"
#include "app/globals.h"
#include "app/menu.h"
#include "app/program.h"
#include "backup_fixture.h"
#include "maintenance_forms/ment.h"
#include "maintenance_forms/restore_forms.h"
#include "store/entry.h"
#include "support/dialog_answers.h"
#include "support/files.h"
#include "support/modal_windows.h"
#include "support/program_globals.h"
#include "support/sample_entry.h"
#include "support/temp_folder.h"
#include "ui/controls.h"
#include "ui/dialogs.h"
#include "ui/shell.h"
#include "ui/thermometer.h"
#include "xbase/session.h"
#include "xbase/table.h"

namespace fs = std::filesystem;

// The task lines that progress windows showed while it lives, each once; with DALVESTO_SHOTS
// set, a picture of the window as it showed each too.
class progress_watch : public QObject {
 public:
  // One entry per change of text or of window: ten repaints of a bar with the same text add one
  // entry, while a second bar showing that text adds another. A text that comes back after a
  // different one is recorded again.
  QStringList tasks;
  QList<QImage> pictures;
  // The filter sits on the application, so it sees the events of windows that the code under test
  // opens by itself and that a test has no pointer to.
  progress_watch() { qApp->installEventFilter(this); }
  ~progress_watch() override { qApp->removeEventFilter(this); }
  // Each path returns false, so the watched windows still get their events and paint as usual.
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() != QEvent::Paint || grabbing_) return false;
    auto* bar = qobject_cast<ui::thermometer*>(o);
    if (bar == nullptr || bar->lblTask->text().isEmpty()) return false;
    if (!tasks.isEmpty() && tasks.last() == bar->lblTask->text() && last_ == bar) return false;
    last_ = bar;
    tasks << bar->lblTask->text();
    if (!qEnvironmentVariableIsEmpty("DALVESTO_SHOTS")) {
      grabbing_ = true;  // the grab paints the window again
      pictures << bar->grab().toImage();
      grabbing_ = false;
    }
    return false;
  }

 private:
  // Compared by address only and never dereferenced, so it may outlive the window it points to.
  QObject* last_ = nullptr;
  bool grabbing_ = false;
};

// Runs each private slot as a test between init() and cleanup(), which give it a program folder
// and session of its own. Message boxes do not wait for a user: dialogs_ notes their texts in
// `shown` and takes the replies from `answers`. The end of the program is only counted, in `ends`.
class ment_form_test : public QObject {
  Q_OBJECT

  // The menu's openers as the program fills them; a test replaces the ones it looks at.
  std::shared_ptr<app::menu_context> forms_ = app::program_forms();

  std::unique_ptr<support::temp_folder> tmp;
  // Both lie inside tmp. The forms get them through context(), which copies them, so a test that
  // moves `dir` must do so before it builds its context.
  fs::path dir, home;
  QStringList shown;
  std::deque<bool> answers;
  int ends = 0;
  // Works on `shown` and `answers`, which tests go on changing after init(). It is declared after
  // them, so it is destroyed before them.
  std::unique_ptr<support::dialog_answers> dialogs_;

  // Writes the stored folder and archiver number into the first record of beall.dbf. The forms
  // read them while they are built, so call this first. A failing QVERIFY here returns from this
  // helper only; the calling test is marked failed but runs on.
  void set_stored(const std::string& folder, double number) {
    auto t = xbase::table::open(dir / "beall.dbf", {xbase::share_mode::shared});
    QVERIFY(t.is_ok());
    QVERIFY((*t)->go_top());
    QVERIFY((*t)->replace("mentm", folder));
    QVERIFY((*t)->replace("mentpr", number));
  }

  // Binds the context to the main session of this moment and to the present `dir` and `home`.
  // After reset_main_session() or a change of `dir`, build a new one. The folder and file pickers
  // are left for the test to fill in.
  maintenance_forms::backup_context context() {
    maintenance_forms::backup_context c(app::main_session());
    c.program = dir;
    c.client_year = dir / "00115";
    c.code = "001";
    c.year = 2015;
    c.home = home;
    c.messages = &app::messages();
    c.ui_shell = app::program_shell();
    return c;
  }

 private slots:
  // The globals are reset before the openers are fetched and the program is started in the new
  // folder. The dialog catcher comes last, over emptied lists, so a test sees only its own
  // messages.
  void init() {
    app::reset_globals();
    forms_ = app::program_forms();
    tmp = std::make_unique<support::temp_folder>("dalvesto-ment");
    dir = tmp->path();
    home = dir / "home";
    fs::create_directories(home);
    support::start_program_in(dir, 200);
    ends = 0;
    forms_->end_program = [this] { ++ends; };
    shown.clear();
    answers.clear();
    dialogs_ = support::answer_dialogs(shown, answers);
  }

  // QtTest calls this after a failed test too. The main session is moved to the system's temporary
  // folder before tmp is released, so it does not stay bound to a folder that is going away.
  void cleanup() {
    dialogs_.reset();
    forms_ = app::program_forms();
    app::reset_main_session(fs::temp_directory_path());
    tmp.reset();
  }

  void form_shows_the_settings_and_the_mode() {
    fs::create_directories(dir / "00115");
    set_stored("C:\\MENTPENZ", 7);  // a number of an older version
    auto ctx = context();
    {
      maintenance_forms::ment form(ctx, 'A');
      QVERIFY(form.opened());
      QCOMPARE(form.windowTitle(), QStringLiteral("Dalvesto"));
      QCOMPARE(form.cim->text(), QStringLiteral("001 ügyfél 2015 évi adatainak mentése!"));
      QCOMPARE(form.Label1->text(), QStringLiteral("Mentés helye: (Útvonal)"));
      QCOMPARE(form.Label2->text(), QStringLiteral("Tömörítő program"));
      QCOMPARE(form.Label3->text(),
               QStringLiteral("Mentés csak akkor lehetséges, ha a mentendő adatokkal senki nem dolgozik!"));
      QCOMPARE(form.Command1->text(), QStringLiteral("Tallóz ..."));
      QCOMPARE(form.Command1->toolTip(), QStringLiteral("Mentés helyének megadása"));
      QCOMPARE(form.Option1->text(), QStringLiteral("1. 7-zip"));
      QCOMPARE(form.Option2->text(), QStringLiteral("2.  Winrar"));
      QCOMPARE(form.Option3->text(), QStringLiteral("3. Winrar95"));
      // The Windows default stands for the folder of that name in the home folder.
      QCOMPARE(form.Text1->text(), QString::fromStdString((home / "MENTPENZ").string()));
      // The stored 7 matches none of the three options, so the form falls back to 1 and checks the
      // first.
      QCOMPARE(form.Text2->text(), QStringLiteral("1"));
      QVERIFY(form.Option1->isChecked());
      // The chosen option is shown bold and blue; the others go back to normal weight and black,
      // as checked after the click on Option3.
      QVERIFY(form.Option1->font().bold());
      QCOMPARE(form.Option1->palette().color(QPalette::WindowText), QColor(0, 0, 255));
      // The options and the number box follow each other.
      form.Option3->click();
      QCOMPARE(form.Text2->text(), QStringLiteral("3"));
      QVERIFY(form.Option3->font().bold() && !form.Option1->font().bold());
      QCOMPARE(form.Option1->palette().color(QPalette::WindowText), QColor(0, 0, 0));
      // "Tallóz ...": a chosen folder replaces the box, a cancelled dialog leaves it.
      QString started_at;
      // Set after the form was built: the form has to look the picker up in ctx at the click, not
      // keep a copy from its construction.
      ctx.pick_folder = [&](const QString& start) {
        started_at = start;
        return QStringLiteral("/srv/mentes");
      };
      form.Command1->click();
      QCOMPARE(form.Text1->text(), QStringLiteral("/srv/mentes"));
      QCOMPARE(started_at, QString::fromStdString(home.string()));  // no MENTPK there yet
      // An empty string is how the picker reports a cancelled dialog.
      ctx.pick_folder = [](const QString&) { return QString(); };
      form.Command1->click();
      QCOMPARE(form.Text1->text(), QStringLiteral("/srv/mentes"));
      const QPixmap shot = form.grab();
      shot.save(QString::fromStdString((fs::temp_directory_path() / "dalvesto-ment-form.png").string()));
    }
    // Mode 'A' names the client and year in the heading, mode 'T' speaks of all data.
    maintenance_forms::ment all(ctx, 'T');
    QCOMPARE(all.cim->text(), QStringLiteral("Teljes állomány mentése"));
  }

  void a_number_outside_the_range_is_refused_on_leaving() {
    fs::create_directories(dir / "00115");
    auto ctx = context();
    maintenance_forms::ment form(ctx, 'A');
    form.show();
    // The range check hangs on the box losing focus. In a window that is not active, setFocus()
    // only notes the widget and sends no focus events, so the check would not run.
    QApplication::setActiveWindow(&form);
    form.Text2->setFocus();
    form.Text2->setText(QStringLiteral("4"));
    form.Text1->setFocus();
    QCOMPARE(shown,
             QStringList{"uzen1: Adja meg a kiválasztott sor sorszámát! (1-3 számok közül választhat)"});
    // Polled, because the focus may return to the box only once the event loop has run.
    QTRY_COMPARE(form.focusWidget(), static_cast<QWidget*>(form.Text2));
    // "Mentés" with it refuses too and writes nothing.
    shown.clear();
    // The list was emptied just before, so the single message counted next comes from this click
    // and not from the earlier loss of focus.
    QVERIFY(!form.mentes_click());
    QCOMPARE(shown.size(), 1);
  }

  void busy_settings_show_no_form() {
    // The exclusive hold has to last until the end of the test; it is what keeps open_ment from
    // reading the settings.
    auto holder = xbase::table::open(dir / "beall.dbf", {xbase::share_mode::exclusive});
    QVERIFY(holder.is_ok());
    auto ctx = context();
    QVERIFY(!maintenance_forms::open_ment(ctx, 'A'));
    QCOMPARE(shown, QStringList{"uzen12: Jelenleg másik felhasználó is használja az ügyfél adatait!"});
  }

  // The three forms number the archivers differently over the same stored value. visszat takes 1-3
  // and shows a stored 3 as 3; visszatr takes 1-4 and also shows 3 as it is; mentregi takes 2-4
  // and shows a stored 1 as 2.
  void restore_forms_show_their_texts() {
    fs::create_directories(dir / "00115");
    set_stored("C:\\MENTPENZ", 3);
    auto ctx = context();
    {
      maintenance_forms::visszat form(ctx);
      QVERIFY(form.opened());
      QCOMPARE(form.cim->text(), QStringLiteral("Visszatöltés"));
      QCOMPARE(form.Label1->text(), QStringLiteral("Visszatöltendő file:"));
      // The stored folder is not offered here, since this box wants a file; visszatr below asks
      // for a folder and does start with it.
      QCOMPARE(form.Text1->text(), QString());
      QCOMPARE(form.Text2->text(), QStringLiteral("3"));
      QCOMPARE(form.options.size(), 3);
      QCOMPARE(form.options[0]->text(), QStringLiteral("1.  7-zip"));
      QCOMPARE(form.mentes->text(), QStringLiteral("Visszatöltés"));
      QCOMPARE(form.Label3->text(),
               QStringLiteral("Csak akkor lehetséges, ha senki más nem használja a programot!"));
      // The file dialog asks for the archiver's type; a cancelled one empties the box.
      QString type;
      ctx.pick_file = [&](const QString&, const QString& t) {
        type = t;
        return QString();
      };
      // The box was empty from the start, so it needs some text for the emptying to be visible. In
      // the backup form a cancelled dialog keeps the text instead.
      form.Text1->setText(QStringLiteral("/x"));
      form.Command1->click();
      QCOMPARE(type, QStringLiteral("rar"));
      QCOMPARE(form.Text1->text(), QString());
      // One above the range. `shown` is not cleared between the forms, hence the checks on its
      // last entry only.
      form.Text2->setText(QStringLiteral("4"));
      QVERIFY(!form.action_click());
      QCOMPARE(shown.last(), QStringLiteral("uzen1: Válasszon a felsoroltak közül (1-3)"));
    }
    {
      maintenance_forms::visszatr form(ctx);
      QCOMPARE(form.cim->text(),
               QStringLiteral("Visszatöltés korábbi verziójú programból készült mentésből"));
      QCOMPARE(form.Label1->text(),
               QStringLiteral("Visszatöltendő adatok (mentes.par; pl. 00115.arj) mappája:"));
      QCOMPARE(form.Text1->text(), QString::fromStdString((home / "MENTPENZ").string()));
      QCOMPARE(form.Text2->text(), QStringLiteral("3"));  // untranslated: WinRAR in this numbering
      QCOMPARE(form.options[0]->text(), QStringLiteral("1.  Arj (csak 32 bit)"));
      QVERIFY(form.options[0]->isEnabled());
      // 4 is valid in this form, so the first refused number is 5.
      form.Text2->setText(QStringLiteral("5"));
      QVERIFY(!form.action_click());
      QCOMPARE(shown.last(), QStringLiteral("uzen1: Válasszon a felsoroltak közül (1-4)"));
    }
    {
      // Stored before the form is built, as the form takes its starting number from there.
      set_stored("C:\\MENTPENZ", 1);
      maintenance_forms::mentregi form(ctx, 'A');
      QCOMPARE(form.cim->text(), QStringLiteral("001 ügyfél 2015 évi adatainak mentése!"));
      QCOMPARE(form.Text2->text(), QStringLiteral("2"));  // a stored 7-Zip starts as 7-Zip
      QVERIFY(!form.options[0]->isEnabled());
      QCOMPARE(form.options[1]->text(), QStringLiteral("2. 7-zip"));
      // The first option is disabled, and typing its number must not get round that: the range in
      // the message starts at 2.
      form.Text2->setText(QStringLiteral("1"));
      QVERIFY(!form.action_click());
      QCOMPARE(shown.last(),
               QStringLiteral("uzen1: Adja meg a kiválasztott sor sorszámát! (2-4 számok közül választhat)"));
      form.grab().save(
          QString::fromStdString((fs::temp_directory_path() / "dalvesto-mentregi-form.png").string()));
    }
  }

  void the_restore_road_ends_the_program() {
    if (!backup_testing::have_7za()) QSKIP("7za missing");
    backup_testing::make_program(dir / "p2");  // a data set made by the creation
    // Work in that program folder.
    dir = dir / "p2";
    // open_visszat() gets no context, only the end callback, so the globals and the main session
    // must both point to the new folder before it runs.
    app::g().pakonyv = dir;
    app::g().pkonyv = dir / "00115";
    app::g().pvkod = "001";
    app::g().pev = 2015;
    app::reset_main_session(dir);
    auto ctx = context();
    const fs::path target = dir / "mentes";
    {
      maintenance_forms::ment form(ctx, 'A');
      // The test does not create this folder. If the backup had not made it, the
      // directory_iterator below would throw.
      form.Text1->setText(QString::fromStdString(target.string()));
      answers = {true};
      QVERIFY(form.mentes_click());
    }
    fs::path archive;
    for (const auto& e : fs::directory_iterator(target)) archive = e.path();
    // The good contents are kept and the file is spoiled, so the comparison at the end can only
    // hold if the restore really wrote the file back.
    const std::string kept = support::read_file(dir / "00115" / "KERD.DBF");
    support::write_file(dir / "00115" / "KERD.DBF", "broken");
    shown.clear();
    // Registered before the form opens, because open_visszat() returns only after the form has
    // closed. The reject() closes a form that a failed restore left open, which would otherwise
    // keep the test waiting.
    support::when_shown<maintenance_forms::archive_form> restore([&](maintenance_forms::archive_form& form) {
      form.Text1->setText(QString::fromStdString(archive.string()));
      form.mentes->click();
      if (form.isVisible()) form.reject();
    });
    answers = {true};
    // Created after the backup, so that the backup's own progress windows do not get into the
    // list.
    progress_watch watch;
    app::open_visszat(forms_->end_program);
    QCOMPARE(shown.last(), QStringLiteral("uzen12: Visszatöltés befejeződött."));
    // A progress window for the archiver, then one while the files are moved into place.
    QCOMPARE(watch.tasks,
             (QStringList{QStringLiteral("Kis türelmet kérek!"), QString::fromUtf8("Fájlok áthelyezése")}));
    // Pictures are taken under the same condition, one with each task, so after the check above
    // the list is not empty here.
    if (const QByteArray shots = qgetenv("DALVESTO_SHOTS"); !shots.isEmpty())
      watch.pictures.last().save(QString::fromLocal8Bit(shots) + QStringLiteral("/visszat-athelyezes.png"));
    QCOMPARE(ends, 1);
    QCOMPARE(support::read_file(dir / "00115" / "KERD.DBF"), kept);
    dir = dir.parent_path();
  }

  void the_exit_road_backs_up_then_ends() {
    if (!backup_testing::have_7za()) QSKIP("7za missing (scripts/setup installs p7zip-full)");
    // Entered as the entry screen does.
    xbase::session& s = app::main_session();
    QCOMPARE(int(support::enter_001_in_2015(s, dir).outcome), int(store::entry_outcome::entered));
    app::g().pkonyv = dir / "00115";
    app::g().pvkod = "001";
    app::g().pev = 2015;
    const fs::path target = dir / "mentes";
    fs::create_directories(target);
    // The checks inside the handler run only if the form appears; without this flag a form that
    // never opened would go unnoticed there.
    bool form_seen = false;
    support::when_shown<maintenance_forms::ment> backup([&](maintenance_forms::ment& form) {
      form_seen = true;
      QCOMPARE(form.cim->text(), QStringLiteral("001 ügyfél 2015 évi adatainak mentése!"));
      // The added slash makes the text differ from the plain path, so the last check can tell that
      // the settings keep it as typed.
      form.Text1->setText(QString::fromStdString(target.string()) + QStringLiteral("/"));
      form.mentes->click();
      if (form.isVisible()) form.reject();  // a failure would leave it open
    });
    answers = {true};
    app::kilepes(*forms_);
    QVERIFY(form_seen);
    // The whole list is compared: the exit asks once, and a successful backup adds no message of
    // its own.
    QCOMPARE(shown, QStringList{"uzen22i: 001 kódú ügyfél 2015 évi adatainak mentése?"});
    QCOMPARE(ends, 1);
    QStringList archives;
    for (const auto& e : fs::directory_iterator(target))
      archives << QString::fromStdString(e.path().filename().string());
    // Must precede the use of archives[0]: on a failure QCOMPARE leaves the test, so an empty list
    // is not indexed.
    QCOMPARE(archives.size(), 1);
    // The code of the client-year, then two groups of six digits, as in
    // VUVOD_00115_150531_100000.7z.
    QVERIFY(std::regex_match(archives[0].toStdString(), std::regex(R"(VUVOD_00115_\d{6}_\d{6}\.7z)")));
    const auto members = backup_testing::seven_zip_members(target / archives[0].toStdString());
    // Members are stored with their client-year folder in front and with lower-case names.
    QVERIFY(std::find(members.begin(), members.end(), "00115/kerd.dbf") != members.end());
    QVERIFY(std::find(members.begin(), members.end(), "00115/penzab.dbc") != members.end());
    // The folder as typed went into the settings.
    auto b = xbase::table::open(dir / "beall.dbf", {xbase::share_mode::shared});
    QVERIFY(b.is_ok());
    QVERIFY((*b)->go_top());
    // A character field comes back padded with blanks to its full width, so they are trimmed
    // before comparing.
    QCOMPARE(xbase::rtrim((*b)->str("mentm")), target.string() + "/");
  }
};

// The class has Q_OBJECT and is defined in this .cpp, so what moc generates for it has to be
// included below, after the class; without it the slots could not be found and the program would
// not link.
QTEST_MAIN(ment_form_test)
#include "ment_form_test.moc"
