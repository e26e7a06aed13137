// The bank-account form on its frame: the bank-card answer switching page 4 and the card
// withdrawal, the accounts grid with its masked account numbers, the list pages, the second
// responsibility text, the end of the chain, a second process, and the text the tool builds
// from what the form stored.

#include <sys/wait.h>
#include <unistd.h>
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QtTest>

#include "chapter_forms/catalog.h"
#include "chapter_forms/frame.h"
#include "chapter_forms/p06szab.h"
#include "fixture.h"
#include "form_helpers.h"
#include "support/files.h"
#include "ui/bound.h"
#include "ui/list_grid.h"
#include "ui/shell.h"

using chapter_forms::chapter_form;
using chapter_forms_test::data_set;

using namespace chapter_forms_test::form_helpers;

namespace {

// Types into a cell as the user does: the cell's editor opens, takes the keys and is left
// with `leave`.
void type_cell(ui::list_grid* g, int row, int column, const QString& keys, Qt::Key leave) {
  // The grid takes the focus first and the cell becomes current before edit() opens its editor.
  g->setFocus();
  const QModelIndex i = g->list()->index(row, column);
  g->setCurrentIndex(i);
  g->edit(i);
  // The editor is found through the keyboard focus, so the form must be the active window. A
  // failed check leaves just this helper; the calling test runs on with the failure recorded.
  auto* e = qobject_cast<QLineEdit*>(QApplication::focusWidget());
  QVERIFY(e != nullptr);
  QTest::keyClicks(e, keys);
  // The leaving key goes to the editor, not to the grid, so the typed text is committed the way a
  // user commits it.
  QTest::keyClick(e, leave);
}

// The key and the table name appear in the expected text, so a block that received another block's
// sample fails the comparison.
std::string sample(const char* key) { return chapter_forms_test::sample_text("p06sz", key, "sz1"); }

}  // namespace

// Each test gets its own data set from init() and drops it in cleanup(). The usual path is to set
// fields through ds_, open the form, drive its widgets, close it, then read the tables back.
class p06szab_test : public QObject {
  Q_OBJECT

  std::unique_ptr<data_set> ds_;

  // The context is taken anew at each call, so a test can change the data set and open the form a
  // second time. The QPointer turns null when the form is deleted, and is null when no form came
  // up.
  QPointer<chapter_form> open() { return open_in_front(chapter_forms::p06szab(), ds_->context()); }

 private slots:
  void init() { ds_ = std::make_unique<data_set>(); }
  void cleanup() { ds_.reset(); }

  // A new data set answers no bank card: page 4 is not asked and the card withdrawal goes.
  void without_a_bank_card_page_4_is_not_asked() {
    // Answer 1 means no bank card; the tests that need page 4 set 2. Checking the default first
    // keeps this test from passing on a data set that starts out differently.
    QCOMPARE(ds_->number("kerd", "bankkartya"), 1.0);
    // f2 has to be true beforehand, or finding it false after opening would prove nothing.
    ds_->set("bankforg", "f2", true);
    // Page 4's own mark is set to not done, to show below that the chapter can still be complete.
    ds_->set_kesz("4104", false);
    QPointer<chapter_form> f = open();
    QVERIFY(f);
    QCOMPARE(f->windowTitle(), QStringLiteral("Bankszámlán történő pénzforgalom"));
    QVERIFY(ds_->locked);
    // The page stays in the tab widget and is just disabled. Tab indexes count from 0 and page
    // numbers from 1, so page 4 is tab 3.
    QCOMPARE(f->lp()->count(), 6);
    QCOMPARE(f->tab_caption(4), QStringLiteral("Nem kell"));
    QVERIFY(!f->lp()->isTabEnabled(3));
    QCOMPARE(f->focusWidget(), editor_of(f, "kpbank"));
    QCheckBox* f2 = check_of(f, "f2");
    QVERIFY(!f2->isEnabled());
    QCOMPARE(f2->text(),
             QStringLiteral("bankkártyával    (A bevezetőben nem pipálta ki a bankkártyahasználatot)"));
    QVERIFY(!f2->isChecked());
    QVERIFY(!ds_->open("bankforg")->logical("f2"));  // cleared and stored at opening
    // The button on page 3 must lead straight to 5. The page is checked before each click, so a
    // wrong step shows at the page where it happens.
    for (int p : {1, 2, 3, 5}) {
      QCOMPARE(f->aktlap(), p);
      f->done_button()->click();
    }
    QCOMPARE(f->aktlap(), 6);
    f->done_button()->click();  // "Visszalép"
    QCOMPARE(f->aktlap(), 5);
    close_form(f);
    // Pages 1, 2, 3 and 5 are enough for the whole chapter's mark 4100, while 4104 keeps the false
    // it was given above.
    QCOMPARE(ds_->kesz("4100"), std::optional<bool>(true));
    QCOMPARE(ds_->kesz("4104"), std::optional<bool>(false));
    QVERIFY(ds_->marks[6]);
    QVERIFY(!ds_->open("bankforg")->logical("f2"));
  }

