// The general rules /3 form on its frame: the carrier pages switched with their answer, the
// desk cases of the closing balances, the shop-till pages, the composed texts, the list
// pages, the chapter text after closing and a second process.

#include <sys/wait.h>
#include <unistd.h>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QtTest>

#include "chapter_forms/frame.h"
#include "chapter_forms/p04fb.h"
#include "chapters/compose.h"
#include "chapters/decisions.h"
#include "chapters/texts/texts.h"
#include "fixture.h"
#include "form_helpers.h"
#include "support/files.h"
#include "ui/bound.h"
#include "ui/list_grid.h"
#include "ui/shell.h"

using chapter_forms::chapter_form;
using chapter_forms_test::data_set;

using chapter_forms_test::form_helpers::answer;
using chapter_forms_test::form_helpers::box_of;
using chapter_forms_test::form_helpers::button_of;
using chapter_forms_test::form_helpers::close_form;
using chapter_forms_test::form_helpers::editor_of;
using chapter_forms_test::form_helpers::focus_after_answer;
using chapter_forms_test::form_helpers::open_in_front;
using chapter_forms_test::form_helpers::page_of;
using chapter_forms_test::form_helpers::python;
using chapter_forms_test::form_helpers::q;
using chapter_forms_test::form_helpers::save_page_shot;
using chapter_forms_test::form_helpers::tool_path;
using chapter_forms_test::form_helpers::verify_kept_closed;
using chapter_forms_test::form_helpers::verify_read_back;
using chapter_forms_test::form_helpers::while_held;

namespace {

namespace r3 = chapters::texts::rules3;

// The view's own length is passed on, so the bytes need no terminating null. Comparing QString
// values also lets a failed QCOMPARE print the accented text.
QString q(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

// Fixes the table name, so a test names its text by key and variant alone: sample("04", "sz3") is
// the text expected in elsz1 after the answer 3.
std::string sample(const char* key, const char* variant) {
  return chapter_forms_test::sample_text("p04sz", key, variant);
}

// Whether a control is shown on its page (the page itself need not be the shown one).
bool shown(chapter_form* f, QWidget* w) { return w != nullptr && w->isVisibleTo(f->page(page_of(w))); }

// Pages 5, 9 and 10 each hold a grid under the same object name, so the search has to start at the
// page and not at the form. A page without a grid gives null, which shown() reads as not shown.
ui::list_grid* grid_on(chapter_form* f, int page) {
  return f->page(page)->findChild<ui::list_grid*>(QStringLiteral("Grid1"));
}

// Writes through the model in the edit role, without opening a cell editor. The result is that of
// setData, so a refused value shows up only if the caller checks it.
bool set_cell(ui::list_grid* g, int row, int column, const QVariant& v) {
  return g->model()->setData(g->model()->index(row, column), v, Qt::EditRole);
}

// Prints the print lines of chapter 21 from the DBF file named as the argument. The number is
// right-aligned to four places and trailing blanks are cut, so number 7 gives three spaces, "7", a
// space and the text. The layout matters, because verify_read_back receives this output.
const char* const read_nyom = R"(
import sys, dbfread
for r in dbfread.DBF(sys.argv[1], encoding="cp1250", lowernames=True):
    if r["cskod"].startswith("21"):
        print("%4d %s" % (int(r["sor"]), r["szov1"].rstrip()))
)";

// The first argument is the folder and the others are table names, read in the order given. Each
// row becomes the table name, a space and its values joined by bars, such as "valtop Piac|1500".
// Logical fields come out as Python's True and False.
const char* const read_rows = R"(
import sys, dbfread
for name in sys.argv[2:]:
    for r in dbfread.DBF(sys.argv[1] + "/" + name + ".dbf", encoding="cp1250", lowernames=True):
        print(name, "|".join(str(v).rstrip() for v in r.values()))
)";

}  // namespace

// Drives the real form widgets and then checks the tables in ds_ behind them. Stored answers are
// normally set before open(), since the form decides from them at opening which pages and controls
// it shows.
class p04fb_test : public QObject {
  Q_OBJECT

  std::unique_ptr<data_set> ds_;

  // The QPointer turns null once the form is deleted, which is how tests see that leaving really
  // destroyed it. It is also null when the form refused to open, so callers check it first.
  QPointer<chapter_form> open() { return open_in_front(chapter_forms::p04fb(), ds_->context()); }

  // Stores the three answers that desk_case_of picks the desk case from: 2, 1, 1 gives case B and
  // 3, 1, 1 gives case F. Call it before open(), as the form's controls follow the case.
  void sites(int telhely, int egytel, int tobbtel) {
    ds_->set("kerd", "telhely", double(telhely));
    ds_->set("kerd", "egytel", double(egytel));
    ds_->set("kerd", "tobbtel", double(tobbtel));
  }

  // Appends one row, so repeated calls add up and their order is the row order the grid tests rely
  // on. A failing QVERIFY here returns from this helper only: the test is marked failed, but the
  // caller runs on.
  void add_site(const std::string& cim, bool sub_desk, double zaro) {
    auto t = ds_->open("telhely");
    QVERIFY(t->append_blank());
    QVERIFY(t->replace("cim", cim));
    QVERIFY(t->replace("alpenzt", sub_desk));
    QVERIFY(t->replace("zaro", zaro));
    QVERIFY(t->close());
  }

  // Counts through a table opened separately, not through a grid, so the result is what was stored
  // and not what a form shows. An empty table is at its end at once and gives 0.
  int rows(const std::string& table) {
    int n = 0;
    auto t = ds_->open(table);
    for (; !t->eof(); (void)t->skip()) ++n;
    return n;
  }

 private slots:
  // Qt Test runs this before each test function, so no answer, site or message carries over from
  // one test to the next.
  void init() { ds_ = std::make_unique<data_set>(); }
  // Runs after each test function, also when a QVERIFY has left it early, so the data set is
  // destroyed before the next one is made.
  void cleanup() { ds_.reset(); }

