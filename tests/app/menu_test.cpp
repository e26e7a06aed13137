// The main menu over temporary program folders: pads, bars and prompts, the lock, the
// chapter marks and when they go, the register positioning, the exit with its counter and
// backup question, the rebuild dialog, and the edit pad with its find and replace.

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyleFactory>
#include <QtTest>
#include <deque>
#include <filesystem>

#include "app/composition.h"
#include "app/find_replace.h"
#include "app/globals.h"
#include "app/indexel.h"
#include "app/main_window.h"
#include "app/menu.h"
#include "app/meret.h"
#include "app/program.h"
#include "store/entry.h"
#include "store_forms/cegkarb.h"
#include "store_forms/modal_form.h"
#include "support/dialog_answers.h"
#include "support/program_globals.h"
#include "support/sample_entry.h"
#include "support/temp_folder.h"
#include "ui/controls.h"
#include "ui/dialogs.h"
#include "ui/forms.h"
#include "ui/shell.h"
#include "xbase/database.h"
#include "xbase/table.h"

namespace fs = std::filesystem;

namespace {

bool seek_found(xbase::table& t, const char* key) {
  auto r = t.seek(xbase::value(std::string(key)));
  return r.is_ok() && r.value();
}

QString plain(const QAction* a) { return a->text().remove(QLatin1Char('&')); }

// The bars of a popup as "number:prompt", separators counted in the numbering and shown as "-".
QStringList bars_of(const QMenu* m) {
  QStringList out;
  int n = 0;
  for (QAction* a : m->actions()) {
    ++n;
    out << (a->isSeparator() ? QStringLiteral("%1:-").arg(n) : QStringLiteral("%1:%2").arg(n).arg(plain(a)));
  }
  return out;
}

QStringList enabled_pads(const QMenuBar* bar) {
  QStringList out;
  for (QAction* a : bar->actions())
    if (a->isEnabled()) out << plain(a);
  return out;
}

}  // namespace

class menu_test : public QObject {
  Q_OBJECT

  // The menu's openers as the program fills them; a test replaces the ones it looks at.
  std::shared_ptr<app::menu_context> forms_ = app::program_forms();

  std::unique_ptr<support::temp_folder> tmp;
  fs::path dir;
  QStringList shown;         // "uzen22i: line1" for every dialog shown
  std::deque<bool> answers;  // answers of the question dialogs, "Nem" when none is left
  int ends = 0;              // how often the menu asked the event loop to end
  std::unique_ptr<app::main_window> window;
  std::unique_ptr<support::dialog_answers> dialogs_;

  fs::path folder() const { return dir / "00115"; }
  QMenuBar* bar() const { return window->menuBar(); }
  QMenu* pad(int n) const { return bar()->actions()[n - 1]->menu(); }
  QAction* bar_action(const char* name) const {
    return bar()->findChild<QAction*>(QString::fromLatin1(name), Qt::FindChildrenRecursively);
  }
  QAction* find_bar(int pad_number, int bar_number) const {
    return pad(pad_number)->actions()[bar_number - 1];
  }

  std::unique_ptr<xbase::table> header() {
    auto t = xbase::table::open(folder() / "cegall.dbf", {xbase::share_mode::shared});
    if (!t.is_ok()) return nullptr;
    (void)(*t)->go_top();
    return std::move(t).value();
  }
  int belep() {
    auto h = header();
    return h ? int(h->num("belep")) : -1;
  }
  void set_belep(int n) {
    auto h = header();
    QVERIFY(h != nullptr);
    QVERIFY(h->replace("belep", n));
  }

  // Enters client 001 in 2015 as the entry screen does: the data set is created when missing,
  // the globals and the marks are set and the menu is unlocked.
  void enter() {
    if (!app::main_session().close_all(false)) QTest::qFail("closing lost a write", __FILE__, __LINE__);
    QCOMPARE(int(support::enter_001_in_2015_in_the_program(dir)), int(store::entry_outcome::entered));
  }

  void set_done(std::initializer_list<const char*> pages) {
    auto kesz = xbase::table::open(folder() / "kesz.dbf", {xbase::share_mode::shared});
    QVERIFY(kesz.is_ok());
    for (auto st = (*kesz)->go_top(); st && !(*kesz)->eof(); st = (*kesz)->skip()) {
      const std::string lap = xbase::rtrim((*kesz)->str("lap"));
      for (const char* p : pages)
        if (lap == p) QVERIFY((*kesz)->replace("lkesz", true));
    }
  }