  void with_a_bank_card_page_4_counts() {
    ds_->set("kerd", "bankkartya", 2.0);
    ds_->set("bankforg", "f2", true);
    QPointer<chapter_form> f = open();
    QVERIFY(f);
    QCOMPARE(f->tab_caption(4), QStringLiteral("4.oldal"));
    QCheckBox* f2 = check_of(f, "f2");
    QVERIFY(f2->isEnabled());
    QCOMPARE(f2->text(), QStringLiteral("bankkártyával"));
    QVERIFY(f2->isChecked());
    // Three clicks lead from page 1 over 2 and 3 to 4, marking the first three done.
    for (int i = 0; i < 3; ++i) f->done_button()->click();
    QCOMPARE(f->aktlap(), 4);
    QCOMPARE(f->focusWidget(), editor_of(f, "bankk"));
    // Jumping to page 5 passes page 4 without marking it, so 4 is the one content page left undone
    // and 4100 must come out false.
    f->show_page(5);
    f->done_button()->click();
    close_form(f);
    QCOMPARE(ds_->kesz("4100"), std::optional<bool>(false));
    QVERIFY(!ds_->marks[6]);
    // The same stored f2 that is cleared without a bank card survives opening and closing here.
    QVERIFY(ds_->open("bankforg")->logical("f2"));
    // The marks of the other pages come from the first opening. Marking page 4 alone now completes
    // the chapter.
    f = open();
    f->show_page(4);
    f->done_button()->click();
    close_form(f);
    QCOMPARE(ds_->kesz("4100"), std::optional<bool>(true));
  }

  void the_last_form_ends_the_chain() {
    const chapter_forms::chapter_entry* bar = chapter_forms::find_chapter_bar(6);
    QVERIFY(bar != nullptr);
    QCOMPARE(s(bar->form), s("p06szab"));
    QPointer<chapter_form> f = open();
    QVERIFY(f);
    f->show_page(6);
    QCOMPARE(f->done_button()->text(), QStringLiteral("Visszalép"));
    QCOMPARE(f->undone_button()->text(), QStringLiteral("Vége a szövegnek"));
    QVERIFY(!f->undone_button()->isEnabled());
    f->undone_button()->click();
    QVERIFY(f);  // a disabled button does nothing
    // The preview text hands Return on to the button instead of treating it as text input.
    QTest::keyClick(f->preview_text(), Qt::Key_Return);
    QCOMPARE(f->focusWidget(), static_cast<QWidget*>(f->done_button()));
    // One button serves all pages, so going back from the last page has to restore both its
    // caption and its enabled state.
    f->show_page(2);
    QCOMPARE(f->undone_button()->text(), QStringLiteral("Nincs kész / Lapoz"));
    QVERIFY(f->undone_button()->isEnabled());
    close_form(f);
    // An empty list means that closing the last form asked for no next one.
    QVERIFY(ds_->chained.empty());
    QVERIFY(ds_->messages.lines.empty());
    // The chapter has its one header row and its print lines although no page was marked done in
    // this test.
    QCOMPARE(ds_->csopfej_rows("41"), 1);
    QVERIFY(!ds_->nyom("41").empty());
  }

