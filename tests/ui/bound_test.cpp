// The bound controls and the list grid over a small table: option-pair warnings and apply
// rules, the boxes, memos with CR LF, text blocks, commit on close, failed writes, grid keys.

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>
#include <memory>

#include "support/temp_folder.h"
#include "ui/bound.h"
#include "ui/list_grid.h"
#include "ui/place.h"
#include "xbase/session.h"
#include "xbase/table.h"

namespace {

// Stands in for the user's message boxes, so no dialog opens and stops a test. Messages of two or
// three parts are joined with a bar, e.g. "a|b", so that one string holds the whole call.
class recorder : public ui::messenger {
 public:
  void uzen1(const std::string& a) override { lines.push_back(a); }
  void uzen12(const std::string& a, const std::string& b) override { lines.push_back(a + "|" + b); }
  void uzen13(const std::string& a, const std::string& b, const std::string& c) override {
    lines.push_back(a + "|" + b + "|" + c);
  }
  // The questions are answered no and leave no trace in lines or warnings, so the counts the tests
  // check are not changed by them.
  bool uzen22i(const std::string&, const std::string&) override { return false; }
  bool uzen22h(const std::string&, const std::string&) override { return false; }
  bool uzen23h(const std::string&, const std::string&, const std::string&) override { return false; }
  bool uzen3(const std::string&) override { return false; }
  // Kept apart from lines: the tests of refused input count warnings, while the test of a failed
  // write looks in lines.
  void warning(const std::string& text) override { warnings.push_back(text); }
  std::vector<std::string> lines, warnings;
};

// fromStdString decodes UTF-8, which the accented literals compared through it depend on.
QString q(const std::string& s) { return QString::fromStdString(s); }

// By default QVERIFY2 returns from the function it stands in, here need itself: a bad status marks
// the test as failed, but the caller runs on to its next line.
void need(const xbase::status& st) { QVERIFY2(st.is_ok(), st.to_string().c_str()); }

// Types text as the keyboard would, accented letters included (QTest::keyClicks takes Latin-1 only).
void type(QWidget* w, const QString& text) {
  // The focus is looked up again for each character, because a key press may move it. With
  // "pénztár" typed into a grid, "p" goes to the grid and "énztár" to the editor that "p" opened.
  for (QChar c : text) {
    // A grid hands the keys after the first to the cell editor it opened.
    QWidget* to = w;
    // isAncestorOf is false for w itself, so a w that holds the focus still gets the keys
    // directly. A focused widget outside w is passed over.
    if (QWidget* f = QApplication::focusWidget(); f != nullptr && w->isAncestorOf(f)) to = f;
    // A digit gets its real key code, e.g. "7" becomes Key_0 + 7, which is Key_7. Other characters
    // have no code worth giving and are carried by the event's text alone.
    QKeyEvent press(QEvent::KeyPress, c.isDigit() ? Qt::Key_0 + c.digitValue() : Qt::Key_unknown,
                    Qt::NoModifier, QString(c));
    // sendEvent returns after the widget has handled the key, so the effect of this character, a
    // newly opened editor included, is in place before the next one looks for the focus.
    QCoreApplication::sendEvent(to, &press);
    // The release goes to the widget that got the press, even when the press moved the focus
    // elsewhere.
    QKeyEvent release(QEvent::KeyRelease, press.key(), Qt::NoModifier, QString(c));
    QCoreApplication::sendEvent(to, &release);
  }
}

}  // namespace

// Each test function, and each row of a data-driven one, runs between its own init and cleanup, so
// it starts from new table files, a new session and a new window. Tests build their controls first
// and then call show(), since Qt does not show a child added to a window that is already visible.
// Most checks compare three things: what the control shows, what the table holds and what recorder
// was told.
class bound_test : public QObject {
  Q_OBJECT

  std::unique_ptr<support::temp_folder> tmp_;
  // Controls get this as a raw pointer through field_ref, so the session has to outlive the
  // window.
  std::unique_ptr<xbase::session> s_;
  std::unique_ptr<QWidget> w_;
  // The bindings keep working with the address of this object, so init empties it by assignment
  // and does not replace it.
  recorder msg_;
  // Set anew by init for the window of the current case; not to be used after cleanup has reset
  // that window.
  ui::bindings* b_ = nullptr;

  // Looks the table up by its alias, so it gives "adat" although init opens "lista" after it. The
  // table has one record, and the tests read and write that one.
  xbase::table& t() { return s_->area("adat"); }
  // Names the field by session, alias and field name, so a control needs no reference to the table
  // itself.
  ui::field_ref f(const char* name) { return ui::field_ref{s_.get(), "adat", name}; }

  // A window that has the keyboard, as a form the user works in.
  void show() {
    // Large enough to hold the "other" box, which ends at 680 across and 471 down.
    w_->resize(700, 500);
    w_->show();
    w_->activateWindow();
    // Without an active window setFocus gives no keyboard focus and QApplication::focusWidget()
    // stays null, so the checks on focus would fail for a reason outside the controls. The next
    // line waits until the activation has really happened.
    QApplication::setActiveWindow(w_.get());
    QVERIFY(QTest::qWaitForWindowActive(w_.get()));
  }

  void leave(QWidget* from) {
    auto* other = w_->findChild<QLineEdit*>(QStringLiteral("other"));
    other->setFocus(Qt::TabFocusReason);
    QVERIFY(!from->hasFocus() || from == other);
  }

