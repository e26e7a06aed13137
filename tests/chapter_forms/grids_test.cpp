// The list grids of the chapter forms as the user types into them: real key events sent to
// the focused widget, then the rows of the list table and where the focus stands. And the
// rows a grid commits are in the table file at once, for another process to read and after
// the program is killed.

#include <sys/types.h>
#include <unistd.h>
#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QtTest>
#include <csignal>
#include <functional>
#include <string>
#include <vector>

#include "chapter_forms/frame.h"
#include "chapter_forms/p01bevez.h"
#include "chapter_forms/p04fb.h"
#include "chapter_forms/p06szab.h"
#include "fixture.h"
#include "form_helpers.h"
#include "support/other_process.h"
#include "ui/list_grid.h"
#include "xbase/session.h"

using chapter_forms::chapter_form;
using chapter_forms_test::data_set;
using namespace chapter_forms_test::form_helpers;

namespace {

using rows_t = std::vector<std::vector<std::string>>;

// A name other than the two tested here gives the introduction, so the "p01bevez" cases rest on
// the last line, and a misspelt form name opens that form too instead of failing.
chapter_forms::chapter_description form_named(const std::string& name) {
  if (name == "p04fb") return chapter_forms::p04fb();
  if (name == "p06szab") return chapter_forms::p06szab();
  return chapter_forms::p01bevez();
}

// Fields left out of the list stay as append_blank made them. A failing QVERIFY returns from this
// helper alone: the failure is recorded, but the calling set-up and test go on.
void add_row(const data_set& ds, const char* table,
             const std::vector<std::pair<const char*, xbase::value>>& fields) {
  // The table is opened and closed again for this one row, so this handle is not still open when a
  // form opened later takes the same table.
  auto t = ds.open(table);
  QVERIFY(t->append_blank());
  for (const auto& [name, v] : fields) QVERIFY(t->replace(name, v));
  QVERIFY(t->close());
}

// Grids are told apart by their "field" property, which holds the alias of the table behind them,
// not by object name. The search goes through all depths below the page and gives null when no
// grid there carries the alias.
ui::list_grid* grid_over(chapter_form* f, int page, const char* alias) {
  for (ui::list_grid* g : f->page(page)->findChildren<ui::list_grid*>())
    if (g->property("field").toString() == QString::fromLatin1(alias)) return g;
  return nullptr;
}

// One character as the keyboard sends it: a capital with Shift held down before it and let go
// after it, a letter beyond ASCII ("ő") with its own key code, each event to the widget that
// has the focus then.
void type_char(QWidget* to, QChar ch) {
  // Only a capital gets the Shift events. A digit, a space or a full stop has no upper case, so it
  // goes out as a bare key with no modifier.
  const bool shifted = ch.isUpper();
  // Qt numbers letter keys by the code point of the capital, so both cases share one key code: "ő"
  // (U+0151) is sent as key U+0150. The case survives in the event's text, which carries the
  // character itself.
  const auto key = static_cast<Qt::Key>(ch.toUpper().unicode());
  const Qt::KeyboardModifiers mods = shifted ? Qt::ShiftModifier : Qt::NoModifier;
  if (shifted) QTest::sendKeyEvent(QTest::Press, to, Qt::Key_Shift, QString(), Qt::ShiftModifier);
  // The focus is asked for again instead of using "to", because the event before may have moved
  // it.
  QTest::sendKeyEvent(QTest::Press, QApplication::focusWidget(), key, QString(ch), mods);
  // The press may itself have opened a cell editor that took the focus, so the release goes to
  // whatever holds it by now, as a real keyboard's would.
  QTest::sendKeyEvent(QTest::Release, QApplication::focusWidget(), key, QString(ch), mods);
  if (shifted)
    QTest::sendKeyEvent(QTest::Release, QApplication::focusWidget(), Qt::Key_Shift, QString(),
                        Qt::NoModifier);
}

// Presses the keys as the keyboard does, each to the widget that has the focus then:
// "{Down}", "{Up}", "{Enter}", "{Tab}", "{Backtab}", "{Click}" (the mouse on the current cell of
// the grid that has the focus), "{Compose:é}" (a letter an input method composed, from a dead
// key and a letter), and any other character as typed.
void press(const QString& keys) {
  // The whole string is handled in one pass, and each event is delivered before the next character
  // is looked at, so a test can check the result as soon as this returns.
  for (qsizetype i = 0; i < keys.size(); ++i) {
    // Looked up anew for each key, since the previous one may have opened an editor, changed grids
    // or left the grid altogether.
    QWidget* to = QApplication::focusWidget();
    QVERIFY(to != nullptr);
    // An opening brace starts a key name and so cannot be typed as a character. It needs its
    // closing brace in the string, because the position found next becomes the loop index.
    if (keys[i] == QLatin1Char('{')) {
      const qsizetype end = keys.indexOf(QLatin1Char('}'), i);
      const QString name = keys.mid(i + 1, end - i - 1);
      // The index is left on the closing brace, and the loop's own increment steps past it.
      i = end;
      // The names are compared one by one with no final else, so a name missing from this list
      // sends nothing at all. A new key needs its own line here and a word in the comment above.
      if (name == QLatin1String("Down")) QTest::keyClick(to, Qt::Key_Down);
      if (name == QLatin1String("Up")) QTest::keyClick(to, Qt::Key_Up);
      if (name == QLatin1String("Enter")) QTest::keyClick(to, Qt::Key_Return);
      if (name == QLatin1String("Tab")) QTest::keyClick(to, Qt::Key_Tab);
      // A keyboard produces Backtab from Shift and Tab together, hence the modifier with the key.
      if (name == QLatin1String("Backtab")) QTest::keyClick(to, Qt::Key_Backtab, Qt::ShiftModifier);
      if (name.startsWith(QLatin1String("Compose:"))) {
        QInputMethodEvent composed;
        // "Compose:" is eight characters long, so mid(8) is the composed text: "Compose:É" commits
        // "É". No key event goes with it, so the widget has only the input method event to start
        // an edit from.
        composed.setCommitString(name.mid(8));
        QApplication::sendEvent(to, &composed);
      }
      if (name == QLatin1String("Click")) {
        ui::list_grid* g = nullptr;
        // With a cell being edited the focus is in the editor, a descendant of the grid, so the
        // search climbs from the focus widget until it meets a list_grid.
        for (QWidget* p = to; p != nullptr && g == nullptr; p = p->parentWidget())
          g = qobject_cast<ui::list_grid*>(p);
        QVERIFY(g != nullptr);
        // visualRect is in the viewport's coordinates, and item views take their mouse events
        // there, so the click is sent to the viewport and not to the grid itself.
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(g->currentIndex()).center());
      }
      continue;
    }
    type_char(to, keys[i]);
  }
}

