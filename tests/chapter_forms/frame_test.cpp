// What the frame holds for the later chapters, on a chapter /4-like description made here:
// pages switched off and on while the form is open with the "2. oldal" caption, a list page
// with a filtered grid whose blank rows go before closing and stay through the print preview, a
// disabled last button, and both opening orders with their failures.

#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QtTest>

#include "chapter_forms/frame.h"
#include "fixture.h"
#include "ui/bound.h"
#include "ui/list_grid.h"
#include "xbase/session.h"

using chapter_forms::chapter_description;
using chapter_forms::chapter_form;
using chapter_forms::opening_order;
using chapter_forms_test::data_set;

namespace {

// Deletions queued with deleteLater wait for an event loop, which is not running between two
// statements of a test. They are delivered by hand here, so the form is really gone before the
// tables are looked at. A form that has already vanished is skipped.
void close_form(QPointer<chapter_form>& f) {
  if (f) f->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Walks the whole table and leaves it past its last row. A failing go_top or skip ends the count
// early instead of reporting an error.
int live_rows(xbase::table& t) {
  int n = 0;
  for (auto st = t.go_top(); st.is_ok() && !t.eof(); st = t.skip()) ++n;
  return n;
}

// Pages 2-4 are switched off while evan is 2; page 3 lists elojog, hiding the rows named
// "REJTETT"; the last chapter's preview button when `last` is set.
chapter_description later_chapter(opening_order order, bool last) {
  chapter_description d;
  d.form = "p05szab";
  d.caption = QStringLiteral("Általános pénzkezelési szabályok   /    4");
  // Page flags in kesz are the prefix and the two-digit page: page 3 is 3103, and 3100 stands for
  // the chapter as a whole.
  d.prefix = "31";
  // The preview comes after the question pages, so here it is page 10.
  d.question_pages = 9;
  // The index under which the tests find this chapter's mark, marks[5].
  d.menu_bar = 5;
  d.tables = {
      chapter_forms::shared("pszab2"),
      chapter_forms::exclusive("szszab2"),
      chapter_forms::exclusive("elojog", {},
                               [](const xbase::table& t) { return xbase::rtrim(t.str("nev")) != "REJTETT"; }),
      chapter_forms::exclusive("elism"),
      chapter_forms::exclusive("pnov"),
      chapter_forms::exclusive("pcsok"),
  };
  d.sample_table = "p05sz";
  d.order = order;
  d.next_form = last ? "" : "p06szab";
  if (last) {
    d.chain_caption = QStringLiteral("Vége a szövegnek");
    d.chain_enabled = false;
  }
  d.switched_on_again = chapter_forms::caption_style::spaced;
  // Reads the current value of evan at every call, so the answer alone decides. The number is a
  // double and is rounded before the comparison; any answer other than 2 leaves pages 2 to 4 on.
  d.switched_off = [](const chapter_form& f, int page) {
    return page >= 2 && page <= 4 && std::lround(f.field("pszab2", "evan").number()) == 2;
  };
  d.build = [](chapter_form& f) {
    auto* evan =
        new ui::option_pair(f.bindings(), f.page(1), f.field("pszab2", "evan"), 1,
                            {QStringLiteral("1. igen"), QStringLiteral("2. nem")}, ui::apply_on::change);
    // Without this call a new answer would be stored but the tabs would keep their old state until
    // something else refreshed them.
    evan->on_apply = [&f](int) { f.update_switches(); };
    f.set_steps(1, {[evan] { return evan->box(); }, {}, {}});
    // The grid is given the filter declared with the table above, so a REJTETT row exists in the
    // table but is not listed.
    auto* grid = new ui::list_grid(f.bindings(), f.page(3), &f.tables(), "elojog",
                                   {{"nev", QStringLiteral("Név"), 400, ui::column_kind::text, {}}},
                                   f.row_filter("elojog"));
    grid->setObjectName(QStringLiteral("Grid1"));
    // The three steps of the list page: the control to go to, a blank row supplied for typing, and
    // the removal of rows whose nev is blank.
    f.set_steps(3, {[grid] { return grid; }, [grid] { grid->ensure_row(); },
                    [grid] { grid->drop_blank_rows("nev"); }});
  };
  return d;
}

}  // namespace

class frame_test : public QObject {
  Q_OBJECT

  std::unique_ptr<data_set> ds_;

  QPointer<chapter_form> open(opening_order order = opening_order::sample_first, bool last = false) {
    return chapter_forms::open_chapter(later_chapter(order, last), ds_->context());
  }

