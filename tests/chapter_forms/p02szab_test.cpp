// The general rules /1 form on its frame: the answers' rules of its eleven pages, the role
// rows and the device rows, the composed room text, the option-tied texts, the amount boxes,
// and the text the tool builds from what the form stored.

#include <sys/wait.h>
#include <unistd.h>
#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QtTest>

#include "chapter_forms/catalog.h"
#include "chapter_forms/frame.h"
#include "chapter_forms/p02szab.h"
#include "fixture.h"
#include "form_helpers.h"
#include "support/files.h"
#include "ui/bound.h"
#include "ui/list_grid.h"
#include "ui/shell.h"

using chapter_forms::chapter_form;
using chapter_forms_test::data_set;
namespace texts = chapter_forms::p02szab_texts;

using namespace chapter_forms_test::form_helpers;

namespace {

ui::list_grid* grid_on(chapter_form* f, int page) { return f->page(page)->findChild<ui::list_grid*>(); }

std::string sample(const char* key, const char* variant) {
  return chapter_forms_test::sample_text("p02sz", key, variant);
}

}  // namespace

class p02szab_test : public QObject {
  Q_OBJECT

  std::unique_ptr<data_set> ds_;

  QPointer<chapter_form> open() { return open_in_front(chapter_forms::p02szab(), ds_->context()); }

 private slots:
  void init() { ds_ = std::make_unique<data_set>(); }
  void cleanup() { ds_.reset(); }

  void a_new_client_year_opens_on_its_first_answer() {
    QPointer<chapter_form> f = open();
    QVERIFY(f);
    QCOMPARE(f->windowTitle(), QStringLiteral("Általános pénzkezelési szabályok   /    1"));
    QCOMPARE(f->lp()->count(), 12);
    QCOMPARE(f->tab_caption(11), QStringLiteral("11.oldal"));
    QCOMPARE(f->tab_caption(12), QStringLiteral("Nyomt.kép"));
    QCOMPARE(f->focusWidget(), box_of(f, "egyebvane"));
    QCOMPARE(f->focusWidget()->objectName(), QStringLiteral("trad4"));
    // The transport amounts as the new folder holds them.
    QCOMPARE(box_of(f, "kfosz1")->text(), QStringLiteral("1.000.000"));
    QCOMPARE(box_of(f, "efosz")->text(), QStringLiteral("1.000.000"));
    QCOMPARE(box_of(f, "tfosz")->text(), QStringLiteral("3.000.000"));
    // The empty limit text is composed at opening; the stored option-tied texts stay.
    QCOMPARE(ds_->text("pszab", "korlatm"), sample("12", "sz1"));
    QCOMPARE(ds_->text("pszab", "helyseg2"), sample("05", "sz1"));
    QCOMPARE(ds_->text("pszab", "pmosm"), sample("11", "sz1"));
    // The certificate box is bound to nothing and starts unticked.
    auto* erkbiz = f->findChild<QCheckBox*>(QStringLiteral("erkbiz"));
    QVERIFY(erkbiz != nullptr && !erkbiz->isChecked());
    QVERIFY(!erkbiz->property("field").isValid());
    // bankkartya 1: no bank-card block.
    QVERIFY(!shown(editor_of(f, "bankel")));
    // Check boxes take no tab stop.
    QCOMPARE(check_of(f, "kf1")->focusPolicy(), Qt::ClickFocus);
    // Every page done, then closed: the chapter row and the mark of bar 2.
    for (int p = 1; p <= 11; ++p) f->done_button()->click();
    QCOMPARE(f->aktlap(), 12);
    close_form(f);
    QCOMPARE(ds_->kesz("1211"), std::optional<bool>(true));
    QCOMPARE(ds_->kesz("1200"), std::optional<bool>(true));
    QVERIFY(ds_->marks[2]);
    QCOMPARE(ds_->csopfej_rows("12"), 1);
  }