 private slots:
  // QTest calls this before each test function and each data row. The order counts: the session
  // opens files that must already exist, and the controls need both the session and the window.
  void init() {
    tmp_ = std::make_unique<support::temp_folder>("dalvesto-bound");
    using namespace xbase;
    // The widths matter to the tests: "nev" takes 10 characters, so longer typing is cut there,
    // and "ertek" takes 8 digits. The two option fields hold one digit.
    need(table::create(tmp_->path() / "adat.dbf", {N("val2", 1), N("val5", 1), C("nev", 10), C("szszam", 24),
                                                   N("ertek", 8), D("nap"), L("jel"), M("szov")}));
    need(table::create(tmp_->path() / "lista.dbf",
                       {C("nev", 20), N("osszeg", 8), L("alpenzt"), C("szszam", 24)}));
    s_ = std::make_unique<session>(tmp_->path());
    // Opened shared so that the test of a failed write can open the same file a second time and
    // lock its record.
    need(s_->use("adat", share_mode::shared));
    // The one record of the table, with 1 as a valid answer in both option fields. Tests that
    // expect nothing to be written compare with this 1.
    need(t().append_blank());
    need(t().replace("val2", 1.0));
    need(t().replace("val5", 1.0));
    // "lista" starts without rows; the grid tests add what they need.
    need(s_->use("lista", share_mode::exclusive));
    w_ = std::make_unique<QWidget>();
    // Gives the focus somewhere to go. With a single control in the window, Tab or Enter would
    // otherwise have no other box to reach, and leaving could not be tested.
    ui::place<QLineEdit>(w_.get(), QStringLiteral("other"), 600, 450, 80, 21);
    b_ = new ui::bindings(w_.get(), &msg_);
    // Drops the messages of the case before. It comes after the bindings are made, so the test
    // counts from zero.
    msg_ = recorder();
  }

  // Runs after a failed test too. The window goes first, because its controls point to the
  // session; then the session, which has the tables open; and last the folder, as some systems do
  // not remove a file that is still open.
  void cleanup() {
    w_.reset();
    s_.reset();
    tmp_.reset();
  }

  // Pins down the order of the numbers, x, y, width and height, and that the name is set, by which
  // findChild can find the control.
  void place_names_and_sizes_a_control() {
    auto* l =
        ui::place<QLabel>(w_.get(), QStringLiteral("Label1"), 10, 20, 200, 18, QStringLiteral("Szöveg"));
    QCOMPARE(l->objectName(), QStringLiteral("Label1"));
    QCOMPARE(l->geometry(), QRect(10, 20, 200, 18));
    QCOMPARE(l->parentWidget(), w_.get());
    QCOMPARE(l->text(), QStringLiteral("Szöveg"));
  }

  // QTest runs the function of the same name without "_data" once for each row. The column names
  // and types must match its QFETCH lines.
  void option_pair_warnings_name_the_options_data() {
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("warning");  // empty: accepted
    // The wording changes with the number of options: two or three are listed one by one, four or
    // five are given as a range.
    const QString two = QStringLiteral("Válasszon a megadott pontok közül ( 1,2 ) !");
    const QString three = QStringLiteral("Válasszon a megadott pontok közül ( 1,2,3 ) !");
    const QString four = QStringLiteral("Válasszon a megadott pontok közül ( 1-4 ) !");
    const QString five = QStringLiteral("Válasszon a megadott pontok közül ( 1-5 ) !");
    QTest::newRow("2 options, 3") << 2 << "3" << two;
    // For two options the digit above the range, the digit below it and an emptied box are all
    // refused with the same text.
    QTest::newRow("2 options, 0") << 2 << "0" << two;
    QTest::newRow("2 options, empty") << 2 << "" << two;
    // The highest option is the edge that must still be accepted. The empty QString marks that no
    // warning is expected.
    QTest::newRow("2 options, 2") << 2 << "2" << QString();
    QTest::newRow("3 options, 4") << 3 << "4" << three;
    QTest::newRow("3 options, 3") << 3 << "3" << QString();
    QTest::newRow("4 options, 5") << 4 << "5" << four;
    QTest::newRow("4 options, 4") << 4 << "4" << QString();
    QTest::newRow("5 options, 6") << 5 << "6" << five;
    QTest::newRow("5 options, 9") << 5 << "9" << five;
    QTest::newRow("5 options, 5") << 5 << "5" << QString();
  }

  void option_pair_warnings_name_the_options() {
    QFETCH(int, count);
    QFETCH(QString, typed);
    QFETCH(QString, warning);
    QStringList options;
    for (int i = 1; i <= count; ++i) options << QStringLiteral("%1. válasz").arg(i);
    int applied = 0;
    // All rows use the same field, whose stored 1 is a valid option for each count, so a refused
    // row can be told by the 1 that remains.
    auto* pair = new ui::option_pair(*b_, w_.get(), f("val5"), 1, options, ui::apply_on::leave);
    pair->on_apply = [&](int) { ++applied; };
    QCOMPARE(pair->count(), count);
    // The option buttons take no focus, so Tab goes from the box on to the next control and a
    // click on an option does not pull the focus out of the box.
    for (int i = 1; i <= count; ++i) QCOMPARE(pair->option(i)->focusPolicy(), Qt::NoFocus);
    show();
    pair->box()->setFocus();
    // The digit must replace the stored "1", not be added to it.
    pair->box()->selectAll();
    // type() with an empty text would send no key at all, so the empty case deletes the selected
    // digit instead.
    if (typed.isEmpty())
      QTest::keyClick(pair->box(), Qt::Key_Backspace);
    else
      type(pair->box(), typed);
    // This pair applies on leave, so the check, the write and the handler run from this key.
    QTest::keyClick(pair->box(), Qt::Key_Tab);
    if (warning.isEmpty()) {
      QVERIFY(msg_.warnings.empty());
      QCOMPARE(t().num("val5"), typed.toDouble());
      QCOMPARE(applied, 1);
      QVERIFY(pair->option(typed.toInt())->font().bold());
      // Picks an option other than the chosen one, whatever the count: 2 of 2 gives 1 + 0 = 1, and
      // 5 of 5 gives 1 as well.
      QVERIFY(!pair->option(1 + typed.toInt() % count)->font().bold());
    } else {
      // QCOMPARE returns on a mismatch, so the next line never reads warnings[0] from an empty
      // list.
      QCOMPARE(msg_.warnings.size(), std::size_t(1));
      QCOMPARE(q(msg_.warnings[0]), warning);
      QVERIFY(pair->box()->hasFocus());  // the focus stays in the box
      QCOMPARE(t().num("val5"), 1.0);    // nothing written
      QCOMPARE(applied, 0);
    }
  }

