// The update notice, the change notes and the about box: captions, disabled boxes, the
// variants, links reaching a recording shell, the switch, the buttons of the notes, and the
// download link that ends the program with the main set of open tables closed.

#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTimer>
#include <QtTest>
#include <filesystem>
#include <fstream>

#include "app/globals.h"
#include "app/program.h"
#include "app/services_wiring.h"
#include "app/startup.h"
#include "base/change_notes.h"
#include "maintenance/about.h"
#include "maintenance/change_notes.h"
#include "maintenance_forms/letolt.h"
#include "maintenance_forms/link_label.h"
#include "maintenance_forms/modos.h"
#include "maintenance_forms/nevj.h"
#include "platform/recording_shell.h"
#include "store/layouts.h"
#include "support/modal_windows.h"
#include "support/temp_folder.h"
#include "ui/dialogs.h"
#include "ui/shell.h"
#include "xbase/session.h"
#include "xbase/table.h"

namespace fs = std::filesystem;
using maintenance_forms::link_label;

namespace {

// With DALVESTO_SHOTS set to a folder, the windows are saved there as pictures to look at.
void save_shot(QWidget* w, const char* name) {
  const QByteArray folder = qgetenv("DALVESTO_SHOTS");
  // With the variable unset or empty nothing is grabbed, so an ordinary run writes no pictures.
  // The outcome of save() is dropped, so a picture that cannot be written does not change a test's
  // result.
  if (folder.isEmpty() || w == nullptr) return;
  w->grab().save(QString::fromLocal8Bit(folder) + QLatin1Char('/') + QString::fromLatin1(name));
}

// Takes the place of the message windows. Messages and warnings leave their first text in shown
// and lose the others; questions are answered with false at once and leave no entry there.
class recorder : public ui::messenger {
 public:
  QStringList shown;
  void uzen1(const std::string& a) override { shown << QString::fromStdString(a); }
  void uzen12(const std::string& a, const std::string&) override { shown << QString::fromStdString(a); }
  void uzen13(const std::string& a, const std::string&, const std::string&) override {
    shown << QString::fromStdString(a);
  }
  bool uzen22i(const std::string&, const std::string&) override { return false; }
  bool uzen22h(const std::string&, const std::string&) override { return false; }
  bool uzen23h(const std::string&, const std::string&, const std::string&) override { return false; }
  bool uzen3(const std::string&) override { return false; }
  void warning(const std::string& a) override { shown << QString::fromStdString(a); }
};

// Opens beall.dbf through a handle of its own instead of the session, so a test reads what the
// form has written to disk and not the state of a session area. Gives null when the table cannot
// be opened.
std::unique_ptr<xbase::table> open_settings_table(const fs::path& program) {
  xbase::open_options o;
  o.mode = xbase::share_mode::shared;
  auto t = xbase::table::open(program / "beall.dbf", o);
  if (!t) return nullptr;
  // Moving the value out hands the open table to the caller, and the file stays open as long as
  // the returned pointer lives.
  auto out = std::move(t).value();
  (void)out->go_top();
  return out;
}

// Builds beall.dbf from the store's layout plus the figyel field and puts one record in it. The
// start-up test calls it a second time over the file init() has made, so it has to work with a
// beall.dbf already in place.
bool write_settings(const fs::path& program, bool figyel, bool modkell) {
  std::vector<xbase::field_def> fields = store::beall_layout().fields;
  fields.push_back(store::beall_figyel_field());
  if (!xbase::table::create(program / "beall.dbf", fields)) return false;
  xbase::open_options o;
  o.mode = xbase::share_mode::exclusive;
  auto t = xbase::table::open(program / "beall.dbf", o);
  if (!t) return false;
  xbase::table& b = **t;
  // The chain stops at the first step that fails and returns false, which the QVERIFY of the
  // caller reports. The closing step is part of it, so the exclusive hold is given up before a
  // form opens the table.
  return b.append_blank() && b.replace("verzio", "214") && b.replace("modkell", modkell) &&
         b.replace("figyel", figyel) && b.replace("novel", 1) && b.close();
}

}  // namespace