  void page_4_brings_the_role_rows_in_step_with_the_boxes() {
    QPointer<chapter_form> f = open();
    QVERIFY(f);
    f->show_page(4);
    ui::list_grid* g = grid_on(f, 4);
    using rows_t = std::vector<std::vector<std::string>>;
    QCOMPARE(
        ds_->rows("pkez", {"beo", "nev"}),
        (rows_t{{"Pénztáros", ""}, {"Pénztár-helyettes", ""}, {"Pénztárellenőr", ""}, {"Utalványozó", ""}}));
    QCOMPARE(g->rows(), 4);
    set_cell(g, 2, 1, QStringLiteral("Ellenőr Éva"));
    set_cell(g, 2, 2, QStringLiteral("Győr, Fő utca 1."));
    // Unticking the checker: its row goes with its name, "03" sz3 comes in.
    check_of(f, "pte")->click();
    QVERIFY(!ds_->open("pszab")->logical("pte"));
    QCOMPARE(ds_->rows("pkez", {"beo", "nev", "cim"}),
             (rows_t{{"Pénztáros", "", ""}, {"Pénztár-helyettes", "", ""}, {"Utalványozó", "", ""}}));
    QCOMPARE(ds_->text("pszab", "osszeferh"), sample("03", "sz3"));
    QCOMPARE(g->rows(), 3);
    // Ticked again: an empty checker row at the end, "03" sz1 again.
    check_of(f, "pte")->click();
    QCOMPARE(
        ds_->rows("pkez", {"beo", "nev"}),
        (rows_t{{"Pénztáros", ""}, {"Pénztár-helyettes", ""}, {"Utalványozó", ""}, {"Pénztárellenőr", ""}}));
    QCOMPARE(ds_->text("pszab", "osszeferh"), sample("03", "sz1"));
    // A role the user retyped no longer counts as that role.
    set_cell(g, 2, 0, QStringLiteral("utalványozó"));
    // A row whose role is blanked goes when the page is left, even with a name.
    set_cell(g, 1, 0, QString());
    set_cell(g, 1, 1, QStringLiteral("Helyettes Hedvig"));
    f->show_page(5);
    QCOMPARE(ds_->rows("pkez", {"beo", "nev"}),
             (rows_t{{"Pénztáros", ""}, {"utalványozó", ""}, {"Pénztárellenőr", ""}}));
    f->show_page(4);
    QCOMPARE(
        ds_->rows("pkez", {"beo"}),
        (rows_t{{"Pénztáros"}, {"utalványozó"}, {"Pénztárellenőr"}, {"Pénztár-helyettes"}, {"Utalványozó"}}));
    // The incompatibility text follows every combination of the boxes.
    const struct {
      bool h, e, u;
      const char *key, *variant;
    } cases[] = {{true, true, true, "03", "sz1"},   {true, true, false, "03", "sz2"},
                 {true, false, true, "03", "sz3"},  {true, false, false, "09", "sz1"},
                 {false, true, true, "09", "sz2"},  {false, false, true, "09", "sz3"},
                 {false, true, false, "10", "sz1"}, {false, false, false, "10", "sz2"}};
    for (const auto& c : cases) {
      for (auto [field, want] : {std::pair{"pth", c.h}, std::pair{"pte", c.e}, std::pair{"ptu", c.u}})
        if (check_of(f, field)->isChecked() != want) check_of(f, field)->click();
      QCOMPARE(ds_->text("pszab", "osszeferh"), sample(c.key, c.variant));
    }
    // No role box ticked: only the cashier's row and the retyped one are left.
    QCOMPARE(ds_->rows("pkez", {"beo"}), (rows_t{{"Pénztáros"}, {"utalványozó"}}));
    close_form(f);
  }