  // The account is typed into its mask and stored as its digits only.
  void account_numbers_are_stored_as_their_digits() {
    QPointer<chapter_form> f = open();
    QVERIFY(f);
    f->show_page(2);
    ui::list_grid* g = grid_of(f, "bankok2");
    // The row comes from entering the page with an empty list; the test has not added one.
    QCOMPARE(g->rows(), 1);
    // The keys carry no hyphens. The mask shows 24 digits as 8-8-8, and the table gets the 24
    // digits back without the hyphens.
    type_cell(g, 0, 0, QStringLiteral("111122223333444455556666"), Qt::Key_Tab);
    QCOMPARE(cell(g, 0, 0), QStringLiteral("11112222-33334444-55556666"));
    set_cell(g, 0, 1, QStringLiteral("Kovács Ágnes"));
    // A number of two groups only is taken as typed.
    QVERIFY(g->append_row());
    // Sixteen digits fill two of the three groups; the stored value must stay those sixteen
    // digits, with nothing put in for the third.
    type_cell(g, 1, 0, QStringLiteral("1177788899990000"), Qt::Key_Tab);
    set_cell(g, 1, 1, QStringLiteral("Szabó Ödön"));
    // A row with an account but no name entitles nobody and goes when the page is left.
    QVERIFY(g->append_row());
    type_cell(g, 2, 0, QStringLiteral("12345678"), Qt::Key_Return);
    f->show_page(1);
    QCOMPARE(g->rows(), 2);
    close_form(f);
    QCOMPARE(ds_->rows("bankok2", {"szszam", "nev"}),
             (std::vector<std::vector<std::string>>{{"111122223333444455556666", "Kovács Ágnes"},
                                                    {"1177788899990000", "Szabó Ödön"}}));
  }

  // "Nyomt.kép" keeps a row whose account number is typed and whose name is not yet.
  void the_print_preview_keeps_the_row_being_typed() {
    QPointer<chapter_form> f = open();
    QVERIFY(f);
    f->show_page(2);
    ui::list_grid* g = grid_of(f, "bankok2");
    QCOMPARE(g->rows(), 1);
    // An account without a name is exactly the row that leaving the page would remove, so the
    // preview must store the cell without running that removal.
    type_in_cell(f, g, 0, 0, QStringLiteral("111122223333444455556666"));
    f->print_button()->click();
    QCOMPARE(ds_->previews, 1);
    // The count alone cannot tell a kept row from one removed and replaced by a blank; the cell
    // text and the record number below settle that.
    QCOMPARE(g->rows(), 1);
    QCOMPARE(cell(g, 0, 0), QStringLiteral("11112222-33334444-55556666"));
    QCOMPARE(g->list()->records().front(), 1u);  // the very row, not a new blank one
    type_in_cell(f, g, 0, 1, QStringLiteral("Kovacs Agnes"));
    close_form(f);
    QCOMPARE(ds_->rows("bankok2", {"szszam", "nev"}),
             (std::vector<std::vector<std::string>>{{"111122223333444455556666", "Kovacs Agnes"}}));
  }