// Where the focus stands: "grid:ALIAS" inside a grid, "field:NAME" in a bound control, else
// the control's name.
QString focus_name() {
  QWidget* w = QApplication::focusWidget();
  if (w == nullptr) return QStringLiteral("none");
  // The climb starts at the focus widget itself, so the grid and an editor open inside it both
  // give "grid:ALIAS". It comes before the property check below so that a control inside a grid is
  // never reported as a field.
  for (QWidget* p = w; p != nullptr; p = p->parentWidget())
    if (auto* g = qobject_cast<ui::list_grid*>(p))
      return QStringLiteral("grid:") + g->property("field").toString();
  // A widget without the property gives an empty string here, which is how a button such as
  // "Command1" ends up under its object name.
  const QString field = w->property("field").toString();
  if (!field.isEmpty()) return QStringLiteral("field:") + field;
  return w->objectName();
}

// The live rows of a list table as the open form holds it, fields trimmed.
rows_t rows_in(chapter_form* f, const char* table, const std::vector<const char*>& fields) {
  // This is the form's own open area and not a second handle, so reading moves its record pointer
  // and leaves it past the last row. Call it once the keys have been sent and the current cell has
  // been checked.
  xbase::table& t = f->tables().area(table);
  rows_t out;
  for ((void)t.go_top(); !t.eof(); (void)t.skip()) {
    std::vector<std::string> r;
    for (const char* name : fields) r.push_back(xbase::alltrim(t.str(name)));
    out.push_back(r);
  }
  return out;
}

// The rows of a table file as another program reads it from the disk.
QString read_by_other_program(const data_set& ds, const char* table, const char* fields) {
  // The argument is split at its colon into path and field list, so the path must not hold a colon
  // of its own. Field names are lowered by dbfread and have to be asked for in lower case. A
  // logical field prints as True or False, and an empty row of two fields prints as "|".
  static const char* const script = R"(
import sys, dbfread
table, fields = sys.argv[1].split(":")
for r in dbfread.DBF(table, encoding="cp1250", lowernames=True):
    print("|".join(str(r[f]).strip() for f in fields.split(",")))
)";
  const support::process_result r =
      python(script, (ds.folder() / (std::string(table) + ".dbf")).string() + ":" + fields);
  // A script that fails yields a text such as "exit 1", which matches no expected rows, so the
  // failing comparison shows the exit code.
  if (r.exit_code != 0) return QStringLiteral("exit %1").arg(r.exit_code);
  return q(r.out);
}