// A test builds a form from context() and acts on its controls; what the form does to the outside
// lands in the members messages, shell, menu_locks, program_ends and printed_docs, and is compared
// there.
class forms_test : public QObject {
  Q_OBJECT

  std::unique_ptr<support::temp_folder> tmp;
  // Declared after tmp: members are destroyed in reverse order, so at the end of the fixture the
  // session goes before the folder it works in.
  std::unique_ptr<xbase::session> tables;
  recorder messages;
  platform::recording_shell shell;
  // The addresses the shell was asked to open.
  QStringList opened() const {
    // Keeps the order and any repeats, so comparing with a one-element list also proves that a
    // click opened its address once and not twice.
    QStringList out;
    for (const auto& c : shell.calls())
      if (c.what == platform::recording_shell::call::verb::open) out << c.target;
    return out;
  }
  // A count instead of a flag, so that ending the program twice would show.
  int program_ends = 0;
  // One entry for each call of set_menu_lock, 1 for locking and 0 for releasing. A box that is
  // opened and closed leaves {1, 0}.
  QList<int> menu_locks;
  std::vector<const report::document*> printed;
  // Holds copies, because print receives a reference and the tests look at the document after the
  // call has returned.
  std::vector<report::document> printed_docs;

  // The context carries raw pointers to the fixture's members and lambdas that capture this. It
  // must be built after init() has made the session, and a form must not be used once init() has
  // replaced that session.
  maintenance_forms::services_context context() {
    maintenance_forms::services_context c;
    c.tables = tables.get();
    c.program = tmp->path();
    c.hasznk = "";
    c.hasznv = "";
    c.pvkod = "001";
    c.pev = 2015;
    c.site = maintenance::maker_site::from("https://www.dalvesto.example");
    c.messages = &messages;
    c.shell = &shell;
    c.set_menu_lock = [this](bool locked) { menu_locks << (locked ? 1 : 0); };
    c.end_program = [this] { ++program_ends; };
    c.print = [this](const report::document& d) { printed_docs.push_back(d); };
    return c;
  }

  // findChild matches both the object name and the type T and gives null when nothing fits.
  // Callers use the result without a check, so these object names are part of what the forms must
  // keep.
  template <typename T>
  static T* child(QWidget* w, const char* name) {
    return w->findChild<T*>(QString::fromLatin1(name));
  }

 private slots:
  // QtTest runs this before each test function, so every test starts with a new folder, a new
  // session and empty records.
  void init() {
    tmp = std::make_unique<support::temp_folder>("dalvesto-services");
    tables = std::make_unique<xbase::session>(tmp->path());
    tables->set_search_path({fs::path(DALVESTO_SOURCE_DIR) / "data/reports", tmp->path()});
    tables->settings().lock_retry_ms = 500;
    // Both flags start as true, because the tests of the switch and of the delete button prove
    // their work by finding false afterwards.
    QVERIFY(write_settings(tmp->path(), true, true));
    messages.shown.clear();
    shell.clear();
    program_ends = 0;
    menu_locks.clear();
    printed_docs.clear();
  }