  // Each list table of a page gets one row to type in when it is empty, and loses the rows
  // without their key when the page is left.
  void the_list_pages() {
    // Page 4 and its card list are part of the walk, so the bank card has to be answered first.
    ds_->set("kerd", "bankkartya", 2.0);
    QPointer<chapter_form> f = open();
    QVERIFY(f);
    // Page 3 appears twice because it holds two lists. Showing it again must not add a second row
    // to either.
    const struct {
      int page;
      const char* grid;
    } lists[] = {{2, "bankok2"}, {3, "rendk"}, {3, "kpfel"}, {4, "bkartya"}};
    for (const auto& l : lists) {
      f->show_page(l.page);
      QCOMPARE(grid_of(f, l.grid)->rows(), 1);
    }
    f->show_page(5);
    // Showing page 5 also left page 4, so by now the blank rows of all four lists have to be gone.
    for (const auto& l : lists) QCOMPARE(grid_of(f, l.grid)->rows(), 0);
    // A card with its number and holder but no account goes.
    f->show_page(4);
    ui::list_grid* cards = grid_of(f, "bkartya");
    set_cell(cards, 0, 1, QStringLiteral("4111111111111111"));
    set_cell(cards, 0, 2, QStringLiteral("Kovács Ágnes"));
    // Down in the last row adds another one. The two calls that follow need row 1 to exist.
    QVERIFY(cards->handle_key(Qt::Key_Down, true));
    // This row has an account and a holder but no card number, and it stays. The account is the
    // key of this list, and the card number may be empty.
    set_cell(cards, 1, 0, QStringLiteral("111122223333444455556666"));
    set_cell(cards, 1, 2, QStringLiteral("Szabó Ödön"));
    f->show_page(5);
    QCOMPARE(cards->rows(), 1);
    f->show_page(4);
    QCOMPARE(cards->rows(), 1);  // a list with rows gets none
    QCOMPARE(cell(cards, 0, 2), QStringLiteral("Szabó Ödön"));
    close_form(f);
    QCOMPARE(ds_->rows("bkartya", {"szszam", "kartyasz", "nev"}),
             (std::vector<std::vector<std::string>>{{"111122223333444455556666", "", "Szabó Ödön"}}));
  }

  void the_egyeb_boxes_show_their_lists_and_keep_their_rows() {
    QPointer<chapter_form> f = open();
    QVERIFY(f);
    f->show_page(3);
    for (const auto& [box, grid] : {std::pair{"r5", "rendk"}, std::pair{"f3", "kpfel"}}) {
      ui::list_grid* g = grid_of(f, grid);
      // Both boxes start unticked in a new data set, so the lists start hidden.
      QVERIFY(!shown(g));
      check_of(f, box)->click();
      QVERIFY(shown(g));
      QCOMPARE(f->focusWidget(), static_cast<QWidget*>(g));
      // Each list gets its own name as text, so a box wired to the other list would show the wrong
      // cell.
      set_cell(g, 0, 0, QStringLiteral("<%1>").arg(QString::fromLatin1(grid)));
      check_of(f, box)->click();
      QVERIFY(!shown(g));
      check_of(f, box)->click();
      QVERIFY(shown(g));
      QCOMPARE(cell(g, 0, 0), QStringLiteral("<%1>").arg(QString::fromLatin1(grid)));
      // The box is left unticked on purpose: the form closes with the list hidden, and the row
      // must still be in the table.
      check_of(f, box)->click();
    }
    close_form(f);
    QCOMPARE(ds_->rows("rendk", {"nev"}), (std::vector<std::vector<std::string>>{{"<rendk>"}}));
    QCOMPARE(ds_->rows("kpfel", {"nev"}), (std::vector<std::vector<std::string>>{{"<kpfel>"}}));
    // The box and the rows are stored independently; r5 is false while rendk keeps its row.
    QVERIFY(!ds_->open("bankforg")->logical("r5"));
    // The stored flag alone decides what is visible at the next opening. f3 is set and r5 is not,
    // so one list shows although both have a row.
    ds_->set("bankforg", "f3", true);
    f = open();
    QVERIFY(shown(grid_of(f, "kpfel")));
    QVERIFY(!shown(grid_of(f, "rendk")));
    close_form(f);
  }