  void option_pair_applies_on_change_or_on_leave() {
    int on_change = 0, on_leave = 0;
    // Two pairs side by side, alike but for the moment they apply: this one as soon as the digit
    // changes, the next one when its box is left.
    auto* a = new ui::option_pair(*b_, w_.get(), f("val5"), 1, {"1", "2", "3", "4"}, ui::apply_on::change);
    auto* l = new ui::option_pair(*b_, w_.get(), f("val2"), 2, {"1", "2"}, ui::apply_on::leave);
    ui::put(a->box(), 10, 10, 24, 21);
    ui::put(l->box(), 10, 40, 24, 21);
    a->on_apply = [&](int) { ++on_change; };
    l->on_apply = [&](int) { ++on_leave; };
    show();
    // On change: the digit is written and applied at once; leaving applies nothing more.
    a->box()->setFocus();
    a->box()->selectAll();
    type(a->box(), QStringLiteral("3"));
    // The focus is still in the box here: the digit was stored by the typing alone.
    QCOMPARE(t().num("val5"), 3.0);
    QCOMPARE(on_change, 1);
    QTest::keyClick(a->box(), Qt::Key_Tab);
    QCOMPARE(on_change, 1);
    // A digit outside the options is written nowhere and applies nothing.
    a->box()->setFocus();
    a->box()->selectAll();
    type(a->box(), QStringLiteral("7"));
    QCOMPARE(t().num("val5"), 3.0);
    QCOMPARE(on_change, 1);
    // Puts a valid digit back before the focus moves on. 7 is outside the four options, and the
    // test ends by expecting no warning at all.
    a->box()->setText(QStringLiteral("3"));
    // On leave: typing writes nothing; leaving writes and applies, also when unchanged.
    l->box()->setFocus();
    // Counting starts here, so the numbers 1, 2 and 3 below stand for the Enter, the Tab and the
    // click that follow.
    on_leave = 0;
    l->box()->selectAll();
    type(l->box(), QStringLiteral("2"));
    QCOMPARE(t().num("val2"), 1.0);
    QCOMPARE(on_leave, 0);
    QTest::keyClick(l->box(), Qt::Key_Return);  // Enter moves on
    QVERIFY(!l->box()->hasFocus());
    QCOMPARE(t().num("val2"), 2.0);
    QCOMPARE(on_leave, 1);
    l->box()->setFocus();
    QTest::keyClick(l->box(), Qt::Key_Tab);
    QCOMPARE(on_leave, 2);
    // Choosing an option writes, shows bold and applies.
    l->option(1)->click();
    // A click is a finished answer: it is written and applied at once, although this pair
    // otherwise waits until its box is left. Options are numbered from 1, as are the stored
    // values.
    QCOMPARE(t().num("val2"), 1.0);
    QCOMPARE(l->box()->text(), QStringLiteral("1"));
    QVERIFY(l->option(1)->font().bold());
    QVERIFY(!l->option(2)->font().bold());
    QCOMPARE(on_leave, 3);
    QVERIFY(msg_.warnings.empty());
  }

  void refresh_shows_stored_values_and_runs_no_handler() {
    int applied = 0;
    // Applying on change is the stricter case: if a refresh counted as typing, the handler would
    // run and applied would not stay 0.
    auto* pair = new ui::option_pair(*b_, w_.get(), f("val2"), 1, {"1", "2"}, ui::apply_on::change);
    pair->on_apply = [&](int) { ++applied; };
    auto* box = new ui::field_box(*b_, w_.get(), f("nev"), ui::box_kind::text);
    // Written straight to the table, past the controls, which do not show it before refresh() is
    // called.
    need(t().replace("val2", 2.0));
    need(t().replace("nev", "KÉSŐBB"));
    b_->refresh();
    QCOMPARE(pair->box()->text(), QStringLiteral("2"));
    QVERIFY(pair->option(2)->isChecked());
    QCOMPARE(box->text(), QStringLiteral("KÉSŐBB"));
    QCOMPARE(applied, 0);
    // A value written by the program while a control still shows the old one: the control
    // has nothing pending, so committing never writes the old value back.
    need(t().replace("val2", 1.0));
    need(t().replace("nev", "PROGRAM"));
    QVERIFY(b_->commit(false));
    // The box still shows 2 at this point. Had commit stored what is shown instead of what is
    // pending, the field would be 2 again.
    QCOMPARE(t().num("val2"), 1.0);
    // A text field comes back filled up with blanks to its width, here "PROGRAM" and three blanks,
    // hence rtrim.
    QCOMPARE(xbase::rtrim(t().str("nev")), std::string("PROGRAM"));
  }

  void boxes_store_what_they_accept_data() {
    // The kind travels as an int, which QTest can hold without the enum being registered as a
    // metatype; the test casts it back.
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored");  // as text; "-" when refused
    QTest::addColumn<QString>("shown");
    using K = ui::box_kind;
    // 22 characters are typed and the first ten stay, the tenth being the blank between the words.
    QTest::newRow("text limited to its width") << int(K::text) << "nev"
                                               << "Árvíztűrő tükörfúrógép"
                                               << "Árvíztűrő "
                                               << "Árvíztűrő ";
    // Upper case has to work for accented letters too: "ő" becomes "Ő".
    QTest::newRow("upper case") << int(K::upper) << "nev"
                                << "kft ő"
                                << "KFT Ő"
                                << "KFT Ő";
    // The dashes belong to the display. The field holds the bare 24 digits, shown as 8, 8 and 8.
    QTest::newRow("account digits") << int(K::digits) << "szszam"
                                    << "117730161111111100000000"
                                    << "117730161111111100000000"
                                    << "11773016-11111111-00000000";
    // Sixteen digits are enough: the third group stays blank on the screen and the box is still
    // accepted.
    QTest::newRow("account, two groups") << int(K::digits) << "szszam"
                                         << "1177301611111111"
                                         << "1177301611111111"
                                         << "11773016-11111111-        ";
    // The dots are for the screen only; the number is stored without them.
    QTest::newRow("amount with thousands dots") << int(K::amount) << "ertek"
                                                << "1234567"
                                                << "1234567"
                                                << "1.234.567";
    // The ninth digit is not taken, as the field is eight wide: 123456789 becomes 12345678.
    QTest::newRow("amount at most eight digits") << int(K::amount) << "ertek"
                                                 << "123456789"
                                                 << "12345678"
                                                 << "12.345.678";
    // A letter is skipped and does not end the input, so the digits on both sides of it join to
    // 123.
    QTest::newRow("amount, letters ignored") << int(K::amount) << "ertek"
                                             << "12a3"
                                             << "123"
                                             << "123";
    // 29 February exists in 2016, a leap year; the next row tries the same day in 2015, when it
    // does not.
    QTest::newRow("date") << int(K::date) << "nap"
                          << "20160229"
                          << "20160229"
                          << "2016.02.29";
    // A refused date stays on the screen as it was typed, so the user can correct it.
    QTest::newRow("impossible date") << int(K::date) << "nap"
                                     << "20150229"
                                     << "-"
                                     << "2015.02.29";
    QTest::newRow("month 13") << int(K::date) << "nap"
                              << "20151301"
                              << "-"
                              << "2015.13.01";
    // An emptied date is a valid answer: it replaces the stored one with a blank. What remains
    // visible are the dots of the date's pattern.
    QTest::newRow("empty date") << int(K::date) << "nap"
                                << ""
                                << ""
                                << ".  .";
  }

