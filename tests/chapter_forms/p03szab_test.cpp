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
#include "form_helpers.h"
#include "support/files.h"
#include "support/forwarding_env.h"
#include "ui/bound.h"
#include "ui/shell.h"

using chapter_forms::chapter_form;
using chapter_forms_test::data_set;

using namespace chapter_forms_test::form_helpers;

namespace {

// Colour of a tab whose page has its flag set while another page is in front. The current tab is
// red whether or not its flag is set, so navy can be checked only after the form has left that
// page.
const QColor navy{0, 0, 128};

// Builds the kesz key of a page: chapter 13 plus the page number padded to two digits, so 4 gives
// "1304" and 10 gives "1310". Page 0 gives "1300", the row of the chapter as a whole.
std::string page_code(int p) { return "13" + std::string(p < 10 ? "0" : "") + std::to_string(p); }

// Fails the renames that put a packed nyom table into place.
class failing_nyom_env : public support::forwarding_env {
 public:
  // Only the target name is compared, so renames of other tables still go through to the real
  // files while the failure is switched on.
  xbase::status rename(const xbase::fs::path& from, const xbase::fs::path& to) override {
    if (fail && to.filename() == "nyom.dbf")
      return xbase::status::error(xbase::error_kind::io, "nyom.dbf: disk full");
    return forwarding_env::rename(from, to);
  }
  // Starts off so that a form can open normally; a test switches it on just before the step that
  // has to fail, and off again to show the recovery.
  bool fail = false;
};

// Reads the print lines of chapter 13 with dbfread, as "   1 text" per line.
const char* const read_nyom = R"(
import sys, dbfread
for r in dbfread.DBF(sys.argv[1], encoding="cp1250", lowernames=True):
    if r["cskod"].startswith("13"):
        print("%4d %s" % (int(r["sor"]), r["szov1"].rstrip()))
)";

}  // namespace

// Each test works on its own data set. A test changes the tables through ds_, opens the form on
// that context, drives its widgets, and reads the tables back, mostly after closing, because the
// page flags are written only then.
class p03szab_test : public QObject {
  Q_OBJECT

  std::unique_ptr<data_set> ds_;

  // The QPointer turns null once the form is destroyed, which lets tests check that it is really
  // gone. It is also null when the form refuses to open, so callers verify it before use.
  QPointer<chapter_form> open() { return open_in_front(chapter_forms::p03szab(), ds_->context()); }

 private slots:
  // Qt Test runs init before and cleanup after every test function, so answers, flags and messages
  // set by one test cannot reach the next.
  void init() { ds_ = std::make_unique<data_set>(); }
  void cleanup() { ds_.reset(); }

  void new_client_year_opens_with_plain_captions() {
    QPointer<chapter_form> f = open();
    QVERIFY(f);
    verify_new_form(f, *ds_, QStringLiteral("Általános pénzkezelési szabályok   /    2"), 10);
    QCOMPARE(f->tab_colour(1), QColor(255, 0, 0));
    QCOMPARE(f->tab_colour(2), QColor(0, 0, 0));
    QCOMPARE(f->aktlap(), 1);
    QCOMPARE(f->focusWidget(), editor_of(f, "pe1"));
    // Opening copies no sample text.
    QCOMPARE(ds_->text("pszab", "pe4"), std::string("<p03sz 04 sz1>"));
    // No page was marked done, so closing must leave the chapter's flag and its mark unset even
    // though the closing steps run.
    close_form(f);
    QVERIFY(!ds_->locked);
    QCOMPARE(ds_->kesz("1300"), std::optional<bool>(false));
    QVERIFY(!ds_->marks[3]);
  }