  std::array<bool, 6> marks_on_bar() const {
    std::array<bool, 6> m{};
    for (int i = 0; i < 6; ++i) m[std::size_t(i)] = find_bar(3, i + 1)->isChecked();
    return m;
  }

 private slots:
  void init() {
    app::reset_globals();
    forms_ = app::program_forms();
    tmp = std::make_unique<support::temp_folder>("dalvesto-menu");
    dir = tmp->path();
    support::start_program_in(dir, 200);
    ends = 0;
    forms_->end_program = [this] { ++ends; };
    shown.clear();
    answers.clear();
    dialogs_ = support::answer_dialogs(shown, answers);
    window = app::program_window(forms_);
    window->build_menu();
  }

  void cleanup() {
    window.reset();
    dialogs_.reset();
    forms_ = app::program_forms();
    app::reset_main_session(fs::temp_directory_path());
    tmp.reset();
  }

  void pads_carry_their_prompts_and_hot_keys() {
    QStringList pads, keys;
    for (QAction* a : bar()->actions()) {
      pads << plain(a);
      const int amp = a->text().indexOf(QLatin1Char('&'));
      keys << (amp >= 0 ? a->text().mid(amp + 1, 1) : QString());
    }
    QCOMPARE(pads, (QStringList{"Ugyfelek", "Előkészítés", "Fejezetek", "Mellékletek", "Nyomtatás",
                                "Szerkesztés", "Beállítások", "Karbantartás", "Kilépés"}));
    QCOMPARE(keys, (QStringList{"U", "E", "F", "M", "N", "S", "B", "K", "K"}));
    QVERIFY(bar()->actions()[8]->menu() == nullptr);  // "Kilépés" runs the exit itself
  }

  void popups_list_their_bars_with_separators_counted() {
    QCOMPARE(bars_of(pad(1)), (QStringList{"1:Átlépés másik ügyfélre", "2:Ügyfél adatainak módosítása"}));
    QCOMPARE(bars_of(pad(2)), (QStringList{"1:Kérdések a szabályzat elkészítéséhez", "2:-", "3:Nyitás", "4:-",
                                           "5:Módosítások"}));
    QCOMPARE(bars_of(pad(3)),
             (QStringList{"1:Bevezetés", "2:Pénzkezelési szabályzat  /  1", "3:Pénzkezelési szabályzat  /  2",
                          "4:Pénzkezelési szabályzat  /  3", "5:Pénzkezelési szabályzat  /  4",
                          "6:Bankszámlák készpénzforgalma"}));
    QCOMPARE(bars_of(pad(5)),
             (QStringList{"1:Nyomtatás", "2:-", "3:Nyomtatás dokumentumként (rtf formátumban)"}));
    QCOMPARE(bars_of(pad(7)), QStringList{"1:Ablakok mérete"});
    QCOMPARE(bars_of(pad(8)), (QStringList{"1:Adatok rendezése", "2:-", "3:Aktuális cég adatainak mentése",
                                           "4:Teljes állomány mentése", "5:-", "6:Adatok visszatöltése",
                                           "7:Adatok visszatöltése régi mentésből", "8:-", "9:Névjegy"}));
    QCOMPARE(bars_of(pad(6)), (QStringList{"1:Visszavonás", "2:Visszaállítás", "3:-", "4:Kivágás",
                                           "5:Másolás", "6:Beillesztés", "7:Törlés", "8:-",
                                           "9:Mindent kijelöl", "10:-", "11:Keresés", "12:Csere"}));
    const QList<QAction*> edit = pad(6)->actions();
    QCOMPARE(edit[0]->shortcut(), QKeySequence(QStringLiteral("Ctrl+Z")));
    QCOMPARE(edit[1]->shortcut(), QKeySequence(QStringLiteral("Ctrl+Y")));
    QCOMPARE(edit[3]->shortcut(), QKeySequence(QStringLiteral("Ctrl+X")));
    QCOMPARE(edit[4]->shortcut(), QKeySequence(QStringLiteral("Ctrl+C")));
    QCOMPARE(edit[5]->shortcut(), QKeySequence(QStringLiteral("Ctrl+V")));
  }

