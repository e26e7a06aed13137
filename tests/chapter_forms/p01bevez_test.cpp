// The introduction form on its frame: its own opening order with the seat address, the
// site, account and currency lists with their keys, the answers' rules, the two date boxes
// and the opening texts, the held sample table, and what other readers find after closing.
// The chain from bar 1 through the program: p01bevez_chain_test.cpp.

#include <sys/wait.h>
#include <unistd.h>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QtTest>

#include "chapter_forms/frame.h"
#include "chapter_forms/p01bevez.h"
#include "fixture.h"
#include "form_helpers.h"
#include "support/files.h"
#include "ui/bound.h"
#include "ui/list_grid.h"
#include "ui/shell.h"
#include "xbase/session.h"

using chapter_forms::chapter_form;
using chapter_forms_test::data_set;

using chapter_forms_test::form_helpers::cell;
using chapter_forms_test::form_helpers::close_form;
using chapter_forms_test::form_helpers::focus_after_answer;
using chapter_forms_test::form_helpers::open_in_front;
using chapter_forms_test::form_helpers::q;
using chapter_forms_test::form_helpers::save_page_shot;
using chapter_forms_test::form_helpers::shown_text;
using chapter_forms_test::form_helpers::type_in_cell;
using chapter_forms_test::form_helpers::verify_kept_closed;
using chapter_forms_test::form_helpers::verify_new_form;
using chapter_forms_test::form_helpers::while_held;

namespace {

// The bound control of `field` on page p (the same field name is used by several tables).
template <class W = QWidget>
W* on_page(chapter_form* f, int p, const char* field) {
  return qobject_cast<W*>(ui::find_bound(f->page(p), QString::fromLatin1(field)));
}

ui::list_grid* grid(chapter_form* f, int p, const char* name) {
  return f->page(p)->findChild<ui::list_grid*>(QString::fromLatin1(name));
}

QPushButton* button_of(QWidget* edit, const char* which) {
  const QString name = edit->parentWidget()->objectName() + QLatin1Char('_') + QString::fromLatin1(which);
  return edit->parentWidget()->parentWidget()->findChild<QPushButton*>(name);
}

// Types into a box of page p and leaves it with Tab.
void type_into(chapter_form* f, int p, const char* field, const QString& text, bool leave = true) {
  QLineEdit* box = on_page<QLineEdit>(f, p, field);
  QVERIFY(box != nullptr);
  f->show_page(p);
  box->setFocus();
  box->selectAll();
  QTest::keyClick(box, Qt::Key_Delete);
  box->home(false);
  QTest::keyClicks(box, text);
  if (leave) QTest::keyClick(box, Qt::Key_Tab);
}

// Writes a cell of a grid as its editor would.
void set_cell(ui::list_grid* g, int row, int column, const QString& text) {
  QVERIFY(g->model()->setData(g->model()->index(row, column), text, Qt::EditRole));
}

int rows_of(const data_set& ds, const std::string& table) {
  int n = 0;
  for (auto t = ds.open(table); !t->eof(); (void)t->skip())
    if (!t->deleted()) ++n;
  return n;
}

// A list table as the open form sees it (the form holds it exclusively).
int rows_in(chapter_form* f, const std::string& table) {
  xbase::table& t = f->tables().area(table);
  int n = 0;
  for ((void)t.go_top(); !t.eof(); (void)t.skip()) ++n;
  return n;
}

std::vector<bool> ticks_in(chapter_form* f) {
  xbase::table& t = f->tables().area("telhely");
  std::vector<bool> out;
  for ((void)t.go_top(); !t.eof(); (void)t.skip()) out.push_back(t.logical("alpenzt"));
  return out;
}

const char* effective_2007 = "A pénzkezelési szabályzat hatályba lépésének napja: 2007.02.15. ";

}  // namespace

class p01bevez_test : public QObject {
  Q_OBJECT

  std::unique_ptr<data_set> ds_;

  QPointer<chapter_form> open() { return open_in_front(chapter_forms::p01bevez(), ds_->context()); }

