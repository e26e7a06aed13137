// The general rules /4 form on its frame: the advances answer switching pages 2 to 4, the
// "egyéb" boxes and their lists, the travel-advance block, the sample texts, the option
// boxes, the chain to the bank-account form, a second process, and the text the tool builds
// from what the form stored.

#include <sys/wait.h>
#include <unistd.h>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QtTest>

#include "chapter_forms/catalog.h"
#include "chapter_forms/frame.h"
#include "chapter_forms/p05szab.h"
#include "fixture.h"
#include "form_helpers.h"
#include "support/files.h"
#include "ui/bound.h"
#include "ui/list_grid.h"
#include "ui/shell.h"
#include "xbase/session.h"

using chapter_forms::chapter_form;
using chapter_forms_test::data_set;

using namespace chapter_forms_test::form_helpers;

namespace {

// Expected tab colour for page 3 when advances are switched back on and its done flag is still
// set.
const QColor navy{0, 0, 128};

// Fixes the table and the last argument, so a test names a sample by its two-digit key alone, such
// as "01".
std::string sample(const char* key) { return chapter_forms_test::sample_text("p05sz", key, "sz1"); }

}  // namespace

// Qt Test runs the private slots as test functions, except init and cleanup, which it calls before
// and after each one. open and rows stand above that label because they are helpers, not tests.
// The tests share no state but ds_, which is new for each of them, so they can be run singly or in
// another order.
class p05szab_test : public QObject {
  Q_OBJECT

  std::unique_ptr<data_set> ds_;

  // The QPointer turns null by itself when the form is deleted. Tests that leave through a button
  // rely on this: QVERIFY(!f) then shows that the form is really gone.
  QPointer<chapter_form> open() { return open_in_front(chapter_forms::p05szab(), ds_->context()); }

  // Reads the nev column straight from the table, from its first row to the end. A blank row comes
  // back as an empty string, so an empty vector means no rows at all, not merely no names. Call it
  // after the form has closed.
  std::vector<std::string> rows(const char* table) const {
    std::vector<std::string> out;
    auto t = ds_->open(table);
    for (; !t->eof(); (void)t->skip()) out.push_back(xbase::rtrim(t->str("nev")));
    return out;
  }

 private slots:
  // Answers, flags, messages and chained names gathered by one test are gone before the next
  // starts.
  void init() { ds_ = std::make_unique<data_set>(); }
  void cleanup() { ds_.reset(); }

  void a_new_client_year_opens_with_its_defaults() {
    QPointer<chapter_form> f = open();
    QVERIFY(f);
    verify_new_form(f, *ds_, QStringLiteral("Általános pénzkezelési szabályok   /    4"), 9);
    QCOMPARE(f->focusWidget(), box_of(f, "evan"));
    QVERIFY(shown(editor_of(f, "elo1")));
    QVERIFY(shown(box_of(f, "eloossz")));
    QCOMPARE(box_of(f, "eloossz")->text(), QStringLiteral("0"));
    // All options of the first two groups of the chapter's lists start ticked except the "egyéb"
    // ones. The unticked set below holds ej7, el6, np4 and pcs8, which govern the four grids, and
    // np3, which has no grid.
    for (const char* on : {"ej1", "ej2", "ej3", "ej4",  "ej5",  "ej6",  "el1",  "el2",  "el3",  "el4",
                           "el5", "np1", "np2", "pcs1", "pcs2", "pcs3", "pcs4", "pcs5", "pcs6", "pcs7"})
      QVERIFY2(check_of(f, on)->isChecked(), on);
    for (const char* off : {"ej7", "el6", "np3", "np4", "pcs8"})
      QVERIFY2(!check_of(f, off)->isChecked(), off);
    for (const char* grid : {"elojog", "elism", "pnov", "pcsok"}) QVERIFY2(!shown(grid_of(f, grid)), grid);
    QVERIFY(editor_of(f, "ell2")->toPlainText().isEmpty());
    QVERIFY(editor_of(f, "egyebm")->toPlainText().isEmpty());
    // These two memos have no sample to take over, so the button must be absent, not just hidden:
    // button_of has to return null. Emptying is still offered on egyebm.
    QVERIFY(button_of(f, "ell2", "atvesz") == nullptr);
    QVERIFY(button_of(f, "egyebm", "atvesz") == nullptr);
    QVERIFY(button_of(f, "egyebm", "torol") != nullptr);
    close_form(f);
    // Opening and closing alone must release the lock and leave the chapter undone, yet its header
    // row and its text rows exist already. The optional compares equal only if a value is present
    // and false; an empty one would fail.
    QVERIFY(!ds_->locked);
    QCOMPARE(ds_->kesz("3100"), std::optional<bool>(false));
    QVERIFY(!ds_->marks[5]);
    QCOMPARE(ds_->csopfej_rows("31"), 1);
    QVERIFY(!ds_->nyom("31").empty());
  }