  void the_second_responsibility_text_needs_the_director_at_the_cash() {
    // A text of the user's own is stored first, to show that the hidden editor does not empty or
    // replace it at closing.
    ds_->set("bankforg", "fel2", s("saját ügyvezetői szabály"));
    QPointer<chapter_form> f = open();
    QVERIFY(f);
    QVERIFY(!shown(editor_of(f, "fel2")));
    QVERIFY(!shown(button_of(f, "fel2", "atvesz")));
    f->show_page(5);
    QPlainTextEdit* fel1 = editor_of(f, "fel1");
    QCOMPARE(f->focusWidget(), static_cast<QWidget*>(fel1));
    // Return is used here to move on, which the form does from the start of the text. With fel2
    // hidden the next stop is the done button.
    fel1->moveCursor(QTextCursor::Start);
    QTest::keyClick(fel1, Qt::Key_Return);
    QCOMPARE(f->focusWidget(), static_cast<QWidget*>(f->done_button()));
    close_form(f);
    QCOMPARE(ds_->text("bankforg", "fel2"), s("saját ügyvezetői szabály"));
    // Answer 3 puts the director at the cash. It is read when the form opens, hence the second
    // opening.
    ds_->set("kerd", "megbizott", 3.0);
    f = open();
    QVERIFY(shown(editor_of(f, "fel2")));
    f->show_page(5);
    fel1 = editor_of(f, "fel1");
    fel1->setFocus();
    fel1->moveCursor(QTextCursor::Start);
    QTest::keyClick(fel1, Qt::Key_Return);
    QPlainTextEdit* fel2 = editor_of(f, "fel2");
    QCOMPARE(f->focusWidget(), static_cast<QWidget*>(fel2));
    QTest::keyClick(fel2, Qt::Key_Up);
    QCOMPARE(f->focusWidget(), static_cast<QWidget*>(fel1));
    button_of(f, "fel2", "atvesz")->click();
    // The sample replaces the user's own text, and the table holds it at once, while the form is
    // still open.
    QCOMPARE(ds_->text("bankforg", "fel2"), sample("05"));
    // Emptying the block first makes sure that the match afterwards comes from the loading button.
    button_of(f, "fel1", "torol")->click();
    QVERIFY(ds_->text("bankforg", "fel1").empty());
    button_of(f, "fel1", "atvesz")->click();
    QCOMPARE(ds_->text("bankforg", "fel1"), sample("04"));
    close_form(f);
  }

  void each_text_block_loads_its_sample() {
    ds_->set("kerd", "bankkartya", 2.0);
    QPointer<chapter_form> f = open();
    QVERIFY(f);
    for (const auto& [memo, key] :
         {std::pair{"kpbank", "01"}, std::pair{"bank", "02"}, std::pair{"bankk", "03"}}) {
      // The page is looked up from the editor, so the test does not depend on which page holds
      // which block. bankk still needs the bank card set above.
      f->show_page(page_of(editor_of(f, memo)));
      button_of(f, memo, "torol")->click();
      QVERIFY(ds_->text("bankforg", memo).empty());
      button_of(f, memo, "atvesz")->click();
      QCOMPARE(q(ds_->text("bankforg", memo)), q(sample(key)));
      // Focus returns from the button to the text, ready for editing.
      QCOMPARE(f->focusWidget(), editor_of(f, memo));
    }
    close_form(f);
  }

  void a_sample_table_without_the_card_text_leaves_it() {
    // Key 03 is the sample that the bankk block loads.
    ds_->drop_sample_key("p06sz", "03");
    ds_->set("kerd", "bankkartya", 2.0);
    // With a text already in the block, a failed load that emptied it would be noticed.
    ds_->set("bankforg", "bankk", s("saját kártyaszöveg"));
    QPointer<chapter_form> f = open();
    QVERIFY(f);
    f->show_page(4);
    button_of(f, "bankk", "atvesz")->click();
    QCOMPARE(ds_->text("bankforg", "bankk"), s("saját kártyaszöveg"));
    QCOMPARE(editor_of(f, "bankk")->toPlainText(), QStringLiteral("saját kártyaszöveg"));
    // One message is expected, naming both the table and the quoted key that was looked for.
    QCOMPARE(ds_->messages.lines.size(), std::size_t(1));
    QVERIFY(ds_->messages.lines[0].find("p06sz") != std::string::npos);
    QVERIFY(ds_->messages.lines[0].find("\"03\"") != std::string::npos);
    close_form(f);
  }