  void set_register(const std::string& field, const std::string& value) {
    auto t = support::open_table(ds_->program() / "ceg.dbf");
    QVERIFY(t != nullptr);
    QVERIFY(t->set_order("vkod"));
    QVERIFY(t->go_top());
    for (; !t->eof(); (void)t->skip())
      if (t->str("vkod") == "001") QVERIFY(t->replace(field, value));
    QVERIFY(t->close());
  }

 private slots:
  void init() { ds_ = std::make_unique<data_set>(); }
  void cleanup() { ds_.reset(); }

  void opens_with_the_seat_address_from_the_register_cut_at_60() {
    const std::string town(40, 'V');
    const std::string street = "Fő utca " + std::string(42, 'u');
    set_register("irszam", "9021");
    set_register("varos", town);
    set_register("cim", street);
    ds_->set("bevezet", "szekhely", std::string("régi cím"));
    QPointer<chapter_form> f = open();
    QVERIFY(f);
    verify_new_form(f, *ds_, QStringLiteral("Dalvesto  -   Bevezető rész"), 6);
    const QString seat = q("9021 " + town + ", " + street).left(60);
    QCOMPARE(q(ds_->text("bevezet", "szekhely")), seat);
    auto* shown = on_page<QLineEdit>(f, 1, "szekhely");
    QCOMPARE(shown->text(), seat);
    QVERIFY(shown->isReadOnly());
    QCOMPARE(f->focusWidget(), on_page<QWidget>(f, 1, "telhely"));
    close_form(f);
    QVERIFY(!ds_->locked);
    QCOMPARE(ds_->kesz("1100"), std::optional<bool>(false));
  }