  void notice_update_variant() {
    // The second value picks the variant: true gives the download texts and the installer link,
    // false the order texts and the order page.
    maintenance_forms::letolt n(context(), {"2015.06  (2023.02.01)", true});
    // A child widget reports isVisible() as false until its window is shown, so the checks on
    // Label7 need this call first.
    n.show();
    QCOMPARE(n.windowTitle(), QStringLiteral("Dalvesto"));
    QCOMPARE(n.Label1->text(), QStringLiteral("Frissítések keresése"));
    // Text1 holds the version of the running program, the same text the about box shows; Text2
    // holds the version passed in above.
    QCOMPARE(n.Text1->text(), QStringLiteral("2015.05  (2022.05.31)"));
    QCOMPARE(n.Text2->text(), QStringLiteral("2015.06  (2023.02.01)"));
    for (QLineEdit* box : {n.Text1, n.Text2, n.Text3, n.Text4}) QVERIFY(!box->isEnabled());
    QVERIFY(n.Text3->text().isEmpty() && n.Text4->text().isEmpty());  // no owner set
    QCOMPARE(n.Label6->text(), QStringLiteral("Töltse le a frissítést!"));
    QCOMPARE(n.Hyperlink1->text(), QStringLiteral("A program frissítésének letöltése"));
    QVERIFY(n.Label7->isVisible());
    QCOMPARE(n.Label7->text(), QStringLiteral("Telepítés előtt minden felhasználó lépjen ki a programból!"));
    QCOMPARE(n.Command1->text(), QStringLiteral("OK"));
    QCOMPARE(n.Command2->text(), QStringLiteral("Kilép"));
    QCOMPARE(n.Command3->text(), QStringLiteral("Frissítések keresésének kikapcsolása"));
    // The button that turns the check off is left out of the Tab order, so it is not reached by
    // tabbing through the notice.
    QVERIFY(!(n.Command3->focusPolicy() & Qt::TabFocus));
    save_shot(&n, "letolt-frissites.png");

    // A click on the link opens the installer's address and closes the notice.
    QTest::mouseClick(n.Hyperlink1, Qt::LeftButton);
    QCOMPARE(opened(),
             QStringList{QStringLiteral("https://www.dalvesto.example/static/vax3/dalvesto-frissites.exe")});
    QVERIFY(!n.isVisible());
  }