  void annex_prompts_keep_their_blanks_and_punctuation() {
    const QStringList expected{
        " 1.sz. Megbízás (minta) pénztárosi teendők ellátására",
        " 2.sz Megbízás (minta) pénztáros helyettesi teendők ellátására",
        " 3.sz Megbízás (minta) pénztár ellenőri tevékenység ellátására",
        " 4.sz.Pénztáros felelősségvállalási nyilatkozata",
        " 5.sz Pénztáros munkaköri leírása. (minta)",
        " 6.sz Utalványozásra jogosultak nyilvántartása",
        " 7.sz Pénztároló kulcsának kezelési nyilvántartása",
        " 8.sz Jegyzőkönyv a házipénztár átadás-átvételről",
        " 9.sz Jegyzőkönyv a hamis (hamisnak tűnő) bankjegy vagy érme visszatartásáról",
        "10.sz Elismervény hamis (hamisnak tűnő) érme vagy bankjegy átvételéről",
        "11.sz Minta az elszámolási előlegek nyilvántartására",
        "12.sz Kimutatás a házipénztárban elhelyezett letétekről",
        "13.sz Kimutatás a házipénztárban elhelyezett értékpapírokról",
        "14.sz Pénztár ellenőri jegyzőkönyv (minta)",
        "15.sz Nyilvántartás a pénztári ellenőrzésekről",
        "16.sz. Átvételi elismervény elszámolási előlegről"};
    QStringList prompts;
    for (QAction* a : pad(4)->actions()) prompts << a->text();
    QCOMPARE(prompts, expected);
  }

  // Under a real display, DALVESTO_SHOTS names a folder that receives pictures of the open
  // annex popup and of the chapter popup with two marks.
  void popup_pictures() {
    const QString folder = QString::fromLocal8Bit(qgetenv("DALVESTO_SHOTS"));
    if (folder.isEmpty()) QSKIP("no pictures asked for");
    // The program's own look.
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QApplication::setFont(QFont(QStringLiteral("Liberation Sans"), 9));
    window->build_menu();
    forms_->mellekl = [](int) {};
    app::unlock_menu();
    window->resize(900, 700);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    app::set_chapter_marks({true, false, false, false, false, true});
    for (auto [number, name] : {std::pair{4, "menu-annexes.png"}, std::pair{3, "menu-chapters.png"}}) {
      QMenu* popup = pad(number);
      popup->popup(window->mapToGlobal(QPoint(200, 30)));
      QVERIFY(QTest::qWaitForWindowExposed(popup));
      QTest::qWait(200);
      QVERIFY(popup->grab().save(folder + QLatin1Char('/') + QString::fromLatin1(name)));
      popup->close();
    }
    // The replace dialog over a memo editor.
    auto* memo = new QPlainTextEdit(QStringLiteral("Alma, körte, alma."), window.get());
    memo->setGeometry(20, 60, 400, 200);
    memo->show();
    QApplication::setActiveWindow(window.get());
    memo->setFocus();
    QTRY_VERIFY(memo->hasFocus());
    app::find_replace* rep = app::open_find_replace(true);
    QVERIFY(rep != nullptr);
    rep->keresett->setText(QStringLiteral("alma"));
    rep->csere->setText(QStringLiteral("szilva"));
    rep->replace_all();
    QVERIFY(QTest::qWaitForWindowExposed(rep));
    QTest::qWait(200);
    QVERIFY(rep->grab().save(folder + QStringLiteral("/menu-replace.png")));
    rep->close();
  }

  void before_an_entry_only_the_edit_pad_can_be_used() {
    QCOMPARE(enabled_pads(bar()), QStringList{"Szerkesztés"});
    int opened = 0;
    forms_->chapters[0] = [&] { ++opened; };
    app::refresh_menu_lock();
    // A bar reached some other way while locked does nothing.
    find_bar(3, 1)->trigger();
    QCOMPARE(opened, 0);
    bar()->actions()[8]->trigger();  // "Kilépés"
    QCOMPARE(ends, 0);
  }

  void after_an_entry_every_pad_opens_and_a_form_locks_them_again() {
    enter();
    QCOMPARE(enabled_pads(bar()),
             (QStringList{"Ugyfelek", "Előkészítés", "Fejezetek", "Mellékletek", "Nyomtatás", "Szerkesztés",
                          "Beállítások", "Karbantartás", "Kilépés"}));
    // A chapter form sets the lock as it starts; the bar shows it as soon as the menu is used.
    forms_->chapters[1] = [] { app::g().menutilt = true; };
    app::refresh_menu_lock();
    QVERIFY(find_bar(3, 2)->isEnabled());
    find_bar(3, 2)->trigger();
    QTest::mouseMove(bar(), QPoint(5, 5));
    QEvent enter_bar(QEvent::Enter);
    QCoreApplication::sendEvent(bar(), &enter_bar);
    QTRY_COMPARE(enabled_pads(bar()), QStringList{"Szerkesztés"});
    // The form closes and clears the lock: the pads come back.
    app::g().menutilt = false;
    QTRY_COMPARE(enabled_pads(bar()).size(), 9);
  }