  // Brings page 1 forward so that the box can take the focus, and selects the old digit so that
  // the new one replaces it. No Tab follows, because the option pair applies its answer on change.
  // A failed QVERIFY leaves just this helper, not the calling test.
  static void type_answer(chapter_form* f, const QString& digit) {
    auto* box = qobject_cast<QLineEdit*>(ui::find_bound(f, QStringLiteral("evan")));
    QVERIFY(box != nullptr);
    f->show_page(1);
    box->setFocus();
    box->selectAll();
    QTest::keyClicks(box, digit);
  }

 private slots:
  void init() { ds_ = std::make_unique<data_set>(); }
  void cleanup() { ds_.reset(); }

  void pages_switched_off_and_on_while_open() {
    ds_->set_kesz("3103", true);
    QPointer<chapter_form> f = open();
    QVERIFY(f);
    QVERIFY(ds_->messages.lines.empty());
    QCOMPARE(f->tab_caption(2), QStringLiteral("2.oldal"));
    type_answer(f, QStringLiteral("2"));
    // Switched off: "Nem kell", looking as disabled as it is.
    const QColor disabled = f->lp()->tabBar()->palette().color(QPalette::Disabled, QPalette::WindowText);
    QVERIFY(disabled != QColor(0, 0, 0) && disabled != QColor(0, 0, 128));
    for (int p : {2, 3, 4}) {
      QCOMPARE(f->tab_caption(p), QStringLiteral("Nem kell"));
      QVERIFY(!f->lp()->isTabEnabled(p - 1));
      QCOMPARE(f->tab_colour(p), disabled);
    }
    QVERIFY(f->flag(3));  // its flag stays set
    f->done_button()->click();
    QCOMPARE(f->aktlap(), 5);
    // Switched on again: "2. oldal" with a blank, a done page as well.
    type_answer(f, QStringLiteral("1"));
    QCOMPARE(f->tab_caption(2), QStringLiteral("2. oldal"));
    QCOMPARE(f->tab_caption(3), QStringLiteral("3. oldal"));
    QCOMPARE(f->tab_caption(4), QStringLiteral("4. oldal"));
    QCOMPARE(f->tab_colour(3), QColor(0, 0, 128));  // the colour still tells the flag
    QCOMPARE(f->tab_colour(2), QColor(0, 0, 0));
    f->show_page(2);
    f->show_page(3);
    f->show_page(1);
    QCOMPARE(f->tab_caption(2), QStringLiteral("2.oldal"));  // once left, the usual caption
    QCOMPARE(f->tab_caption(3), QStringLiteral("3.o. K"));
    // Done with pages 2-4 switched off at closing.
    type_answer(f, QStringLiteral("2"));
    for (int p : {1, 5, 6, 7, 8, 9}) {
      f->show_page(p);
      f->done_button()->click();
    }
    QCOMPARE(f->aktlap(), 10);
    f->done_button()->click();  // "Visszalép": the last page switched on
    QCOMPARE(f->aktlap(), 9);
    close_form(f);
    QVERIFY(ds_->messages.lines.empty());
    QCOMPARE(ds_->kesz("3100"), std::optional<bool>(true));
    QCOMPARE(ds_->kesz("3102"), std::optional<bool>(false));
    QCOMPARE(ds_->kesz("3103"), std::optional<bool>(true));
    QVERIFY(ds_->marks[5]);
  }

  // The reverse case: evan is 2 when the form opens and all the remaining pages are marked done.
  // The answer then becomes 1, so pages 2 to 4 count again, still undone, and closing must leave
  // the chapter undone.
  void switched_on_again_at_closing_counts_again() {
    ds_->set("pszab2", "evan", 2.0);
    QPointer<chapter_form> f = open();
    QVERIFY(f);
    for (int p : {1, 5, 6, 7, 8, 9}) {
      f->show_page(p);
      f->done_button()->click();
    }
    type_answer(f, QStringLiteral("1"));
    close_form(f);
    QCOMPARE(ds_->kesz("3100"), std::optional<bool>(false));
    QVERIFY(!ds_->marks[5]);
  }

  void the_last_chapters_button_is_disabled() {
    QPointer<chapter_form> f = open(opening_order::sample_first, true);
    QVERIFY(f);
    // The same button serves two purposes: on the preview it carries the chain caption, on a
    // question page it turns to the next page. Both states are checked, since disabling it on page
    // 10 must not carry over to page 5.
    f->show_page(10);
    QCOMPARE(f->undone_button()->text(), QStringLiteral("Vége a szövegnek"));
    QVERIFY(!f->undone_button()->isEnabled());
    f->undone_button()->click();
    QVERIFY(f);
    f->show_page(5);
    QCOMPARE(f->undone_button()->text(), QStringLiteral("Nincs kész / Lapoz"));
    QVERIFY(f->undone_button()->isEnabled());
    close_form(f);
    QVERIFY(ds_->chained.empty());
  }