  // Nothing is stored beforehand, so this pins the state that the fixture's own answers lead to,
  // both on the form and in the tables after it closes.
  void a_new_client_year_shows_the_carrier_question_only() {
    QPointer<chapter_form> f = open();
    QVERIFY(f);
    QCOMPARE(f->windowTitle(), QStringLiteral("Általános pénzkezelési szabályok   /    3"));
    QCOMPARE(f->lp()->count(), 11);
    // Pages 2 to 4 are off through the carrier answer and 7 to 10 for want of shop tills, which
    // leaves 1, 5 and 6. The list starts at 0 and the pages at 1, hence the p - 1 below.
    const QStringList captions{"1.oldal", "Nem kell", "Nem kell", "Nem kell", "5.oldal",
                               "6.oldal", "Nem kell", "Nem kell", "Nem kell", "Nem kell"};
    for (int p = 1; p <= 10; ++p) QCOMPARE(f->tab_caption(p), captions[p - 1]);
    QCOMPARE(f->focusWidget(), box_of(f, "fuvvan"));
    QCOMPARE(f->page(1)->findChild<QWidget*>(QStringLiteral("cim1"))->property("text").toString(),
             QStringLiteral("Pénkezeléssel megbízott terítő fuvarok elszámoltatása"));
    QVERIFY(shown(f, box_of(f, "fuvvan")));
    for (const char* hidden : {"szmod1", "szmod2", "atig"}) QVERIFY(!shown(f, box_of(f, hidden)));
    // "Kész / Lapoz" on page 1 skips the switched-off carrier pages.
    f->done_button()->click();
    // The done button jumps over pages 2 to 4 because they are off, and the focus lands in the
    // first box of page 5.
    QCOMPARE(f->aktlap(), 5);
    QCOMPARE(f->focusWidget(), box_of(f, "zaro0"));
    close_form(f);
    // Opening wrote no text but the first composition of the empty zaro3 (one seat: the house desk).
    QCOMPARE(q(ds_->text("fuvbolt", "szmod")), q(sample("01", "sz1")));
    QCOMPARE(q(ds_->text("fuvbolt", "elsz1")), q(sample("04", "sz1")));
    QCOMPARE(q(ds_->text("fuvbolt", "elsz2")), q(sample("05", "sz1")));
    QCOMPARE(q(ds_->text("fuvbolt", "elszfm")), q(sample("06", "sz1")));
    QCOMPARE(q(ds_->text("fuvbolt", "tm1")), q(sample("09", "sz1")));
    // zaro1 stays empty although zaro3 below is filled: opening composes zaro3 alone, while zaro1
    // waits until its limit box is left.
    QCOMPARE(q(ds_->text("pszab", "zaro1")), QString());
    QCOMPARE(q(ds_->text("pszab", "zaro3")), q(r3::surplus_to_bank_house));
    // The code is the chapter number followed by the page, so 2101 is page 1, done by the button
    // above. 2100 stands for the whole chapter and stays false, because pages 5 and 6 are not done
    // yet.
    QCOMPARE(ds_->kesz("2101"), std::optional<bool>(true));
    QCOMPARE(ds_->kesz("2100"), std::optional<bool>(false));
    QVERIFY(!ds_->marks[4]);
    QCOMPARE(ds_->csopfej_rows("21"), 1);
    QVERIFY(!ds_->locked);
  }

  void the_carrier_answer_switches_pages_2_to_4_keeping_their_flags() {
    // Pages 2 and 4 start as done and page 3 does not, so a switch that set or cleared all three
    // flags alike would show at the end of the test.
    for (const char* code : {"2102", "2104"}) ds_->set_kesz(code, true);
    QPointer<chapter_form> f = open();
    QVERIFY(f);
    QCOMPARE(f->tab_caption(2), QStringLiteral("Nem kell"));
    QVERIFY(f->flag(2));                              // its flag is kept
    answer(f, "fuvvan", QStringLiteral("2"), false);  // at once, without leaving the box
    // Switched on again: the page captions, done or not, until each page is left.
    for (int p = 2; p <= 4; ++p) QCOMPARE(f->tab_caption(p), QStringLiteral("%1.oldal").arg(p));
    QCOMPARE(f->tab_colour(2), QColor(0, 0, 128));
    QVERIFY(shown(f, box_of(f, "szmod1")));
    QVERIFY(shown(f, box_of(f, "atig")));
    QVERIFY(!shown(f, box_of(f, "szmod2")));
    QCOMPARE(ds_->number("fuvbolt", "szmod1"), 1.0);
    QCOMPARE(q(ds_->text("fuvbolt", "szmod")), q(sample("01", "sz1")));
    f->done_button()->click();
    QCOMPARE(f->aktlap(), 2);
    QCOMPARE(f->focusWidget(), editor_of(f, "szmod"));
    f->show_page(4);
    // Page 2 was left by show_page and regains its done caption, while page 4, also flagged done,
    // is the page being shown and keeps the plain one.
    QCOMPARE(f->tab_caption(2), QStringLiteral("2.o. K"));  // left: its done caption again
    QCOMPARE(f->tab_caption(4), QStringLiteral("4.oldal"));
    f->show_page(1);
    answer(f, "fuvvan", QStringLiteral("1"), false);
    for (int p = 2; p <= 4; ++p) QCOMPARE(f->tab_caption(p), QStringLiteral("Nem kell"));
    QVERIFY(!shown(f, box_of(f, "szmod1")));
    close_form(f);
    // After switching on and off again the stored flags are the ones set at the start: switching a
    // page changes its caption and not its flag.
    QCOMPARE(ds_->kesz("2102"), std::optional<bool>(true));
    QCOMPARE(ds_->kesz("2103"), std::optional<bool>(false));
    QCOMPARE(ds_->kesz("2104"), std::optional<bool>(true));
  }