  void the_card_check_takes_1_to_3() {
    ds_->set("kerd", "bankkartya", 2.0);
    QPointer<chapter_form> f = open();
    QVERIFY(f);
    // 0 and 4 are the values just outside the range on either side.
    for (const char* digit : {"0", "4"}) {
      // Cleared in each round, since the comparison expects exactly one warning.
      ds_->messages.warnings.clear();
      answer(f, "elszell", QString::fromLatin1(digit));
      QCOMPARE(ds_->messages.warnings,
               std::vector<std::string>{"Válasszon a megadott pontok közül ( 1,2,3 ) !"});
      QCOMPARE(f->focusWidget(), box_of(f, "elszell"));
    }
    answer(f, "elszell", QStringLiteral("3"));
    // The answer belongs to kerd, not to bankforg, where this form's other answers are checked.
    QCOMPARE(ds_->number("kerd", "elszell"), 3.0);
    // Enter at the start of the card text leads to the number box; Up in the grid's first
    // cell back to the text.
    QPlainTextEdit* bankk = editor_of(f, "bankk");
    bankk->setFocus();
    bankk->moveCursor(QTextCursor::Start);
    QTest::keyClick(bankk, Qt::Key_Return);
    QCOMPARE(f->focusWidget(), box_of(f, "elszell"));
    ui::list_grid* cards = grid_of(f, "bkartya");
    cards->setFocus();
    cards->setCurrentIndex(cards->list()->index(0, 0));
    // A true result means that the grid took the key itself.
    QVERIFY(cards->handle_key(Qt::Key_Up, true));
    QCOMPARE(f->focusWidget(), static_cast<QWidget*>(bankk));
    // The key is handed to the grid directly, so this works although the focus has just moved to
    // the text.
    QVERIFY(cards->handle_key(Qt::Key_Return, true));
    QCOMPARE(f->focusWidget(), static_cast<QWidget*>(f->done_button()));
    close_form(f);
  }

  void a_second_process_holding_the_cards_keeps_the_form_closed() {
    // With no bank card answered, a successful opening would clear f2. Finding it still true at
    // the end shows that the clearing never ran.
    ds_->set("bankforg", "f2", true);
    QPointer<chapter_form> f;
    // The form is opened while the other process holds bkartya.dbf, one of the tables the form
    // needs.
    QVERIFY(while_held(ds_->folder() / "bkartya.dbf", [&] { f = open(); }));
    verify_kept_closed(f, *ds_, "41");
    QVERIFY(ds_->open("bankforg")->logical("f2"));  // no form, nothing changed
  }

  void a_form_that_cannot_find_its_client_clears_nothing() {
    // As above, f2 is a flag that opening would clear, so it shows whether the client is looked up
    // before anything is written.
    ds_->set("bankforg", "f2", true);
    chapter_forms::chapter_context c = ds_->context();
    c.pvkod = "009";
    // open_chapter() is called directly because the context is a changed copy; open() would take
    // the data set's own, with a client that exists.
    QPointer<chapter_form> f = chapter_forms::open_chapter(chapter_forms::p06szab(), c);
    QVERIFY(!f);
    QCOMPARE(ds_->messages.lines, std::vector<std::string>{"Ilyen kódú ügyfél nincs!|"});
    QVERIFY(!ds_->locked);
    QVERIFY(ds_->open("bankforg")->logical("f2"));
    QCOMPARE(ds_->csopfej_rows("41"), 0);
  }