  // evan 2: pages 2 to 4 are not asked and the chapter is done from pages 1 and 5 to 9.
  void without_advances_pages_2_to_4_are_not_asked() {
    // The answer is stored before the form opens, so this checks that loading applies it, without
    // anyone typing in the box.
    ds_->set("pszab2", "evan", 2.0);
    QPointer<chapter_form> f = open();
    QVERIFY(f);
    for (int p : {2, 3, 4}) {
      QCOMPARE(f->tab_caption(p), QStringLiteral("Nem kell"));
      // Page numbers start at 1 but QTabWidget indexes start at 0, so page 2 is tab 1.
      QVERIFY(!f->lp()->isTabEnabled(p - 1));
    }
    QVERIFY(!shown(editor_of(f, "elo1")));
    QVERIFY(!shown(box_of(f, "eloossz")));
    // Confirming page 1 has to jump over the three disabled pages and land on 5.
    f->done_button()->click();
    QCOMPARE(f->aktlap(), 5);
    f->show_page(3);  // cannot be chosen
    QCOMPARE(f->aktlap(), 5);
    for (int p = 5; p <= 9; ++p) {
      QCOMPARE(f->aktlap(), p);
      f->done_button()->click();
    }
    QCOMPARE(f->aktlap(), 10);
    close_form(f);
    QCOMPARE(ds_->kesz("3100"), std::optional<bool>(true));
    QVERIFY(ds_->marks[5]);
    // The chapter's own row 3100 is done although rows 3102 to 3104 are not: the pages not asked
    // are left out of the count, not marked as done.
    for (int p : {2, 3, 4}) QCOMPARE(ds_->kesz("310" + std::to_string(p)), std::optional<bool>(false));
  }

  void with_advances_every_page_counts() {
    QPointer<chapter_form> f = open();
    QVERIFY(f);
    // The same six pages that finish the chapter with evan 2 must not be enough while evan is 1,
    // because 2 to 4 are still open.
    for (int p : {1, 5, 6, 7, 8, 9}) {
      f->show_page(p);
      f->done_button()->click();
    }
    close_form(f);
    QCOMPARE(ds_->kesz("3100"), std::optional<bool>(false));
    f = open();
    // The second round goes through pages confirmed in the first round as well: the button moves
    // on by one page whether or not the next is already done.
    for (int p = 1; p <= 9; ++p) {
      QCOMPARE(f->aktlap(), p);
      f->done_button()->click();
    }
    close_form(f);
    QCOMPARE(ds_->kesz("3100"), std::optional<bool>(true));
    QVERIFY(ds_->marks[5]);
  }