  // The text of szmod depends on three answers together, so each step is checked against the state
  // that the earlier steps left behind.
  void the_invoicing_answers_compose_szmod() {
    ds_->set("fuvbolt", "fuvvan", 2.0);
    QPointer<chapter_form> f = open();
    QVERIFY(f);
    struct step {
      const char* field;
      const char* digit;
      std::string szmod;
    };
    // The order matters, as each step changes one answer and keeps the others. szmod1 = 1 takes
    // key 01; szmod1 = 2 takes 03 while szmod2 is 1 and 02 while it is 2. atig then picks sz1 or
    // sz2. So atig 2, then szmod1 2, gives 03/sz2, and szmod2 2 after that gives 02/sz2. szmod1 =
    // 3 empties the text.
    const step steps[] = {{"atig", "2", sample("01", "sz2")},   {"szmod1", "2", sample("03", "sz2")},
                          {"szmod2", "2", sample("02", "sz2")}, {"atig", "1", sample("02", "sz1")},
                          {"szmod2", "1", sample("03", "sz1")}, {"szmod1", "3", std::string()}};
    for (const step& s : steps) {
      answer(f, s.field, QString::fromLatin1(s.digit));
      QCOMPARE(q(ds_->text("fuvbolt", "szmod")), q(s.szmod));
    }
    // With szmod1 at 3 there is no text left to choose, so both dependent questions disappear.
    QVERIFY(!shown(f, box_of(f, "szmod2")));
    QVERIFY(!shown(f, box_of(f, "atig")));
    // An edit is overwritten as soon as an answer of page 1 changes, the carrier answer too.
    answer(f, "szmod1", QStringLiteral("1"));
    f->show_page(2);
    editor_of(f, "szmod")->setFocus();
    QTest::keyClicks(editor_of(f, "szmod"), QStringLiteral("sajat "));
    // The typed words are lost here: the carrier answer composes szmod anew from szmod1 = 1 and
    // atig = 1, which is key 01 with sz1.
    answer(f, "fuvvan", QStringLiteral("1"));
    QCOMPARE(q(ds_->text("fuvbolt", "szmod")), q(sample("01", "sz1")));
    close_form(f);
  }

  // Each answer replaces its text at once by the sample with the same number; the last option of
  // each question has no sample and leaves the text empty.
  void the_settlement_answers_load_their_texts() {
    ds_->set("fuvbolt", "fuvvan", 2.0);
    QPointer<chapter_form> f = open();
    QVERIFY(f);
    answer(f, "elsz", QStringLiteral("3"));
    QCOMPARE(q(ds_->text("fuvbolt", "elsz1")), q(sample("04", "sz3")));
    answer(f, "elsz", QStringLiteral("4"));
    QCOMPARE(q(ds_->text("fuvbolt", "elsz1")), QString());
    // The button loads the text of the current answer, so with elsz at 4 it has nothing to bring
    // in and the text stays empty.
    button_of(f, "elsz1", "atvesz")->click();
    QCOMPARE(q(ds_->text("fuvbolt", "elsz1")), QString());
    answer(f, "elsz", QStringLiteral("5"));
    // A digit outside the options is refused in three ways: a warning appears, the focus stays in
    // the box and the table keeps the last valid answer, 4.
    QCOMPARE(ds_->messages.warnings.back(), std::string("Válasszon a megadott pontok közül ( 1-4 ) !"));
    QCOMPARE(f->focusWidget(), box_of(f, "elsz"));
    QCOMPARE(ds_->number("fuvbolt", "elsz"), 4.0);
    // A valid digit goes back into the box first, because answering elszf takes the focus away
    // from elsz and a 5 would be refused again.
    box_of(f, "elsz")->setText(QStringLiteral("4"));
    answer(f, "elszf", QStringLiteral("2"));
    QCOMPARE(q(ds_->text("fuvbolt", "elszfm")), q(sample("06", "sz2")));
    answer(f, "elszf", QStringLiteral("3"));
    QCOMPARE(q(ds_->text("fuvbolt", "elszfm")), QString());
    close_form(f);
  }

  // The done button is pressed on pages 1, 5 and 6 only, yet the chapter ends up done, since the
  // seven pages that are off do not hold it back.
  void switched_off_pages_count_as_done() {
    QPointer<chapter_form> f = open();
    QVERIFY(f);
    f->done_button()->click();  // page 1
    QCOMPARE(f->aktlap(), 5);
    f->done_button()->click();
    f->done_button()->click();  // page 6: no shop tills, straight to the preview
    QCOMPARE(f->aktlap(), 11);
    // On page 11 the same button steps back instead of marking a page done. It returns to page 6,
    // as 7 to 10 are off.
    f->done_button()->click();  // "Visszalép"
    QCOMPARE(f->aktlap(), 6);
    close_form(f);
    QCOMPARE(ds_->kesz("2100"), std::optional<bool>(true));
    QVERIFY(ds_->marks[4]);
  }

  void visszalep_goes_to_the_last_page_switched_on() {
    struct row {
      double boltip, psz;
      int back;
    };
    // With boltip at 1 pages 7 to 10 are off even though psz is 2, so the way back ends at 6. With
    // boltip at 2 page 10 is on for both values of psz, so it ends at 10.
    for (const row& r : {row{1, 2, 6}, row{2, 1, 10}, row{2, 2, 10}}) {
      ds_->set("kerd", "boltip", r.boltip);
      ds_->set("fuvbolt", "psz", r.psz);
      QPointer<chapter_form> f = open();
      QVERIFY(f);
      f->show_page(11);
      f->done_button()->click();
      QCOMPARE(f->aktlap(), r.back);
      close_form(f);
    }
  }

  // The shop answer outranks the till count: psz = 2 would switch on pages 8 and 9, but only where
  // there are shop tills at all.
  void no_shop_tills_switch_pages_7_to_10_off_whatever_psz_says() {
    ds_->set("fuvbolt", "psz", 2.0);
    // A done flag on a page that is off must not bring its done caption back.
    ds_->set_kesz("2110", true);
    QPointer<chapter_form> f = open();
    QVERIFY(f);
    for (int p = 7; p <= 10; ++p) QCOMPARE(f->tab_caption(p), QStringLiteral("Nem kell"));
    // Asking for a page that is off is ignored and the form stays on page 1.
    f->show_page(8);
    QCOMPARE(f->aktlap(), 1);
    close_form(f);
  }