  void a_stale_bar_is_refreshed_before_it_is_used() {
    enter();
    window->resize(900, 600);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    QApplication::setActiveWindow(window.get());
    // A form sets the lock behind the menu's back; the bar still looks open.
    app::g().menutilt = true;
    QCOMPARE(enabled_pads(bar()).size(), 9);
    // A key with Alt tests the lock before the menu acts on it.
    QTest::keyClick(window.get(), Qt::Key_U, Qt::AltModifier);
    QCOMPARE(enabled_pads(bar()), QStringList{"Szerkesztés"});
    QVERIFY(!pad(1)->isVisible());
    // So does a click on the bar.
    app::g().menutilt = false;
    app::refresh_menu_lock();
    app::g().menutilt = true;
    const QRect fejezetek = bar()->actionGeometry(bar()->actions()[2]);
    QTest::mouseClick(bar(), Qt::LeftButton, {}, fejezetek.center());
    QVERIFY(!pad(3)->isVisible());
    QCOMPARE(enabled_pads(bar()), QStringList{"Szerkesztés"});
    window->hide();
  }

  void hot_keys_open_their_pads() {
    enter();
    window->resize(900, 600);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    QApplication::setActiveWindow(window.get());
    QTest::keyClick(window.get(), Qt::Key_M, Qt::AltModifier);
    QTRY_VERIFY(pad(4)->isVisible());
    pad(4)->close();
    // "Karbantartás" and "Kilépés" share Alt+K; the key opens the maintenance pad and never
    // ends the program by a slip.
    QTest::keyClick(window.get(), Qt::Key_K, Qt::AltModifier);
    QTRY_VERIFY(pad(8)->isVisible());
    QCOMPARE(ends, 0);
    pad(8)->close();
    // Locked, the key opens nothing.
    app::lock_menu();
    QTest::keyClick(window.get(), Qt::Key_M, Qt::AltModifier);
    QTest::qWait(20);
    QVERIFY(!pad(4)->isVisible());
    window->hide();
  }

  void client_switch_leaves_the_tables_to_the_entry_screen() {
    enter();
    QVERIFY(app::main_session().use("kerd", xbase::share_mode::shared));
    bool kerd_open = false;
    forms_->cegvalt = [&] { kerd_open = app::main_session().used("kerd"); };
    app::refresh_menu_lock();
    find_bar(1, 1)->trigger();
    QVERIFY(kerd_open);
  }

  void bars_without_their_form_are_disabled() {
    enter();
    // With no form behind any bar, only the bars the menu runs itself stay enabled; a form
    // that arrives enables its bar.
    *forms_ = app::menu_context{};
    app::refresh_menu_lock();
    auto enabled_bars = [&] {
      QStringList enabled;
      for (int p : {1, 2, 3, 4, 5, 7, 8})
        for (QAction* a : pad(p)->actions())
          if (!a->isSeparator() && a->isEnabled()) enabled << plain(a);
      return enabled;
    };
    const QStringList own = enabled_bars();
    forms_->nyito = [] {};
    forms_->nevj = [] {};
    app::refresh_menu_lock();
    QVERIFY(find_bar(8, 9)->isEnabled());
    QStringList now = enabled_bars();
    for (const QString& t : own) QVERIFY(now.removeOne(t));
    QCOMPARE(now, (QStringList{"Nyitás", "Névjegy"}));
  }

  void bars_close_the_tables_first_and_pass_their_number() {
    enter();
    xbase::session& s = app::main_session();
    QVERIFY(s.use("kerd", xbase::share_mode::shared));
    std::vector<int> annexes;
    bool tables_closed = false;
    forms_->mellekl = [&](int n) {
      annexes.push_back(n);
      tables_closed = s.aliases().empty() && s.db() != nullptr;  // the database stays open
    };
    app::refresh_menu_lock();
    find_bar(4, 1)->trigger();
    find_bar(4, 16)->trigger();
    QCOMPARE(annexes, (std::vector<int>{1, 16}));
    QVERIFY(tables_closed);
  }