  void switching_the_advances_off_and_on_keeps_their_answers() {
    // Page 3 is marked done and given a text of its own before opening, so the test can tell kept
    // values from ones filled in anew.
    ds_->set_kesz("3103", true);
    ds_->set("pszab2", "elo3", s("saját harmadik"));
    QPointer<chapter_form> f = open();
    QVERIFY(f);
    type_into(f, box_of(f, "eloossz"), QStringLiteral("150000"));
    // The amount is stored as a plain number, while the box shows it grouped with a dot: 150000
    // reads "150.000" further down.
    QCOMPARE(ds_->number("pszab2", "eloossz"), 150000.0);
    answer(f, "evan", QStringLiteral("2"));
    for (int p : {2, 3, 4}) QCOMPARE(f->tab_caption(p), QStringLiteral("Nem kell"));
    QVERIFY(f->flag(3));  // its flag stays
    QVERIFY(!shown(editor_of(f, "elo1")));
    answer(f, "evan", QStringLiteral("1"));
    // The space matters in these captions. "2. oldal" is what confirming evan sets; "2.oldal",
    // without it, is what a page shows once it has been visited and left. The comparisons below
    // tell the two states apart.
    QCOMPARE(f->tab_caption(2), QStringLiteral("2. oldal"));
    QCOMPARE(f->tab_caption(3), QStringLiteral("3. oldal"));  // a done page as well
    QCOMPARE(f->tab_colour(3), navy);
    QCOMPARE(f->tab_caption(4), QStringLiteral("4. oldal"));
    QVERIFY(shown(editor_of(f, "elo1")));
    QCOMPARE(box_of(f, "eloossz")->text(), QStringLiteral("150.000"));
    QCOMPARE(ds_->text("pszab2", "elo1"), sample("01"));
    QCOMPARE(ds_->text("pszab2", "elo3"), s("saját harmadik"));
    f->show_page(2);
    f->show_page(1);
    QCOMPARE(f->tab_caption(2), QStringLiteral("2.oldal"));  // once visited and left
    // Leaving the box on an unchanged 1 confirms the pages just as well.
    answer(f, "evan", QStringLiteral("1"));
    QCOMPARE(f->tab_caption(2), QStringLiteral("2. oldal"));
    QCOMPARE(f->tab_caption(4), QStringLiteral("4. oldal"));
    // An option picked with the mouse applies the answer too.
    f->page(1)->findChild<QRadioButton*>(QStringLiteral("Option2"))->click();
    QCOMPARE(ds_->number("pszab2", "evan"), 2.0);
    QCOMPARE(f->tab_caption(2), QStringLiteral("Nem kell"));
    close_form(f);
    // The form was closed with advances switched off, and still the done flag of page 3 and the
    // amount are in the tables.
    QCOMPARE(ds_->kesz("3103"), std::optional<bool>(true));
    QCOMPARE(ds_->number("pszab2", "eloossz"), 150000.0);
  }

  void the_egyeb_boxes_show_their_lists_and_keep_their_rows() {
    QPointer<chapter_form> f = open();
    QVERIFY(f);
    const struct {
      const char* box;
      const char* grid;
      int page;
    } cases[] = {{"ej7", "elojog", 3}, {"el6", "elism", 3}, {"np4", "pnov", 5}, {"pcs8", "pcsok", 6}};
    for (const auto& c : cases) {
      f->show_page(c.page);
      ui::list_grid* g = grid_of(f, c.grid);
      QVERIFY(!shown(g));
      // One click must do three things: store the tick, show the grid and move the focus into it
      // so that typing can start.
      check_of(f, c.box)->click();
      QVERIFY2(ds_->open("pszab2")->logical(c.box), c.box);
      QVERIFY2(shown(g), c.grid);
      QCOMPARE(f->focusWidget(), static_cast<QWidget*>(g));
      // Row 0 is there already, because entering the page gives an empty list a blank row. Only
      // the second row has to be appended.
      set_cell(g, 0, 0, QStringLiteral("<%1 1>").arg(QString::fromLatin1(c.grid)));
      QVERIFY(g->append_row());
      set_cell(g, 1, 0, QStringLiteral("<%1 2>").arg(QString::fromLatin1(c.grid)));
      // Hiding and showing again must neither drop rows nor add a blank one, hence exactly 2 rows
      // afterwards.
      check_of(f, c.box)->click();
      QVERIFY2(!shown(g), c.grid);
      check_of(f, c.box)->click();
      QVERIFY2(shown(g), c.grid);
      QCOMPARE(g->rows(), 2);
      QCOMPARE(cell(g, 1, 0), QStringLiteral("<%1 2>").arg(QString::fromLatin1(c.grid)));
      check_of(f, c.box)->click();  // hidden, and its rows stay
    }
    close_form(f);
    for (const auto& c : cases)
      QCOMPARE(rows(c.grid), (std::vector<std::string>{"<" + s(c.grid) + " 1>", "<" + s(c.grid) + " 2>"}));
    // Opening shows the lists after the stored ticks.
    ds_->set("pszab2", "ej7", true);
    f = open();
    QVERIFY(shown(grid_of(f, "elojog")));
    QVERIFY(!shown(grid_of(f, "elism")));
    close_form(f);
  }