// One case of keys_in_the_grids. "table" names both the grid to type into and the table read
// afterwards, and "fields" picks and orders the values compared with "after". "column" counts the
// grid's columns, not those fields: in bankok the account szszam is column 2, yet second in
// bank_fields.
struct grid_case {
  std::string form;
  int page;
  const char* table;
  std::vector<const char*> fields;
  std::function<void(const data_set&)> setup;
  int row, column;  // the cell the user clicks first
  QString keys;
  rows_t after;
  QString focus;                          // "!NAME": anywhere but there
  // Only row_after is tested for -1, so a case that gives a row must give the column too.
  int row_after = -1, column_after = -1;  // the current cell afterwards; -1: not looked at
};

// The names and numbers must stay equal to the "banks" constant and in its order, since the bankok
// cases expect banks[0] and banks[1] for the rows they leave alone.
void two_banks(const data_set& ds) {
  add_row(ds, "bankok",
          {{"nev", std::string("Első Bank")}, {"szszam", std::string("111111112222222233333333")}});
  add_row(ds, "bankok",
          {{"nev", std::string("Második Bank")}, {"szszam", std::string("444444445555555566666666")}});
}

// For cases that start on an empty list. It has to be a real function, because calling an empty
// std::function throws.
void no_rows(const data_set&) {}

// iban is left blank, so the cases that read iban and szszam expect {"", "AT61 1904"} for this row
// until something is typed into column 1.
void one_foreign_bank(const data_set& ds) {
  add_row(ds, "bankkulf", {{"nev", std::string("Auslandsbank")}, {"szszam", std::string("AT61 1904")}});
}

// The sum is stored as a number and read back as trimmed text, so 1000.0 here is "1000" in the
// expected rows.
void one_till(const data_set& ds) {
  ds.set("kerd", "boltip", 2.0);
  ds.set("fuvbolt", "psz", 2.0);
  add_row(ds, "valtop", {{"penztar", std::string("Főpénztár")}, {"ossz", 1000.0}});
}

// valutap is two things in these tests: a field of kerd, set here, and the table behind the
// currency grid. In the expected focus they appear as "field:valutap" and "grid:valutap".
void no_currency(const data_set& ds) { ds.set("kerd", "valutap", 2.0); }

void currencies(const data_set& ds) {
  ds.set("kerd", "valutap", 2.0);
  add_row(ds, "valutap", {{"vnem", std::string("EUR")}, {"cim", std::string("Fő tér 1.")}});
}

// In this grid the account is column 0 and the name column 1, so the case typing "Nagy Peter"
// starts in column 1 and must leave the 24 digits as they are.
void entitled(const data_set& ds) {
  add_row(ds, "bankok2",
          {{"szszam", std::string("111111112222222233333333")}, {"nev", std::string("Kovács Ágnes")}});
}

// All three card columns are filled, so a key that wrongly reached a neighbouring cell would show
// in the compared row.
void cards(const data_set& ds) {
  ds.set("kerd", "bankkartya", 2.0);
  add_row(ds, "bkartya",
          {{"szszam", std::string("111111112222222233333333")},
           {"kartyasz", std::string("4000")},
           {"nev", std::string("Kiss Éva")}});
}

// Both closing amounts are filled and differ, so the cases can tell which row an amount went into:
// "45000" typed in the first row must leave "70000" in the second.
void sub_desks(const data_set& ds) {
  ds.set("kerd", "telhely", 3.0);
  ds.set("kerd", "tobbtel", 1.0);
  add_row(ds, "telhely", {{"cim", std::string("Pápa")}, {"alpenzt", true}, {"zaro", 50000.0}});
  add_row(ds, "telhely", {{"cim", std::string("Tata")}, {"alpenzt", true}, {"zaro", 70000.0}});
}

// Unlike sub_desks this leaves tobbtel and the amounts alone. It serves the case on the
// introduction's site grid, which reads cim only.
void several_sites(const data_set& ds) {
  ds.set("kerd", "telhely", 3.0);
  add_row(ds, "telhely", {{"cim", std::string("Papa")}, {"alpenzt", true}});
  add_row(ds, "telhely", {{"cim", std::string("Tata")}, {"alpenzt", true}});
}