  void every_page_done_marks_bar_1_and_the_chain_names_p02szab() {
    QPointer<chapter_form> f = open();
    QVERIFY(f);
    for (int p = 1; p <= 6; ++p) {
      QCOMPARE(f->aktlap(), p);
      f->done_button()->click();
    }
    QCOMPARE(f->aktlap(), 7);
    QCOMPARE(f->focusWidget(), static_cast<QWidget*>(f->preview_text()));
    QVERIFY(f->preview_text()->toPlainText().contains(QStringLiteral("Minta Kereskedelmi Kft.")));
    f->done_button()->click();  // "Visszalép"
    QCOMPARE(f->aktlap(), 6);
    f->show_page(7);
    f->undone_button()->click();  // "Következő képernyő"
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!f);
    QCOMPARE(ds_->chained, std::vector<std::string>{"p02szab"});
    for (int p = 0; p <= 6; ++p) QCOMPARE(ds_->kesz("110" + std::to_string(p)), std::optional<bool>(true));
    QVERIFY(ds_->marks[1]);
    QCOMPARE(ds_->csopfej_rows("11"), 1);
    QVERIFY(!ds_->locked);
  }

  void leaving_an_untouched_hatdat_writes_the_date_sentence() {
    // A new data set holds the bare sample text and 2007.02.15.
    QCOMPARE(ds_->text("bevezet", "bev"), std::string("<p01sz 01 sz1>"));
    QPointer<chapter_form> f = open();
    QVERIFY(f);
    f->show_page(6);
    auto* hatdat = on_page<QLineEdit>(f, 6, "hatdat");
    hatdat->setFocus();
    QTest::keyClick(hatdat, Qt::Key_Tab);
    QCOMPARE(ds_->text("bevezet", "bev"), std::string(effective_2007) + "\r\n\r\n<p01sz 01 sz1>");
    close_form(f);
  }

  void the_dates_decide_the_opening_text() {
    struct {
      const char* hatdat;
      const char* moddat;
      bool sentence1;
      bool sentence2;
    } cases[] = {
        {"", "", false, false},
        {"", "20150301", false, true},
        {"20150101", "20150301", true, true},
    };
    for (const auto& c : cases) {
      QPointer<chapter_form> f = open();
      QVERIFY(f);
      type_into(f, 6, "hatdat", QString::fromLatin1(c.hatdat));
      type_into(f, 6, "moddat", QString::fromLatin1(c.moddat));
      // "Átvesz" builds the same text as leaving the boxes.
      QPlainTextEdit* bev = on_page<QPlainTextEdit>(f, 6, "bev");
      button_of(bev, "atvesz")->click();
      const std::string text = ds_->text("bevezet", "bev");
      QVERIFY2(text.ends_with("<p01sz 01 sz1>"), text.c_str());
      QCOMPARE(text.find("hatályba lépésének napja: 2015.01.01. ") != std::string::npos, c.sentence1);
      QCOMPARE(text.find("módosítás hatályba lépésének napja: 2015.03.01.") != std::string::npos,
               c.sentence2);
      if (!c.sentence1 && !c.sentence2)
        QCOMPARE(text, std::string("<p01sz 01 sz1>"));  // no line ends before the sample
      else
        QVERIFY(text.find("\r\n\r\n<p01sz 01 sz1>") != std::string::npos);
      QCOMPARE(f->focusWidget(), static_cast<QWidget*>(bev));
      close_form(f);
    }
  }

  void an_impossible_date_is_refused_and_an_empty_box_means_no_date() {
    QPointer<chapter_form> f = open();
    QVERIFY(f);
    for (const char* bad : {"20150230", "20151301", "2015"}) {
      ds_->messages.warnings.clear();
      type_into(f, 6, "hatdat", QString::fromLatin1(bad));
      QCOMPARE(ds_->messages.warnings, std::vector<std::string>{"Hibás dátum!"});
      QCOMPARE(f->focusWidget(), on_page<QWidget>(f, 6, "hatdat"));
      QCOMPARE(q(ds_->text("bevezet", "bev")), QStringLiteral("<p01sz 01 sz1>"));  // nothing rebuilt
    }
    // The page cannot be left with the refused date, and the stored date stands.
    f->done_button()->click();
    QCOMPARE(f->aktlap(), 6);
    type_into(f, 6, "hatdat", QString());
    auto t = ds_->open("bevezet");
    QVERIFY(std::holds_alternative<std::monostate>(t->get("hatdat")) ||
            t->str("hatdat").find_first_not_of(' ') == std::string::npos);
    QCOMPARE(ds_->text("bevezet", "bev"), std::string("<p01sz 01 sz1>"));
    close_form(f);
  }

  void the_sites_answer_rewrites_the_ticks() {
    ds_->set("kerd", "telhely", 3.0);
    ds_->set("kerd", "tobbtel", 3.0);
    QPointer<chapter_form> f = open();
    QVERIFY(f);
    ui::list_grid* sites = grid(f, 1, "Grid1");
    QVERIFY(sites->isVisibleTo(f));
    QCOMPARE(sites->rows(), 1);  // the starter row of an empty list
    set_cell(sites, 0, 0, QStringLiteral("1111 Első telep"));
    sites->setFocus();
    sites->setCurrentIndex(sites->model()->index(0, 0));
    QTest::keyClick(sites, Qt::Key_Down);  // from the last row: a new, ticked row
    set_cell(sites, 1, 0, QStringLiteral("2222 Második telep"));
    QTest::keyClick(sites, Qt::Key_Down);
    set_cell(sites, 2, 0, QStringLiteral("3333 Harmadik telep"));
    QCOMPARE(sites->rows(), 3);
    QCOMPARE(ticks_in(f), std::vector<bool>({true, true, true}));  // new sites start ticked
    sites->setCurrentIndex(sites->model()->index(0, 0));
    QTest::keyClick(sites, Qt::Key_Down);  // not from the last row: no new row
    QCOMPARE(sites->rows(), 3);
    // Page 2: the user ticks two sites.
    f->show_page(2);
    ui::list_grid* ticks = grid(f, 2, "Grid1");
    QVERIFY(ticks->isVisibleTo(f));
    QCOMPARE(ticks->rows(), 3);
    for (int r = 0; r < 3; ++r)
      QVERIFY(ticks->model()->setData(ticks->model()->index(r, 1), r == 1 ? Qt::Unchecked : Qt::Checked,
                                      Qt::CheckStateRole));
    f->show_page(1);
    // Tabbing through the tobbtel box with 3 unchanged clears every tick.
    auto* box = on_page<QLineEdit>(f, 1, "tobbtel");
    box->setFocus();
    QTest::keyClick(box, Qt::Key_Tab);
    QCOMPARE(ticks_in(f), std::vector<bool>({false, false, false}));
    // 1 ticks every site and hides page 2's grid.
    type_into(f, 1, "tobbtel", QStringLiteral("1"));
    QCOMPARE(ticks_in(f), std::vector<bool>({true, true, true}));
    QVERIFY(!ticks->isVisibleTo(f));
    // "3" in a three-option box is taken, "4" refused.
    ds_->messages.warnings.clear();
    type_into(f, 1, "telhely", QStringLiteral("4"));
    QCOMPARE(ds_->messages.warnings,
             std::vector<std::string>{"Válasszon a megadott pontok közül ( 1,2,3 ) !"});
    on_page<QLineEdit>(f, 1, "telhely")->setText(QStringLiteral("1"));
    QTest::keyClick(on_page<QLineEdit>(f, 1, "telhely"), Qt::Key_Tab);
    QVERIFY(!sites->isVisibleTo(f));
    close_form(f);
    // The sites' rows stay; their visibility is only the form's.
    QCOMPARE(rows_of(*ds_, "telhely"), 3);
  }

  // The ticks change only by the user's tobbtel answer, never by moving between pages.
  void moving_between_pages_keeps_the_ticks() {
    ds_->set("kerd", "telhely", 3.0);
    ds_->set("kerd", "tobbtel", 3.0);
    for (bool tick : {true, false}) {
      auto t = ds_->open("telhely");
      QVERIFY(t->append_blank());
      QVERIFY(t->replace("cim", std::string(tick ? "Egy" : "Kettő")));
      QVERIFY(t->replace("alpenzt", tick));
      QVERIFY(t->close());
    }
    QPointer<chapter_form> f = open();
    QVERIFY(f);
    for (int p : {2, 3, 1, 7, 4, 5, 6, 1, 2}) {
      f->show_page(p);
      QCOMPARE(ticks_in(f), std::vector<bool>({true, false}));
    }
    for (int p = 1; p <= 6; ++p) f->done_button()->click();
    QCOMPARE(ticks_in(f), std::vector<bool>({true, false}));
    // Tab from the sites answer changed to one site passes the tobbtel box as it is hidden:
    // the user did not leave it, so its rule does not clear the ticks.
    type_into(f, 1, "telhely", QStringLiteral("2"));
    QCOMPARE(ticks_in(f), std::vector<bool>({true, false}));
    type_into(f, 1, "telhely", QStringLiteral("3"));
    QCOMPARE(ticks_in(f), std::vector<bool>({true, false}));
    close_form(f);
    QCOMPARE(ds_->open("telhely")->logical("alpenzt"), true);
  }

  void a_blank_site_row_is_gone_after_the_page() {
    ds_->set("kerd", "telhely", 3.0);
    QPointer<chapter_form> f = open();
    QVERIFY(f);
    ui::list_grid* sites = grid(f, 1, "Grid1");
    set_cell(sites, 0, 0, QStringLiteral("Telep"));
    QVERIFY(sites->append_row());
    QCOMPARE(rows_in(f, "telhely"), 2);
    f->show_page(2);
    QCOMPARE(rows_in(f, "telhely"), 1);
    close_form(f);
  }

  void the_account_grids_and_their_keys() {
    set_register("szvnev", "Minta Bank Zrt.");
    set_register("szamlasz", "117730161111111122222222");
    QPointer<chapter_form> f = open();
    QVERIFY(f);
    f->show_page(3);
    ui::list_grid* bankok = grid(f, 3, "Grid1");
    ui::list_grid* bankkulf = grid(f, 3, "Grid2");
    QCOMPARE(bankok->rows(), 1);
    QCOMPARE(bankok->model()->index(0, 0).data().toString(), QStringLiteral("Minta Bank Zrt."));
    QCOMPARE(bankok->model()->index(0, 2).data().toString(), QStringLiteral("11773016-11111111-22222222"));
    QCOMPARE(bankkulf->rows(), 1);
    // Keys in the foreign grid append to bankkulf only.
    bankkulf->setFocus();
    bankkulf->setCurrentIndex(bankkulf->model()->index(0, 1));
    QTest::keyClick(bankkulf, Qt::Key_Down);
    QCOMPARE(bankkulf->rows(), 2);
    bankkulf->setCurrentIndex(bankkulf->model()->index(1, 2));
    QTest::keyClick(bankkulf, Qt::Key_Return);
    QCOMPARE(bankkulf->rows(), 3);
    QCOMPARE(bankok->rows(), 1);
    QCOMPARE(rows_in(f, "bankok"), 1);
    // Up in the name column of the first foreign row goes to the domestic grid, and Enter
    // there to the foreign grid again; Up in the domestic grid stays.
    bankkulf->setCurrentIndex(bankkulf->model()->index(0, 0));
    QTest::keyClick(bankkulf, Qt::Key_Up);
    QCOMPARE(f->focusWidget(), static_cast<QWidget*>(bankok));
    bankok->setCurrentIndex(bankok->model()->index(0, 0));
    QTest::keyClick(bankok, Qt::Key_Up);
    QCOMPARE(f->focusWidget(), static_cast<QWidget*>(bankok));
    QTest::keyClick(bankok, Qt::Key_Return);
    QCOMPARE(f->focusWidget(), static_cast<QWidget*>(bankkulf));
    QTest::keyClick(bankkulf, Qt::Key_Return);
    QCOMPARE(f->focusWidget(), on_page<QWidget>(f, 3, "bankkartya"));
    // A domestic row with a name and no account number goes when the page is left.
    QVERIFY(bankok->append_row());
    set_cell(bankok, 1, 0, QStringLiteral("Számla nélküli bank"));
    set_cell(bankok, 1, 2, QString());
    set_cell(bankkulf, 0, 0, QStringLiteral("Auslandsbank AG"));
    set_cell(bankkulf, 0, 2, QStringLiteral("DE89 3704 0044 0532 0130 00"));
    f->show_page(4);
    QCOMPARE(rows_in(f, "bankok"), 1);
    QCOMPARE(rows_in(f, "bankkulf"), 1);
    close_form(f);
  }

  // "Nyomt.kép" writes what is being typed and previews the print text as leaving the page
  // would make it; the page's rows stand as they were, also one still without its account
  // number, which goes only when the page is left.
  void the_print_preview_keeps_the_row_being_typed() {
    QPointer<chapter_form> f = open();
    QVERIFY(f);
    f->show_page(3);
    ui::list_grid* bankkulf = grid(f, 3, "Grid2");
    QCOMPARE(bankkulf->rows(), 1);
    auto printed = [&f] {
      xbase::table& nyom = f->tables().area("nyom");
      bool found = false;
      for ((void)nyom.go_top(); !nyom.eof(); (void)nyom.skip())
        found = found || nyom.str("szov1").find("Auslandsbank") != std::string::npos;
      return found;
    };
    type_in_cell(f, bankkulf, 0, 0, QStringLiteral("Auslandsbank"));
    f->print_button()->click();
    QCOMPARE(ds_->previews, 1);
    QVERIFY(!printed());  // no account number yet
    QCOMPARE(f->aktlap(), 3);
    QCOMPARE(rows_in(f, "bankkulf"), 1);
    QCOMPARE(bankkulf->rows(), 1);
    QCOMPARE(cell(bankkulf, 0, 0), QStringLiteral("Auslandsbank"));
    QCOMPARE(bankkulf->currentIndex(), bankkulf->model()->index(0, 0));
    QCOMPARE(rows_in(f, "bankok"), 1);  // the starter row of the domestic list
    // The user goes on typing in the same row.
    type_in_cell(f, bankkulf, 0, 2, QStringLiteral("AT611904"));
    f->print_button()->click();
    QCOMPARE(ds_->previews, 2);
    QVERIFY(printed());
    QCOMPARE(cell(bankkulf, 0, 2), QStringLiteral("AT611904"));
    // Left without its account number, a row goes.
    QVERIFY(bankkulf->append_row());
    type_in_cell(f, bankkulf, 1, 0, QStringLiteral("Masik"));
    f->print_button()->click();
    QCOMPARE(rows_in(f, "bankkulf"), 2);
    f->show_page(4);
    QCOMPARE(rows_in(f, "bankkulf"), 1);
    close_form(f);
  }

  // Tab or Enter from an answer that shows more controls goes on into them.
  void an_answer_leads_the_focus_into_what_it_shows() {
    const struct {
      int page;
      const char* field;
      const char* digit;
      Qt::Key key;
      std::function<QWidget*(chapter_form*)> target;
    } cases[] = {
        {1, "telhely", "2", Qt::Key_Tab, [](chapter_form* f) { return on_page(f, 1, "egytel"); }},
        {1, "telhely", "3", Qt::Key_Return, [](chapter_form* f) { return on_page(f, 1, "tobbtel"); }},
        {2, "kartyao", "2", Qt::Key_Return, [](chapter_form* f) { return on_page(f, 2, "kartyaom"); }},
        {4, "valutap", "2", Qt::Key_Return, [](chapter_form* f) { return grid(f, 4, "Grid1"); }},
        {4, "valutap", "2", Qt::Key_Tab, [](chapter_form* f) { return grid(f, 4, "Grid1"); }},
        {4, "valutap", "1", Qt::Key_Return,
         [](chapter_form* f) { return static_cast<QWidget*>(f->done_button()); }},
    };
    for (const auto& c : cases) {
      for (const char* field : {"telhely", "valutap"}) ds_->set("kerd", field, 1.0);
      ds_->set("bevezet", "kartyao", 1.0);
      QPointer<chapter_form> f = open();
      QVERIFY(f);
      QWidget* went =
          focus_after_answer(f, on_page<QLineEdit>(f, c.page, c.field), QString::fromLatin1(c.digit), c.key);
      QVERIFY2(went == c.target(f), (std::string(c.field) + " " + c.digit + " to " +
                                     (went != nullptr ? went->objectName().toStdString() : "none"))
                                        .c_str());
      QVERIFY(went->isVisible());
      close_form(f);
    }
  }

  // Page 2 names each site by the first 40 characters of its address.
  void the_sub_desk_list_names_a_site_by_40_characters() {
    ds_->set("kerd", "telhely", 3.0);
    ds_->set("kerd", "tobbtel", 3.0);
    const std::string address = "9027 Győr, Külső Árpád út 12., a vásártér mögötti raktárház";
    {
      auto t = ds_->open("telhely");
      QVERIFY(t->append_blank());
      QVERIFY(t->replace("cim", address));
      QVERIFY(t->close());
    }
    QPointer<chapter_form> f = open();
    QVERIFY(f);
    f->show_page(2);
    ui::list_grid* ticks = grid(f, 2, "Grid1");
    QCOMPARE(ticks->rows(), 1);
    QCOMPARE(shown_text(ticks, 0, 0), q(address).left(40));
    f->show_page(1);
    QCOMPARE(shown_text(grid(f, 1, "Grid1"), 0, 0), q(address).left(60));  // page 1 edits all of it
    close_form(f);
  }

  void the_card_answer_swaps_an_untouched_cash_text() {
    QCOMPARE(ds_->text("bevezet", "rovedid"), std::string("<p01sz 02 sz2>"));
    QPointer<chapter_form> f = open();
    QVERIFY(f);
    type_into(f, 3, "bankkartya", QStringLiteral("2"));
    f->show_page(6);
    QCOMPARE(ds_->text("bevezet", "rovedid"), std::string("<p01sz 02 sz1>"));
    // Back to 1: the untouched text follows again; an edited one stays.
    type_into(f, 3, "bankkartya", QStringLiteral("1"));
    f->show_page(6);
    QCOMPARE(ds_->text("bevezet", "rovedid"), std::string("<p01sz 02 sz2>"));
    QPlainTextEdit* rovedid = on_page<QPlainTextEdit>(f, 6, "rovedid");
    rovedid->setFocus();
    rovedid->moveCursor(QTextCursor::End);
    QTest::keyClicks(rovedid, QStringLiteral(" sajat"));
    type_into(f, 3, "bankkartya", QStringLiteral("2"));
    f->show_page(6);
    QCOMPARE(ds_->text("bevezet", "rovedid"), std::string("<p01sz 02 sz2> sajat"));
    close_form(f);
  }

  void the_option_boxes_refuse_what_is_not_an_option() {
    ds_->set("kerd", "boltip", 2.0);
    QPointer<chapter_form> f = open();
    QVERIFY(f);
    QVERIFY(on_page<QWidget>(f, 5, "boltok")->isVisibleTo(f->page(5)));
    struct {
      int page;
      const char* field;
      const char* digit;
      const char* warning;
    } cases[] = {
        {5, "boltforg", "6", "Válasszon a megadott pontok közül ( 1-5 ) !"},
        {5, "boltforg", "5", nullptr},
        {2, "kartyao", "3", "Válasszon a megadott pontok közül ( 1,2 ) !"},
        {4, "valutap", "0", "Válasszon a megadott pontok közül ( 1,2 ) !"},
    };
    for (const auto& c : cases) {
      ds_->messages.warnings.clear();
      type_into(f, c.page, c.field, QString::fromLatin1(c.digit));
      if (c.warning != nullptr) {
        QCOMPARE(ds_->messages.warnings, std::vector<std::string>{c.warning});
        QCOMPARE(f->focusWidget(), on_page<QWidget>(f, c.page, c.field));
        on_page<QLineEdit>(f, c.page, c.field)->setText(QStringLiteral("1"));
        QTest::keyClick(on_page<QLineEdit>(f, c.page, c.field), Qt::Key_Tab);
      } else {
        QVERIFY(ds_->messages.warnings.empty());
      }
    }
    QCOMPARE(ds_->number("kerd", "boltforg"), 5.0);
    // boltip 1 hides the shop-till questions.
    type_into(f, 5, "boltip", QStringLiteral("1"));
    QVERIFY(!on_page<QWidget>(f, 5, "boltok")->isVisibleTo(f->page(5)));
    close_form(f);
  }

  // Another user holds a table the form needs: the sample table (opened last, after the lock
  // and the seat address) or one of its exclusive lists (opened first).
  void a_held_table_leaves_no_form_and_an_unlocked_menu() {
    const struct {
      std::filesystem::path file;
      const char* seat;  // what bevezet.szekhely holds afterwards
    } cases[] = {
        {ds_->samples() / "p01sz.dbf", " Győr,"},  // written before the sample table was asked for
        {ds_->folder() / "bankok.dbf", ""},
    };
    for (const auto& c : cases) {
      ds_->set("bevezet", "szekhely", std::string());
      ds_->messages.lines.clear();
      QPointer<chapter_form> f;
      QVERIFY(while_held(c.file, [&] { f = open(); }));
      verify_kept_closed(f, *ds_, "11");
      QCOMPARE(ds_->kesz("1100"), std::optional<bool>(false));
      QCOMPARE(q(ds_->text("bevezet", "szekhely")),
               QString::fromUtf8(c.seat));  // no postcode in the register
    }
    // Once the other user is gone the form opens.
    QPointer<chapter_form> f = open();
    QVERIFY(f);
    QVERIFY(ds_->locked);
    close_form(f);
  }

  void other_readers_see_the_accounts_and_the_seat() {
    set_register("irszam", "9021");
    set_register("cim", "Baross út 1.");
    QPointer<chapter_form> f = open();
    QVERIFY(f);
    f->show_page(3);
    ui::list_grid* bankok = grid(f, 3, "Grid1");
    QCOMPARE(bankok->rows(), 1);
    set_cell(bankok, 0, 0, QStringLiteral("Első Bank"));
    set_cell(bankok, 0, 1, QStringLiteral("hu42"));
    set_cell(bankok, 0, 2, QStringLiteral("11773016-11111111-22222222"));
    QVERIFY(bankok->append_row());
    set_cell(bankok, 1, 0, QStringLiteral("Második Bank"));
    set_cell(bankok, 1, 2, QStringLiteral("10400000-00000000-00000001"));
    close_form(f);
    QVERIFY(!ds_->locked);

    const std::string script =
        "import sys, dbfread\n"
        "for r in dbfread.DBF(sys.argv[1], encoding='cp1250'):\n"
        "    print(r['SZSZAM'] + '|' + r['IBAN'])\n";
    const auto r =
        support::run_process({"/usr/bin/python3", "-c", script, (ds_->folder() / "bankok.dbf").string()});
    QCOMPARE(r.exit_code, 0);
    QCOMPARE(q(r.out), QStringLiteral("117730161111111122222222|HU42\n104000000000000000000001|\n"));

    const auto t = support::run_process({DALVESTO_TOOL, "text", ds_->program().string(), "001", "2015", "11"},
                                        support::gather::standard_output);
    QCOMPARE(t.exit_code, 0);
    const QString text = q(t.out);
    QVERIFY2(text.contains(QStringLiteral("9021 Győr, Baross út 1.")), t.out.c_str());
    QVERIFY2(text.contains(QStringLiteral("11773016-11111111-22222222")), t.out.c_str());
    QVERIFY2(text.contains(QStringLiteral("10400000-00000000-00000001")), t.out.c_str());
    QVERIFY(text.contains(QStringLiteral("Második Bank")));
  }

  // With DALVESTO_SCREENSHOTS set to a folder: every page at zoom 1 and 1.5, every group shown.
  void screenshots() {
    const QByteArray where = qgetenv("DALVESTO_SCREENSHOTS");
    if (where.isEmpty()) QSKIP("DALVESTO_SCREENSHOTS not set");
    ds_->set("kerd", "telhely", 3.0);
    ds_->set("kerd", "tobbtel", 3.0);
    for (const char* field : {"valutap", "boltip", "bankkartya"}) ds_->set("kerd", field, 2.0);
    ds_->set("bevezet", "kartyao", 2.0);
    ds_->set("bevezet", "kartyaom",
             std::string("A főpénztárban egy pénztárgép rendelkezik kártyaolvasóval."));
    auto add = [this](const char* table, std::vector<std::pair<const char*, xbase::value>> fields) {
      auto t = ds_->open(table);
      QVERIFY(t->append_blank());
      for (const auto& [name, v] : fields) QVERIFY(t->replace(name, v));
      QVERIFY(t->close());
    };
    add("telhely", {{"cim", std::string("9027 Győr, Külső Árpád út 12.")}, {"alpenzt", true}});
    add("telhely", {{"cim", std::string("9200 Mosonmagyaróvár, Fő utca 7.")}, {"alpenzt", false}});
    add("bankok", {{"nev", std::string("Első Hazai Bank Zrt.")},
                   {"iban", std::string("HU42")},
                   {"szszam", std::string("117730161111111122222222")}});
    add("bankkulf", {{"nev", std::string("Wiener Privatbank AG")},
                     {"iban", std::string("AT61")},
                     {"szszam", std::string("1904 3002 3457 3201")}});
    add("valutap", {{"vnem", std::string("EUR")}, {"cim", std::string("9021 Győr, Baross Gábor út 1.")}});
    for (double zoom : {1.0, 1.5}) {
      ds_->set("kerd", "telhely", 3.0);
      ds_->ui_shell.zoom_factor = [zoom] { return zoom; };
      QPointer<chapter_form> f = open();
      QVERIFY(f);
      for (int p = 1; p <= 7; ++p) {
        QVERIFY(save_page_shot(f, where, "p01bevez", zoom, p));
      }
      // The single-site answer shows its own questions on page 1.
      f->show_page(1);
      type_into(f, 1, "telhely", QStringLiteral("2"));
      QCoreApplication::processEvents();
      QVERIFY(f->grab().save(QStringLiteral("%1/p01bevez-%2-page01-one-site.png")
                                 .arg(QString::fromLocal8Bit(where),
                                      zoom == 1.0 ? QStringLiteral("1.0") : QStringLiteral("1.5"))));
      close_form(f);
    }
  }
};

QTEST_MAIN(p01bevez_test)
#include "p01bevez_test.moc"
