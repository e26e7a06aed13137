// The general rules /2 form on its frame: captions, flags, the switched-off page 4, the
// rebuilds, the print preview, the answers' rules, the chain, a second process.

#include <sys/wait.h>
#include <unistd.h>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QtTest>

#include "chapter_forms/frame.h"
#include "chapter_forms/p03szab.h"
#include "fixture.h"
#include "support/files.h"
#include "ui/bound.h"
#include "ui/shell.h"

using chapter_forms::chapter_form;
using chapter_forms_test::data_set;

namespace {

const QColor navy{0, 0, 128};

QString q(const std::string& s) { return QString::fromStdString(s); }

std::string page_code(int p) { return "13" + std::string(p < 10 ? "0" : "") + std::to_string(p); }

// Closes a form and lets it be deleted.
void close_form(QPointer<chapter_form>& f) {
  if (f) f->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

QLineEdit* box_of(chapter_form* f, const char* field) {
  return qobject_cast<QLineEdit*>(ui::find_bound(f, QString::fromLatin1(field)));
}

QPlainTextEdit* editor_of(chapter_form* f, const char* field) {
  return qobject_cast<QPlainTextEdit*>(ui::find_bound(f, QString::fromLatin1(field)));
}

// A text block's button beside the editor of `field`.
QPushButton* button_of(chapter_form* f, const char* field, const char* which) {
  QWidget* edit = ui::find_bound(f, QString::fromLatin1(field));
  if (edit == nullptr) return nullptr;
  const QString name = edit->parentWidget()->objectName() + QLatin1Char('_') + QString::fromLatin1(which);
  return edit->parentWidget()->parentWidget()->findChild<QPushButton*>(name);
}

// Types a digit into a number box and leaves it with Tab.
void answer(chapter_form* f, const char* field, const QString& digit, bool leave = true) {
  QLineEdit* box = box_of(f, field);
  QVERIFY(box != nullptr);
  f->show_page(box->parentWidget()->objectName().mid(4).toInt());
  box->setFocus();
  box->selectAll();
  QTest::keyClicks(box, digit);
  if (leave) QTest::keyClick(box, Qt::Key_Tab);
}

}  // namespace

class p03szab_test : public QObject {
  Q_OBJECT

  std::unique_ptr<data_set> ds_;

  QPointer<chapter_form> open() {
    chapter_form* f = chapter_forms::open_chapter(chapter_forms::p03szab(), ds_->context());
    if (f != nullptr) {
      f->activateWindow();
      QApplication::setActiveWindow(f);
    }
    return f;
  }

 private slots:
  void init() { ds_ = std::make_unique<data_set>(); }
  void cleanup() {
    ui::reset_shell();
    ds_.reset();
  }

  void new_client_year_opens_with_plain_captions() {
    QPointer<chapter_form> f = open();
    QVERIFY(f);
    QCOMPARE(f->windowTitle(), QStringLiteral("Általános pénzkezelési szabályok   /    2"));
    QVERIFY(ds_->locked);
    QCOMPARE(f->lp()->count(), 11);
    for (int p = 1; p <= 10; ++p) QCOMPARE(f->tab_caption(p), QStringLiteral("%1.oldal").arg(p));
    QCOMPARE(f->tab_caption(11), QStringLiteral("Nyomt.kép"));
    QCOMPARE(f->tab_colour(1), QColor(255, 0, 0));
    QCOMPARE(f->tab_colour(2), QColor(0, 0, 0));
    QCOMPARE(f->aktlap(), 1);
    QCOMPARE(f->focusWidget(), editor_of(f, "pe1"));
    // Opening copies no sample text.
    QCOMPARE(ds_->text("pszab", "pe4"), std::string("<p03sz 04 sz1>"));
    close_form(f);
    QVERIFY(!ds_->locked);
    QCOMPARE(ds_->kesz("1300"), std::optional<bool>(false));
    QVERIFY(!ds_->marks[3]);
  }