  // The answers are set in the tables to values other than the ones a new data set has. If
  // opening, or showing a page, ran the copy rules of an answer, at least one memo would be
  // replaced by its sample variant and the comparison would show it.
  void opening_and_closing_change_no_memo_whatever_the_answers() {
    ds_->set("kerd", "bizonylat", 3.0);
    ds_->set("kerd", "jelentes", 2.0);
    ds_->set("pszab", "pz", 2.0);
    ds_->set("pszab", "pm1", 2.0);
    ds_->set("pszab", "pker2", 4.0);
    const char* memos[] = {"pe1",   "pe2", "pe3", "pe4", "pe5", "ph",  "pe",  "pn1", "pn2", "pn3", "pker1",
                           "pker3", "pn4", "pk1", "pk2", "pk3", "pz1", "pz2", "pj",  "po",  "pm"};
    // Taken after the answers are set and before the form opens, so any difference found later
    // comes from the form itself.
    std::vector<std::string> before;
    for (const char* m : memos) before.push_back(ds_->text("pszab", m));
    QPointer<chapter_form> f = open();
    QVERIFY(f);
    for (int p = 1; p <= 11; ++p) f->show_page(p);
    close_form(f);
    for (std::size_t i = 0; i < std::size(memos); ++i)
      QCOMPARE(q(ds_->text("pszab", memos[i])), q(before[i]));
  }

  void every_page_done_sets_the_chapter_and_its_mark() {
    QPointer<chapter_form> f = open();
    QVERIFY(f);
    // The done button sets the flag of the current page and moves to the next one, so the page
    // number is checked before each click. The tenth click leads to page 11, where the same two
    // buttons get other captions and other actions.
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
    // Starts at 0 so that the chapter's own row is set as well; the test can then show that
    // clearing a single page also takes the chapter's flag back.
    for (int p = 0; p <= 10; ++p) ds_->set_kesz(page_code(p), true);
    QPointer<chapter_form> f = open();
    QVERIFY(f);
    QCOMPARE(f->tab_caption(2), QStringLiteral("2.o. K"));
    // Clears the flag of page 1 and moves on to page 2 just as the done button would. On closing,
    // 1301 is false, 1302 keeps its value, and 1300 turns false because one page is now missing.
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
    // The order puts page 2, the only one with its flag set, in the middle: it must be red while
    // it is current and navy again after the last step to page 1.
    for (int p : {5, 2, 11, 7, 1}) {
      // Tab indexes count from 0 and pages from 1, so page 5 is index 4.
      f->lp()->setCurrentIndex(p - 1);
      QCOMPARE(f->aktlap(), p);
      QCOMPARE(f->tab_colour(p), QColor(255, 0, 0));
    }
    QCOMPARE(f->tab_colour(2), navy);
    close_form(f);
    for (int p = 1; p <= 10; ++p) QCOMPARE(ds_->kesz(page_code(p)), std::optional<bool>(p == 2));
  }

  // With the answer 2 page 4 is not needed: it can't be chosen, paging steps over it, and its
  // unset flag does not keep the chapter from being complete.
  void page_4_is_switched_off_without_a_cash_checker() {
    ds_->set("kerd", "megbizott", 2.0);
    QPointer<chapter_form> f = open();
    QVERIFY(f);
    QCOMPARE(f->tab_caption(4), QStringLiteral("Nem kell"));
    QVERIFY(!f->lp()->isTabEnabled(3));
    // The editor may be hidden itself or through a block around it. isVisibleTo covers the second
    // case, as it looks at the parents up to the page and does not need the page to be the current
    // one.
    QVERIFY(ui::find_bound(f, QStringLiteral("ph"))->isHidden() ||
            !ui::find_bound(f, QStringLiteral("ph"))->isVisibleTo(f->page(3)));
    f->show_page(3);
    f->done_button()->click();
    QCOMPARE(f->aktlap(), 5);
    f->show_page(4);  // cannot be chosen
    QCOMPARE(f->aktlap(), 5);
    f->show_page(1);
    // Page 4 is missing from the list on purpose: the check of the current page fails if the
    // button after page 3 stops there.
    for (int p : {1, 2, 3, 5, 6, 7, 8, 9, 10}) {
      QCOMPARE(f->aktlap(), p);
      f->done_button()->click();
    }
    QCOMPARE(f->aktlap(), 11);
    f->done_button()->click();  // "Visszalép"
    QCOMPARE(f->aktlap(), 10);
    close_form(f);
    QCOMPARE(ds_->kesz("1304"), std::optional<bool>(false));  // kept as it was read
    // Nine flags are enough here: 1304 is still false, yet the chapter counts as done because a
    // switched-off page is left out of the sum.
    QCOMPARE(ds_->kesz("1300"), std::optional<bool>(true));
    QVERIFY(ds_->marks[3]);
  }