  void status_line_shows_while_the_check_runs() {
    // Looks through the top-level windows for a visible one named status_line. A line that was
    // hidden and one that was deleted both give null, so the last check accepts either.
    auto find = []() -> QLabel* {
      for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("status_line") && w->isVisible())
          return qobject_cast<QLabel*>(w);
      return nullptr;
    };
    maintenance_forms::window_update_view view(context());
    view.status_line(true);
    QLabel* line = find();
    QVERIFY(line != nullptr);
    QCOMPARE(line->text(), QStringLiteral("A program legfrissebb verziójának keresése ..."));
    save_shot(line, "status-line.png");
    view.status_line(false);
    QVERIFY(find() == nullptr);
  }

  void notice_order_variant_at_its_designed_size() {
    maintenance_forms::services_context zoomed = context();
    // The notice ignores the zoom factor: at 1.5 it still measures 520 by 352, where scaling would
    // give 780 by 528.
    zoomed.ui_shell.zoom_factor = [] { return 1.5; };
    maintenance_forms::letolt n(zoomed, {"2016.01  (2023.02.01)", false});
    n.show();
    QCOMPARE(n.size(), QSize(520, 352));
    QCOMPARE(n.Label6->text(), QStringLiteral("Rendelje meg a program legfrisseb verzióját!"));
    QCOMPARE(n.Hyperlink1->text(), QStringLiteral("A program legújabb verziójának megrendelése"));
    QVERIFY(!n.Label7->isVisible());
    save_shot(&n, "letolt-megrendeles.png");
    // The link also works from the keyboard: Space opens the address and closes the notice as a
    // click does.
    QTest::keyClick(n.Hyperlink1, Qt::Key_Space);
    QCOMPARE(opened(), QStringList{QStringLiteral("https://www.dalvesto.example/megrendel.php")});
    QVERIFY(!n.isVisible());
  }

  void notice_buttons_and_escape_close_it() {
    // Each button is tried twice, by a click and by Escape. The first notice is closed by the
    // click, so Escape needs a second one.
    for (const char* name : {"Command1", "Command2"}) {
      maintenance_forms::letolt n(context(), {"x", true});
      n.show();
      QTest::mouseClick(child<QPushButton>(&n, name), Qt::LeftButton);
      QVERIFY2(!n.isVisible(), name);
      maintenance_forms::letolt e(context(), {"x", true});
      e.show();
      QPushButton* b = child<QPushButton>(&e, name);
      // The key is sent to the button itself, which shows that a focused button does not swallow
      // Escape but lets it close the notice.
      b->setFocus();
      QTest::keyClick(b, Qt::Key_Escape);
      QVERIFY2(!e.isVisible(), name);
    }
    QVERIFY(opened().isEmpty());
  }

  void notice_switch_turns_the_check_off_and_hides_itself() {
    maintenance_forms::letolt n(context(), {"x", true});
    n.show();
    QTest::mouseClick(n.Command3, Qt::LeftButton);
    QVERIFY(n.isVisible());  // the notice stays open
    QVERIFY(!n.Command3->isVisible());
    QVERIFY(!n.Shape1->isVisible());
    // Writing the flag needs the settings table, and it must not stay open in the session under
    // its alias.
    QVERIFY(!tables->used("beall"));
    // Read back through a separate handle, so the check covers the file and not just the state of
    // the form.
    auto b = open_settings_table(tmp->path());
    QVERIFY(b != nullptr);
    QCOMPARE(b->logical("figyel"), false);
    QVERIFY(messages.shown.isEmpty());
  }

  void change_notes_show_their_text() {
    maintenance_forms::modos m(context());
    m.show();
    QCOMPARE(m.windowTitle(), QStringLiteral("Figyelem!"));
    QVERIFY(!(m.windowFlags() & Qt::WindowCloseButtonHint));
    // The hint covers the minimize and the maximize bit together; the negated test demands that
    // neither is set.
    QVERIFY(!(m.windowFlags() & Qt::WindowMinMaxButtonsHint));
    QCOMPARE(m.szoveg.toStdString(), base::modos_text());
    // QPlainTextEdit gives its lines back separated by a bare line feed, while szoveg may hold
    // carriage return and line feed pairs. The pairs are reduced to line feeds before the two
    // texts are compared.
    QCOMPARE(m.Edit1->toPlainText() + QLatin1Char('\n'),
             QString(m.szoveg).replace(QStringLiteral("\r\n"), QStringLiteral("\n")) + QLatin1Char('\n'));
    QCOMPARE(m.Command1->text(), QStringLiteral("Szöveg törlése"));
    QCOMPARE(m.Command2->text(), QStringLiteral("Kilépés"));
    QCOMPARE(m.Command3->text(), QStringLiteral("Nyomtatás"));
    QVERIFY(!tables->used("beall"));
    save_shot(&m, "modos.png");
  }

  void change_notes_buttons() {
    {
      maintenance_forms::modos m(context());
      m.show();
      QTest::mouseClick(m.Command3, Qt::LeftButton);  // printing leaves it open
      QVERIFY(m.isVisible());
      // This check comes before the document is indexed: a failing QCOMPARE leaves the function,
      // so printed_docs[0] is not reached when nothing was printed.
      QCOMPARE(printed_docs.size(), std::size_t(1));
      QVERIFY(!printed_docs[0].pages.empty());
      QTest::mouseClick(m.Command2, Qt::LeftButton);  // "Kilépés": still due
      QVERIFY(!m.isVisible());
      // Leaving with Command2 keeps modkell true, so the notes stay due and the second block
      // starts from the same settings as the first.
      QCOMPARE(open_settings_table(tmp->path())->logical("modkell"), true);
    }
    {
      maintenance_forms::modos m(context());
      m.show();
      QTest::mouseClick(m.Command1, Qt::LeftButton);  // "Szöveg törlése"
      QVERIFY(!m.isVisible());
      // Command1 closes the notes too, but clears modkell on disk, so they are no longer due.
      QCOMPARE(open_settings_table(tmp->path())->logical("modkell"), false);
    }
    QVERIFY(!tables->used("beall"));
    QVERIFY(messages.shown.isEmpty());
  }

  void change_notes_do_not_open_without_the_settings() {
    // Without beall.dbf open_modos() must report the open error and return without showing the
    // notes.
    fs::remove(tmp->path() / "beall.dbf");
    bool dialog_seen = false;
    support::dialog_answers dialogs([&](QDialog&) { dialog_seen = true; });
    // The timer fires only when an event loop runs, which a modal dialog would start; it therefore
    // cannot act before open_modos() has tried to show the window.
    QTimer::singleShot(0, [&] {
      // Were the dialog shown, this would close it so that the test goes on.
      for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("modos") && w->isVisible()) {
          dialog_seen = true;
          static_cast<QDialog*>(w)->reject();
        }
    });
    maintenance_forms::open_modos(context());
    QCOMPARE(messages.shown, QStringList{QString::fromUtf8(ui::open_error_text)});
    QVERIFY(!dialog_seen);
  }

  void about_box() {
    // Made with new because WA_DeleteOnClose has Qt delete the box after closing; an object on the
    // stack would then be destroyed twice.
    auto* a = new maintenance_forms::nevj(context());
    a->setAttribute(Qt::WA_DeleteOnClose);
    a->show();
    QCOMPARE(a->windowTitle(), QStringLiteral("Dalvesto  -   Névjegy"));
    QCOMPARE(a->Label1->text(), QStringLiteral("Dalvesto"));
    QCOMPARE(a->Text1->text(), QStringLiteral("2015.05  (2022.05.31)"));
    for (QLineEdit* box : {a->Text1, a->Text2, a->Text3}) QVERIFY(!box->isEnabled());
    QVERIFY(a->Text2->text().isEmpty() && a->Text3->text().isEmpty());
    // The labels are named from 1 while the array counts from 0, so the line at index 0 is
    // expected in Contact1.
    for (int i = 0; i < int(maintenance::contact_lines.size()); ++i)
      QCOMPARE(child<QLabel>(a, QStringLiteral("Contact%1").arg(i + 1).toLatin1().constData())->text(),
               QString::fromUtf8(maintenance::contact_lines[std::size_t(i)]));
    QCOMPARE(a->Hyperlink2->text(), QStringLiteral("Frissítések letöltése"));
    QCOMPARE(a->Command1->text(), QStringLiteral("OK"));
    QCOMPARE(menu_locks, QList<int>{1});
    QVERIFY(tables->aliases().empty());  // it opens no tables
    save_shot(a, "nevj.png");

    QTest::mouseClick(a->Hyperlink1, Qt::LeftButton);
    QCOMPARE(opened(), QStringList{QStringLiteral("https://www.dalvesto.example/")});
    // Opening the home page leaves the program running; in this box it is the download link,
    // Hyperlink2, that ends it.
    QCOMPARE(program_ends, 0);
    QPointer<maintenance_forms::nevj> alive(a);
    QTest::mouseClick(a->Command1, Qt::LeftButton);
    // Deletion on close is deferred to the event loop. QTRY_VERIFY keeps processing events until
    // the QPointer turns null, and only then is the release of the menu lock compared.
    QTRY_VERIFY(alive.isNull());
    QCOMPARE(menu_locks, (QList<int>{1, 0}));
  }

  void about_box_without_a_server_offers_no_links() {
    maintenance_forms::services_context c = context();
    // A default-made site has no server behind it, and the box answers by disabling both links.
    c.site = maintenance::maker_site();
    maintenance_forms::nevj a(c);
    a.show();
    QVERIFY(!a.Hyperlink1->isEnabled());
    QVERIFY(!a.Hyperlink2->isEnabled());
    // A disabled widget does not act on mouse events, so neither the shell nor the end of the
    // program is reached.
    QTest::mouseClick(a.Hyperlink2, Qt::LeftButton);
    QVERIFY(opened().isEmpty());
    QCOMPARE(program_ends, 0);
  }

  // The program's start with its own services against a server that never answers: the
  // start goes on to the entry screen once the timeout has run out, with verzio.dbf untouched.
  void start_up_goes_on_when_the_server_does_not_answer() {
    support::temp_folder server_folder("dalvesto-maker");
    // Written before the server starts. The temporary stream is closed at the end of the
    // statement, so the word is on disk when the script runs.
    std::ofstream(server_folder.path() / "mode") << "slow";
    QProcess server;
    server.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral(DALVESTO_SOURCE_DIR "/tests/maintenance/maker_server.py"),
                  QString::fromStdString(server_folder.path().string())});
    // The script prints its port as its first line; waiting for output first keeps readLine() from
    // returning an empty port.
    QVERIFY(server.waitForStarted(5000) && server.waitForReadyRead(10000));
    const QByteArray port = server.readLine().trimmed();

    fs::create_directory(tmp->path() / "MINTA15");
    // The update check stays on while the change notes are not due, so the start has to go through
    // the server and does not stop at the notes.
    QVERIFY(write_settings(tmp->path(), true, false));
    // Plain text and not a real table: the test compares the bytes afterwards, so any attempt to
    // replace the file would show.
    std::ofstream(tmp->path() / "verzio.dbf") << "an earlier download";
    app::reset_globals();
    app::reset_main_session(tmp->path());
    qputenv("DALVESTO_MAKER_SITE", "http://127.0.0.1:" + port);
    app::startup_view view;
    QElapsedTimer clock;
    clock.start();
    const app::startup_result r =
        app::foprog_start(app::main_session(), tmp->path(), view, messages, app::program_services());
    const qint64 took = clock.elapsed();
    // The variable is removed and the server stopped before the first comparison, because a
    // failing check returns at once and would leave both behind for later tests.
    qunsetenv("DALVESTO_MAKER_SITE");
    server.kill();
    server.waitForFinished(3000);
    QCOMPARE(r, app::startup_result::run);
    // The whole start must take less than 7000 ms: 6999 passes, 7000 fails with the measured time
    // as its text.
    QVERIFY2(took < 5000 + 2000, QByteArray::number(took).constData());
    std::ifstream in(tmp->path() / "verzio.dbf");
    std::string kept((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    QCOMPARE(kept, std::string("an earlier download"));
    QVERIFY(messages.shown.isEmpty());
  }

  // Through the program's own wiring: the download link opens the download page, closes the
  // main set of open tables with its database and ends the event loop, without a question.
  void about_box_download_link_ends_the_program() {
    app::reset_globals();
    app::g().pakonyv = tmp->path();
    app::reset_main_session(tmp->path());
    xbase::session& s = app::main_session();
    // Gives the main session an open table, without which the later check for empty aliases would
    // prove nothing.
    QVERIFY(s.use((tmp->path() / "beall.dbf").string(), xbase::share_mode::shared, "beall"));
    qputenv("DALVESTO_MAKER_SITE", "https://www.dalvesto.example");
    // The context is built while the variable is set, and the variable is removed right after so
    // that it does not reach other tests.
    maintenance_forms::services_context c = app::program_services_context();
    qunsetenv("DALVESTO_MAKER_SITE");
    // Shell and messages are replaced by the recording ones, while end_program stays the program's
    // own, since that is what is tested here.
    c.shell = &shell;
    c.messages = &messages;
    auto* a = new maintenance_forms::nevj(c);
    a->setAttribute(Qt::WA_DeleteOnClose);
    a->show();
    QPointer<maintenance_forms::nevj> alive(a);
    QVERIFY(app::g().menutilt);
    // The click is queued to run inside exec(). Made earlier, its request to leave the loop would
    // have no effect, as there would be no loop yet.
    QTimer::singleShot(0, a, [a] { QTest::mouseClick(a->Hyperlink2, Qt::LeftButton); });
    // A program that did not end would be stopped here with another code.
    QTimer::singleShot(5000, [] { QCoreApplication::exit(7); });
    // The link's end of the program makes exec() return 0; the fallback timer would make it return
    // 7.
    QCOMPARE(QCoreApplication::exec(), 0);
    QCOMPARE(opened(), QStringList{QStringLiteral("https://www.dalvesto.example/vax3letoltesek")});
    QVERIFY(s.aliases().empty());
    QVERIFY(s.db() == nullptr);
    QVERIFY(messages.shown.isEmpty());  // no question
    delete alive.data();                // the end of the loop may have closed it already
  }
};

QTEST_MAIN(forms_test)
#include "forms_test.moc"