  // The lists are held exclusively while the form is open: their grids tell what they hold.
  void list_pages_get_a_row_to_type_in_and_lose_their_blank_rows() {
    QPointer<chapter_form> f = open();
    QVERIFY(f);
    ui::list_grid* elojog = grid_of(f, "elojog");
    ui::list_grid* elism = grid_of(f, "elism");
    f->show_page(3);
    // Both lists of the page, although both grids are hidden.
    QCOMPARE(elojog->rows(), 1);
    QCOMPARE(elism->rows(), 1);
    // Leaving the page deletes the blank rows that entering it added, so lists nobody typed in are
    // empty again.
    f->show_page(4);
    QCOMPARE(elojog->rows(), 0);
    QCOMPARE(elism->rows(), 0);
    // Several blank rows and a row of blanks all go; a row with a name stays.
    f->show_page(5);
    ui::list_grid* g = grid_of(f, "pnov");
    QCOMPARE(g->rows(), 1);
    // Down on the last row appends another, so two presses turn 1 row into 3.
    QVERIFY(g->handle_key(Qt::Key_Down, true));
    QVERIFY(g->handle_key(Qt::Key_Down, true));
    QCOMPARE(g->rows(), 3);
    // Row 0 stays empty, row 1 holds only spaces and row 2 gets a name. Leaving the page removes
    // the first two, and the named row moves up to index 0.
    set_cell(g, 1, 0, QStringLiteral("   "));
    set_cell(g, 2, 0, QStringLiteral("kölcsön visszafizetése"));
    f->show_page(6);
    QCOMPARE(g->rows(), 1);
    QCOMPARE(cell(g, 0, 0), QStringLiteral("kölcsön visszafizetése"));
    QCOMPARE(grid_of(f, "pcsok")->rows(), 1);
    // A list that has rows gets none; closing from the page drops the blank one.
    f->show_page(5);
    QCOMPARE(g->rows(), 1);
    f->show_page(6);
    f->exit_button()->click();
    // A deletion asked for with deleteLater waits for the event loop. Sending the DeferredDelete
    // events by hand carries it out now, so that the QPointer is null in the next check.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!f);
    QVERIFY(rows("pcsok").empty());
    QVERIFY(rows("elojog").empty());
    QCOMPARE(rows("pnov"), std::vector<std::string>{"kölcsön visszafizetése"});
  }

  void blank_rows_never_reach_the_print_preview() {
    // With np4 ticked the pnov list belongs to the text, so its rows are candidates for printing.
    ds_->set("pszab2", "np4", true);
    QPointer<chapter_form> f = open();
    QVERIFY(f);
    f->show_page(5);
    ui::list_grid* g = grid_of(f, "pnov");
    set_cell(g, 0, 0, QStringLiteral("pénztárközi átvezetés"));
    QVERIFY(g->append_row());
    // Printing starts while the blank second row is still in the list, without leaving the page
    // first. That is the moment when it could slip into the text.
    f->print_button()->click();
    QCOMPARE(ds_->previews, 1);
    bool blank_item = false;
    // The text rows are read through the form's own tables because the form is still open. An item
    // is printed as " - " and its name, so a blank one would trim down to just "-".
    xbase::table& nyom = f->tables().area("nyom");
    for ((void)nyom.go_top(); !nyom.eof(); (void)nyom.skip())
      blank_item = blank_item || xbase::alltrim(nyom.str("szov1")) == "-";
    QVERIFY(!blank_item);
    QCOMPARE(g->rows(), 2);  // the page keeps its rows: the blank one is still there to type in
    QCOMPARE(cell(g, 0, 0), QStringLiteral("pénztárközi átvezetés"));
    close_form(f);
    // The blank row goes only now, with the closing of the form.
    QCOMPARE(rows("pnov"), std::vector<std::string>{"pénztárközi átvezetés"});
  }