  // Follows psz from one till to several. Page 7 stays on in both cases, while its single-till
  // controls give way to pages 8 and 9 and the till list of page 10.
  void the_till_count_switches_pages_8_and_9() {
    ds_->set("kerd", "boltip", 2.0);
    QPointer<chapter_form> f = open();
    QVERIFY(f);
    QCOMPARE(f->tab_caption(7), QStringLiteral("7.oldal"));
    QCOMPARE(f->tab_caption(8), QStringLiteral("Nem kell"));
    QCOMPARE(f->tab_caption(9), QStringLiteral("Nem kell"));
    QVERIFY(shown(f, box_of(f, "ebev")));
    QVERIFY(shown(f, box_of(f, "ko")));
    QVERIFY(!shown(f, editor_of(f, "kom")));
    QVERIFY(!shown(f, grid_on(f, 10)));
    answer(f, "ko", QStringLiteral("2"));
    QVERIFY(shown(f, editor_of(f, "kom")));
    // The till list needs two answers, ko = 2 and psz = 2. Here the second is not given yet, so
    // only the text kom appears.
    QVERIFY(!shown(f, grid_on(f, 10)));  // one till: no till list
    answer(f, "psz", QStringLiteral("2"), false);
    QCOMPARE(f->tab_caption(8), QStringLiteral("Nem kell"));  // typing alone applies nothing
    // Leaving the box is what applies psz, unlike fuvvan, which switches its pages while the focus
    // is still in the box.
    QTest::keyClick(box_of(f, "psz"), Qt::Key_Tab);
    QCOMPARE(f->tab_caption(8), QStringLiteral("8.oldal"));
    QCOMPARE(f->tab_caption(9), QStringLiteral("9.oldal"));
    QVERIFY(!shown(f, box_of(f, "ebev")));
    QVERIFY(shown(f, grid_on(f, 10)));
    answer(f, "tbev", QStringLiteral("5"));
    QCOMPARE(ds_->messages.warnings.back(), std::string("Válasszon a megadott pontok közül ( 1-4 ) !"));
    close_form(f);
  }

  void the_single_till_texts() {
    ds_->set("kerd", "boltip", 2.0);
    QPointer<chapter_form> f = open();
    QVERIFY(f);
    answer(f, "ebev", QStringLiteral("2"));
    QCOMPARE(q(ds_->text("fuvbolt", "em1")), q(sample("07", "sz2")));
    // The button brings in sz1 although ebev stands at 2, whereas the answer itself loaded sz2.
    button_of(f, "em1", "atvesz")->click();
    QCOMPARE(q(ds_->text("fuvbolt", "em1")), q(sample("07", "sz1")));
    QLineEdit* valto = box_of(f, "valto");
    valto->setFocus();
    valto->selectAll();
    QTest::keyClicks(valto, QStringLiteral("1500"));
    QTest::keyClick(valto, Qt::Key_Tab);
    // The amount stands between the two halves with one space on either side and a dot for the
    // thousands, so 1500 typed becomes "1.500".
    const std::string em2 = sample("08", "sz1") + " 1.500 " + sample("08", "sz2");
    QCOMPARE(q(ds_->text("fuvbolt", "em2")), q(em2));
    // Leaving the box again without a change keeps an edit of em2.
    ds_->set("fuvbolt", "em2", std::string("saját"));
    valto->setFocus();
    QTest::keyClick(valto, Qt::Key_Tab);
    QCOMPARE(q(ds_->text("fuvbolt", "em2")), QStringLiteral("saját"));
    // The button composes em2 from the amount again and so replaces the edit that leaving the box
    // had kept.
    button_of(f, "em2", "atvesz")->click();
    QCOMPARE(q(ds_->text("fuvbolt", "em2")), q(em2));
    close_form(f);
  }

  // Goes through the four times and four places completely, because both answers feed one sentence
  // and either one must recompose it.
  void all_sixteen_collection_pairs_give_their_sentence() {
    ds_->set("kerd", "boltip", 2.0);
    ds_->set("fuvbolt", "psz", 2.0);
    // The arrays hold the wording for answers 1 to 4 at indexes 0 to 3. So tbev 3 with tbh 2 gives
    // "a délelőttös és a délutános műszakváltást követően a házipénztárba".
    const char* times[] = {
        "legalább a napi üzletzárást követően", "legalább az éjfél előtti műszakváltást követően",
        "a délelőttös és a délutános műszakváltást követően", "***************** követően"};
    const char* places[] = {"a központi pénztárba", "a házipénztárba", "a főpénztárba", "a pénztárba"};
    QPointer<chapter_form> f = open();
    QVERIFY(f);
    for (int tbev = 1; tbev <= 4; ++tbev) {
      for (int tbh = 1; tbh <= 4; ++tbh) {
        answer(f, "tbev", QString::number(tbev), false);
        answer(f, "tbh", QString::number(tbh), false);
        const std::string sentence = std::string("A társaság minden bolti pénztárából a bevételt ") +
                                     times[tbev - 1] + " " + places[tbh - 1] + " kell átadni. ";
        // The sentence stands between the two samples, with sz2 before it and sz1 after it. The
        // answers are typed without leaving the box, so the text has to follow each keystroke.
        QCOMPARE(q(ds_->text("fuvbolt", "tm1")), q(sample("09", "sz2") + sentence + sample("09", "sz1")));
        // The editor is checked besides the table, since a text stored but not shown again would
        // pass the check above.
        QCOMPARE(editor_of(f, "tm1")->toPlainText(), q(sample("09", "sz2") + sentence + sample("09", "sz1")));
      }
    }
    close_form(f);
  }