  void marks_follow_kesz_at_entry() {
    enter();
    QCOMPARE(marks_on_bar(), (std::array<bool, 6>{}));
    set_done({"1100", "4100"});
    app::menuall();
    QCOMPARE(marks_on_bar(), (std::array<bool, 6>{true, false, false, false, false, true}));
    QCOMPARE(app::chapter_marks_shown(), marks_on_bar());
    {
      // Another user's chapter form has kesz open (shared): the marks are read all the same.
      auto held = xbase::table::open(folder() / "kesz.dbf", {xbase::share_mode::shared});
      QVERIFY(held.is_ok());
      app::set_chapter_marks({});
      app::menuall();
      QCOMPARE(marks_on_bar(), (std::array<bool, 6>{true, false, false, false, false, true}));
    }
    {
      // Held exclusively: no marks, no message, nothing breaks.
      auto held = xbase::table::open(folder() / "kesz.dbf", {xbase::share_mode::exclusive});
      QVERIFY(held.is_ok());
      app::menuall();
      QCOMPARE(marks_on_bar(), (std::array<bool, 6>{}));
      QVERIFY(shown.isEmpty());
      app::menuall();
    }
    app::menuall();
    // A chapter form's close sets its own bar's mark only.
    app::set_chapter_mark(3, true);
    QCOMPARE(marks_on_bar(), (std::array<bool, 6>{true, false, true, false, false, true}));
    // Choosing a chapter bar opens its form and leaves the mark as the chapter has it.
    forms_->chapters[1] = [] {};
    app::refresh_menu_lock();
    find_bar(3, 2)->trigger();
    find_bar(3, 1)->trigger();
    QCOMPARE(marks_on_bar(), (std::array<bool, 6>{true, false, true, false, false, true}));
  }

  void closing_a_dialog_form_clears_the_marks_and_keeps_the_lock() {
    enter();
    app::set_chapter_marks({true, true, true, true, true, true});
    {
      ui::sform dialog(nullptr, nullptr, true, app::program_shell());
      dialog.show();
      dialog.accept();
    }
    QCOMPARE(marks_on_bar(), (std::array<bool, 6>{}));
    QCOMPARE(app::chapter_marks_shown(), (std::array<bool, 6>{}));
    QCOMPARE(enabled_pads(bar()).size(), 9);
    // A message dialog rebuilds nothing.
    app::set_chapter_marks({true, false, false, false, false, false});
    app::uzen12("Próba", "");
    QCOMPARE(marks_on_bar(), (std::array<bool, 6>{true, false, false, false, false, false}));
  }

  void cegnyit_stands_on_the_current_client_only() {
    enter();
    app::allbe();
    QVERIFY(app::cegnyit());
    QVERIFY(app::g().pvissza);
    xbase::table& ceg = app::main_session().area("ceg");
    QCOMPARE(xbase::rtrim(ceg.str("vkod")), std::string("001"));
    QCOMPARE(app::main_session().selected_alias(), std::string("ceg"));

    // A second client after the current one, and the current one renumbered or deleted by
    // another user meanwhile: the register must not land on the next client.
    struct change {
      const char* name;
      bool remove;
    };
    for (const change c : {change{"renumbered", false}, change{"deleted", true}}) {
      app::allbe();
      {
        auto t = xbase::table::open(dir / "ceg.dbf", {xbase::share_mode::shared});
        QVERIFY(t.is_ok());
        QVERIFY((*t)->set_order("vkod"));
        if (!seek_found(**t, "002")) {
          QVERIFY((*t)->append_blank());
          QVERIFY((*t)->replace("vkod", "002"));
          QVERIFY((*t)->replace("vnev", "Második Bt."));
        }
        QVERIFY(seek_found(**t, "001"));
        if (c.remove)
          QVERIFY((*t)->delete_record());
        else
          QVERIFY((*t)->replace("vkod", "005"));
      }
      shown.clear();
      QVERIFY2(!app::cegnyit(), c.name);
      QVERIFY(!app::g().pvissza);
      xbase::table& reg = app::main_session().area("ceg");
      QVERIFY2(reg.eof() || xbase::rtrim(reg.str("vkod")) != "002", c.name);
      QCOMPARE(shown, QStringList{"uzen12: Ilyen kódú ügyfél nincs!"});
      // Put the client back for the next case.
      app::allbe();
      auto t = xbase::table::open(dir / "ceg.dbf", {xbase::share_mode::shared});
      QVERIFY(t.is_ok());
      if (c.remove) {
        QVERIFY((*t)->append_blank());
      } else {
        QVERIFY((*t)->set_order("vkod"));
        QVERIFY(seek_found(**t, "005"));
      }
      QVERIFY((*t)->replace("vkod", "001"));
    }
  }

  void cegnyit_reports_a_register_it_cannot_open() {
    enter();
    app::allbe();
    auto held = xbase::table::open(dir / "ceg.dbf", {xbase::share_mode::exclusive});
    QVERIFY(held.is_ok());
    QVERIFY(!app::cegnyit());
    QVERIFY(!app::g().pvissza);
    QCOMPARE(shown, QStringList{"uzen12: Jelenleg másik felhasználó is használja az ügyfél adatait!"});
  }