  void every_page_done_sets_the_chapter_and_its_mark() {
    QPointer<chapter_form> f = open();
    QVERIFY(f);
    for (int p = 1; p <= 10; ++p) {
      QCOMPARE(f->aktlap(), p);
      f->done_button()->click();
    }
    QCOMPARE(f->aktlap(), 11);
    QCOMPARE(f->done_button()->text(), QStringLiteral("Visszalép"));
    QCOMPARE(f->undone_button()->text(), QStringLiteral("Következő képernyő"));
    QCOMPARE(f->tab_caption(3), QStringLiteral("3.o. K"));
    QCOMPARE(f->tab_colour(3), navy);
    // The flags reach the table only when the form closes.
    QCOMPARE(ds_->kesz("1301"), std::optional<bool>(false));
    close_form(f);
    for (int p = 1; p <= 10; ++p) QCOMPARE(ds_->kesz(page_code(p)), std::optional<bool>(true));
    QCOMPARE(ds_->kesz("1300"), std::optional<bool>(true));
    QVERIFY(ds_->marks[3]);
    // The next chapter's rows are not touched.
    QCOMPARE(ds_->kesz("2101"), std::optional<bool>(false));
    QCOMPARE(ds_->kesz("2100"), std::optional<bool>(false));
  }

  void not_done_clears_a_flag_and_the_chapter() {
    for (int p = 0; p <= 10; ++p) ds_->set_kesz(page_code(p), true);
    QPointer<chapter_form> f = open();
    QVERIFY(f);
    QCOMPARE(f->tab_caption(2), QStringLiteral("2.o. K"));
    f->undone_button()->click();
    QCOMPARE(f->aktlap(), 2);
    QCOMPARE(f->tab_caption(1), QStringLiteral("1.oldal"));
    close_form(f);
    QCOMPARE(ds_->kesz("1301"), std::optional<bool>(false));
    QCOMPARE(ds_->kesz("1302"), std::optional<bool>(true));
    QCOMPARE(ds_->kesz("1300"), std::optional<bool>(false));
    QVERIFY(!ds_->marks[3]);
  }

  void tabs_alone_change_no_flag() {
    ds_->set_kesz("1302", true);
    QPointer<chapter_form> f = open();
    QVERIFY(f);
    for (int p : {5, 2, 11, 7, 1}) {
      f->lp()->setCurrentIndex(p - 1);
      QCOMPARE(f->aktlap(), p);
      QCOMPARE(f->tab_colour(p), QColor(255, 0, 0));
    }
    QCOMPARE(f->tab_colour(2), navy);
    close_form(f);
    for (int p = 1; p <= 10; ++p) QCOMPARE(ds_->kesz(page_code(p)), std::optional<bool>(p == 2));
  }

  void page_4_is_switched_off_without_a_cash_checker() {
    ds_->set("kerd", "megbizott", 2.0);
    QPointer<chapter_form> f = open();
    QVERIFY(f);
    QCOMPARE(f->tab_caption(4), QStringLiteral("Nem kell"));
    QVERIFY(!f->lp()->isTabEnabled(3));
    QVERIFY(ui::find_bound(f, QStringLiteral("ph"))->isHidden() ||
            !ui::find_bound(f, QStringLiteral("ph"))->isVisibleTo(f->page(3)));
    f->show_page(3);
    f->done_button()->click();
    QCOMPARE(f->aktlap(), 5);
    f->show_page(4);  // cannot be chosen
    QCOMPARE(f->aktlap(), 5);
    f->show_page(1);
    for (int p : {1, 2, 3, 5, 6, 7, 8, 9, 10}) {
      QCOMPARE(f->aktlap(), p);
      f->done_button()->click();
    }
    QCOMPARE(f->aktlap(), 11);
    f->done_button()->click();  // "Visszalép"
    QCOMPARE(f->aktlap(), 10);
    close_form(f);
    QCOMPARE(ds_->kesz("1304"), std::optional<bool>(false));  // kept as it was read
    QCOMPARE(ds_->kesz("1300"), std::optional<bool>(true));
    QVERIFY(ds_->marks[3]);
  }

  void a_cash_checker_makes_page_4_count() {
    QPointer<chapter_form> f = open();
    QVERIFY(f);
    for (int p : {1, 2, 3}) {
      f->show_page(p);
      f->done_button()->click();
    }
    QCOMPARE(f->aktlap(), 4);
    for (int p : {5, 6, 7, 8, 9, 10}) {
      f->show_page(p);
      f->done_button()->click();
    }
    close_form(f);
    QCOMPARE(ds_->kesz("1300"), std::optional<bool>(false));
  }

  void a_switched_off_page_with_its_flag_reads_nem_kell() {
    ds_->set("kerd", "megbizott", 3.0);
    ds_->set_kesz("1304", true);
    QPointer<chapter_form> f = open();
    QVERIFY(f);
    QCOMPARE(f->tab_caption(4), QStringLiteral("Nem kell"));
    close_form(f);
    QCOMPARE(ds_->kesz("1304"), std::optional<bool>(true));
  }