  // What the form stored is what the chapter's text says, and what another reader reads.
  void the_tool_and_dbfread_read_what_the_form_stored() {
    const std::string tool = tool_path();
    if (!support::have_program(tool)) QSKIP("dalvesto-tool not built");
    if (!support::have_program("/usr/bin/python3")) QSKIP("python3 missing");
    ds_->set("kerd", "bankkartya", 2.0);
    QPointer<chapter_form> f = open();
    QVERIFY(f);
    f->show_page(2);
    ui::list_grid* g = grid_of(f, "bankok2");
    type_cell(g, 0, 0, QStringLiteral("111122223333444455556666"), Qt::Key_Tab);
    set_cell(g, 0, 1, QStringLiteral("Kovács Ágnes"));
    // Columns 2 and 3 are check columns. Row 0 gets column 2 and row 1 column 3, which must read
    // back as ALAIR and ELEKTRO: True|False for the first row, False|True for the second.
    g->list()->setData(g->list()->index(0, 2), Qt::Checked, Qt::CheckStateRole);
    QVERIFY(g->append_row());
    type_cell(g, 1, 0, QStringLiteral("1177788899990000"), Qt::Key_Tab);
    set_cell(g, 1, 1, QStringLiteral("Szabó Ödön"));
    g->list()->setData(g->list()->index(1, 3), Qt::Checked, Qt::CheckStateRole);
    f->show_page(3);
    check_of(f, "r4")->click();
    // The box comes first, since it is what shows the kpfel list that the next line fills.
    check_of(f, "f3")->click();
    set_cell(grid_of(f, "kpfel"), 0, 0, QStringLiteral("pénzszállító cég útján"));
    check_of(f, "f4")->click();
    answer(f, "elszell", QStringLiteral("2"));
    ui::list_grid* cards = grid_of(f, "bkartya");
    set_cell(cards, 0, 0, QStringLiteral("111122223333444455556666"));
    set_cell(cards, 0, 1, QStringLiteral("4111111111111111"));
    set_cell(cards, 0, 2, QStringLiteral("Kovács Ágnes"));
    f->show_page(5);
    f->exit_button()->click();
    // The form is deleted through the event loop. Without this call the pointer would still be
    // set, and the tool would start before the form is really gone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!f);

    const support::process_result r =
        support::run_process({tool, "text", ds_->program().string(), "001", "2015", "41"});
    QCOMPARE(r.exit_code, 0);
    // The printed text puts the hyphens back: 1177788899990000 comes out as 11777888-99990000-
    // with the last hyphen left and the third group blank. Sample 03 belongs to the card page and
    // 04 to fel1.
    for (const std::string& want :
         {s("  11112222-33334444-55556666    Kovács Ágnes"), s("  11777888-99990000-            Szabó Ödön"),
          s(" - számítógép útján elektronikusan"), s(" - személyesen a bankfiókban"),
          s(" - pénzszállító cég útján"), s(" 11112222-33334444-55556666 4111111111111111     Kovács Ágnes"),
          sample("03"), sample("04")})
      QVERIFY2(r.out.find(want) != std::string::npos, (want + " not in:\n" + r.out).c_str());
    QVERIFY(r.out.find("írásban, átutalási") == std::string::npos);
    QVERIFY(r.out.find(sample("05")) == std::string::npos);  // the director does not handle the cash
    // The loop above has already found both strings. Otherwise a missing second one would give
    // npos, the largest value, and pass this comparison.
    QVERIFY(r.out.find("személyesen a bankfiókban") < r.out.find("pénzszállító cég útján"));

    // The script decodes the tables as cp1250 and strips the blanks that pad DBF character fields.
    // From nyom it prints just the lines whose code starts with 41.
    const char* script =
        "import dbfread, sys\n"
        "d = sys.argv[1]\n"
        "for r in dbfread.DBF(d + '/bankok2.dbf', encoding='cp1250'):\n"
        "    print('bankok2', r['SZSZAM'].rstrip(), r['NEV'].rstrip(), r['ALAIR'], r['ELEKTRO'], sep='|')\n"
        "for r in dbfread.DBF(d + '/bkartya.dbf', encoding='cp1250'):\n"
        "    print('bkartya', r['SZSZAM'].rstrip(), r['KARTYASZ'].rstrip(), r['NEV'].rstrip(), sep='|')\n"
        "for r in dbfread.DBF(d + '/kpfel.dbf', encoding='cp1250'):\n"
        "    print('kpfel', r['NEV'].rstrip(), sep='|')\n"
        "for r in dbfread.DBF(d + '/bankforg.dbf', encoding='cp1250'):\n"
        "    print('bankforg', r['R1'], r['R4'], r['F2'], r['F3'], r['F4'], sep='|')\n"
        "for r in dbfread.DBF(d + '/nyom.dbf', encoding='cp1250'):\n"
        "    if r['CSKOD'].startswith('41'):\n"
        "        print('%4d %s' % (int(r['SOR']), r['SZOV1'].rstrip()))\n";
    // These lines must match the order of the script's loops and of the fields in each print. F2
    // is False because the card withdrawal was available but never ticked.
    const std::string head =
        "bankok2|111122223333444455556666|Kovács Ágnes|True|False\n"
        "bankok2|1177788899990000|Szabó Ödön|False|True\n"
        "bkartya|111122223333444455556666|4111111111111111|Kovács Ágnes\n"
        "kpfel|pénzszállító cég útján\n"
        "bankforg|False|True|False|True|True\n";
    verify_read_back(python(script, ds_->folder().string()), head, *ds_, "41");
  }