  // "Nyomt.kép" keeps a new row whose name is typed before its role; leaving the page drops it.
  void the_print_preview_keeps_the_row_being_typed() {
    QPointer<chapter_form> f = open();
    QVERIFY(f);
    f->show_page(4);
    ui::list_grid* g = grid_on(f, 4);
    QCOMPARE(g->rows(), 4);
    QVERIFY(g->append_row());
    type_in_cell(f, g, 4, 1, QStringLiteral("Kiss Anna"));
    f->print_button()->click();
    QCOMPARE(ds_->previews, 1);
    QCOMPARE(g->rows(), 5);
    QCOMPARE(cell(g, 4, 1), QStringLiteral("Kiss Anna"));
    QCOMPARE(g->currentIndex(), g->model()->index(4, 1));
    QCOMPARE(ds_->rows("pkez", {"nev"}).back(), std::vector<std::string>{"Kiss Anna"});
    f->show_page(5);
    QCOMPARE(ds_->rows("pkez", {"nev"}).size(), std::size_t(4));
    close_form(f);
  }

  void the_room_text_follows_page_5() {
    QPointer<chapter_form> f = open();
    QVERIFY(f);
    f->show_page(5);
    // The safe's sentence needs a grade.
    check_of(f, "hatfok1")->click();
    QCOMPARE(ds_->text("pszab", "helyseg2"), sample("05", "sz1"));
    type_into(f, box_of(f, "hatfok2"), QStringLiteral("  III. fokozat "));
    check_of(f, "racsvan")->click();
    check_of(f, "riaszto")->click();
    QCOMPARE(ds_->text("pszab", "helyseg2"), sample("05", "sz1") + texts::safe_grade + " III. fokozat\r\n" +
                                                 texts::barred + " " +
                                                 texts::alarm);  // the test reads it without right blanks
    // The bar boxes exclude each other.
    check_of(f, "racsnincs")->click();
    QVERIFY(!ds_->open("pszab")->logical("racsvan"));
    QVERIFY(!check_of(f, "racsvan")->isChecked());
    check_of(f, "feszit")->click();
    answer(f, "helyseg", QStringLiteral("2"));
    QCOMPARE(ds_->text("pszab", "helyseg2"), sample("05", "sz2") + texts::safe_grade + " III. fokozat\r\n" +
                                                 texts::not_barred + " " + texts::alarm + " " +
                                                 texts::forced);
    // No room of its own: the variant alone, the boxes hidden but kept.
    answer(f, "helyseg", QStringLiteral("3"));
    QCOMPARE(ds_->text("pszab", "helyseg2"), sample("05", "sz3"));
    QVERIFY(!shown(check_of(f, "riaszto")));
    QVERIFY(ds_->open("pszab")->logical("riaszto"));
    // A correction on page 6 survives closing and reopening ...
    f->show_page(6);
    QPlainTextEdit* e = editor_of(f, "helyseg2");
    e->setFocus();
    e->setPlainText(QStringLiteral("Saját szöveg a helyiségről."));
    close_form(f);
    QCOMPARE(ds_->text("pszab", "helyseg2"), s("Saját szöveg a helyiségről."));
    f = open();
    QVERIFY(f);
    QCOMPARE(editor_of(f, "helyseg2")->toPlainText(), QStringLiteral("Saját szöveg a helyiségről."));
    // ... until leaving the number box of the room recomposes it ...
    answer(f, "helyseg", QStringLiteral("1"));
    QVERIFY(ds_->text("pszab", "helyseg2").rfind(sample("05", "sz1"), 0) == 0);
    // ... or tabbing through the grade box, changed or not.
    f->show_page(6);
    editor_of(f, "helyseg2")->setFocus();
    editor_of(f, "helyseg2")->setPlainText(QStringLiteral("Második javítás."));
    f->show_page(5);
    QCOMPARE(ds_->text("pszab", "helyseg2"), s("Második javítás."));
    box_of(f, "hatfok2")->setFocus();
    QTest::keyClick(box_of(f, "hatfok2"), Qt::Key_Tab);
    QVERIFY(ds_->text("pszab", "helyseg2").rfind(sample("05", "sz1") + texts::safe_grade, 0) == 0);
    // Emptied with "Töröl", it is composed again at the next opening.
    f->show_page(6);
    button_of(f, "helyseg2", "torol")->click();
    QCOMPARE(ds_->text("pszab", "helyseg2"), std::string());
    close_form(f);
    f = open();
    QVERIFY(f);
    QVERIFY(ds_->text("pszab", "helyseg2").rfind(sample("05", "sz1"), 0) == 0);
    close_form(f);
  }