  void boxes_store_what_they_accept() {
    QFETCH(int, kind);
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    QFETCH(QString, shown);
    // A known date that no row types. If it is still there afterwards the input was refused, and
    // if it is gone the empty date was really stored.
    need(t().replace("nap", xbase::date{2000, 1, 1}));
    const std::string name = field.toStdString();
    auto* box = new ui::field_box(*b_, w_.get(), ui::field_ref{s_.get(), "adat", name}, ui::box_kind(kind));
    ui::put(box, 10, 10, 200, 21);
    show();
    box->setFocus();
    QTest::qWait(1);  // amount and digits boxes select their content on entry
    box->selectAll();
    QTest::keyClick(box, Qt::Key_Delete);
    // These two kinds keep their dashes or dots when emptied, so the cursor is set to the first
    // place before typing; the other kinds are simply empty.
    if (ui::box_kind(kind) == ui::box_kind::digits || ui::box_kind(kind) == ui::box_kind::date)
      box->home(false);
    type(box, typed);
    QTest::keyClick(box, Qt::Key_Return);
    // The field's type decides which kind of value comes back. Each is turned into text so that
    // one column can hold the expected result. The number is written with 'f' and no decimals,
    // since the default format would give 1.23457e+06 for 1234567.
    const xbase::value v = t().get(name);
    QString now;
    if (const auto* d = std::get_if<xbase::date>(&v))
      now = q(d->dtos());
    else if (const auto* n = std::get_if<double>(&v))
      now = QString::number(*n, 'f', 0);
    else if (const auto* s = std::get_if<std::string>(&v))
      now = q(xbase::rtrim(*s));
    if (stored == QStringLiteral("-")) {
      QCOMPARE(now, QStringLiteral("20000101"));  // the stored date stands
      QCOMPARE(msg_.warnings.size(), std::size_t(1));
      QVERIFY(box->hasFocus());
      QCOMPARE(box->displayText(), shown);
    } else {
      QCOMPARE(now, stored.trimmed());
      QVERIFY(msg_.warnings.empty());
      QVERIFY(!box->hasFocus());  // Enter moved on
      // Trimmed on both sides because an account number of two groups ends in the blanks of its
      // third group.
      QCOMPARE(box->displayText().trimmed(), shown.trimmed());
    }
  }