  // The counterpart of the switched-off page: with the data set's own answer the button after page
  // 3 does stop at page 4. Every other page is then marked done, and the one missing flag keeps
  // 1300 false.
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

  // The answer 3 switches the page off as 2 does. The caption "Nem kell" takes precedence over the
  // "K" of a set flag, and the flag itself goes through opening and closing unchanged.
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
    // The form is deleted through a deferred delete event. The test does not return to the event
    // loop, so the event has to be delivered by hand before the QPointer can be null.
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

  // Each preview rebuilds the chapter's print rows, and closing does so once more. The old rows
  // must be replaced, not added to.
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
      // Line numbers must run 1, 2, 3 without a gap or a repeat. A second set of rows would start
      // again at 1, or go on with doubled text that the header count of one would not match.
      QCOMPARE(lines[i].sor, static_cast<int>(i) + 1);
    }
  }

  void a_refused_digit_is_never_stored() {
    QPointer<chapter_form> f = open();
    QVERIFY(f);
    // With false the digit is typed but the box is not left. The 5 is outside 1 to 3, so the
    // stored answer stays 1 and no copy rule runs; the warning belongs to leaving the box and
    // therefore does not come.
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
    // The answer is written to the table under an open form, so the form is closed and opened
    // again below to read it and show the pm1 box.
    if (ds_->number("kerd", "bizonylat") != 2) ds_->set("kerd", "bizonylat", 2.0);  // the pm1 pair is shown
    close_form(f);
    f = open();
    for (const auto& c : cases) {
      ds_->messages.warnings.clear();
      // Without the last argument the helper also leaves the box, which is what brings the
      // warning. For pker2 the message ends in "( 1-4 ) !", for pz in "( 1,2 ) !".
      answer(f, c.field, QStringLiteral("0"));
      QCOMPARE(ds_->messages.warnings.size(), std::size_t(1));
      QCOMPARE(q(ds_->messages.warnings[0]),
               QStringLiteral("Válasszon a megadott pontok közül %1 !").arg(c.options));
      QCOMPARE(f->focusWidget(), box_of(f, c.field));
      // Puts an accepted digit back. With the 0 still in place, moving on to the next box would
      // raise a second warning and break the count of one.
      box_of(f, c.field)->setText(QStringLiteral("1"));
    }
    close_form(f);
  }

  void the_chain_closes_the_tables_before_the_next_form_opens() {
    // Declared before the callback, which stores the second form in it by reference, so that the
    // form can be checked and closed after the first one is gone.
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
    // The lock seen here belongs to the second form; the first one has released its own, as
    // otherwise the second could not have opened.
    QVERIFY(ds_->locked);
    QVERIFY(ds_->messages.lines.empty());
    close_form(next);
    QCOMPARE(ds_->csopfej_rows("13"), 1);
  }

  // No chain callback is set here, so the request for p04fb is recorded but nothing opens. The
  // form must still close, release its lock and name the form it could not start.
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
    const auto before = ds_->kesz("1300");
    QPointer<chapter_form> f;
    // The form is tried only while the other process holds the file. The result is kept outside
    // the callback, so the checks below run after the hold has ended and can read the tables.
    QVERIFY(while_held(ds_->folder() / "nyom.dbf", [&] { f = open(); }));
    verify_kept_closed(f, *ds_, "13");
    QCOMPARE(ds_->kesz("1300"), before);
  }

  // Flags must be matched by their code, not by their position. With 1305 gone and 1306 set,
  // reading by position would show the "K" on page 5 and, on closing, could push the last flag
  // into the next chapter's rows.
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
    // Closing does not create the missing row again, and its absence does not keep the chapter
    // from being complete.
    QCOMPARE(ds_->kesz("1305"), std::nullopt);
    QCOMPARE(ds_->kesz("1310"), std::optional<bool>(true));
    QCOMPARE(ds_->kesz("1300"), std::optional<bool>(true));
    QCOMPARE(ds_->kesz("2100"), std::optional<bool>(false));
    QCOMPARE(ds_->kesz("2101"), std::optional<bool>(false));
  }

  // When the sample for key "04" can't be found, pe4 keeps its text instead of being emptied, the
  // message names the key, and the remaining copies of the same answer go on.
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

  void changing_the_voucher_answer_runs_its_rules() {
    // Texts of the user's own make it visible whether a rule overwrites a memo or leaves it alone;
    // a sample text could not always tell the two apart.
    ds_->set("pszab", "pker3", std::string("saját kerekítés"));
    ds_->set("pszab", "pm", std::string("saját mentés"));
    QPointer<chapter_form> f = open();
    QVERIFY(f);
    QWidget* backup = ui::find_bound(f, QStringLiteral("pm"));
    QVERIFY(!backup->isVisibleTo(f->page(10)));
    answer(f, "bizonylat", QStringLiteral("2"), false);  // applied as it is typed
    QCOMPARE(ds_->number("kerd", "bizonylat"), 2.0);
    QCOMPARE(ds_->text("pszab", "pe4"), std::string("<p03sz 04 sz2>"));
    QCOMPARE(ds_->text("pszab", "pj"), std::string("<p03sz 14 sz2>"));
    QCOMPARE(ds_->text("pszab", "pker3"), std::string("<p03sz 19 sz1>"));  // pker2 is 1
    QCOMPARE(editor_of(f, "pe4")->toPlainText(), QStringLiteral("<p03sz 04 sz2>"));
    QVERIFY(backup->isVisibleTo(f->page(10)));
    // From 2 to 3 with rounding settled weekly: the backup block goes, pker3 and pm stay.
    f->bindings().write(f->field("pszab", "pker2"), 3.0);
    ds_->set("pszab", "pker3", std::string("saját kerekítés"));
    answer(f, "bizonylat", QStringLiteral("3"), false);
    QCOMPARE(ds_->text("pszab", "pe4"), std::string("<p03sz 04 sz3>"));
    // Only the voucher answer 2 takes the second variant of pj; 3 goes back to the first, while
    // pe4 has a variant for each answer.
    QCOMPARE(ds_->text("pszab", "pj"), std::string("<p03sz 14 sz1>"));
    QCOMPARE(ds_->text("pszab", "pker3"), std::string("saját kerekítés"));
    QCOMPARE(ds_->text("pszab", "pm"), std::string("saját mentés"));
    // Hiding the block does not empty it: pm still holds its own text and can be shown again
    // later.
    QVERIFY(!backup->isVisibleTo(f->page(10)));
    close_form(f);
  }

  // The variant is not always the digit typed. With the voucher answer 1, pker2 1 copies "19 sz2",
  // whereas under the voucher answer 2 the same pker2 gives "19 sz1"; pker2 4 switches to key 20
  // and takes its third variant.
  void the_other_answers_copy_their_variants() {
    const struct {
      const char* field;
      const char* digit;
      const char* memo;
      const char* text;
    } cases[] = {
        {"jelentes", "3", "pn1", "<p03sz 17 sz3>"},
        {"pker2", "1", "pker3", "<p03sz 19 sz2>"},
        {"pker2", "4", "pker3", "<p03sz 20 sz3>"},
        {"pz", "2", "pz1", "<p03sz 12 sz2>"},
    };
    QPointer<chapter_form> f = open();
    QVERIFY(f);
    for (const auto& c : cases) {
      answer(f, c.field, QString::fromLatin1(c.digit), false);
      QCOMPARE(q(ds_->text("pszab", c.memo)), QString::fromUtf8(c.text));
      // The pker2 box hands the focus to the pker3 editor at once.
      if (std::string(c.field) == "pker2") QCOMPARE(f->focusWidget(), editor_of(f, "pker3"));
    }
    // jelentes 3: the completion hint in place of the standard hint.
    auto* hint = f->findChild<QLabel*>(QStringLiteral("szovegbe1_hint"), Qt::FindChildrenRecursively);
    QVERIFY(hint != nullptr);
    // The label is found by name: the name of the block around the editor plus "_hint", searched
    // for in the widget that holds the block.
    QLabel* pn1_hint =
        qobject_cast<QLabel*>(editor_of(f, "pn1")->parentWidget()->parentWidget()->findChild<QLabel*>(
            editor_of(f, "pn1")->parentWidget()->objectName() + QStringLiteral("_hint")));
    QVERIFY(pn1_hint->text().startsWith(QStringLiteral("Egészítse ki")));
    answer(f, "jelentes", QStringLiteral("1"), false);
    QCOMPARE(pn1_hint->text(), QString::fromUtf8(ui::standard_hint));
    close_form(f);
  }

  void leaving_boxes_that_apply_on_leave() {
    ds_->set("kerd", "bizonylat", 2.0);
    ds_->set("pszab", "pm", std::string("saját mentés"));
    QPointer<chapter_form> f = open();
    QVERIFY(f);
    // pm1 left without a change copies its variant again over the edited text.
    answer(f, "pm1", QStringLiteral("1"));
    QCOMPARE(ds_->text("pszab", "pm"), std::string("<p03sz 16 sz1>"));
    answer(f, "pm1", QStringLiteral("2"));
    QCOMPARE(ds_->text("pszab", "pm"), std::string("<p03sz 16 sz2>"));
    // jegyell and pkb change no text; they show and hide.
    const std::string pe5 = ds_->text("pszab", "pe5");
    QWidget* device = f->findChild<QWidget*>(QStringLiteral("Text1"));
    QWidget* currency = f->findChild<QWidget*>(QStringLiteral("Text2"));
    answer(f, "jegyell", QStringLiteral("2"));
    QVERIFY(device->isVisibleTo(f->page(3)));
    // The second box needs two answers: jegyell 2 and valutap 2. With valutap still 1 only the
    // first box appears; after the reopening below, both conditions hold and it is shown.
    QVERIFY(!currency->isVisibleTo(f->page(3)));  // valutap is 1
    QCOMPARE(ds_->text("pszab", "pe5"), pe5);
    answer(f, "pkb", QStringLiteral("2"));
    QVERIFY(ui::find_bound(f, QStringLiteral("pk2"))->isVisibleTo(f->page(8)));
    answer(f, "pkb", QStringLiteral("1"));
    QVERIFY(!ui::find_bound(f, QStringLiteral("pk2"))->isVisibleTo(f->page(8)));
    close_form(f);
    ds_->set("kerd", "valutap", 2.0);
    f = open();
    QVERIFY(f->findChild<QWidget*>(QStringLiteral("Text2"))->isVisibleTo(f->page(3)));
    close_form(f);
  }

  void the_device_limit_fills_an_empty_currency_limit() {
    QPointer<chapter_form> f = open();
    QVERIFY(f);
    // The first box is shown only for the answer 2. The form is closed and opened again so that it
    // builds its pages from the stored value.
    f->bindings().write(f->field("pszab", "jegyell"), 2.0);
    close_form(f);
    f = open();
    auto* ertek = qobject_cast<QLineEdit*>(f->findChild<QWidget*>(QStringLiteral("Text1")));
    f->show_page(3);
    QVERIFY(ertek->isVisible());
    ertek->setFocus();
    QVERIFY(ertek->hasFocus());
    // The typed digits must replace the old content, otherwise 20000 would be added to whatever
    // the box shows.
    ertek->selectAll();
    QTest::keyClicks(ertek, QStringLiteral("20000"));
    QCOMPARE(ertek->text(), QStringLiteral("20000"));
    QTest::keyClick(ertek, Qt::Key_Tab);
    QCOMPARE(ds_->number("pszab", "ertek"), 20000.0);
    // ertek2 was still 0, so leaving the first box fills it too. The later change to 30000 finds
    // 20000 there and does not touch it.
    QCOMPARE(ds_->number("pszab", "ertek2"), 20000.0);
    QCOMPARE(ertek->text(), QStringLiteral("20.000"));
    ertek->setFocus();
    ertek->selectAll();
    QTest::keyClicks(ertek, QStringLiteral("30000"));
    QTest::keyClick(ertek, Qt::Key_Tab);
    QCOMPARE(ds_->number("pszab", "ertek2"), 20000.0);  // not 0: left as it is
    close_form(f);
  }

  void every_toerl_empties_its_own_memo() {
    QPointer<chapter_form> f = open();
    QVERIFY(f);
    const char* memos[] = {"pe1",   "pe2", "pe3", "pe4", "pe5", "ph",  "pe",  "pn1", "pn2", "pn3", "pker1",
                           "pker3", "pn4", "pk1", "pk2", "pk3", "pz1", "pz2", "pj",  "po",  "pm"};
    for (const char* memo : memos) {
      // Picks another memo to watch: pe2 while pe1 is being emptied, pe1 for the others. The
      // comparison below is skipped for pe1, where the watched text is pe2's and not pe1's.
      const std::string other = ds_->text("pszab", memo == std::string("pe1") ? "pe2" : "pe1");
      QPushButton* torol = button_of(f, memo, "torol");
      QVERIFY2(torol != nullptr, memo);
      QCOMPARE(torol->text(), QStringLiteral("Töröl"));
      torol->click();
      QVERIFY2(ds_->text("pszab", memo).empty(), memo);
      if (std::string(memo) != "pe1" && std::string(memo) != "pe2")
        QCOMPARE(ds_->text("pszab", "pe1"), other);
    }
    QVERIFY(button_of(f, "pk2", "atvesz") == nullptr);  // pk2 has no sample
    button_of(f, "pe3", "atvesz")->click();
    QCOMPARE(ds_->text("pszab", "pe3"), std::string("<p03sz 03 sz1>"));
    close_form(f);
  }

  void editor_keys_at_the_start_of_the_text() {
    ds_->set("kerd", "bizonylat", 2.0);  // the backup block is shown
    QPointer<chapter_form> f = open();
    QVERIFY(f);
    // One row for each editor: where Up and Enter lead when the cursor is at the start of the
    // text. An empty target means the key keeps the focus in the editor; "Command1" stands for the
    // done button.
    const struct {
      const char* memo;
      const char* up;  // field of the target, "Command1", or "" for no special meaning
      const char* enter;
    } cases[] = {
        {"pe1", "", "pe2"},         {"pe2", "pe1", "Command1"},
        {"pe3", "", "bizonylat"},   {"pe4", "bizonylat", "Command1"},
        {"pe5", "", "jegyell"},     {"ph", "jegyell", "Command1"},
        {"pe", "", "Command1"},     {"pn1", "jelentes", "pn2"},
        {"pn2", "pn1", "pn3"},      {"pn3", "pn2", "Command1"},
        {"pker1", "", "Command1"},  {"pker3", "pker2", "Command1"},
        {"pn4", "Command1", "pkb"}, {"pk1", "pkb", "pk2"},
        {"pk2", "pk1", "Command1"}, {"pk3", "", "pz"},
        {"pz1", "pz", "pz2"},       {"pz2", "pz1", "Command1"},
        {"pj", "", "po"},           {"po", "pj", "pm1"},
        {"pm", "pm1", "Command1"},
    };
    // Captures the form variable by reference, so the lookup goes to the form opened below and not
    // to the one closed in between.
    auto target = [&](const char* name) -> QWidget* {
      if (std::string(name) == "Command1") return f->done_button();
      return ui::find_bound(f, QString::fromLatin1(name));
    };
    // The answer 2 shows pk1 and pk2, which could not take the focus while hidden; the form has to
    // be reopened to read it.
    ds_->set("pszab", "pkb", 2.0);
    close_form(f);
    f = open();
    for (const auto& c : cases) {
      QPlainTextEdit* e = editor_of(f, c.memo);
      QVERIFY2(e != nullptr, c.memo);
      // An editor can take the focus only on the current page. The page number is read from the
      // name of the widget two levels up, after its first four characters.
      f->show_page(e->parentWidget()->parentWidget()->objectName().mid(4).toInt());
      for (bool up : {true, false}) {
        const char* want = up ? c.up : c.enter;
        e->setFocus();
        e->moveCursor(QTextCursor::Start);
        QTest::keyClick(e, up ? Qt::Key_Up : Qt::Key_Return);
        if (*want == 0)
          QVERIFY2(e->hasFocus(), c.memo);
        else
          QVERIFY2(f->focusWidget() == target(want), (std::string(c.memo) + (up ? " up" : " enter")).c_str());
      }
    }
    // po without the backup block: Enter goes to "Kész / Lapoz".
    answer(f, "bizonylat", QStringLiteral("1"), false);
    QPlainTextEdit* po = editor_of(f, "po");
    f->show_page(10);
    po->setFocus();
    po->moveCursor(QTextCursor::Start);
    QTest::keyClick(po, Qt::Key_Return);
    QCOMPARE(f->focusWidget(), static_cast<QWidget*>(f->done_button()));
    // Enter in the middle of a text is a new line.
    po->setFocus();
    // Away from the start of the text Enter has no paging role and has to stay an ordinary line
    // break in the same editor.
    po->moveCursor(QTextCursor::End);
    QTest::keyClick(po, Qt::Key_Return);
    QVERIFY(po->hasFocus());
    QVERIFY(po->toPlainText().endsWith(QLatin1Char('\n')));
    close_form(f);
  }

  void the_buttons_put_the_focus_on_each_pages_first_control() {
    QPointer<chapter_form> f = open();
    QVERIFY(f);
    // The empty entry at 0 lets the page number be used as the index. The first pass checks the
    // focus after opening, the later ones the focus after a click on the done button.
    const char* first[] = {"", "pe1", "pe3", "pe5", "pe", "jelentes", "pker1", "pker2", "pn4", "pk3", "pj"};
    for (int p = 1; p <= 10; ++p) {
      QCOMPARE(f->focusWidget(), ui::find_bound(f, QString::fromLatin1(first[p])));
      f->done_button()->click();
    }
    QCOMPARE(f->focusWidget(), static_cast<QWidget*>(f->preview_text()));
    QVERIFY(f->preview_text()->toPlainText().contains(QStringLiteral("<p03sz 01 sz1>")));
    QTest::keyClick(f->preview_text(), Qt::Key_Return);
    QCOMPARE(f->focusWidget(), static_cast<QWidget*>(f->done_button()));
    f->done_button()->click();  // "Visszalép" always goes back to page 10
    QCOMPARE(f->aktlap(), 10);
    QCOMPARE(f->done_button()->text(), QStringLiteral("Kész / Lapoz"));
    close_form(f);
  }

  void the_programs_end_runs_the_closing_steps() {
    QPointer<chapter_form> f = open();
    QVERIFY(f);
    f->done_button()->click();
    // Destroys the form directly, without a close request. The destructor path must save the
    // flags, rebuild the print rows and release the lock as well.
    delete f.data();  // the main window goes with its sub-windows
    QVERIFY(!ds_->locked);
    QCOMPARE(ds_->kesz("1301"), std::optional<bool>(true));
    QCOMPARE(ds_->csopfej_rows("13"), 1);
  }

  void a_failed_rebuild_is_reported_and_no_preview_follows() {
    failing_nyom_env files;
    chapter_forms::chapter_context c = ds_->context();
    // The context is a copy that points to the local environment, which is declared before the
    // form and so stays alive while the form uses it.
    c.files = &files;
    QPointer<chapter_form> f = chapter_forms::open_chapter(chapter_forms::p03szab(), c);
    QVERIFY(f);
    files.fail = true;
    f->print_button()->click();
    QCOMPARE(ds_->previews, 0);
    QCOMPARE(ds_->messages.lines.size(), std::size_t(1));
    QVERIFY(ds_->messages.lines[0].find("nyomtatási szövege nem készült el") != std::string::npos);
    files.fail = false;
    // The same form tries again after the failure: the rebuild now succeeds and the preview count
    // goes from 0 to 1, so one failed attempt does not block the next.
    f->print_button()->click();
    QCOMPARE(ds_->previews, 1);
    close_form(f);
  }

  void the_print_lines_read_by_dbfread_equal_the_tools_text() {
    if (!support::have_program("/usr/bin/python3")) QSKIP("python3 is not installed");
    ds_->set("kerd", "bizonylat", 2.0);
    ds_->set("pszab", "pe1",
             std::string("Árvíztűrő tükörfúrógép: a pénztáros ellenőrzi a bevételi és kiadási "
                         "bizonylatok alaki és tartalmi helyességét, majd a pénzt átveszi."));
    QPointer<chapter_form> f = open();
    QVERIFY(f);
    // Closing writes the print rows and releases the table, which has to happen before another
    // program reads nyom.dbf.
    close_form(f);
    const support::process_result dbf = python(read_nyom, (ds_->folder() / "nyom.dbf").string());
    QCOMPARE(dbf.exit_code, 0);
    // Comes after the check of dbfread's exit code, so the table is at least proved readable when
    // the comparison with the tool has to be skipped.
    if (!support::have_program(tool_path())) QSKIP("dalvesto-tool is not built");
    QVERIFY(dbf.out.find("Árvíztűrő") != std::string::npos);
    verify_read_back(dbf, {}, *ds_, "13");
  }

  // With DALVESTO_SCREENSHOTS set to a folder: every page at zoom 1 and 1.5, every group shown.
  // Tab or Enter from the outside-collection answer 2 goes on into the texts it shows.
  void an_answer_leads_the_focus_into_what_it_shows() {
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Tab}) {
      // Both keys start from the answer 1, with pk1 hidden. After the 2 the editor must be shown
      // before the focus moves, or the focus would pass it by; after the 1 it is hidden again and
      // the done button is next.
      ds_->set("pszab", "pkb", 1.0);
      QPointer<chapter_form> f = open();
      QVERIFY(f);
      QCOMPARE(focus_after_answer(f, box_of(f, "pkb"), QStringLiteral("2"), key),
               static_cast<QWidget*>(editor_of(f, "pk1")));
      QVERIFY(editor_of(f, "pk1")->isVisible());
      QCOMPARE(focus_after_answer(f, box_of(f, "pkb"), QStringLiteral("1"), key),
               static_cast<QWidget*>(f->done_button()));
      close_form(f);
    }
  }

  void screenshots() {
    const QByteArray where = qgetenv("DALVESTO_SCREENSHOTS");
    if (where.isEmpty()) QSKIP("DALVESTO_SCREENSHOTS not set");
    // These answers unhide the groups that depend on them: both limit boxes, the
    // outside-collection texts and the backup block. They are set before opening, as the form is
    // built from the stored values.
    for (const char* field : {"jegyell", "pkb"}) ds_->set("pszab", field, 2.0);
    for (const char* field : {"valutap", "bizonylat"}) ds_->set("kerd", field, 2.0);
    ds_->set("kerd", "jelentes", 3.0);
    ds_->set("pszab", "ertek", 20000.0);
    ds_->set("pszab", "ertek2", 50000.0);
    save_shots_at_both_zooms(
        *ds_, [this] { return open(); }, where, "p03szab", 11);
  }
};

// Supplies main with the application object that widgets need and runs the test slots. The moc
// file is included below because the class with Q_OBJECT is defined in this source file and not in
// a header.
QTEST_MAIN(p03szab_test)
#include "p03szab_test.moc"