  void blank_list_rows_go_before_closing_and_stay_through_the_preview() {
    {
      auto t = ds_->open("elojog");
      QVERIFY(t->append_blank());
      QVERIFY(t->replace("nev", "REJTETT"));
      QVERIFY(t->close());
    }
    ds_->set("pszab2", "ej7", true);  // the rows of elojog are printed, each as " - name"
    chapter_forms::chapter_context c = ds_->context();
    QPointer<chapter_form> f;
    int rows_at_preview = -1;
    int blank_items = 0;
    bool hidden_item = false;
    c.show_report = [&](const report::document&, QWidget*) {
      rows_at_preview = live_rows(f->tables().area("elojog"));
      xbase::table& nyom = f->tables().area("nyom");
      for ((void)nyom.go_top(); !nyom.eof(); (void)nyom.skip()) {
        const std::string line = xbase::alltrim(nyom.str("szov1"));
        if (line == "-") ++blank_items;
        if (line == "- REJTETT") hidden_item = true;
      }
    };
    f = chapter_forms::open_chapter(later_chapter(opening_order::sample_first, false), c);
    QVERIFY(f);
    auto* grid = f->findChild<ui::list_grid*>(QStringLiteral("Grid1"));
    f->show_page(3);
    QCOMPARE(grid->rows(), 1);  // a blank row to type in; the hidden row is not listed
    QCOMPARE(live_rows(f->tables().area("elojog")), 2);
    QCOMPARE(grid->list()->records().front(), 2u);
    f->print_button()->click();
    // The print text was built without the blank row, and the page keeps its rows as they
    // are: the same blank row to type in.
    QCOMPARE(blank_items, 0);
    QVERIFY(hidden_item);
    QCOMPARE(rows_at_preview, 2);
    QCOMPARE(grid->rows(), 1);
    QCOMPARE(live_rows(f->tables().area("elojog")), 2);
    QCOMPARE(grid->list()->records().front(), 2u);
    close_form(f);  // the close box on the list page
    auto t = ds_->open("elojog");
    QCOMPARE(live_rows(*t), 1);
    QVERIFY(t->go_top());
    QCOMPARE(xbase::rtrim(t->str("nev")), std::string("REJTETT"));
  }

  // Two orders and two faults give four cases. The order travels as an int, which QTest can store
  // without further registration, and is cast back in the test. The messages end in a bar because
  // the recorder joins two parts and the second is empty.
  void both_opening_orders_fail_without_a_trace_data() {
    QTest::addColumn<int>("order");
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("message");
    for (auto [order, name] : {std::pair{opening_order::sample_first, "sample first"},
                               std::pair{opening_order::register_first, "register first"}}) {
      QTest::newRow((std::string(name) + ", client missing").c_str()) << int(order) << "client"
                                                                      << "Ilyen kódú ügyfél nincs!|";
      QTest::newRow((std::string(name) + ", sample table missing").c_str())
          << int(order) << "sample"
          << "Jelenleg másik felhasználó is használja az ügyfél adatait!|";
    }
  }

  void both_opening_orders_fail_without_a_trace() {
    QFETCH(int, order);
    QFETCH(QString, fault);
    QFETCH(QString, message);
    chapter_forms::chapter_context c = ds_->context();
    // The register holds just 001 and 002, so 009 cannot be found.
    if (fault == QStringLiteral("client")) c.pvkod = "009";
    // The table is removed after the fixture is built, so the failure arises in opening the
    // chapter and not in the set-up.
    if (fault == QStringLiteral("sample")) std::filesystem::remove(ds_->samples() / "p05sz.dbf");
    QPointer<chapter_form> f = chapter_forms::open_chapter(later_chapter(opening_order(order), false), c);
    QVERIFY(!f);
    QCOMPARE(QString::fromStdString(ds_->messages.lines.at(0)), message);
    // A failed opening must undo what it began: menu unlocked, no print text for prefix 31,
    // chapter flag and menu mark still unset.
    QVERIFY(!ds_->locked);
    QCOMPARE(ds_->csopfej_rows("31"), 0);
    QCOMPARE(ds_->kesz("3100"), std::optional<bool>(false));
    QVERIFY(!ds_->marks[5]);
  }
};

QTEST_MAIN(frame_test)
#include "frame_test.moc"