  void blank_list_rows_go_when_the_page_is_left() {
    ds_->set("kerd", "boltip", 2.0);
    ds_->set("fuvbolt", "psz", 2.0);
    QPointer<chapter_form> f = open();
    QVERIFY(f);
    ui::list_grid* change = grid_on(f, 9);
    f->show_page(9);
    // Showing the page with an empty list offers one blank row to type into. With the row appended
    // next there are two, and leaving the page removes both.
    QCOMPARE(change->rows(), 1);
    QVERIFY(change->append_row());
    f->show_page(10);
    QCOMPARE(change->rows(), 0);
    f->show_page(9);
    QCOMPARE(change->rows(), 1);
    QVERIFY(set_cell(change, 0, 0, QStringLiteral("Bolt 1")));
    QVERIFY(change->append_row());
    f->exit_button()->click();  // "Kilép" from page 9 with a blank row
    // A form that is deleted later would stay alive until control returned to the event loop.
    // Sending the deferred deletions by hand lets the QPointer turn null within the test.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!f);
    // Leaving through the exit button clears blank rows as changing the page does: "Bolt 1" is
    // stored and the blank row after it is not.
    QCOMPARE(rows("valtop"), 1);
    QCOMPARE(q(ds_->text("valtop", "penztar")), QStringLiteral("Bolt 1"));
  }

  // Runs through the cases A to G with the same three sites, so differences in what is shown come
  // from the answers alone.
  void each_desk_case_shows_its_controls() {
    struct row {
      int telhely, egytel, tobbtel;
      char id;
      bool max2, grid;
    };
    // Three different sets of answers lead to case A. The second maximum belongs to B, D and E,
    // the site list to F and G, and no case shows both.
    const row cases[] = {
        {1, 1, 1, 'A', false, false}, {2, 2, 1, 'A', false, false}, {3, 1, 2, 'A', false, false},
        {2, 1, 1, 'B', true, false},  {2, 3, 1, 'C', false, false}, {2, 4, 1, 'D', true, false},
        {2, 5, 1, 'E', true, false},  {3, 1, 1, 'F', false, true},  {3, 1, 3, 'G', false, true}};
    add_site("Pápa, Fő u. 1.", true, 50000);
    add_site("Sopron, Kossuth u. 2.", false, 70000);
    add_site("Tata, Tó u. 3.", true, 0);
    for (const row& c : cases) {
      sites(c.telhely, c.egytel, c.tobbtel);
      QPointer<chapter_form> f = open();
      QVERIFY(f);
      // Both rows read through the form's own open tables, so the deciding functions see the data
      // the form itself works on.
      const chapters::compose::row kerd(f->tables(), "kerd");
      const chapters::compose::row pszab(f->tables(), "pszab");
      QCOMPARE(chapters::decide::desk_case_of(kerd).id, c.id);
      // The form says where the desks work as the chapter text does.
      auto* line = f->page(5)->findChild<QLineEdit*>(QStringLiteral("Text1"));
      QCOMPARE(line->text(), q(chapters::decide::location_lines(kerd, pszab, false).front()));
      QVERIFY(line->isReadOnly());
      QVERIFY(shown(f, box_of(f, "max1")));
      QCOMPARE(shown(f, box_of(f, "max2")), c.max2);
      ui::list_grid* g = grid_on(f, 5);
      QCOMPARE(shown(f, g), c.grid);
      QCOMPARE(shown(f, f->page(5)->findChild<QWidget*>(QStringLiteral("Label7"))), c.grid);
      // Only the sites with a sub-desk, the one whose maximum is 0 among them.
      QCOMPARE(g->rows(), 2);
      // Tata has a maximum of 0 and is still listed: the sub-desk mark decides, not the amount.
      QCOMPARE(g->model()->index(1, 0).data().toString().trimmed(), QStringLiteral("Tata, Tó u. 3."));
      // Sites cannot be added from this list; it serves to enter the maximum of sites that exist
      // already.
      QVERIFY(!g->append_row());
      close_form(f);
    }
    // The site without a sub-desk was filtered from the grid but stays in the table, and nine
    // rounds of opening and closing added no row.
    QCOMPARE(rows("telhely"), 3);
  }

  void case_f_without_a_marked_site_asks_max1_only() {
    // These are the answers of case F, but the one site has no sub-desk. The list would be empty,
    // so it is hidden together with its label.
    sites(3, 1, 1);
    add_site("Sopron, Kossuth u. 2.", false, 70000);
    QPointer<chapter_form> f = open();
    QVERIFY(f);
    QVERIFY(shown(f, box_of(f, "max1")));
    QVERIFY(!shown(f, box_of(f, "max2")));
    QVERIFY(!shown(f, grid_on(f, 5)));
    QVERIFY(!shown(f, f->page(5)->findChild<QWidget*>(QStringLiteral("Label7"))));
    close_form(f);
  }

  void leaving_the_limit_box_reloads_zaro1() {
    QPointer<chapter_form> f = open();
    QVERIFY(f);
    f->show_page(5);
    answer(f, "zaro0", QStringLiteral("3"));
    QCOMPARE(q(ds_->text("pszab", "zaro1")), QString());
    answer(f, "zaro0", QStringLiteral("1"), false);
    QCOMPARE(q(ds_->text("pszab", "zaro1")), QString());  // typing alone reloads nothing
    QTest::keyClick(box_of(f, "zaro0"), Qt::Key_Tab);
    QCOMPARE(q(ds_->text("pszab", "zaro1")), q(sample("13", "sz1")));
    // The radio buttons are reached through the box's parent, which holds the group beside the
    // box. Index 1 is the second button and stands for the digit 2, and its click loads the text
    // without the box being left.
    auto* zaro0 = qobject_cast<QGroupBox*>(box_of(f, "zaro0")->parentWidget()->findChild<QGroupBox*>());
    QVERIFY(zaro0 != nullptr);
    zaro0->findChildren<QRadioButton*>().at(1)->click();
    QCOMPARE(q(ds_->text("pszab", "zaro1")), q(sample("13", "sz2")));
    // An edited text is replaced by its variant each time the box is left, the digit unchanged.
    ds_->set("pszab", "zaro1", std::string("saját"));
    // Here zaro1 differs from em2, which keeps an edit when its box is left unchanged. Leaving
    // zaro0 always loads the variant again.
    box_of(f, "zaro0")->setFocus();
    QTest::keyClick(box_of(f, "zaro0"), Qt::Key_Tab);
    QCOMPARE(q(ds_->text("pszab", "zaro1")), q(sample("13", "sz2")));
    close_form(f);
  }