  void a_digit_outside_the_options_is_refused() {
    ds_->set("kerd", "megbizott", 2.0);
    QPointer<chapter_form> f = open();
    QVERIFY(f);
    const struct {
      const char* table;
      const char* field;
      const char* typed;
      const char* options;
    } cases[] = {{"kerd", "helyettes", "3", "( 1,2 )"},   {"kerd", "egyebvane", "0", "( 1,2 )"},
                 {"kerd", "megbizott", "4", "( 1,2,3 )"}, {"kerd", "helyseg", "9", "( 1,2,3 )"},
                 {"pszab", "vved", "3", "( 1,2 )"},       {"kerd", "szallitas", "4", "( 1,2,3 )"},
                 {"kerd", "nyitva", "6", "( 1-5 )"},      {"pszab", "pmos", "0", "( 1,2,3 )"},
                 {"pszab", "korlat", "3", "( 1,2 )"}};
    for (const auto& c : cases) {
      ds_->messages.warnings.clear();
      const double before = ds_->number(c.table, c.field);
      answer(f, c.field, QString::fromLatin1(c.typed));
      QCOMPARE(ds_->messages.warnings.size(), std::size_t(1));
      QCOMPARE(q(ds_->messages.warnings[0]),
               QStringLiteral("Válasszon a megadott pontok közül %1 !").arg(c.options));
      QCOMPARE(f->focusWidget(), box_of(f, c.field));
      QCOMPARE(ds_->number(c.table, c.field), before);
      box_of(f, c.field)->setText(QString::number(before));
      QTest::keyClick(box_of(f, c.field), Qt::Key_Tab);
    }
    close_form(f);
    QCOMPARE(ds_->number("kerd", "helyettes"), 1.0);
  }

  void the_showing_rules_of_pages_1_3_and_9() {
    ds_->set("kerd", "egyeb", 3.0);
    ds_->set("pszab", "egyeb", true);
    QPointer<chapter_form> f = open();
    QVERIFY(f);
    // egyebvane 1: only the first pair, whatever the rest holds.
    QVERIFY(!shown(box_of(f, "egyeb")));
    QVERIFY(!shown(check_of(f, "etkut")));
    QVERIFY(!shown(editor_of(f, "egyebm")));
    answer(f, "egyebvane", QStringLiteral("2"));
    QVERIFY(shown(box_of(f, "egyeb")));
    QVERIFY(shown(check_of(f, "etkut")));
    QVERIFY(shown(editor_of(f, "egyebm")));
    check_of(f, "egyeb")->click();
    QVERIFY(!shown(editor_of(f, "egyebm")));
    answer(f, "egyeb", QStringLiteral("1"));
    QVERIFY(!shown(check_of(f, "etkut")));
    QCOMPARE(ds_->number("kerd", "egyeb"), 1.0);
    // Page 3: the deputy under 2, the checker under 3 or under 2 with the director stepping in.
    const struct {
      int megbizott, helyettes;
      bool deputy, checker;
    } cases[] = {{1, 1, false, false}, {2, 1, true, true}, {2, 2, true, false}, {3, 2, false, true}};
    for (const auto& c : cases) {
      answer(f, "megbizott", QString::number(c.megbizott));
      if (c.megbizott == 2) answer(f, "helyettes", QString::number(c.helyettes));
      QCOMPARE(shown(box_of(f, "helyettes")), c.deputy);
      QCOMPARE(shown(box_of(f, "ellenor")), c.checker);
    }
    // Page 9: the monthly time is Monday's second interval.
    answer(f, "nyitva", QStringLiteral("3"));
    QVERIFY(shown(box_of(f, "dat")));
    QVERIFY(!shown(box_of(f, "h1")));
    QVERIFY(shown(box_of(f, "h3")));
    type_into(f, box_of(f, "h3"), QStringLiteral("9:00"));
    type_into(f, box_of(f, "h4"), QStringLiteral("11:00"));
    answer(f, "nyitva", QStringLiteral("1"));
    QVERIFY(!shown(box_of(f, "dat")));
    QVERIFY(shown(box_of(f, "h1")));
    QCOMPARE(box_of(f, "h3")->text(), QStringLiteral("9:00"));
    answer(f, "nyitva", QStringLiteral("5"));
    QVERIFY(shown(editor_of(f, "egyebny")));
    QVERIFY(!shown(box_of(f, "h3")));
    QVERIFY(!shown(button_of(f, "egyebny", "torol")));
    answer(f, "nyitva", QStringLiteral("4"));
    QVERIFY(!shown(editor_of(f, "egyebny")));
    close_form(f);
    QCOMPARE(ds_->text("pszab", "h3"), s("9:00"));
    QCOMPARE(ds_->text("pszab", "h4"), s("11:00"));
  }