  void kilep_from_page_1_rebuilds_both_texts() {
    QPointer<chapter_form> f = open();
    QVERIFY(f);
    f->exit_button()->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!f);
    QCOMPARE(ds_->csopfej_rows("13"), 1);
    const auto lines = ds_->nyom("13");
    QVERIFY(!lines.empty());
    QCOMPARE(lines.front().sor, 1);
    QVERIFY(!ds_->text("szszab", "ny2").empty());
    QVERIFY(ds_->chained.empty());
    QVERIFY(!ds_->locked);
  }

  void print_preview_twice_leaves_one_set_of_rows() {
    QPointer<chapter_form> f = open();
    QVERIFY(f);
    f->print_button()->click();
    f->print_button()->click();
    QCOMPARE(ds_->previews, 2);
    QVERIFY(ds_->preview_pages >= 1);
    QVERIFY(ds_->messages.lines.empty());
    QVERIFY(f);  // the form stays open
    close_form(f);
    QCOMPARE(ds_->csopfej_rows("13"), 1);
    const auto lines = ds_->nyom("13");
    for (std::size_t i = 0; i < lines.size(); ++i) {
      QCOMPARE(lines[i].cskod, std::string("1301"));
      QCOMPARE(lines[i].sor, static_cast<int>(i) + 1);
    }
  }

  void a_refused_digit_is_never_stored() {
    QPointer<chapter_form> f = open();
    QVERIFY(f);
    answer(f, "bizonylat", QStringLiteral("5"), false);
    QCOMPARE(ds_->number("kerd", "bizonylat"), 1.0);
    close_form(f);
    QCOMPARE(ds_->number("kerd", "bizonylat"), 1.0);
    QCOMPARE(ds_->text("pszab", "pe4"), std::string("<p03sz 04 sz1>"));
    QVERIFY(ds_->messages.warnings.empty());  // the window was closed, not the box left
  }

  void a_refused_digit_is_warned_about_when_the_box_is_left() {
    QPointer<chapter_form> f = open();
    QVERIFY(f);
    const struct {
      const char* field;
      const char* options;
    } cases[] = {{"bizonylat", "( 1,2,3 )"}, {"jelentes", "( 1,2,3 )"}, {"jegyell", "( 1,2 )"},
                 {"pkb", "( 1,2 )"},         {"pz", "( 1,2 )"},         {"pm1", "( 1,2 )"},
                 {"pker2", "( 1-4 )"}};
    if (ds_->number("kerd", "bizonylat") != 2) ds_->set("kerd", "bizonylat", 2.0);  // the pm1 pair is shown
    close_form(f);
    f = open();
    for (const auto& c : cases) {
      ds_->messages.warnings.clear();
      answer(f, c.field, QStringLiteral("0"));
      QCOMPARE(ds_->messages.warnings.size(), std::size_t(1));
      QCOMPARE(q(ds_->messages.warnings[0]),
               QStringLiteral("Válasszon a megadott pontok közül %1 !").arg(c.options));
      QCOMPARE(f->focusWidget(), box_of(f, c.field));
      box_of(f, c.field)->setText(QStringLiteral("1"));
    }
    close_form(f);
  }