// The order in these lists is the order of the strings in each expected row, so changing one means
// changing the "after" rows of the cases that use it.
const std::vector<const char*> bank_fields{"nev", "szszam"};
const std::vector<const char*> currency_fields{"vnem", "cim"};
const std::vector<const char*> entitled_fields{"szszam", "nev"};
const std::vector<const char*> card_fields{"szszam", "kartyasz", "nev"};
const std::vector<const char*> site_fields{"cim", "zaro"};

// Must list the same rows as two_banks, in the order it appends them.
const rows_t banks{{"Első Bank", "111111112222222233333333"}, {"Második Bank", "444444445555555566666666"}};

}  // namespace

// Each test works on its own data set in ds_: tables are prepared first, then the form is opened
// on them, keys are sent, and the result is read from the form's area or from the file. Answers
// and rows have to be in place before open(), as the form is built on what it finds there.
class grids_test : public QObject {
  Q_OBJECT

  std::unique_ptr<data_set> ds_;

  // The form runs on the context of ds_, so a test closes it before cleanup() destroys the data
  // set. The QPointer turns null by itself once the form is deleted.
  QPointer<chapter_form> open(const std::string& form) {
    return open_in_front(form_named(form), ds_->context());
  }

 private slots:
  // QtTest calls this before every data row as well as before every test function, so no case sees
  // rows typed by another.
  void init() { ds_ = std::make_unique<data_set>(); }
  void cleanup() { ds_.reset(); }

  void keys_in_the_grids_data() {
    // The column holds just an index into cases(), which spares registering grid_case with Qt's
    // meta-type system. The row's name is the case's title, so a failure names the case.
    QTest::addColumn<int>("which");
    const std::vector<std::pair<const char*, grid_case>>& all = cases();
    for (std::size_t i = 0; i < all.size(); ++i) QTest::newRow(all[i].first) << static_cast<int>(i);
  }

  void keys_in_the_grids() {
    QFETCH(int, which);
    const grid_case& c = cases()[static_cast<std::size_t>(which)].second;
    // Has to come before the form is opened, so that the grid is first shown with these rows and
    // answers.
    c.setup(*ds_);
    QPointer<chapter_form> f = open(c.form);
    QVERIFY(f);
    f->show_page(c.page);
    ui::list_grid* g = grid_over(f, c.page, c.table);
    QVERIFY(g != nullptr);
    // Asks whether the grid would show on its page, whatever the state of the window. It stops a
    // case whose set-up left the grid hidden before keys are sent to it.
    QVERIFY(g->isVisibleTo(f->page(c.page)));
    g->setFocus(Qt::MouseFocusReason);
    // The cell is selected without any mouse event. Cases that depend on a real click on the
    // current cell ask for it with "{Click}" in their keys.
    g->setCurrentIndex(g->list()->index(c.row, c.column));
    press(c.keys);
    // "!grid:bankok" passes for any focus except "grid:bankok", for cases where leaving the grid
    // matters and not where the focus lands.
    if (c.focus.startsWith(QLatin1Char('!')))
      QVERIFY2(focus_name() != c.focus.mid(1), qPrintable(focus_name()));
    else
      QCOMPARE(focus_name(), c.focus);
    // Checked before rows_in, which moves the record pointer of the table behind this grid.
    if (c.row_after >= 0) {
      QCOMPARE(g->currentIndex().row(), c.row_after);
      QCOMPARE(g->currentIndex().column(), c.column_after);
    }
    QCOMPARE(rows_in(f, c.table, c.fields), c.after);
    close_form(f);
  }

  // Every committed cell is in the file while the form is still open: another program reads
  // the rows typed into the site and currency grids.
  void a_second_process_reads_the_committed_rows() {
    ds_->set("kerd", "telhely", 3.0);
    ds_->set("kerd", "tobbtel", 1.0);
    ds_->set("kerd", "valutap", 2.0);
    QPointer<chapter_form> f = open("p01bevez");
    QVERIFY(f);
    f->show_page(1);
    ui::list_grid* sites = grid_over(f, 1, "telhely");
    sites->setFocus(Qt::MouseFocusReason);
    sites->setCurrentIndex(sites->list()->index(0, 0));
    // Down on the last row appends the next one, so four names make four rows, and the Enter after
    // "Pecs" adds a fifth, empty one.
    press(QStringLiteral("Papa{Down}Tata{Down}Gyor{Down}Pecs{Enter}"));
    // The form is still open here, so nothing written on closing can help. The last line, "|True",
    // is the row Enter added: no name yet, but its alpenzt already set.
    QCOMPARE(read_by_other_program(*ds_, "telhely", "cim,alpenzt"),
             QStringLiteral("Papa|True\nTata|True\nGyor|True\nPecs|True\n|True\n"));
    f->show_page(4);
    ui::list_grid* currencies = grid_over(f, 4, "valutap");
    currencies->setFocus(Qt::MouseFocusReason);
    currencies->setCurrentIndex(currencies->list()->index(0, 0));
    // The code typed in small letters is stored as "USD". Enter then moves on to the address, and
    // Enter there appends an empty row, which the other program prints as "|".
    press(QStringLiteral("usd{Enter}Fo ter 1.{Enter}"));
    QCOMPARE(read_by_other_program(*ds_, "valutap", "vnem,cim"), QStringLiteral("USD|Fo ter 1.\n|\n"));
    close_form(f);
  }