  void the_certificate_box_chooses_the_cashier_text() {
    QPointer<chapter_form> f = open();
    QVERIFY(f);
    f->show_page(2);
    auto* erkbiz = f->findChild<QCheckBox*>(QStringLiteral("erkbiz"));
    erkbiz->click();
    QCOMPARE(ds_->text("pszab", "pszem1"), sample("01", "sz2"));
    QCOMPARE(f->focusWidget(), editor_of(f, "pszem1"));
    button_of(f, "pszem1", "atvesz")->click();
    QCOMPARE(ds_->text("pszab", "pszem1"), sample("01", "sz2"));
    erkbiz->click();
    QCOMPARE(ds_->text("pszab", "pszem1"), sample("01", "sz1"));
    erkbiz->click();
    close_form(f);
    // Not stored: unticked at the next opening, so "Átvesz" gives sz1.
    f = open();
    QVERIFY(f);
    QVERIFY(!f->findChild<QCheckBox*>(QStringLiteral("erkbiz"))->isChecked());
    f->show_page(2);
    button_of(f, "pszem1", "atvesz")->click();
    QCOMPARE(ds_->text("pszab", "pszem1"), sample("01", "sz1"));
    close_form(f);
  }

  void page_7_device_rows() {
    QPointer<chapter_form> f = open();
    QVERIFY(f);
    answer(f, "vved", QStringLiteral("2"));
    ui::list_grid* g = grid_on(f, 7);
    QVERIFY(shown(g));
    f->show_page(6);
    f->show_page(7);
    QCOMPARE(g->rows(), 1);
    f->show_page(8);
    QCOMPARE(g->rows(), 0);
    // A row with only a value limit goes too; a device stays.
    f->show_page(7);
    set_cell(g, 0, 1, QStringLiteral("500.000 Ft"));
    QVERIFY(g->append_row());
    set_cell(g, 1, 0, QStringLiteral("Páncélszekrény"));
    f->show_page(8);
    QCOMPARE(g->rows(), 1);
    QCOMPARE(cell(g, 0, 0), QStringLiteral("Páncélszekrény"));
    QCOMPARE(cell(g, 0, 1), QString());
    answer(f, "vved", QStringLiteral("1"));
    QVERIFY(!shown(g));
    close_form(f);
    QCOMPARE(ds_->rows("vagyonv", {"eszkoz", "erthat"}),
             (std::vector<std::vector<std::string>>{{"Páncélszekrény", ""}}));
  }