  // A letter typed over the selected content of a filled box is refused and the box keeps what
  // it showed: the line edit would drop the selection before it finds the letter refused, and
  // leaving the box would store the blank.
  void a_refused_letter_keeps_a_filled_box_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("shown");
    using K = ui::box_kind;
    // The shown texts are the formatted forms of the three values that the test stores, e.g. 12345
    // as 12.345.
    QTest::newRow("account digits") << int(K::digits) << "szszam"
                                    << "11773016-11111111-00000000";
    QTest::newRow("date") << int(K::date) << "nap"
                          << "2015.03.31";
    QTest::newRow("amount") << int(K::amount) << "ertek"
                            << "12.345";
  }

  void a_refused_letter_keeps_a_filled_box() {
    QFETCH(int, kind);
    QFETCH(QString, field);
    QFETCH(QString, shown);
    // All three fields are filled for each row, so the test needs no branch by kind; the box is
    // bound to one of them.
    need(t().replace("szszam", "117730161111111100000000"));
    need(t().replace("nap", xbase::date{2015, 3, 31}));
    need(t().replace("ertek", 12345.0));
    const std::string name = field.toStdString();
    // Taken as text whatever the field's type, so the same comparison serves the account number,
    // the date and the amount.
    const std::string before = t().str(name);
    auto* box = new ui::field_box(*b_, w_.get(), ui::field_ref{s_.get(), "adat", name}, ui::box_kind(kind));
    ui::put(box, 10, 10, 200, 21);
    show();
    box->setFocus();
    QTest::qWait(1);  // amount and digits boxes select their content on entry
    box->selectAll();
    type(box, QStringLiteral("a"));
    QCOMPARE(box->displayText(), shown);
    QCOMPARE(box->selectedText(), box->text());  // still selected: the next digit replaces it
    // Leaving is the moment a lost content would be stored as a blank, so the field is compared
    // after this key and not before.
    QTest::keyClick(box, Qt::Key_Return);
    QCOMPARE(q(t().str(name)), q(before));
    QVERIFY(msg_.warnings.empty());
  }

  // Tab from a refused box reaches the next box before the focus is taken back: that box was
  // not left by the user and runs no leave rule (an option pair's refusal the same).
  void a_refusal_runs_no_leave_rule_of_the_next_box() {
    // A stored date to fall back on, while the box is about to be given one that does not exist.
    need(t().replace("nap", xbase::date{2000, 1, 1}));
    auto* refused = new ui::field_box(*b_, w_.get(), f("nap"), ui::box_kind::date);
    ui::put(refused, 10, 10, 100, 21);
    auto* pair = new ui::option_pair(*b_, w_.get(), f("val2"), 1,
                                     {QStringLiteral("1. a"), QStringLiteral("2. b")}, ui::apply_on::leave);
    pair->place(10, 40, 40, 40, 100);
    auto* next = new ui::field_box(*b_, w_.get(), f("nev"), ui::box_kind::text);
    ui::put(next, 10, 120, 100, 21);
    int next_left = 0;
    next->on_leave = [&] { ++next_left; };
    // The order is set explicitly, since the test depends on Tab reaching the pair from the date
    // box and the text box from the pair.
    QWidget::setTabOrder(refused, pair->box());
    QWidget::setTabOrder(pair->box(), next);
    show();
    refused->setFocus();
    refused->selectAll();
    QTest::keyClick(refused, Qt::Key_Delete);
    refused->home(false);
    // 30 February exists in no year, so Tab must be refused.
    type(refused, QStringLiteral("20150230"));
    QTest::keyClick(refused, Qt::Key_Tab);
    QVERIFY(refused->hasFocus());
    QCOMPARE(msg_.warnings.size(), std::size_t(1));
    // The pair's box was only passed through: no warning of its own, nothing applied.
    int applied = 0;
    pair->on_apply = [&](int) { ++applied; };
    refused->selectAll();
    QTest::keyClick(refused, Qt::Key_Delete);
    // A valid date now lets the focus go, so the pair is really entered and its own refusal can be
    // tried next.
    type(refused, QStringLiteral("20150228"));
    QTest::keyClick(refused, Qt::Key_Tab);
    QVERIFY(pair->box()->hasFocus());
    pair->box()->selectAll();
    type(pair->box(), QStringLiteral("7"));
    QTest::keyClick(pair->box(), Qt::Key_Tab);  // refused: "7" is no option
    QVERIFY(pair->box()->hasFocus());
    // One warning for the date and one for the 7. A third would mean that a box which was only
    // passed through had checked itself.
    QCOMPARE(msg_.warnings.size(), std::size_t(2));
    QCOMPARE(next_left, 0);
    QCOMPARE(applied, 0);
  }

  // An answer that hides the next pair as Tab reaches it: that pair was never left by the
  // user and its rule does not run.
  void a_box_hidden_as_the_focus_reaches_it_runs_no_rule() {
    auto* first = new ui::option_pair(*b_, w_.get(), f("val2"), 1,
                                      {QStringLiteral("1. a"), QStringLiteral("2. b")}, ui::apply_on::leave);
    first->place(10, 10, 40, 10, 100);
    auto* second = new ui::option_pair(*b_, w_.get(), f("val5"), 2,
                                       {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"),
                                        QStringLiteral("4"), QStringLiteral("5")},
                                       ui::apply_on::leave);
    second->place(10, 80, 40, 80, 100);
    auto* last = new ui::field_box(*b_, w_.get(), f("nev"), ui::box_kind::text);
    ui::put(last, 10, 200, 100, 21);
    int second_applied = 0;
    second->on_apply = [&](int) { ++second_applied; };
    // The answer 1 shows the second pair and any other hides it. This handler runs while Tab is
    // already taking the focus to that pair, which is the situation under test.
    first->on_apply = [&](int n) {
      second->box()->setVisible(n == 1);
      second->options_group()->setVisible(n == 1);
    };
    QWidget::setTabOrder(first->box(), second->box());
    QWidget::setTabOrder(second->box(), last);
    show();
    first->box()->setFocus();
    first->box()->selectAll();
    type(first->box(), QStringLiteral("2"));
    QTest::keyClick(first->box(), Qt::Key_Tab);
    QVERIFY(!second->box()->isVisible());
    // "val5" still holds 1, a valid answer for the second pair, so a leave rule run by mistake
    // would show as a count of 1 here and not as a warning.
    QCOMPARE(second_applied, 0);
    QVERIFY(msg_.warnings.empty());
    // Hiding the next pair does not disturb the first one's own answer, which is stored as usual.
    QCOMPARE(t().num("val2"), 2.0);
  }

  void memos_keep_cr_lf_and_commit_on_close() {
    // Memos are stored with CR LF between lines, while the editor works with a bare LF; the next
    // check shows the one turned into the other.
    need(t().replace("szov", "első\r\nmásodik"));
    auto* block = new ui::text_block(*b_, w_.get(), f("szov"), QStringLiteral("szovegbe1"), std::nullopt);
    QCOMPARE(block->edit()->toPlainText(), QStringLiteral("első\nmásodik"));
    show();
    block->edit()->setFocus();
    // The cursor has to leave the start of the text, where Enter means going to the next control.
    block->edit()->moveCursor(QTextCursor::End);
    QTest::keyClick(block->edit(), Qt::Key_Return);  // not at the start: a new line
    type(block->edit(), QStringLiteral("harmadik"));
    QCOMPARE(t().str("szov"), std::string("első\r\nmásodik"));  // written when left
    // A refresh keeps the edit in the focused editor.
    b_->refresh();
    QCOMPARE(block->edit()->toPlainText(), QStringLiteral("első\nmásodik\nharmadik"));
    // The window closes with the focus still in the editor: the frame commits.
    b_->closing = true;
    QVERIFY(b_->commit(false));
    // Each line break is stored as CR LF again, the new one as well as the old one, which is not
    // doubled.
    QCOMPARE(t().str("szov"), std::string("első\r\nmásodik\r\nharmadik"));
  }

  void commit_drops_a_refused_digit_and_keeps_the_answer() {
    int applied = 0;
    auto* pair = new ui::option_pair(*b_, w_.get(), f("val2"), 1, {"1", "2"}, ui::apply_on::leave);
    pair->on_apply = [&](int) { ++applied; };
    show();
    pair->box()->setFocus();
    pair->box()->selectAll();
    type(pair->box(), QStringLiteral("5"));
    // With true, commit may hold the user back: it warns and returns false while an invalid digit
    // is pending. With false it lets go of such a digit and returns true.
    QVERIFY(!b_->commit(true));  // on a page change the user stays
    QCOMPARE(msg_.warnings.size(), std::size_t(1));
    QVERIFY(b_->commit(false));  // closing: dropped without a word
    QCOMPARE(msg_.warnings.size(), std::size_t(1));
    // The dropped 5 is replaced in the box by the stored answer.
    QCOMPARE(pair->box()->text(), QStringLiteral("1"));
    QCOMPARE(t().num("val2"), 1.0);
    QCOMPARE(applied, 0);
    // A valid pending digit is written and applied.
    pair->box()->selectAll();
    type(pair->box(), QStringLiteral("2"));
    QVERIFY(b_->commit(false));
    QCOMPARE(t().num("val2"), 2.0);
    // The focus never left the box, so the handler was run by commit itself, although this pair
    // applies on leave.
    QCOMPARE(applied, 1);
  }

  void text_block_buttons_and_editor_keys() {
    std::vector<std::pair<std::string, std::string>> asked;
    // Supplies the sample texts a block asks for by key and variant. nullopt means that there is
    // none, as for "99". The calls are kept in asked, so the test can see what was looked up.
    b_->sample_text = [&](const std::string& key, const std::string& variant) -> std::optional<std::string> {
      asked.emplace_back(key, variant);
      if (key == "99") return std::nullopt;
      return "<" + key + " " + variant + ">\r\nmásodik sor";
    };
    std::string key = "04";
    auto* above = ui::place<QLineEdit>(w_.get(), QStringLiteral("above"), 10, 10, 50, 21);
    // The key is fixed and the variant comes from a function, which here answers "sz2"; together
    // they give the "<04 sz2>" checked below.
    auto* block = new ui::text_block(*b_, w_.get(), f("szov"), QStringLiteral("szovegbe1"),
                                     ui::text_source::by_answer("04", [&] { return std::string("sz2"); }));
    block->place(10, 40, 600, 150);
    auto* below = ui::place<QLineEdit>(w_.get(), QStringLiteral("below"), 10, 200, 50, 21);
    // The boxes that take the focus when Up or Enter is pressed at the very start of the text.
    block->set_keys(above, below);
    QCOMPARE(block->atvesz()->text(), QStringLiteral("Átvesz"));
    QCOMPARE(block->torol()->text(), QStringLiteral("Töröl"));
    // Tab passes over the button; a mouse click can still give it the focus.
    QCOMPARE(block->atvesz()->focusPolicy(), Qt::ClickFocus);
    QCOMPARE(block->hint()->text(), QString::fromUtf8(ui::standard_hint));
    show();
    block->atvesz()->click();
    // The button writes the sample to the memo at once, without waiting for the editor to be left.
    QCOMPARE(t().str("szov"), std::string("<04 sz2>\r\nmásodik sor"));
    QCOMPARE(block->edit()->toPlainText(), QStringLiteral("<04 sz2>\nmásodik sor"));
    QVERIFY(block->edit()->hasFocus());
    // Up and Enter at the very start leave the editor.
    block->edit()->moveCursor(QTextCursor::Start);
    QTest::keyClick(block->edit(), Qt::Key_Up);
    QVERIFY(above->hasFocus());
    block->edit()->setFocus();
    block->edit()->moveCursor(QTextCursor::Start);
    QTest::keyClick(block->edit(), Qt::Key_Return);
    QVERIFY(below->hasFocus());
    // The Enter that left the editor must not also put an empty line at the top of the text.
    QCOMPARE(block->edit()->toPlainText(), QStringLiteral("<04 sz2>\nmásodik sor"));
    block->torol()->click();
    QCOMPARE(t().str("szov"), std::string());
    // After both buttons the focus is in the editor, so the user can go on typing.
    QVERIFY(block->edit()->hasFocus());
    // A missing sample key leaves the memo as it is.
    need(t().replace("szov", "saját szöveg"));
    // Brings the first block in line with the text just stored past it.
    b_->refresh();
    auto* missing = new ui::text_block(*b_, w_.get(), f("szov"), QStringLiteral("szovegbe2"),
                                       ui::text_source::sample("99"));
    QVERIFY(!missing->load_sample());
    QCOMPARE(t().str("szov"), std::string("saját szöveg"));
    // A source made with sample() and no variant asks for "sz1".
    QCOMPARE(asked.back(), (std::pair<std::string, std::string>("99", "sz1")));
  }

  void a_failed_write_is_shown_and_the_stored_value_comes_back() {
    // A short wait for the lock, so the write that is bound to fail returns quickly.
    s_->settings().lock_retry_ms = 200;
    s_->apply_settings();
    xbase::open_options o;
    o.mode = xbase::share_mode::shared;
    auto other = xbase::table::open(tmp_->path() / "adat.dbf", o);
    QVERIFY(other.is_ok());
    // The lock is taken on the current record, so the second handle must first stand on the row.
    // It holds the lock until other is destroyed at the end of the test, thus also while the box
    // tries to write.
    need(other.value()->go_top());
    need(other.value()->lock_record());  // another user holds the row
    auto* box = new ui::field_box(*b_, w_.get(), f("nev"), ui::box_kind::text);
    show();
    box->setFocus();
    type(box, QStringLiteral("ÚJ"));
    QTest::keyClick(box, Qt::Key_Return);
    // A failed write is reported as a message and not as a warning: the input was valid, but the
    // row could not be locked.
    QCOMPARE(msg_.lines.size(), std::size_t(1));
    QVERIFY(msg_.lines[0].find("más felhasználó") != std::string::npos);
    // The typed text is gone and the box shows the stored blank again, so the screen does not
    // claim something the table lacks.
    QCOMPARE(box->text(), QString());
    QCOMPARE(t().str("nev"), std::string(10, ' '));
  }

  void check_box_and_groups() {
    auto* c = new ui::check_box(*b_, w_.get(), f("jel"), QStringLiteral("Van"));
    bool seen = false;
    c->on_change = [&](bool on) { seen = on; };
    c->click();
    // The click turns the blank field, which counts as false, to true and stores it at once; there
    // is no leaving to wait for.
    QVERIFY(t().logical("jel"));
    QVERIFY(seen);
    auto* box = new ui::field_box(*b_, w_.get(), f("nev"), ui::box_kind::text);
    need(t().replace("nev", "MARAD"));
    b_->refresh();
    ui::group g{box, c};
    g.set_shown(false);
    // isHidden tells whether a control was hidden explicitly. isVisible would be false here in any
    // case, since this test never shows the window.
    QVERIFY(box->isHidden() && c->isHidden());
    // A hidden box has nothing pending and does not hold commit back.
    QVERIFY(b_->commit(true));
    QCOMPARE(xbase::rtrim(t().str("nev")), std::string("MARAD"));  // hiding keeps the contents
    g.set_shown(true);
    QVERIFY(!box->isHidden());
  }

  // Each row gives a starting cell, one key and the expected cell and focus. Rows and columns
  // count from 0 and the grid has three columns, so column 2 is the last.
  void grid_keys_data() {
    QTest::addColumn<int>("rows");  // rows before
    QTest::addColumn<int>("row");   // current cell
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("appends");
    QTest::addColumn<int>("rows_after");
    QTest::addColumn<int>("row_after");
    QTest::addColumn<int>("column_after");
    QTest::addColumn<QString>("focus");   // "grid", "above", "below"
    QTest::addColumn<int>("key_column");  // set_key_column, set_row_end; -1: not set
    QTest::addColumn<int>("row_end");
    // Two rows, cell (1, 1), Down: a third row is added and the cell becomes (2, 1), in the same
    // column.
    QTest::newRow("down on the last row appends")
        << 2 << 1 << 1 << int(Qt::Key_Down) << true << 3 << 2 << 1 << "grid" << -1 << -1;
    QTest::newRow("down inside moves")
        << 3 << 0 << 1 << int(Qt::Key_Down) << true << 3 << 1 << 1 << "grid" << -1 << -1;
    // The same key where appending is off: nothing is added and the cell stays where it is.
    QTest::newRow("down, grid that only edits")
        << 2 << 1 << 0 << int(Qt::Key_Down) << false << 2 << 1 << 0 << "grid" << -1 << -1;
    QTest::newRow("enter moves to the next column")
        << 2 << 1 << 0 << int(Qt::Key_Return) << true << 2 << 1 << 1 << "grid" << -1 << -1;
    QTest::newRow("enter in the last column, next row")
        << 2 << 0 << 2 << int(Qt::Key_Return) << true << 2 << 1 << 0 << "grid" << -1 << -1;
    QTest::newRow("enter in the last column of the last row appends")
        << 2 << 1 << 2 << int(Qt::Key_Return) << true << 3 << 2 << 0 << "grid" << -1 << -1;
    // The top left cell is the way out of the grid: Enter goes to the box below and Up to the one
    // above.
    QTest::newRow("enter at the top left leaves")
        << 2 << 0 << 0 << int(Qt::Key_Return) << true << 2 << 0 << 0 << "below" << -1 << -1;
    QTest::newRow("up at the top left leaves")
        << 2 << 0 << 0 << int(Qt::Key_Up) << true << 2 << 0 << 0 << "above" << -1 << -1;
    QTest::newRow("up elsewhere moves up")
        << 2 << 1 << 1 << int(Qt::Key_Up) << true << 2 << 0 << 1 << "grid" << -1 << -1;
    // With a key column set, the way out moves to that column of the top row, here column 1.
    QTest::newRow("up in the top row's key column leaves")
        << 2 << 0 << 1 << int(Qt::Key_Up) << true << 2 << 0 << 1 << "above" << 1 << -1;
    QTest::newRow("enter in the top row's key column leaves")
        << 2 << 0 << 1 << int(Qt::Key_Return) << true << 2 << 0 << 1 << "below" << 1 << -1;
    // There is no row above row 0, so the cell stays. The point is that column 2 does not leave
    // the grid when column 1 is the key column.
    QTest::newRow("up past the key column moves up")
        << 2 << 0 << 2 << int(Qt::Key_Up) << true << 2 << 0 << 2 << "grid" << 1 << -1;
    // The next row begins at the key column: (0, 2) leads to (1, 1) and not to (1, 0).
    QTest::newRow("enter at the row's end lands in the key column")
        << 2 << 0 << 2 << int(Qt::Key_Return) << true << 2 << 1 << 1 << "grid" << 1 << -1;
    // With the row end at column 1, Enter there skips column 2 and goes to the start of the next
    // row.
    QTest::newRow("enter at a row end before the last column")
        << 2 << 0 << 1 << int(Qt::Key_Return) << true << 2 << 1 << 0 << "grid" << -1 << 1;
    // A cell beyond the row end also counts as the end of the row, and on the last row that
    // appends a new one.
    QTest::newRow("enter past the row end on the last row appends")
        << 2 << 1 << 2 << int(Qt::Key_Return) << true << 3 << 2 << 0 << "grid" << -1 << 1;
  }

  void grid_keys() {
    QFETCH(int, rows);
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(int, key);
    QFETCH(bool, appends);
    QFETCH(int, rows_after);
    QFETCH(int, row_after);
    QFETCH(int, column_after);
    QFETCH(QString, focus);
    QFETCH(int, key_column);
    QFETCH(int, row_end);
    xbase::table& l = s_->area("lista");
    for (int i = 0; i < rows; ++i) {
      need(l.append_blank());
      need(l.replace("nev", "sor " + std::to_string(i + 1)));
    }
    auto* above = ui::place<QLineEdit>(w_.get(), QStringLiteral("above"), 10, 10, 50, 21);
    auto* grid = new ui::list_grid(*b_, w_.get(), s_.get(), "lista",
                                   {{"nev", QStringLiteral("Név"), 150, ui::column_kind::text},
                                    {"osszeg", QStringLiteral("Összeg"), 90, ui::column_kind::amount},
                                    {"szszam", QStringLiteral("Számlaszám"), 200, ui::column_kind::digits}});
    ui::put(grid, 10, 40, 500, 200);
    auto* below = ui::place<QLineEdit>(w_.get(), QStringLiteral("below"), 10, 260, 50, 21);
    grid->set_keys(above, below);
    grid->set_appends(appends);
    // -1 leaves the grid's own default in force, so the setters are tested apart from the plain
    // behaviour.
    if (key_column >= 0) grid->set_key_column(key_column);
    if (row_end >= 0) grid->set_row_end(row_end);
    show();
    grid->setFocus();
    // Set after the grid has the focus, so that gaining it cannot move the cell the row asks for.
    grid->setCurrentIndex(grid->model()->index(row, column));
    QTest::keyClick(grid, Qt::Key(key));
    QCOMPARE(grid->rows(), rows_after);
    QCOMPARE(grid->currentIndex().row(), row_after);
    QCOMPARE(grid->currentIndex().column(), column_after);
    // Expecting the grid itself also checks that no cell editor was left open with the focus in
    // it.
    QWidget* expected = grid;
    if (focus == QStringLiteral("above")) expected = above;
    if (focus == QStringLiteral("below")) expected = below;
    QCOMPARE(QApplication::focusWidget(), expected);
  }

  void grid_edits_fields_with_their_editors() {
    auto* grid = new ui::list_grid(*b_, w_.get(), s_.get(), "lista",
                                   {{"nev", QStringLiteral("Név"), 150, ui::column_kind::upper},
                                    {"osszeg", QStringLiteral("Összeg"), 90, ui::column_kind::amount},
                                    {"alpenzt", QStringLiteral("Alpénztár"), 60, ui::column_kind::check},
                                    {"szszam", QStringLiteral("Számlaszám"), 200, ui::column_kind::digits}});
    ui::put(grid, 10, 40, 560, 200);
    show();
    grid->ensure_row();  // an empty table gets one row to type in
    QCOMPARE(grid->rows(), 1);
    grid->setFocus();
    grid->setCurrentIndex(grid->model()->index(0, 0));
    type(grid, QStringLiteral("pénztár"));
    // The key goes to the open cell editor, not to the grid. It ends the edit and moves to the
    // next column, so the digits typed next land in the amount.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    type(grid, QStringLiteral("25000"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    // The check column takes no text, so it is set through the model.
    grid->model()->setData(grid->model()->index(0, 2), Qt::Checked, Qt::CheckStateRole);
    grid->setCurrentIndex(grid->model()->index(0, 3));
    type(grid, QStringLiteral("117730161111111100000000"));
    QVERIFY(grid->commit(false));  // the cell still edited is written on close
    xbase::table& l = s_->area("lista");
    // The record the table stands on after the grid's work is not assumed; the fields are read
    // from the first row.
    need(l.go_top());
    QCOMPARE(xbase::rtrim(l.str("nev")), std::string("PÉNZTÁR"));
    QCOMPARE(l.num("osszeg"), 25000.0);
    QVERIFY(l.logical("alpenzt"));
    QCOMPARE(xbase::rtrim(l.str("szszam")), std::string("117730161111111100000000"));
    // As in the boxes, the table holds 25000 and the dots are for display.
    QCOMPARE(grid->model()->index(0, 1).data().toString(), QStringLiteral("25.000"));
    // Amounts stand to the right, as in the amount boxes; texts to the left.
    QCOMPARE(grid->model()->index(0, 1).data(Qt::TextAlignmentRole).toInt(),
             int(Qt::AlignRight | Qt::AlignVCenter));
    QVERIFY(!(grid->model()->index(0, 0).data(Qt::TextAlignmentRole).toInt() & Qt::AlignRight));
    QCOMPARE(grid->model()->index(0, 3).data().toString(), QStringLiteral("11773016-11111111-00000000"));
  }

  // A text column with a mask keeps its shape: an IBAN country code and check digits.
  void grid_text_column_with_a_mask() {
    // In the mask, "a" is a place for a letter and "0" one for a digit, both optional, so the
    // column holds two letters and two digits at most.
    auto* grid = new ui::list_grid(
        *b_, w_.get(), s_.get(), "lista",
        {{"nev", QStringLiteral("IBAN"), 80, ui::column_kind::upper, QStringLiteral("aa00")}});
    ui::put(grid, 10, 40, 200, 100);
    show();
    grid->ensure_row();
    grid->setFocus();
    grid->setCurrentIndex(grid->model()->index(0, 0));
    // "hu" is raised to "HU" and "42" fills the digits; "x7" finds no place left in the mask and
    // is lost.
    type(grid, QStringLiteral("hu42x7"));
    QVERIFY(grid->commit(false));
    xbase::table& l = s_->area("lista");
    need(l.go_top());
    QCOMPARE(xbase::rtrim(l.str("nev")), std::string("HU42"));
  }

  // A column that selects its text on entry: what is typed replaces the stored code.
  void grid_column_selecting_its_text_on_entry() {
    xbase::table& l = s_->area("lista");
    need(l.append_blank());
    need(l.replace("nev", "EUR"));
    // The empty braces mean no mask, and true asks for the text to be selected on entry.
    auto* grid =
        new ui::list_grid(*b_, w_.get(), s_.get(), "lista",
                          {{"nev", QStringLiteral("Valutanem"), 80, ui::column_kind::upper, {}, true}});
    ui::put(grid, 10, 40, 200, 100);
    show();
    grid->setFocus();
    grid->setCurrentIndex(grid->model()->index(0, 0));
    // Without the selection the letters would join the stored code: the field is 20 wide, so
    // "EURUSD" would fit in it.
    type(grid, QStringLiteral("usd"));
    QVERIFY(grid->commit(false));
    need(l.go_top());
    QCOMPARE(xbase::rtrim(l.str("nev")), std::string("USD"));
  }

  void grid_filter_defaults_and_blank_rows() {
    xbase::table& l = s_->area("lista");
    // Three rows that carry the mark, the middle one with a blank name.
    for (const char* n : {"első", "", "harmadik"}) {
      need(l.append_blank());
      need(l.replace("nev", n));
      need(l.replace("alpenzt", true));
    }
    // The fourth row keeps its mark false, as a new record has it, so the filter hides it.
    need(l.append_blank());
    need(l.replace("nev", "nem látszik"));
    // The first function decides which rows the grid shows; the second fills in a new row. They
    // belong together: a row appended without the mark would vanish from the grid at once.
    auto* grid = new ui::list_grid(
        *b_, w_.get(), s_.get(), "lista", {{"nev", QStringLiteral("Név"), 150, ui::column_kind::text}},
        [](const xbase::table& t) { return t.logical("alpenzt"); },
        [](xbase::table& t) { (void)t.replace("alpenzt", true); });
    QCOMPARE(grid->rows(), 3);
    QVERIFY(grid->append_row());
    QCOMPARE(grid->rows(), 4);  // the new row carries the filter's mark
    grid->drop_blank_rows("nev");
    // Of the four rows shown, the one stored with a blank name and the one just appended are gone.
    QCOMPARE(grid->rows(), 2);
    QCOMPARE(grid->model()->index(1, 0).data().toString(), QStringLiteral("harmadik"));
    // The row the filter hides stays.
    int live = 0;
    // Walks the table itself, past the grid's filter. Five records were added and two dropped,
    // which leaves "első", "harmadik" and the hidden one.
    for (need(l.go_top()); !l.eof(); need(l.skip())) ++live;
    QCOMPARE(live, 3);
  }
};

// Provides main() with the QApplication that widgets need, and runs the private slots as tests.
// The include after it brings in the meta-object code, needed because a class with Q_OBJECT is
// defined in this source file and not in a header.
QTEST_MAIN(bound_test)
#include "bound_test.moc"