  // With DALVESTO_SCREENSHOTS set to a folder: every page at zoom 1 and 1.5, every group shown.
  void screenshots() {
    const QByteArray where = qgetenv("DALVESTO_SCREENSHOTS");
    if (where.isEmpty()) QSKIP("DALVESTO_SCREENSHOTS not set");
    // Ticked in the table before opening, these two boxes bring up the rendk and kpfel lists.
    for (const char* field : {"r5", "f3"}) ds_->set("bankforg", field, true);
    {
      // The rows are written before any form opens. Each table is closed at the end of its chain,
      // because the form has to open the same files; the chain stops at the first step that fails.
      auto t = ds_->open("bankok2");
      QVERIFY(t->append_blank() && t->replace("szszam", s("111122223333444455556666")) &&
              t->replace("nev", s("Árvai-Győrffy Zsófia Erzsébet")) && t->replace("alair", true) &&
              t->replace("elektro", true) && t->close());
      auto c = ds_->open("bkartya");
      QVERIFY(c->append_blank() && c->replace("szszam", s("1177788899990000")) &&
              c->replace("kartyasz", s("41111111111111112222")) &&
              c->replace("nev", s("Árvai-Győrffy Zsófia")) && c->close());
    }
    for (int round = 0; round < 2; ++round) {
      // First with a bank card and the director at the cash, then without either.
      ds_->set("kerd", "bankkartya", round == 0 ? 2.0 : 1.0);
      ds_->set("kerd", "megbizott", round == 0 ? 3.0 : 1.0);
      for (double zoom : {1.0, 1.5}) {
        // The zoom is set before save_shots() opens the form. It is captured by value because the
        // function stays in the shell after this turn of the loop.
        ds_->ui_shell.zoom_factor = [zoom] { return zoom; };
        // The first round takes all six pages. The second takes page 3 alone, and its suffix keeps
        // the pictures apart from those of the first round.
        if (round == 0)
          save_shots([this] { return open(); }, where, "p06szab", zoom, pages_to(6));
        else
          save_shots([this] { return open(); }, where, "p06szab", zoom, {3}, QStringLiteral("-nocard"));
      }
    }
  }
};

// The macro supplies main() and runs each private slot as a test, with init() and cleanup() around
// it. The slots are found through the moc output included below, so a new test needs no
// registration.
QTEST_MAIN(p06szab_test)
#include "p06szab_test.moc"