  void the_option_tied_texts_of_pages_10_and_11() {
    QPointer<chapter_form> f = open();
    QVERIFY(f);
    // "1. nem" empties the limit text, "Átvesz" with 1 as well.
    f->show_page(11);
    ui::find_bound(f, QStringLiteral("korlat"));
    QRadioButton* no = f->page(11)->findChild<QRadioButton*>(QStringLiteral("Option1"));
    QVERIFY(no != nullptr);
    no->click();
    QCOMPARE(ds_->number("pszab", "korlat"), 1.0);
    QCOMPARE(ds_->text("pszab", "korlatm"), std::string());
    QCOMPARE(f->focusWidget(), editor_of(f, "korlatm"));
    editor_of(f, "korlatm")->setPlainText(QStringLiteral("kézzel"));
    button_of(f, "korlatm", "atvesz")->click();
    QCOMPARE(ds_->text("pszab", "korlatm"), std::string());
    answer(f, "korlat", QStringLiteral("2"));
    QCOMPARE(ds_->text("pszab", "korlatm"), sample("12", "sz1"));
    button_of(f, "art17", "torol")->click();
    QCOMPARE(f->focusWidget(), editor_of(f, "art17"));
    button_of(f, "art17", "atvesz")->click();
    QCOMPARE(ds_->text("pszab", "art17"), sample("13", "sz1"));
    // A corrected money-laundering text survives reopening ...
    answer(f, "pmos", QStringLiteral("3"));
    QCOMPARE(ds_->text("pszab", "pmosm"), sample("11", "sz3"));
    editor_of(f, "pmosm")->setFocus();
    editor_of(f, "pmosm")->setPlainText(QStringLiteral("Javított pénzmosási szöveg"));
    close_form(f);
    f = open();
    QVERIFY(f);
    QCOMPARE(ds_->text("pszab", "pmosm"), s("Javított pénzmosási szöveg"));
    // ... until Enter from the start of the first editor passes the number box.
    f->show_page(10);
    QPlainTextEdit* first = editor_of(f, "rendkny");
    first->setFocus();
    first->moveCursor(QTextCursor::Start);
    QTest::keyClick(first, Qt::Key_Return);
    QCOMPARE(f->focusWidget(), box_of(f, "pmos"));
    QTest::keyClick(box_of(f, "pmos"), Qt::Key_Tab);
    QCOMPARE(ds_->text("pszab", "pmosm"), sample("11", "sz3"));
    close_form(f);
  }

  void the_bank_card_text_needs_a_bank_card() {
    ds_->set("pszab", "bankel", std::string("saját kártyaszöveg"));
    QPointer<chapter_form> f = open();
    QVERIFY(f);
    QVERIFY(!shown(editor_of(f, "bankel")));
    QVERIFY(!shown(button_of(f, "bankel", "atvesz")));
    close_form(f);
    QCOMPARE(ds_->text("pszab", "bankel"), s("saját kártyaszöveg"));
    ds_->set("kerd", "bankkartya", 2.0);
    f = open();
    QVERIFY(f);
    QVERIFY(shown(editor_of(f, "bankel")));
    close_form(f);
  }

  void amounts_are_stored_as_typed_up_to_eight_digits() {
    QPointer<chapter_form> f = open();
    QVERIFY(f);
    type_into(f, box_of(f, "efosz"), QStringLiteral("0"));
    type_into(f, box_of(f, "kfosz1"), QStringLiteral("5000000"));
    type_into(f, box_of(f, "kfosz2"), QStringLiteral("20"));
    // A ninth digit does not get into the box: the field holds eight.
    type_into(f, box_of(f, "tfosz"), QStringLiteral("123456789"));
    QCOMPARE(box_of(f, "tfosz")->text(), QStringLiteral("12.345.678"));
    close_form(f);
    QCOMPARE(ds_->number("pszab", "efosz"), 0.0);
    QCOMPARE(ds_->number("pszab", "kfosz1"), 5000000.0);
    QCOMPARE(ds_->number("pszab", "kfosz2"), 20.0);
    QCOMPARE(ds_->number("pszab", "tfosz"), 12345678.0);
  }