  void the_chain_closes_the_tables_before_the_next_form_opens() {
    QPointer<chapter_form> next;
    ds_->chain = [&](const std::string&) {
      // The next chapter form takes the same print tables exclusively.
      next = chapter_forms::open_chapter(chapter_forms::p03szab(), ds_->context());
      return true;
    };
    QPointer<chapter_form> f = open();
    QVERIFY(f);
    f->show_page(11);
    f->undone_button()->click();  // "Következő képernyő"
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!f);
    QCOMPARE(ds_->chained, std::vector<std::string>{"p04fb"});
    QVERIFY2(next, "the next form could open its tables");
    QVERIFY(ds_->locked);
    QVERIFY(ds_->messages.lines.empty());
    close_form(next);
    QCOMPARE(ds_->csopfej_rows("13"), 1);
  }

  void a_missing_next_form_is_named() {
    QPointer<chapter_form> f = open();
    QVERIFY(f);
    f->show_page(11);
    f->undone_button()->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(ds_->chained, std::vector<std::string>{"p04fb"});
    QCOMPARE(ds_->messages.lines.size(), std::size_t(1));
    QVERIFY(ds_->messages.lines[0].find("p04fb") != std::string::npos);
    QVERIFY(!ds_->locked);
  }

  void a_second_process_holding_nyom_keeps_the_form_closed() {
    int ready[2];
    int done[2];
    QVERIFY(::pipe(ready) == 0 && ::pipe(done) == 0);
    const pid_t child = ::fork();
    if (child == 0) {
      xbase::open_options o;
      o.mode = xbase::share_mode::exclusive;
      auto t = xbase::table::open(ds_->folder() / "nyom.dbf", o);
      char c = t ? 'y' : 'n';
      (void)!::write(ready[1], &c, 1);
      (void)!::read(done[0], &c, 1);
      ::_exit(0);
    }
    char c = 0;
    QVERIFY(::read(ready[0], &c, 1) == 1);
    QCOMPARE(c, 'y');
    const auto before = ds_->kesz("1300");
    QPointer<chapter_form> f = open();
    (void)!::write(done[1], "x", 1);
    int status = 0;
    ::waitpid(child, &status, 0);
    QVERIFY(!f);
    QCOMPARE(ds_->messages.lines,
             std::vector<std::string>{"Jelenleg másik felhasználó is használja az ügyfél adatait!|"});
    QVERIFY(!ds_->locked);
    QCOMPARE(ds_->kesz("1300"), before);
    QCOMPARE(ds_->csopfej_rows("13"), 0);
  }

  void a_missing_kesz_row_moves_no_flag() {
    ds_->delete_kesz("1305");
    ds_->set_kesz("1306", true);
    QPointer<chapter_form> f = open();
    QVERIFY(f);
    QCOMPARE(f->tab_caption(5), QStringLiteral("5.oldal"));
    QCOMPARE(f->tab_caption(6), QStringLiteral("6.o. K"));
    for (int p = 1; p <= 10; ++p) {
      f->show_page(p);
      f->done_button()->click();
    }
    close_form(f);
    QCOMPARE(ds_->kesz("1305"), std::nullopt);
    QCOMPARE(ds_->kesz("1310"), std::optional<bool>(true));
    QCOMPARE(ds_->kesz("1300"), std::optional<bool>(true));
    QCOMPARE(ds_->kesz("2100"), std::optional<bool>(false));
    QCOMPARE(ds_->kesz("2101"), std::optional<bool>(false));
  }

  void a_missing_sample_key_leaves_the_memo_and_is_named() {
    ds_->drop_sample_key("p03sz", "04");
    QPointer<chapter_form> f = open();
    QVERIFY(f);
    answer(f, "bizonylat", QStringLiteral("2"));
    QCOMPARE(ds_->text("pszab", "pe4"), std::string("<p03sz 04 sz1>"));
    QVERIFY(!ds_->messages.lines.empty());
    QVERIFY(ds_->messages.lines[0].find("\"04\"") != std::string::npos);
    // The other rules of the answer still ran.
    QCOMPARE(ds_->text("pszab", "pj"), std::string("<p03sz 14 sz2>"));
    close_form(f);
  }

  // With DALVESTO_SCREENSHOTS set to a folder: every page at zoom 1 and 1.5, every group shown.
  void screenshots() {
    const QByteArray where = qgetenv("DALVESTO_SCREENSHOTS");
    if (where.isEmpty()) QSKIP("DALVESTO_SCREENSHOTS not set");
    for (const char* field : {"jegyell", "pkb"}) ds_->set("pszab", field, 2.0);
    for (const char* field : {"valutap", "bizonylat"}) ds_->set("kerd", field, 2.0);
    ds_->set("kerd", "jelentes", 3.0);
    ds_->set("pszab", "ertek", 20000.0);
    ds_->set("pszab", "ertek2", 50000.0);
    for (double zoom : {1.0, 1.5}) {
      ui::shell().zoom_factor = [zoom] { return zoom; };
      QPointer<chapter_form> f = open();
      QVERIFY(f);
      for (int p = 1; p <= 11; ++p) {
        f->show_page(p);
        QCoreApplication::processEvents();
        const QString file = QStringLiteral("%1/p03szab-%2-page%3.png")
                                 .arg(QString::fromLocal8Bit(where),
                                      zoom == 1.0 ? QStringLiteral("1.0") : QStringLiteral("1.5"))
                                 .arg(p, 2, 10, QLatin1Char('0'));
        QVERIFY(f->grab().save(file));
      }
      close_form(f);
    }
  }
};

QTEST_MAIN(p03szab_test)
#include "p03szab_test.moc"