  void client_editor_opens_on_the_current_client_and_unlocks_after() {
    enter();
    std::string on;
    forms_->cegkarb = [&] {
      app::g().menutilt = true;  // the editor locks the menu as it loads
      on = xbase::rtrim(app::main_session().area("ceg").str("vkod"));
    };
    app::refresh_menu_lock();
    find_bar(1, 2)->trigger();
    QCOMPARE(on, std::string("001"));
    QVERIFY(!app::g().menutilt);
    // When the register cannot be positioned the editor does not open.
    on.clear();
    if (!app::main_session().close_all(true)) QTest::qFail("closing lost a write", __FILE__, __LINE__);
    auto held = xbase::table::open(dir / "ceg.dbf", {xbase::share_mode::exclusive});
    QVERIFY(held.is_ok());
    find_bar(1, 2)->trigger();
    QVERIFY(on.empty());
  }

  void the_program_forms_behind_their_bars() {
    enter();
    // The client editor of the register forms, on the current client; the menu is unlocked
    // when it returns.
    QString shown_code;
    bool locked_while_open = false;
    {
      support::when_shown<store_forms::modal_form> forms(
          [&](store_forms::modal_form& f) {
            if (auto* editor = qobject_cast<store_forms::cegkarb*>(&f)) shown_code = editor->vkod->text();
            locked_while_open = app::g().menutilt;
            f.finish(0);
          },
          [](const store_forms::modal_form& f) { return f.running(); });
      find_bar(1, 2)->trigger();
    }
    QCOMPARE(shown_code, QStringLiteral("001"));
    QVERIFY(locked_while_open);
    QVERIFY(!app::g().menutilt);
    // The window-size form opens on the screen after the tables are closed.
    QVERIFY(app::main_session().use("kerd", xbase::share_mode::shared));
    find_bar(7, 1)->trigger();
    QCOMPARE(window->screen_area()->subWindowList().size(), 1);
    QVERIFY(qobject_cast<app::meret*>(window->screen_area()->subWindowList().front()->widget()) != nullptr);
    QVERIFY(!app::main_session().used("kerd"));
  }

  void exit_table_data() {
    QTest::addColumn<bool>("other_inside");
    QTest::addColumn<int>("counter_before");
    QTest::addColumn<bool>("answer");
    QTest::addColumn<int>("counter_after");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<bool>("backed_up");
    QTest::newRow("alone, Nem") << false << 1 << false << 0 << true << false;
    QTest::newRow("alone, Igen") << false << 1 << true << 0 << true << true;
    QTest::newRow("another user inside") << true << 2 << true << 1 << false << false;
    QTest::newRow("counter already 0") << false << 0 << false << 0 << true << false;
  }
  void exit_table() {
    QFETCH(bool, other_inside);
    QFETCH(int, counter_before);
    QFETCH(bool, answer);
    QFETCH(int, counter_after);
    QFETCH(bool, asked);
    QFETCH(bool, backed_up);
    enter();
    set_belep(counter_before);
    std::vector<char> backups;
    forms_->ment = [&](char kind) {
      backups.push_back(kind);
      QVERIFY(app::main_session().db() == nullptr);  // every database closed before the backup
    };
    std::unique_ptr<xbase::database> other;
    if (other_inside) {
      auto db = xbase::database::open(folder() / "penzab.dbc", true);
      QVERIFY(db.is_ok());
      other = std::move(db).value();
    }
    answers = {answer};
    app::refresh_menu_lock();
    bar()->actions()[8]->trigger();
    QCOMPARE(belep(), counter_after);
    QCOMPARE(ends, 1);
    QCOMPARE(app::main_session().db() == nullptr, true);
    if (asked)
      QCOMPARE(shown, QStringList{"uzen22i: 001 kódú ügyfél 2015 évi adatainak mentése?"});
    else
      QVERIFY(shown.isEmpty());
    QCOMPARE(backups, backed_up ? std::vector<char>{'A'} : std::vector<char>{});
  }

  void backup_question_puts_the_year_in_four_places() {
    QCOMPARE(app::backup_question("001", 2015), std::string("001 kódú ügyfél 2015 évi adatainak mentése?"));
    QCOMPARE(app::backup_question("042", 999), std::string("042 kódú ügyfél  999 évi adatainak mentése?"));
  }