  // What the form stored is what the chapter's text says, and what another reader reads.
  void the_tool_and_dbfread_read_what_the_form_stored() {
    const std::string tool = DALVESTO_BINARY_DIR "/bin/dalvesto-tool";
    if (!support::have_program(tool)) QSKIP("dalvesto-tool not built");
    if (!support::have_program("/usr/bin/python3")) QSKIP("python3 missing");
    QPointer<chapter_form> f = open();
    QVERIFY(f);
    f->show_page(4);
    ui::list_grid* g = grid_on(f, 4);
    set_cell(g, 0, 1, QStringLiteral("Kovács Ágnes"));
    set_cell(g, 0, 2, QStringLiteral("Győr, Fő utca 1."));
    set_cell(g, 2, 1, QStringLiteral("Szabó Ödön"));
    answer(f, "vved", QStringLiteral("2"));
    f->show_page(7);
    set_cell(grid_on(f, 7), 0, 0, QStringLiteral("Páncélszekrény"));
    answer(f, "szallitas", QStringLiteral("3"));
    type_into(f, box_of(f, "egyszall"), QStringLiteral("a gazdasági igazgató feladata."));
    check_of(f, "tfo")->click();
    type_into(f, box_of(f, "tfosz"), QStringLiteral("4500000"));
    answer(f, "nyitva", QStringLiteral("2"));
    type_into(f, box_of(f, "p1"), QStringLiteral("8:00"));
    type_into(f, box_of(f, "p2"), QStringLiteral("12:00"));
    f->exit_button()->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!f);

    const support::process_result r =
        support::run_process({tool, "text", ds_->program().string(), "001", "2015", "12"});
    QCOMPARE(r.exit_code, 0);
    for (const std::string& want :
         {s("Pénztáros            Kovács Ágnes"), s("                     Győr, Fő utca 1."),
          s("Pénztárellenőr       Szabó Ödön"), s(" - Páncélszekrény"), s("a gazdasági igazgató"),
          s("4.500.000"), s("    Péntek       8:00 - 12:00"), sample("05", "sz1"), sample("12", "sz1")})
      QVERIFY2(r.out.find(want) != std::string::npos, (want + " not in:\n" + r.out).c_str());
    QVERIFY(r.out.find("Pénztár-helyettes") == std::string::npos);  // a role row without a name