  void without_travel_page_4_starts_at_its_second_block() {
    // A text differing from the sample shows at the end that hiding the block neither empties nor
    // refills it.
    ds_->set("pszab2", "elo4", s("saját kiküldetés"));
    QPointer<chapter_form> f = open();
    QVERIFY(f);
    f->show_page(3);
    check_of(f, "ej1")->click();
    QVERIFY(!ds_->open("pszab2")->logical("ej1"));
    QVERIFY(!shown(editor_of(f, "elo4")));
    QVERIFY(!shown(button_of(f, "elo4", "atvesz")));
    f->done_button()->click();
    QCOMPARE(f->aktlap(), 4);
    // Page 4 normally starts at elo4. With that block hidden the focus must fall on the next one,
    // not on an invisible box.
    QCOMPARE(f->focusWidget(), editor_of(f, "elo5"));
    QPlainTextEdit* e5 = editor_of(f, "elo5");
    e5->moveCursor(QTextCursor::Start);
    QTest::keyClick(e5, Qt::Key_Up);  // no block above: Up edits
    QVERIFY(e5->hasFocus());
    close_form(f);
    QCOMPARE(ds_->text("pszab2", "elo4"), s("saját kiküldetés"));
    // Reopening checks that the hidden block follows from the stored ej1, not just from the click.
    f = open();
    QVERIFY(!shown(editor_of(f, "elo4")));
    f->show_page(3);
    check_of(f, "ej1")->click();
    QVERIFY(shown(editor_of(f, "elo4")));
    f->show_page(4);
    QPlainTextEdit* e5b = editor_of(f, "elo5");
    e5b->setFocus();
    // Up leaves an editor only from the start of its text, so the cursor is put there first. With
    // elo4 shown again the key has a target, unlike in the first half.
    e5b->moveCursor(QTextCursor::Start);
    QTest::keyClick(e5b, Qt::Key_Up);
    QCOMPARE(f->focusWidget(), editor_of(f, "elo4"));
    close_form(f);
  }

  void each_pages_first_control_and_the_way_back() {
    QPointer<chapter_form> f = open();
    QVERIFY(f);
    // The empty entry at index 0 makes the index equal the page number. "Command1" stands for the
    // done button: page 3 starts there because its tick boxes are not taken as first control.
    const char* first[] = {"",    "evan",     "elo2",  "Command1", "elo4",
                           "pm1", "jogcimad", "kiell", "mikore",   "egyebm"};
    for (int p = 1; p <= 9; ++p) {
      QWidget* want = s(first[p]) == "Command1" ? static_cast<QWidget*>(f->done_button())
                                                : ui::find_bound(f, QString::fromLatin1(first[p]));
      // The focus is checked before the click, since confirming page p is what brings up page p +
      // 1 for the next turn.
      QVERIFY2(f->focusWidget() == want, first[p]);
      f->done_button()->click();
    }
    QCOMPARE(f->aktlap(), 10);
    QCOMPARE(f->focusWidget(), static_cast<QWidget*>(f->preview_text()));
    QVERIFY(f->preview_text()->toPlainText().contains(q(sample("08"))));
    f->done_button()->click();  // "Visszalép"
    QCOMPARE(f->aktlap(), 9);
    close_form(f);
    // Also without advances "Visszalép" goes to page 9.
    ds_->set("pszab2", "evan", 2.0);
    f = open();
    // Page 10 can be shown directly, with no page confirmed before.
    f->show_page(10);
    f->done_button()->click();
    QCOMPARE(f->aktlap(), 9);
    close_form(f);
  }