  void backup_of_the_client_year_reopens_its_database() {
    enter();
    forms_->ment = [&](char) {
      // The backup closes everything and works from the program folder.
      if (!app::main_session().close_all(false)) QTest::qFail("closing lost a write", __FILE__, __LINE__);
      app::main_session().set_current_folder(dir);
    };
    app::set_chapter_marks({true, false, false, false, false, false});
    app::refresh_menu_lock();
    find_bar(8, 3)->trigger();
    QVERIFY(app::main_session().db() != nullptr);
    QCOMPARE(app::main_session().current_folder(), folder());
    QCOMPARE(ends, 0);
    {
      // Shared: another user gets in as well.
      auto other = xbase::database::open(folder() / "penzab.dbc", true);
      QVERIFY(other.is_ok());
    }
    // When the database cannot be opened again the program ends.
    std::unique_ptr<xbase::database> holder;
    forms_->ment = [&](char) {
      if (!app::main_session().close_all(false)) QTest::qFail("closing lost a write", __FILE__, __LINE__);
      auto db = xbase::database::open(folder() / "penzab.dbc", false);
      QVERIFY(db.is_ok());
      holder = std::move(db).value();
    };
    find_bar(8, 3)->trigger();
    QCOMPARE(ends, 1);
    QCOMPARE(shown.last(),
             QStringLiteral("uzen12: Jelenleg másik felhasználó is használja az ügyfél adatait!"));
    // The full backup always ends the program.
    holder.reset();
    forms_->ment = [&](char kind) { QCOMPARE(kind, 'T'); };
    find_bar(8, 4)->trigger();
    QCOMPARE(ends, 2);
  }

  void restores_reopen_the_database_or_end_the_program() {
    enter();
    for (int bar_number : {6, 7}) {
      std::function<void()> restore = [this] {
        // A restore works with every table and database closed, from the program folder.
        QVERIFY(app::main_session().db() == nullptr);
        app::main_session().set_current_folder(dir);
      };
      (bar_number == 6 ? forms_->visszat : forms_->visszatr) = restore;
      app::refresh_menu_lock();
      ends = 0;
      find_bar(8, bar_number)->trigger();
      QVERIFY(app::main_session().db() != nullptr);
      QCOMPARE(app::main_session().current_folder(), folder());
      QCOMPARE(ends, 0);
      // A successful restore ended the event loop already; a database that does not open
      // again ends the program here.
      std::unique_ptr<xbase::database> holder;
      (bar_number == 6 ? forms_->visszat : forms_->visszatr) = [&] {
        auto db = xbase::database::open(folder() / "penzab.dbc", false);
        QVERIFY(db.is_ok());
        holder = std::move(db).value();
      };
      find_bar(8, bar_number)->trigger();
      QCOMPARE(ends, 1);
    }
  }

  void rebuild_dialog_rebuilds_and_reopens_shared() {
    enter();
    app::set_chapter_marks({true, true, false, false, false, false});
    fs::remove(folder() / "kesz.cdx");
    {
      app::indexel dialog(nullptr, nullptr, app::program_shell());
      dialog.end_program = forms_->end_program;
      QCOMPARE(dialog.cim->text(), QStringLiteral("Állományok rendezése"));
      QCOMPARE(dialog.Label1->text(),
               QStringLiteral("Ehhez a művelethez az állományok kizárólagos használata szükséges!"));
      QCOMPARE(dialog.Label2->text(), QStringLiteral("Minden más felhasználó lépjen ki a cégből!"));
      QCOMPARE(dialog.rendezes->text(), QStringLiteral("Rendezés"));
      QCOMPARE(dialog.kilep->text(), QStringLiteral("Kilép"));
      dialog.show();
      dialog.rendezes_click();
      QCOMPARE(int(dialog.last_report().outcome), int(store::rebuild_outcome::done));
      QVERIFY(!dialog.isVisible());
      QVERIFY(dialog.reopened());
    }
    QVERIFY(fs::exists(folder() / "kesz.cdx"));
    QVERIFY(app::main_session().db() != nullptr);
    auto other = xbase::database::open(folder() / "penzab.dbc", true);
    QVERIFY(other.is_ok());                             // open shared again
    QCOMPARE(marks_on_bar(), (std::array<bool, 6>{}));  // the menu bar was rebuilt
    QCOMPARE(ends, 0);
  }