  // What the form writes into its lists itself is in the files at once too: the starter
  // account from the register, and the sub-cash-desk ticks an answer clears.
  void the_forms_own_list_writes_reach_the_files_at_once() {
    {
      // The inner block ends this handle's life before the form is opened.
      auto ceg = support::open_table(ds_->program() / "ceg.dbf");
      QVERIFY(ceg != nullptr);
      for (; !ceg->eof(); (void)ceg->skip())
        if (ceg->str("vkod") == "001") {
          QVERIFY(ceg->replace("szvnev", "Minta Bank"));
          // Written with a hyphen here but expected without it in bankok below:
          // "11773016-11111111" becomes "1177301611111111".
          QVERIFY(ceg->replace("szamlasz", "11773016-11111111"));
        }
      QVERIFY(ceg->close());
    }
    ds_->set("kerd", "telhely", 3.0);
    ds_->set("kerd", "tobbtel", 1.0);
    add_row(*ds_, "telhely", {{"cim", std::string("Papa")}, {"alpenzt", true}});
    QPointer<chapter_form> f = open("p01bevez");
    QVERIFY(f);
    answer(f, "tobbtel", QStringLiteral("2"));
    // The row itself stays and its tick alone goes from True to False.
    QCOMPARE(read_by_other_program(*ds_, "telhely", "cim,alpenzt"), QStringLiteral("Papa|False\n"));
    f->show_page(3);
    // bankok got no row from this test, so the one found here after page 3 was shown is the form's
    // own, taken from the register.
    QCOMPARE(read_by_other_program(*ds_, "bankok", "nev,szszam"),
             QStringLiteral("Minta Bank|1177301611111111\n"));
    close_form(f);
  }

  // "Nyomt.kép" sets aside the rows the page would drop and puts them back: back in the
  // file as well, so another program reads them and a program killed after the preview
  // keeps them.
  void the_print_preview_puts_the_rows_back_into_the_file() {
    QPointer<chapter_form> f = open("p01bevez");
    QVERIFY(f);
    f->show_page(3);
    ui::list_grid* g = grid_over(f, 3, "bankkulf");
    QVERIFY(g != nullptr);
    g->setFocus(Qt::MouseFocusReason);
    g->setCurrentIndex(g->list()->index(0, 0));
    press(QStringLiteral("Auslandsbank{Enter}"));
    // Read before the preview as well, so the check after it compares with a row known to have
    // been in the file.
    QCOMPARE(read_by_other_program(*ds_, "bankkulf", "nev"), QStringLiteral("Auslandsbank\n"));
    f->print_button()->click();
    // Proves that the click reached the preview. Had the button done nothing, the row would still
    // be there and both checks below would pass.
    QCOMPARE(ds_->previews, 1);
    // The form's area and the file are checked separately, since a row put back in one might be
    // absent from the other.
    QCOMPARE(rows_in(f, "bankkulf", {"nev"}), (rows_t{{"Auslandsbank"}}));
    QCOMPARE(read_by_other_program(*ds_, "bankkulf", "nev"), QStringLiteral("Auslandsbank\n"));
    close_form(f);
  }