  void editor_and_grid_keys_at_the_start() {
    QPointer<chapter_form> f = open();
    QVERIFY(f);
    const struct {
      const char* memo;
      const char* up;  // field of the target, "Command1", or "" for no special meaning
      const char* enter;
    } cases[] = {
        {"elo1", "evan", "eloossz"},  {"elo2", "", "elo3"},          {"elo3", "elo2", "Command1"},
        {"elo4", "Command1", "elo5"}, {"elo5", "elo4", "elo6"},      {"elo6", "elo5", "Command1"},
        {"pm1", "", "Command1"},      {"ell1", "kiell", "Command1"}, {"ell2", "mikore", "Command1"},
        {"egyebm", "", "Command1"},
    };
    // Turns a name from the table into the widget expected to have the focus. The done button is
    // not bound to a field, so it needs its own case.
    auto target = [&](const char* name) -> QWidget* {
      if (s(name) == "Command1") return f->done_button();
      return ui::find_bound(f, QString::fromLatin1(name));
    };
    for (const auto& c : cases) {
      QPlainTextEdit* e = editor_of(f, c.memo);
      QVERIFY2(e != nullptr, c.memo);
      // The editor's page has to be in front, as a widget on a hidden page cannot take the focus.
      f->show_page(page_of(e));
      for (bool up : {true, false}) {
        const char* want = up ? c.up : c.enter;
        // Focus and cursor are set again for both keys, because the first key may have moved on to
        // another control. For elo3, Up goes to elo2, then Enter from a fresh start goes to the
        // done button.
        e->setFocus();
        e->moveCursor(QTextCursor::Start);
        QTest::keyClick(e, up ? Qt::Key_Up : Qt::Key_Return);
        // An empty name means the key just edits, so the focus must stay. Only Up has such
        // entries; Enter at the start leads somewhere for all ten memos.
        if (*want == 0)
          QVERIFY2(e->hasFocus(), c.memo);
        else
          QVERIFY2(f->focusWidget() == target(want), (s(c.memo) + (up ? " up" : " enter")).c_str());
      }
    }
    // Enter at the start of a list's first row leaves it.
    for (const auto& [grid, want] :
         {std::pair{"elojog", "Command1"}, std::pair{"pnov", "Command1"}, std::pair{"pcsok", "jogcimad"}}) {
      ui::list_grid* g = grid_of(f, grid);
      f->show_page(page_of(g));
      // The boxes are unticked here, so the grids are hidden and could not take the focus; the
      // test shows them directly. Row 0 exists because show_page gave the empty list its blank
      // row.
      g->setVisible(true);
      g->setFocus();
      g->setCurrentIndex(g->list()->index(0, 0));
      QVERIFY(g->handle_key(Qt::Key_Return, true));
      QVERIFY2(f->focusWidget() == target(want), grid);
    }
    close_form(f);
  }

  void a_digit_outside_1_and_2_is_refused() {
    QPointer<chapter_form> f = open();
    QVERIFY(f);
    for (const char* field : {"evan", "jogcimad", "kiell", "mikore"}) {
      // The two digits next to the allowed range, one below and one above it.
      for (const char* digit : {"0", "3"}) {
        // Cleared before each digit so that the comparison demands exactly one warning per
        // refusal.
        ds_->messages.warnings.clear();
        answer(f, field, QString::fromLatin1(digit));
        QCOMPARE(ds_->messages.warnings,
                 std::vector<std::string>{"Válasszon a megadott pontok közül ( 1,2 ) !"});
        QVERIFY2(f->focusWidget() == box_of(f, field), field);
        // A refused digit must not reach the table: the default 1 is still stored, and the focus
        // stays in the box to be corrected.
        QCOMPARE(ds_->number("pszab2", field), 1.0);
      }
      answer(f, field, QStringLiteral("2"));
      QCOMPARE(ds_->number("pszab2", field), 2.0);
      // Putting 1 back matters for the label check below, which expects jogcimad to be at its
      // first option, and for evan, which governs pages 2 to 4.
      answer(f, field, QStringLiteral("1"));
    }
    // The second withdrawal option runs on in the line below it, bold with it.
    auto* more = f->page(6)->findChild<QLabel*>(QStringLiteral("Label3"));
    QVERIFY(!more->font().bold());
    answer(f, "jogcimad", QStringLiteral("2"));
    QVERIFY(more->font().bold());
    close_form(f);
  }