  void zaro3_is_composed_once_at_opening_and_by_bef() {
    sites(2, 5, 1);  // one site, main desk there and a sub-desk at the seat
    QPointer<chapter_form> f = open();
    QVERIFY(f);
    // Where there are sub-desks, the sentence about their paying in comes first, then a CR LF,
    // then the sentence chosen by bef. With no sub-desk the text was the house sentence alone.
    const std::string bank =
        std::string(r3::sub_desks_pay_in) + "\r\n" + std::string(r3::surplus_to_bank_main);
    QCOMPARE(q(ds_->text("pszab", "zaro3")), q(bank));
    ds_->set("pszab", "zaro3", std::string("saját"));
    // The new text is expected while the focus is still in bef, and it replaces the edit made just
    // before.
    answer(f, "bef", QStringLiteral("2"), false);
    const std::string sack =
        std::string(r3::sub_desks_pay_in) + "\r\n" + std::string(r3::surplus_by_sack_main);
    QCOMPARE(q(ds_->text("pszab", "zaro3")), q(sack));
    close_form(f);
    // A text already there stays when the form opens again.
    ds_->set("pszab", "zaro3", std::string("saját"));
    // Opening composes zaro3 only where it is empty, so the edited text has to survive a second
    // opening and closing.
    f = open();
    QVERIFY(f);
    close_form(f);
    QCOMPARE(q(ds_->text("pszab", "zaro3")), QStringLiteral("saját"));
  }

  void a_second_process_holding_telhely_keeps_the_form_closed() {
    QPointer<chapter_form> f;
    // The form is opened while another process holds telhely.dbf, and f is captured by reference
    // so that the outcome can be checked after the file is released.
    QVERIFY(while_held(ds_->folder() / "telhely.dbf", [&] { f = open(); }));
    verify_kept_closed(f, *ds_, "21");
    QCOMPARE(q(ds_->text("pszab", "zaro3")), QString());  // nothing written
  }