  // A program killed with the form open keeps every row the user had committed.
  void a_killed_program_keeps_the_committed_rows() {
    // The typist is this process forked, window system and all; only the offscreen platform
    // has no connection that the two would share.
    if (QGuiApplication::platformName() != QLatin1String("offscreen")) QSKIP("needs the offscreen platform");
    // Set before the fork, so the child finds the answer when it opens the form.
    ds_->set("kerd", "valutap", 2.0);
    support::other_process killed([this](const support::other_process::stepper& step) {
      QPointer<chapter_form> f = open("p01bevez");
      // _exit ends the child at once, without the exit handlers and static destructors it
      // inherited from the test program. The wait() below then does not get its 'k'.
      if (!f) ::_exit(2);
      f->show_page(4);
      ui::list_grid* g = grid_over(f, 4, "valutap");
      g->setFocus(Qt::MouseFocusReason);
      g->setCurrentIndex(g->list()->index(0, 0));
      // "eur", address, "chf" are each closed by Enter, while "Ba" stays in an open editor, so the
      // kill falls in the middle of an edit.
      press(QStringLiteral("eur{Enter}Fo ter 1.{Enter}chf{Enter}Ba"));  // the last cell still typed
      // Reports 'k' to the parent's wait() once the keys are in. SIGKILL cannot be caught, so no
      // destructor or closing code gets a chance to write anything after it.
      step('k');
      ::kill(::getpid(), SIGKILL);
    });
    QCOMPARE(killed.wait(), 'k');
    killed.go_on();
    // Ended by a signal, the child has no exit code of its own; the 2 from above would mean that
    // the form had not opened.
    QCOMPARE(killed.finish(), -1);
    // The CHF row is there with an empty address: the committed code was kept and the unfinished
    // "Ba" was not. The parentheses around rows_t keep the macro from splitting the braces at
    // their commas.
    QCOMPARE(ds_->rows("valutap", {"vnem", "cim"}), (rows_t{{"EUR", "Fo ter 1."}, {"CHF", ""}}));
  }