    const char* script =
        "import dbfread, sys\n"
        "d = sys.argv[1]\n"
        "for r in dbfread.DBF(d + '/pkez.dbf'):\n"
        "    print('pkez', r['BEO'].rstrip(), r['NEV'].rstrip(), r['CIM'].rstrip(), sep='|')\n"
        "for r in dbfread.DBF(d + '/vagyonv.dbf'):\n"
        "    print('vagyonv', r['ESZKOZ'].rstrip(), r['ERTHAT'].rstrip(), sep='|')\n"
        "for r in dbfread.DBF(d + '/pszab.dbf'):\n"
        "    print('pszab', r['VVED'], r['TFO'], r['TFOSZ'], r['EGYSZALL'].rstrip(), r['P1'].rstrip(), "
        "sep='|')\n";
    const support::process_result py = support::run_process(
        {"/usr/bin/python3", "-c", script, ds_->folder().string()}, support::gather::standard_output);
    QCOMPARE(py.exit_code, 0);
    QCOMPARE(q(py.out), QStringLiteral("pkez|Pénztáros|Kovács Ágnes|Győr, Fő utca 1.\n"
                                       "pkez|Pénztár-helyettes||\n"
                                       "pkez|Pénztárellenőr|Szabó Ödön|\n"
                                       "pkez|Utalványozó||\n"
                                       "vagyonv|Páncélszekrény|\n"
                                       "pszab|2|True|4500000|a gazdasági igazgató feladata.|8:00\n"));
  }

  // The device list is this chapter's own: while another process holds it, the form does not
  // open, says why, and writes nothing; the shared role list stays usable for others.
  void a_second_process_holding_the_device_list_keeps_the_form_closed() {
    QPointer<chapter_form> f;
    QVERIFY(while_held(ds_->folder() / "vagyonv.dbf", [&] { f = open(); }));
    verify_kept_closed(f, *ds_, "12");
    QVERIFY(ds_->rows("pkez", {"beo"}).empty());
    QCOMPARE(ds_->text("pszab", "korlatm"), std::string());  // nothing composed either
  }

  // Two users on the shared answers: the role rows another process appended while the form
  // was open count when the page is shown again.
  void role_rows_added_by_another_process_are_seen() {
    QPointer<chapter_form> f = open();
    QVERIFY(f);
    f->show_page(4);
    f->show_page(5);
    const pid_t child = ::fork();
    if (child == 0) {
      xbase::open_options o;
      o.mode = xbase::share_mode::shared;
      auto t = xbase::table::open(ds_->folder() / "pkez.dbf", o);
      bool ok = t && t.value()->append_blank() && t.value()->replace("beo", std::string("Utalványozó")) &&
                t.value()->replace("nev", std::string("Másik Márta")) && t.value()->close();
      ::_exit(ok ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    QVERIFY(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    // The form's own Utalványozó row is found first; the other user's row stays with its name.
    check_of(f, "ptu")->click();
    QCOMPARE(ds_->rows("pkez", {"beo", "nev"}),
             (std::vector<std::vector<std::string>>{{"Pénztáros", ""},
                                                    {"Pénztár-helyettes", ""},
                                                    {"Pénztárellenőr", ""},
                                                    {"Utalványozó", "Másik Márta"}}));
    close_form(f);
  }

  void the_chain_opens_the_next_chapter() {
    // Bar 2 of "Fejezetek" opens this form, and the form before it chains here.
    const chapter_forms::chapter_entry* bar = chapter_forms::find_chapter_bar(2);
    QVERIFY(bar != nullptr);
    QCOMPARE(std::string(bar->form), std::string("p02szab"));
    QVERIFY(chapter_forms::find_chapter_form("p02szab") == bar);
    QPointer<chapter_form> f = open();
    QVERIFY(f);
    f->show_page(12);
    QCOMPARE(f->undone_button()->text(), QStringLiteral("Következő képernyő"));
    f->undone_button()->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!f);
    QCOMPARE(ds_->chained, std::vector<std::string>{"p03szab"});
  }

  // With DALVESTO_SCREENSHOTS set to a folder: every page at zoom 1 and 1.5, every group shown.
  void screenshots() {
    const QByteArray where = qgetenv("DALVESTO_SCREENSHOTS");
    if (where.isEmpty()) QSKIP("DALVESTO_SCREENSHOTS not set");
    ds_->set("kerd", "egyebvane", 2.0);
    ds_->set("kerd", "egyeb", 2.0);
    ds_->set("kerd", "megbizott", 2.0);
    ds_->set("kerd", "szallitas", 3.0);
    ds_->set("kerd", "bankkartya", 2.0);
    for (const char* field : {"egyeb", "etkut", "hatfok1", "racsvan", "efo", "kfo", "tfo"})
      ds_->set("pszab", field, true);
    ds_->set("pszab", "vved", 2.0);
    ds_->set("pszab", "hatfok2", std::string("MSZ EN 1143-1 szerinti III. fokozat"));
    ds_->set("pszab", "egyszall", std::string("a gazdasági igazgató feladata."));
    for (const char* field : {"h1", "k1", "sz1", "cs1", "p1"}) ds_->set("pszab", field, std::string("8:00"));
    for (const char* field : {"h2", "k2", "sz2", "cs2", "p2"}) ds_->set("pszab", field, std::string("12:00"));
    for (double zoom : {1.0, 1.5}) {
      ds_->ui_shell.zoom_factor = [zoom] { return zoom; };
      for (int nyitva : {1, 3, 5}) {
        ds_->set("kerd", "nyitva", static_cast<double>(nyitva));
        if (nyitva == 1)
          save_shots([this] { return open(); }, where, "p02szab", zoom, pages_to(12));
        else
          save_shots([this] { return open(); }, where, "p02szab", zoom, {9},
                     QStringLiteral("-nyitva%1").arg(nyitva));
      }
    }
  }
};

QTEST_MAIN(p02szab_test)
#include "p02szab_test.moc"