  void atvesz_loads_each_blocks_sample_and_toerl_empties_it() {
    // Without this tick the elo4 block and its buttons would be hidden.
    ds_->set("pszab2", "ej1", true);
    QPointer<chapter_form> f = open();
    QVERIFY(f);
    const struct {
      const char* memo;
      const char* key;
    } cases[] = {{"elo1", "01"}, {"elo2", "02"}, {"elo3", "03"}, {"elo4", "04"},
                 {"elo5", "05"}, {"elo6", "06"}, {"pm1", "07"},  {"ell1", "08"}};
    for (const auto& c : cases) {
      f->show_page(page_of(editor_of(f, c.memo)));
      // The memo goes through three states: emptied, then edited by hand, then replaced by the
      // sample. The edit in between shows that the button overwrites a user's text, and the check
      // after the loop that no message came up.
      button_of(f, c.memo, "torol")->click();
      QVERIFY2(ds_->text("pszab2", c.memo).empty(), c.memo);
      QCOMPARE(f->focusWidget(), editor_of(f, c.memo));
      editor_of(f, c.memo)->setPlainText(QStringLiteral("javított"));
      button_of(f, c.memo, "atvesz")->click();  // without asking
      QCOMPARE(q(ds_->text("pszab2", c.memo)), q(sample(c.key)));
      QCOMPARE(f->focusWidget(), editor_of(f, c.memo));
    }
    QVERIFY(ds_->messages.lines.empty());
    close_form(f);
  }

  void a_missing_sample_key_leaves_the_memo_and_is_named() {
    ds_->drop_sample_key("p05sz", "07");
    ds_->set("pszab2", "pm1", s("saját mozgások"));
    QPointer<chapter_form> f = open();
    QVERIFY(f);
    f->show_page(5);
    button_of(f, "pm1", "atvesz")->click();
    QCOMPARE(ds_->text("pszab2", "pm1"), s("saját mozgások"));
    QCOMPARE(ds_->messages.lines.size(), std::size_t(1));
    // The message has to name the missing key in quotes, and the text already in the memo must
    // survive.
    QVERIFY(ds_->messages.lines[0].find("\"07\"") != std::string::npos);
    close_form(f);
  }