 private:
  // Built once, on first use, and shared by the data function and the test, so an index always
  // means the same case. To read one: "{Down}1{Tab}" from row 1, column 2 of bankok appends row 2,
  // puts "1" into its account cell, and Tab in that last cell passes the focus to bankkulf,
  // leaving {"", "1"} as the third row.
  static const std::vector<std::pair<const char*, grid_case>>& cases() {
    // clang-format off
    // form, page, table, fields, set-up, the cell clicked, the keys;
    // the rows afterwards, the focus, the current cell
    static const std::vector<std::pair<const char*, grid_case>> all{
        {"bankok: Tab from the last cell leaves the grid, row 1 untouched",
         {"p01bevez", 3, "bankok", bank_fields, two_banks, 1, 2, QStringLiteral("{Down}1{Tab}"),
          {banks[0], banks[1], {"", "1"}}, QStringLiteral("grid:bankkulf")}},
        {"bankok: Tab inside the grid moves to the next cell",
         {"p01bevez", 3, "bankok", bank_fields, two_banks, 0, 0, QStringLiteral("X{Tab}{Tab}7{Enter}"),
          {{"X", "7"}, banks[1]}, QStringLiteral("grid:bankok"), 1, 0}},
        {"bankok: Backtab from the first cell leaves the grid",
         {"p01bevez", 3, "bankok", bank_fields, two_banks, 0, 0, QStringLiteral("Y{Backtab}"),
          {{"Y", banks[0][1]}, banks[1]}, QStringLiteral("!grid:bankok")}},
        {"bankok: a letter in a filled account cell is refused",
         {"p01bevez", 3, "bankok", bank_fields, two_banks, 0, 2, QStringLiteral("a{Enter}"),
          banks, QStringLiteral("grid:bankok"), 1, 0}},
        {"bankok: Down on the last row appends",
         {"p01bevez", 3, "bankok", bank_fields, two_banks, 1, 0, QStringLiteral("{Down}Harmadik{Enter}"),
          {banks[0], banks[1], {"Harmadik", ""}}, QStringLiteral("grid:bankok"), 2, 1}},
        {"bankkulf: Tab from the last cell leaves the grid",
         {"p01bevez", 3, "bankkulf", {"nev", "szszam"}, one_foreign_bank, 0, 2, QStringLiteral("DE89{Tab}"),
          {{"Auslandsbank", "DE89"}}, QStringLiteral("field:bankkartya")}},
        {"valutap: Tab from the last cell leaves the grid",
         {"p01bevez", 4, "valutap", currency_fields, currencies, 0, 1, QStringLiteral("Kis utca 2.{Tab}"),
          {{"EUR", "Kis utca 2."}}, QStringLiteral("Command1")}},
        {"valutap: Up in the first row goes to the answer box",
         {"p01bevez", 4, "valutap", currency_fields, currencies, 0, 0, QStringLiteral("{Up}"),
          {{"EUR", "Fő tér 1."}}, QStringLiteral("field:valutap")}},
        {"bankok2: Enter in the name column moves to the next row",
         {"p06szab", 2, "bankok2", entitled_fields, entitled, 0, 1, QStringLiteral("Nagy Peter{Enter}"),
          {{"111111112222222233333333", "Nagy Peter"}, {"", ""}}, QStringLiteral("grid:bankok2"), 1, 0}},
        {"bankok2: a letter in a filled account cell is refused",
         {"p06szab", 2, "bankok2", entitled_fields, entitled, 0, 0, QStringLiteral("a{Enter}"),
          {{"111111112222222233333333", "Kovács Ágnes"}}, QStringLiteral("grid:bankok2"), 0, 1}},
        {"bankok2: Up in the first row goes to the text",
         {"p06szab", 2, "bankok2", entitled_fields, entitled, 0, 0, QStringLiteral("{Up}"),
          {{"111111112222222233333333", "Kovács Ágnes"}}, QStringLiteral("field:bank")}},
        {"bkartya: a letter in a filled account cell is refused",
         {"p06szab", 4, "bkartya", card_fields, cards, 0, 0, QStringLiteral("a{Enter}"),
          {{"111111112222222233333333", "4000", "Kiss Éva"}}, QStringLiteral("grid:bkartya"), 0, 1}},
        {"bkartya: Tab from the last cell leaves the grid",
         {"p06szab", 4, "bkartya", card_fields, cards, 0, 2, QStringLiteral("Kiss Ede{Tab}"),
          {{"111111112222222233333333", "4000", "Kiss Ede"}}, QStringLiteral("Command1")}},
        {"bkartya: Up in the first row goes to the text",
         {"p06szab", 4, "bkartya", card_fields, cards, 0, 0, QStringLiteral("{Up}"),
          {{"111111112222222233333333", "4000", "Kiss Éva"}}, QStringLiteral("field:bankk")}},
        {"bkartya: Down on the last row appends",
         {"p06szab", 4, "bkartya", card_fields, cards, 0, 2, QStringLiteral("{Down}"),
          {{"111111112222222233333333", "4000", "Kiss Éva"}, {"", "", ""}}, QStringLiteral("grid:bkartya"), 1, 2}},
        {"bankkulf: Up in the first row goes to the domestic grid",
         {"p01bevez", 3, "bankkulf", {"nev", "szszam"}, one_foreign_bank, 0, 0, QStringLiteral("Ausland{Up}"),
          {{"Ausland", "AT61 1904"}}, QStringLiteral("grid:bankok")}},
        {"sites: Tab from the last row leaves the grid",
         {"p01bevez", 1, "telhely", {"cim"}, several_sites, 1, 0, QStringLiteral("Tatabanya{Tab}"),
          {{"Papa"}, {"Tatabanya"}}, QStringLiteral("!grid:telhely")}},
        {"telhely: Up in the amount column of the first row goes to max1",
         {"p04fb", 5, "telhely", site_fields, sub_desks, 0, 1, QStringLiteral("{Up}"),
          {{"Pápa", "50000"}, {"Tata", "70000"}}, QStringLiteral("field:max1")}},
        {"telhely: Enter at the start of the first amount goes to Kesz",
         {"p04fb", 5, "telhely", site_fields, sub_desks, 0, 1, QStringLiteral("{Enter}"),
          {{"Pápa", "50000"}, {"Tata", "70000"}}, QStringLiteral("Command1")}},
        {"telhely: a typed amount and Enter move to the next row's amount",
         {"p04fb", 5, "telhely", site_fields, sub_desks, 0, 1, QStringLiteral("45000{Enter}9{Enter}"),
          {{"Pápa", "45000"}, {"Tata", "9"}}, QStringLiteral("grid:telhely"), 1, 1}},
        {"telhely: Up typed in the first amount goes to max1",
         {"p04fb", 5, "telhely", site_fields, sub_desks, 0, 1, QStringLiteral("1{Up}"),
          {{"Pápa", "1"}, {"Tata", "70000"}}, QStringLiteral("field:max1")}},
        {"bankkulf: a capital into the fresh grid's first cell",
         {"p01bevez", 3, "bankkulf", bank_fields, no_rows, 0, 0, QStringLiteral("Auslandsbank{Enter}"),
          {{"Auslandsbank", ""}}, QStringLiteral("grid:bankkulf"), 0, 1}},
        {"bankkulf: accented capital into an appended row",
         {"p01bevez", 3, "bankkulf", bank_fields, one_foreign_bank, 0, 0, QStringLiteral("{Down}Őrségi Bank{Enter}"),
          {{"Auslandsbank", "AT61 1904"}, {"Őrségi Bank", ""}}, QStringLiteral("grid:bankkulf"), 1, 1}},
        {"bankkulf: accented letter replaces a filled name",
         {"p01bevez", 3, "bankkulf", bank_fields, one_foreign_bank, 0, 0, QStringLiteral("ű bank{Enter}"),
          {{"ű bank", "AT61 1904"}}, QStringLiteral("grid:bankkulf"), 0, 1}},
        {"bankkulf: capital IBAN into an appended row",
         {"p01bevez", 3, "bankkulf", {"iban", "szszam"}, one_foreign_bank, 0, 1, QStringLiteral("{Down}AT61{Enter}"),
          {{"", "AT61 1904"}, {"AT61", ""}}, QStringLiteral("grid:bankkulf"), 1, 2}},
        {"valtop: an amount into an appended row",
         {"p04fb", 9, "valtop", {"penztar", "ossz"}, one_till, 0, 1, QStringLiteral("{Down}25000{Tab}"),
          {{"Főpénztár", "1000"}, {"", "25000"}}, QStringLiteral("!grid:valtop")}},
        // A letter composed from a dead key and a letter, as the input method hands it on.
        {"bankkulf: a composed first letter into an appended row",
         {"p01bevez", 3, "bankkulf", bank_fields, one_foreign_bank, 0, 0, QStringLiteral("{Down}{Compose:É}rdi Bank{Enter}"),
          {{"Auslandsbank", "AT61 1904"}, {"Érdi Bank", ""}}, QStringLiteral("grid:bankkulf"), 1, 1}},
        {"bankok: a composed first letter replaces a filled name",
         {"p01bevez", 3, "bankok", bank_fields, two_banks, 0, 0, QStringLiteral("{Compose:Ó}budai Bank{Enter}"),
          {{"Óbudai Bank", banks[0][1]}, banks[1]}, QStringLiteral("grid:bankok"), 0, 1}},
        {"valutap: a composed first letter into the fresh grid",
         {"p01bevez", 4, "valutap", currency_fields, no_currency, 0, 1, QStringLiteral("{Compose:ő}r utca 1.{Enter}"),
          {{"", "őr utca 1."}, {"", ""}}, QStringLiteral("grid:valutap"), 1, 0}},
        {"bankkulf: a composed first letter after a click",
         {"p01bevez", 3, "bankkulf", bank_fields, one_foreign_bank, 0, 0, QStringLiteral("{Click}{Compose:Á}llami Bank{Enter}"),
          {{"Állami Bank", "AT61 1904"}}, QStringLiteral("grid:bankkulf"), 0, 1}},
        // A click on the current cell, then typing at once: every key goes into that cell.
        {"bankkulf: typed at once after a click on the fresh row's name",
         {"p01bevez", 3, "bankkulf", bank_fields, no_rows, 0, 0, QStringLiteral("{Click}Auslandsbank{Enter}"),
          {{"Auslandsbank", ""}}, QStringLiteral("grid:bankkulf"), 0, 1}},
        {"bankkulf: typed at once after a click stays in the appended row",
         {"p01bevez", 3, "bankkulf", bank_fields, one_foreign_bank, 0, 0, QStringLiteral("{Down}{Click}Auslandsbank{Enter}"),
          {{"Auslandsbank", "AT61 1904"}, {"Auslandsbank", ""}}, QStringLiteral("grid:bankkulf"), 1, 1}},
        {"bankkulf: an accented capital at once after a click on a filled name",
         {"p01bevez", 3, "bankkulf", bank_fields, one_foreign_bank, 0, 0, QStringLiteral("{Click}Űr Bank{Enter}"),
          {{"Űr Bank", "AT61 1904"}}, QStringLiteral("grid:bankkulf"), 0, 1}},
        {"bankkulf: an IBAN at once after a click",
         {"p01bevez", 3, "bankkulf", {"iban", "szszam"}, one_foreign_bank, 0, 1, QStringLiteral("{Click}de89{Enter}"),
          {{"DE89", "AT61 1904"}}, QStringLiteral("grid:bankkulf"), 0, 2}},
        {"bankok: an account at once after a click",
         {"p01bevez", 3, "bankok", bank_fields, two_banks, 1, 2, QStringLiteral("{Click}12{Tab}"),
          {banks[0], {"Második Bank", "12"}}, QStringLiteral("grid:bankkulf")}},
        {"telhely: an amount at once after a click",
         {"p04fb", 5, "telhely", site_fields, sub_desks, 0, 1, QStringLiteral("{Click}45000{Enter}"),
          {{"Pápa", "45000"}, {"Tata", "70000"}}, QStringLiteral("grid:telhely"), 1, 1}},
    };
    // clang-format on
    return all;
  }
};

// Supplies main() with a QApplication, which the widgets need. The moc file is included below
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(grids_test)
#include "grids_test.moc"