  void the_chain_asks_for_p05szab_after_writing_the_texts() {
    QPointer<chapter_form> f = open();
    QVERIFY(f);
    f->show_page(11);
    // On page 11 this button no longer moves on by a page: it closes the form and asks for the
    // next one.
    QCOMPARE(f->undone_button()->text(), QStringLiteral("Következő képernyő"));
    f->undone_button()->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!f);
    QCOMPARE(ds_->chained, std::vector<std::string>{"p05szab"});
    // Exactly one message may appear, the one naming p05szab, so a warning from writing the texts
    // would fail here.
    QCOMPARE(ds_->messages.lines.size(), std::size_t(1));
    QVERIFY(ds_->messages.lines[0].find("p05szab") != std::string::npos);
    QCOMPARE(ds_->csopfej_rows("21"), 1);
    QVERIFY(!ds_->nyom("21").empty());
  }

  void a_form_that_fails_to_open_composes_no_zaro3() {
    chapter_forms::chapter_context c = ds_->context();
    // The change is made in a local copy of the context, and the form is opened directly because
    // open() would build the context afresh.
    c.pvkod = "009";  // no such client in the register
    QPointer<chapter_form> f = chapter_forms::open_chapter(chapter_forms::p04fb(), c);
    QVERIFY(!f);
    QCOMPARE(ds_->messages.lines, std::vector<std::string>{"Ilyen kódú ügyfél nincs!|"});
    QVERIFY(!ds_->locked);
    // The refusal has to come before the first composition of zaro3, so that a failed opening
    // leaves the text as it was.
    QCOMPARE(q(ds_->text("pszab", "zaro3")), QString());
  }

  // A stored answer outside its options (a damaged row) switches its pages off, as the chapter
  // text leaves their texts out.
  void answers_outside_their_options_switch_their_pages_off() {
    // 0 is an answer to none of the questions. It must count as off, so a test for "not 1" in the
    // form would wrongly switch the carrier pages on.
    ds_->set("fuvbolt", "fuvvan", 0.0);
    ds_->set("kerd", "boltip", 2.0);
    ds_->set("fuvbolt", "psz", 0.0);
    QPointer<chapter_form> f = open();
    QVERIFY(f);
    for (int p : {2, 3, 4, 8, 9}) QCOMPARE(f->tab_caption(p), QStringLiteral("Nem kell"));
    // Page 7 asks for the till count itself and depends on boltip alone, so it stays on although
    // psz is out of range.
    QCOMPARE(f->tab_caption(7), QStringLiteral("7.oldal"));
    close_form(f);
    ds_->set("kerd", "boltip", 0.0);
    f = open();
    QVERIFY(f);
    for (int p = 7; p <= 10; ++p) QCOMPARE(f->tab_caption(p), QStringLiteral("Nem kell"));
    close_form(f);
  }

  void the_buttons_put_the_focus_on_each_pages_first_control() {
    // These three answers switch on all ten pages, so that stepping forward skips none and every
    // page's first control is reached.
    ds_->set("fuvbolt", "fuvvan", 2.0);
    ds_->set("kerd", "boltip", 2.0);
    ds_->set("fuvbolt", "psz", 2.0);
    QPointer<chapter_form> f = open();
    QVERIFY(f);
    const QWidget* first[] = {box_of(f, "fuvvan"), editor_of(f, "szmod"), box_of(f, "elsz"),
                              box_of(f, "elszf"),  box_of(f, "zaro0"),    editor_of(f, "zaro2"),
                              box_of(f, "psz"),    box_of(f, "tbev"),     grid_on(f, 9),
                              box_of(f, "ko")};
    QCOMPARE(f->focusWidget(), first[0]);
    for (int p = 2; p <= 10; ++p) {
      f->undone_button()->click();
      QCOMPARE(f->aktlap(), p);
      // A grid may pass the focus to a widget inside itself, so a descendant of the expected
      // control counts as well.
      QVERIFY2(f->focusWidget() == first[p - 1] || first[p - 1]->isAncestorOf(f->focusWidget()),
               qPrintable(QStringLiteral("page %1").arg(p)));
    }
    close_form(f);
  }

  void editor_keys_at_the_start_of_the_text() {
    ds_->set("fuvbolt", "fuvvan", 2.0);
    ds_->set("kerd", "boltip", 2.0);
    ds_->set("fuvbolt", "psz", 2.0);
    // The text kom is shown only with ko at 2, and a hidden editor could not take the focus in the
    // last row of the table.
    ds_->set("fuvbolt", "ko", 2.0);
    QPointer<chapter_form> f = open();
    QVERIFY(f);
    struct row {
      const char* memo;
      Qt::Key key;
      QWidget* target;
    };
    QWidget* done = f->done_button();
    // Up leads from the start of a text to the control before it and Return to the one after it.
    // Return in the last text of a page goes to the done button, as from zaro4 on page 6.
    const row rows[] = {{"szmod", Qt::Key_Return, done},
                        {"elsz1", Qt::Key_Up, box_of(f, "elsz")},
                        {"elsz1", Qt::Key_Return, editor_of(f, "elsz2")},
                        {"elsz2", Qt::Key_Up, editor_of(f, "elsz1")},
                        {"elszfm", Qt::Key_Up, box_of(f, "elszf")},
                        {"zaro1", Qt::Key_Up, box_of(f, "zaro0")},
                        {"zaro1", Qt::Key_Return, box_of(f, "max1")},
                        {"zaro2", Qt::Key_Return, box_of(f, "bef")},
                        {"zaro3", Qt::Key_Up, box_of(f, "bef")},
                        {"zaro3", Qt::Key_Return, editor_of(f, "zaro4")},
                        {"zaro4", Qt::Key_Up, editor_of(f, "zaro3")},
                        {"zaro4", Qt::Key_Return, done},
                        {"tm1", Qt::Key_Up, box_of(f, "tbh")},
                        {"tm2", Qt::Key_Up, grid_on(f, 9)},
                        {"tm2", Qt::Key_Return, editor_of(f, "tm3")},
                        {"tm3", Qt::Key_Return, done},
                        {"kom", Qt::Key_Up, box_of(f, "ko")}};
    for (const row& r : rows) {
      QPlainTextEdit* e = editor_of(f, r.memo);
      QVERIFY(e != nullptr);
      f->show_page(page_of(e));
      e->setFocus();
      // The cursor has to stand at the start, the position whose key handling is tested here;
      // setting the focus alone does not ensure it.
      e->moveCursor(QTextCursor::Start);
      QTest::keyClick(e, r.key);
      QVERIFY2(f->focusWidget() == r.target, r.memo);
    }
    close_form(f);
  }

  // Tab or Enter from an answer that shows more controls goes on into them.
  void an_answer_leads_the_focus_into_what_it_shows() {
    // Each case changes one stored answer, so the control to be reached is hidden when the key is
    // pressed. Answering ko with 2 leads to kom for one till and to the till list for several.
    // Answering it with 1 hides kom, so the focus goes on to the done button.
    const struct {
      double psz, ko;  // stored before the form opens
      const char* field;
      const char* digit;
      Qt::Key key;
      // A function and not a pointer, because each case opens a new form and its widgets do not
      // exist while the table is built.
      std::function<QWidget*(chapter_form*)> target;
    } cases[] = {
        {2, 1, "psz", "1", Qt::Key_Tab,
         [](chapter_form* f) { return static_cast<QWidget*>(box_of(f, "ebev")); }},
        {2, 1, "psz", "1", Qt::Key_Return,
         [](chapter_form* f) { return static_cast<QWidget*>(box_of(f, "ebev")); }},
        {1, 1, "ko", "2", Qt::Key_Return,
         [](chapter_form* f) { return static_cast<QWidget*>(editor_of(f, "kom")); }},
        {2, 1, "ko", "2", Qt::Key_Tab, [](chapter_form* f) { return static_cast<QWidget*>(grid_on(f, 10)); }},
        {1, 2, "ko", "1", Qt::Key_Return,
         [](chapter_form* f) { return static_cast<QWidget*>(f->done_button()); }},
    };
    for (const auto& c : cases) {
      // The answers are stored anew for each case, since the form before has changed them.
      ds_->set("kerd", "boltip", 2.0);
      ds_->set("fuvbolt", "psz", c.psz);
      ds_->set("fuvbolt", "ko", c.ko);
      QPointer<chapter_form> f = open();
      QVERIFY(f);
      QWidget* went = focus_after_answer(f, box_of(f, c.field), QString::fromLatin1(c.digit), c.key);
      QVERIFY2(went == c.target(f), (std::string(c.field) + " " + c.digit + " to " +
                                     (went != nullptr ? went->objectName().toStdString() : "none"))
                                        .c_str());
      // isVisible also asks that the page itself is on show, which shown() leaves out.
      QVERIFY(went->isVisible());
      close_form(f);
    }
  }

  // Fills in the form by hand, closes it and then reads the result from outside, once as table
  // rows and once as the finished chapter text.
  void the_chapter_text_after_closing_follows_the_answers() {
    if (!support::have_program("/usr/bin/python3")) QSKIP("python3 is not installed");
    const std::string tool = tool_path();
    if (!support::have_program(tool)) QSKIP("dalvesto-tool is not built");
    ds_->set("kerd", "boltip", 2.0);
    sites(3, 1, 1);
    add_site("Pápa, Fő u. 1.", true, 0);
    add_site("Sopron, Kossuth u. 2.", false, 70000);
    QPointer<chapter_form> f = open();
    QVERIFY(f);
    answer(f, "fuvvan", QStringLiteral("2"));
    answer(f, "elsz", QStringLiteral("2"));
    answer(f, "psz", QStringLiteral("2"));
    answer(f, "tbev", QStringLiteral("3"));
    answer(f, "tbh", QStringLiteral("2"));
    answer(f, "ko", QStringLiteral("2"));
    QLineEdit* max1 = box_of(f, "max1");
    f->show_page(5);
    max1->setFocus();
    max1->selectAll();
    QTest::keyClicks(max1, QStringLiteral("250000"));
    QTest::keyClick(max1, Qt::Key_Tab);
    ui::list_grid* sites_grid = grid_on(f, 5);
    // Row 0 is Pápa, the only site with a sub-desk, and column 1 its maximum. The 0 stored above
    // becomes 45000 and has to turn up in both the table and the text.
    QVERIFY(set_cell(sites_grid, 0, 1, 45000));
    f->show_page(9);
    ui::list_grid* change = grid_on(f, 9);
    QVERIFY(set_cell(change, 0, 0, QStringLiteral("Árvíztűrő bolt")));
    QVERIFY(set_cell(change, 0, 1, 20000));
    QVERIFY(change->append_row());
    QVERIFY(set_cell(change, 1, 0, QStringLiteral("Piac")));
    QVERIFY(set_cell(change, 1, 1, 1500));
    QVERIFY(change->append_row());  // left blank
    f->show_page(10);
    QVERIFY(set_cell(grid_on(f, 10), 0, 0, QStringLiteral("Piac")));
    f->exit_button()->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!f);

    // The rows as another reader sees them.
    const support::process_result dbf_rows = support::run_process(
        {"/usr/bin/python3", "-c", read_rows, ds_->folder().string(), "valtop", "kartyao", "telhely"},
        support::gather::standard_output);
    QCOMPARE(dbf_rows.exit_code, 0);
    // The blank third row of valtop is gone. Sopron, which the grid never showed, keeps its 70000.
    QCOMPARE(q(dbf_rows.out), QStringLiteral("valtop Árvíztűrő bolt|20000\nvaltop Piac|1500\nkartyao Piac\n"
                                             "telhely Pápa, Fő u. 1.|True|45000\n"
                                             "telhely Sopron, Kossuth u. 2.|False|70000\n"));

    const support::process_result text = support::run_process(
        {tool, "text", ds_->program().string(), "001", "2015", "21"}, support::gather::standard_output);
    QCOMPARE(text.exit_code, 0);
    const QString out = q(text.out);
    // With this variable set the whole text goes to the test log, which helps when one of the
    // pieces below is not found.
    if (qEnvironmentVariableIsSet("P04FB_SHOW_TEXT")) qInfo().noquote() << out;
    const std::string tm1 =
        sample("09", "sz2") + std::string("A társaság minden bolti pénztárából a bevételt ") +
        "a délelőttös és a délutános műszakváltást követően a házipénztárba kell átadni. " +
        sample("09", "sz1");
    for (const std::string& piece :
         {sample("01", "sz1"), sample("04", "sz2"), std::string(r3::main_seat_sub_sites),
          std::string("250.000 Ft"), std::string("Pápa, Fő u. 1."), std::string("45.000 Ft"),
          std::string(r3::surplus_to_bank_main), std::string("Árvíztűrő bolt pénztár:"),
          std::string("Piac pénztár:"), std::string("Piac"), sample("12", "sz1")})
      QVERIFY2(out.simplified().contains(q(piece).simplified()), piece.c_str());  // justified lines
    QVERIFY(out.simplified().contains(q(tm1).simplified()));
    // Sopron has a maximum of 70000 but no sub-desk, so its name must not reach the chapter text.
    QVERIFY(!out.contains(QStringLiteral("Sopron")));  // no sub-desk there
    QVERIFY(!out.contains(q(sample("07", "sz1"))));    // the single-till texts stay out

    // The print lines read by dbfread are the tool's print text.
    const support::process_result dbf = python(read_nyom, (ds_->folder() / "nyom.dbf").string());
    QCOMPARE(dbf.exit_code, 0);
    QVERIFY(dbf.out.find("Árvíztűrő") != std::string::npos);
    verify_read_back(dbf, {}, *ds_, "21");
  }

  // With DALVESTO_SCREENSHOTS set to a folder: every page at zoom 1 and 1.5, every group shown.
  void screenshots() {
    const QByteArray where = qgetenv("DALVESTO_SCREENSHOTS");
    if (where.isEmpty()) QSKIP("DALVESTO_SCREENSHOTS not set");
    ds_->set("kerd", "boltip", 2.0);
    sites(3, 1, 1);
    add_site("Pápa, Fő u. 1.", true, 45000);
    add_site("Győr, Árpád út 12.", true, 30000);
    for (const char* field : {"fuvvan", "szmod1", "psz", "ko"}) ds_->set("fuvbolt", field, 2.0);
    for (double zoom : {1.0, 1.5}) {
      // The factor is replaced before open(), so the form is built at the wanted zoom. It is
      // captured by value, as the function stays in the shell after the loop variable is gone.
      ds_->ui_shell.zoom_factor = [zoom] { return zoom; };
      QPointer<chapter_form> f = open();
      QVERIFY(f);
      for (int p = 1; p <= 11; ++p) {
        QVERIFY(save_page_shot(f, where, "p04fb", zoom, p));
      }
      // The single-till page and the desks of one further site.
      close_form(f);
      // Changes to one till and case B, which show the controls that the first round had hidden:
      // the single-till page 7 and both maximum boxes on page 5.
      ds_->set("fuvbolt", "psz", 1.0);
      sites(2, 1, 1);  // both desks with the longest labels
      f = open();
      QVERIFY(f);
      for (int p : {5, 7}) {
        f->show_page(p);
        // Lets the pending layout and paint events run, so that the picture shows the new page
        // finished.
        QCoreApplication::processEvents();
        // The page number is padded to two digits, so page 5 at zoom 1 becomes
        // p04fb-1.0-single-page05.png.
        QVERIFY(f->grab().save(QStringLiteral("%1/p04fb-%2-single-page%3.png")
                                   .arg(QString::fromLocal8Bit(where),
                                        zoom == 1.0 ? QStringLiteral("1.0") : QStringLiteral("1.5"))
                                   .arg(p, 2, 10, QLatin1Char('0'))));
      }
      close_form(f);
      // Puts the answers for several tills back, as the next zoom starts again with pages 1 to 11.
      ds_->set("fuvbolt", "psz", 2.0);
      sites(3, 1, 1);
    }
  }
};

// Generates the main function that creates the application and runs the private slots. The moc
// output is included after it because the Q_OBJECT class is defined in this source file and not in
// a header.
QTEST_MAIN(p04fb_test)
#include "p04fb_test.moc"