  void the_chain_opens_the_bank_account_form() {
    const chapter_forms::chapter_entry* bar = chapter_forms::find_chapter_bar(5);
    QVERIFY(bar != nullptr);
    // The catalogue entry for bar 5 has to name this form; the same number indexes the mark set
    // when the chapter is done.
    QCOMPARE(s(bar->form), s("p05szab"));
    QPointer<chapter_form> f = open();
    QVERIFY(f);
    f->show_page(10);
    // On the last page this button takes the user on to the next form rather than leaving a page
    // undone.
    QCOMPARE(f->undone_button()->text(), QStringLiteral("Következő képernyő"));
    QVERIFY(f->undone_button()->isEnabled());
    f->undone_button()->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!f);
    // The whole list is compared, so the next form must have been asked for exactly once.
    QCOMPARE(ds_->chained, std::vector<std::string>{"p06szab"});
    QCOMPARE(ds_->csopfej_rows("31"), 1);
  }

  void a_second_process_holding_a_list_keeps_the_form_closed() {
    QPointer<chapter_form> f;
    // The form is opened inside the callback, that is, while pcsok.dbf is held. One list that
    // cannot be had is enough to keep the form from opening.
    QVERIFY(while_held(ds_->folder() / "pcsok.dbf", [&] { f = open(); }));
    verify_kept_closed(f, *ds_, "31");
    // The shared answers stay usable by the other user meanwhile: a second form opens once
    // the list is free again.
    f = open();
    QVERIFY(f);
    close_form(f);
  }

  // What the form stored is what the chapter's text says, and what another reader reads.
  void the_tool_and_dbfread_read_what_the_form_stored() {
    const std::string tool = tool_path();
    // Both programs are optional on a machine, so the test is skipped, not failed, when one is
    // missing.
    if (!support::have_program(tool)) QSKIP("dalvesto-tool not built");
    if (!support::have_program("/usr/bin/python3")) QSKIP("python3 missing");
    QPointer<chapter_form> f = open();
    QVERIFY(f);
    type_into(f, box_of(f, "eloossz"), QStringLiteral("150000"));
    f->show_page(3);
    check_of(f, "ej7")->click();
    set_cell(grid_of(f, "elojog"), 0, 0, QStringLiteral("Tűzoltó készülék javítása"));
    check_of(f, "ej2")->click();  // unticked
    check_of(f, "el6")->click();
    // The list is ticked but nothing is typed, so it holds two blank rows when the page is left.
    QVERIFY(grid_of(f, "elism")->append_row());  // a second blank row: goes with the first
    f->show_page(6);
    check_of(f, "pcs8")->click();
    set_cell(grid_of(f, "pcsok"), 0, 0, QStringLiteral("Ügyvezetői előleg"));
    answer(f, "jogcimad", QStringLiteral("2"));
    answer(f, "kiell", QStringLiteral("2"));
    answer(f, "mikore", QStringLiteral("2"));
    f->show_page(8);
    editor_of(f, "ell2")->setFocus();
    editor_of(f, "ell2")->setPlainText(
        QStringLiteral("A bankkártyás költéseket havonta a könyvelő egyezteti."));
    f->show_page(9);
    f->exit_button()->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!f);

    // Run only after the form is gone, because the lists are held exclusively until then.
    const support::process_result r =
        support::run_process({tool, "text", ds_->program().string(), "001", "2015", "31"});
    QCOMPARE(r.exit_code, 0);
    for (const std::string& want :
         {s("150.000 Ft."), s(" - Tűzoltó készülék javítása"), s(" - Ügyvezetői előleg"),
          s("havonta a könyvelő egyezteti"), sample("01"), sample("08")})
      QVERIFY2(r.out.find(want) != std::string::npos, (want + " not in:\n" + r.out).c_str());
    // ej2 was unticked, so its item must be missing, while the heading checked next is still
    // printed although elism ended up empty.
    QVERIFY(r.out.find(" - anyagvásárlás") == std::string::npos);
    QVERIFY(r.out.find("Az előleg utólagos elszámolása történhet:") != std::string::npos);

    // Prints the list names, then the stored answers on one line, then the chapter's text rows
    // with their order number padded to four places. Reading with dbfread checks the files
    // independently of the program's own table code. The field names are in capitals as they stand
    // in the files.
    const char* script =
        "import dbfread, sys\n"
        "d = sys.argv[1]\n"
        "for t in ('elojog', 'elism', 'pcsok'):\n"
        "    for r in dbfread.DBF(d + '/' + t + '.dbf', encoding='cp1250'):\n"
        "        print(t, r['NEV'].rstrip(), sep='|')\n"
        "for r in dbfread.DBF(d + '/pszab2.dbf', encoding='cp1250'):\n"
        "    print('pszab2', r['EVAN'], r['ELOOSSZ'], r['EJ2'], r['EJ7'], r['EL6'], r['PCS8'], "
        "r['JOGCIMAD'],\n"
        "          r['KIELL'], r['MIKORE'], sep='|')\n"
        "for r in dbfread.DBF(d + '/nyom.dbf', encoding='cp1250'):\n"
        "    if r['CSKOD'].startswith('31'):\n"
        "        print('%4d %s' % (int(r['SOR']), r['SZOV1'].rstrip()))\n";
    // What was entered above: amount 150000, ej2 False, the three ticked boxes True and three
    // answers of 2. No elism line appears, which proves that both of its blank rows were dropped.
    const std::string head =
        "elojog|Tűzoltó készülék javítása\n"
        "pcsok|Ügyvezetői előleg\n"
        "pszab2|1|150000|False|True|True|True|2|2|2\n";
    verify_read_back(python(script, ds_->folder().string()), head, *ds_, "31");
  }

  // With DALVESTO_SCREENSHOTS set to a folder: every page at zoom 1 and 1.5, every group shown.
  void screenshots() {
    const QByteArray where = qgetenv("DALVESTO_SCREENSHOTS");
    if (where.isEmpty()) QSKIP("DALVESTO_SCREENSHOTS not set");
    // The ticks bring up the four lists. evan keeps its default 1, so pages 2 to 4 are open too.
    for (const char* field : {"ej7", "el6", "np4", "pcs8"}) ds_->set("pszab2", field, true);
    ds_->set("pszab2", "eloossz", 150000.0);
    ds_->set("pszab2", "jogcimad", 2.0);
    // The form is handed over as a function, so the helper opens it itself. The last argument is
    // the number of pages, the preview included.
    save_shots_at_both_zooms(
        *ds_, [this] { return open(); }, where, "p05szab", 10);
  }
};

// QTEST_MAIN supplies a main with a QApplication, which widgets need. The moc file is included
// after it because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(p05szab_test)
#include "p05szab_test.moc"