  void rebuild_dialog_stays_open_while_another_user_is_inside() {
    enter();
    auto other = xbase::database::open(folder() / "penzab.dbc", true);
    QVERIFY(other.is_ok());
    app::indexel dialog(nullptr, nullptr, app::program_shell());
    dialog.end_program = forms_->end_program;
    dialog.show();
    dialog.rendezes_click();
    QVERIFY(dialog.isVisible());
    QCOMPARE(shown, QStringList{"uzen12: Az állományokat más felhasználó használja!"});
    QVERIFY(fs::exists(folder() / "penzab.dbc"));
    // Esc on "Kilép" closes it and the database is open again.
    dialog.kilep->setFocus();
    QTest::keyClick(dialog.kilep, Qt::Key_Escape);
    QVERIFY(!dialog.isVisible());
    QVERIFY(dialog.reopened());
    QVERIFY(app::main_session().db() != nullptr);
  }

  void edit_pad_acts_on_the_focused_line() {
    QWidget host;
    auto* line = new QLineEdit(QStringLiteral("alma"), &host);
    host.show();
    QApplication::setActiveWindow(&host);
    line->setFocus();
    QTRY_VERIFY(line->hasFocus());
    auto command = [this](const char* name) { bar_action(name)->trigger(); };
    command("mindent");
    QCOMPARE(line->selectedText(), QStringLiteral("alma"));
    command("kivagas");
    QCOMPARE(line->text(), QString());
    command("beillesztes");
    command("beillesztes");
    QCOMPARE(line->text(), QStringLiteral("almaalma"));
    command("visszavonas");
    QCOMPARE(line->text(), QStringLiteral("alma"));
    command("visszaallitas");
    QCOMPARE(line->text(), QStringLiteral("almaalma"));
    line->setSelection(0, 4);
    command("torles");
    QCOMPARE(line->text(), QStringLiteral("alma"));
    // Without a selection "Törlés" leaves the text alone.
    command("torles");
    QCOMPARE(line->text(), QStringLiteral("alma"));
    // Find is for the memo editors: nothing opens over a line.
    command("kereses");
    QVERIFY(host.findChild<app::find_replace*>() == nullptr);
  }

  void find_and_replace_in_a_memo_editor() {
    QWidget host;
    auto* memo = new QPlainTextEdit(QStringLiteral("Alma, körte, alma.\nMég egy alma."), &host);
    host.show();
    QApplication::setActiveWindow(&host);
    memo->setFocus();
    QTRY_VERIFY(memo->hasFocus());
    bar_action("kereses")->trigger();
    auto* find = host.findChild<app::find_replace*>();
    QVERIFY(find != nullptr);
    QCOMPARE(find->editor(), static_cast<QWidget*>(memo));
    QVERIFY(find->csere->isHidden());
    find->keresett->setText(QStringLiteral("alma"));
    // Forward from the cursor, round to the start once.
    QVERIFY(find->find_next());
    QCOMPARE(memo->textCursor().selectionStart(), 0);
    QVERIFY(find->find_next());
    QCOMPARE(memo->textCursor().selectionStart(), 13);
    QVERIFY(find->find_next());
    QCOMPARE(memo->textCursor().selectionStart(), 27);
    QVERIFY(find->find_next());
    QCOMPARE(memo->textCursor().selectionStart(), 0);
    find->kisnagy->setChecked(true);
    find->keresett->setText(QStringLiteral("ALMA"));
    QVERIFY(!find->find_next());
    QCOMPARE(find->allapot->text(), QStringLiteral("Nem található: ALMA"));
    find->close();

    memo->setFocus();
    QTRY_VERIFY(memo->hasFocus());
    bar_action("csere")->trigger();
    auto* rep = host.findChild<app::find_replace*>(QStringLiteral("csere_dialog"));
    QVERIFY(rep != nullptr);
    memo->moveCursor(QTextCursor::Start);
    rep->keresett->setText(QStringLiteral("alma"));
    rep->csere->setText(QStringLiteral("szilva alma"));
    QVERIFY(rep->find_next());
    QVERIFY(rep->replace_one());  // the first replaced, the next selected
    QCOMPARE(memo->toPlainText(), QStringLiteral("szilva alma, körte, alma.\nMég egy alma."));
    rep->kisnagy->setChecked(true);
    QCOMPARE(rep->replace_all(), 3);  // the replacement's own "alma" is not met again
    QCOMPARE(memo->toPlainText(),
             QStringLiteral("szilva szilva alma, körte, szilva alma.\nMég egy szilva alma."));
    memo->undo();  // all of it in one step
    QCOMPARE(memo->toPlainText(), QStringLiteral("szilva alma, körte, alma.\nMég egy alma."));
    // A read-only memo can be searched but not changed.
    memo->setReadOnly(true);
    QCOMPARE(rep->replace_all(), 0);
    rep->close();
  }
};

QTEST_MAIN(menu_test)
#include "menu_test.moc"
