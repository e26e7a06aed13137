// The print dialog, the annex form and the questionnaire with a recording report destination,
// a recording shell and a recording messenger: which layouts go where and in what order, the
// annex-5 table missing or held, a failing printer stopping a run, the "2. minta" buttons, the
// templates, Esc and the menu lock, and print tables or bevezet held by another user.
#include <QKeyEvent>
#include <QPushButton>
#include <QtTest>
#include <filesystem>

#include "forms_program.h"
#include "output/forms/kerdesek.h"
#include "output/forms/mellekl.h"
#include "output/forms/nyomitt.h"
#include "output/forms/printing.h"
#include "platform/recording_shell.h"
#include "platform/templates/source.h"
#include "report/report.h"
#include "support/other_process.h"
#include "support/output_program.h"
#include "support/temp_folder.h"
#include "xbase/session.h"

namespace fs = std::filesystem;
using report::destination;

namespace {

// One message as the recorder saw it. Messages with a single line leave line2 empty, and the third
// line of a three-line message is not kept, so a test can only check the first two.
struct shown_message {
  std::string line1, line2;
};

// Stands in for the message windows: it notes each statement and returns at once, so a click
// handler that shows a message runs through without a user. The question calls (uzen22i, uzen22h,
// uzen23h, uzen3) answer false and are not noted, so a question leaves no trace in shown.
class recorder : public ui::messenger {
 public:
  std::vector<shown_message> shown;
  void uzen1(const std::string& a) override { shown.push_back({a, {}}); }
  void uzen12(const std::string& a, const std::string& b) override { shown.push_back({a, b}); }
  void uzen13(const std::string& a, const std::string& b, const std::string&) override {
    shown.push_back({a, b});
  }
  bool uzen22i(const std::string&, const std::string&) override { return false; }
  bool uzen22h(const std::string&, const std::string&) override { return false; }
  bool uzen23h(const std::string&, const std::string&, const std::string&) override { return false; }
  bool uzen3(const std::string&) override { return false; }
  // Noted just like uzen1, so the tests cannot tell a warning from an ordinary one-line message.
  void warning(const std::string& a) override { shown.push_back({a, {}}); }
  // Compares the whole first line, not a part of it; a message that has the text on its second
  // line does not count.
  int count(const std::string& line1) const {
    int n = 0;
    for (const auto& m : shown) n += m.line1 == line1 ? 1 : 0;
    return n;
  }
};

// One document handed to the report destination, in the order of arrival.
struct sent {
  std::string layout;
  destination where;
  QString text;  // every text of the document, joined
  std::size_t pages = 0;
  // Text and pages are left out on purpose: lists built by expect() carry neither, so comparing
  // them would make every comparison fail. Tests that care about the content look at text and
  // pages themselves.
  bool operator==(const sent& o) const { return layout == o.layout && where == o.where; }
};

// Takes the text items only and ends each with a newline. A phrase is therefore found with
// contains() only when it lies within one item; one broken over two items has the newline in
// between.
QString all_text(const report::document& d) {
  QString t;
  for (const auto& p : d.pages)
    for (const auto& it : p.items)
      if (const auto* ti = std::get_if<report::text_item>(&it)) t += ti->text + QLatin1Char('\n');
  return t;
}

// The list a run should leave in sent_, all for one destination. Vector equality also checks the
// length and the order, so a missing, extra or swapped layout fails the test.
std::vector<sent> expect(std::initializer_list<const char*> names, destination where) {
  std::vector<sent> out;
  for (const char* n : names) out.push_back({n, where, {}});
  return out;
}

// The other user holds `file` of `folder` (shared or exclusive) until the test lets it go.
support::other_process holder(const fs::path& folder, const std::string& file, xbase::share_mode mode) {
  // The lambda copies folder, file and mode, so the holding process does not depend on the
  // caller's arguments. It reports 'h' only after the table is open; a test must wait for that
  // letter before it opens a form, or the form could get to the table first. When the table cannot
  // be taken the process leaves with code 2 and never reports.
  return support::other_process([=](const support::other_process::stepper& step) {
    xbase::session s(folder);
    if (!s.use(file, mode, "held", mode == xbase::share_mode::shared)) ::_exit(2);
    step('h');
  });
}

// sendEvent delivers the key before it returns, so the caller can check the menu lock on the next
// line without running an event loop.
void press_escape(QWidget* w) {
  QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QCoreApplication::sendEvent(w, &esc);
}

}  // namespace

// Each test opens a form with context(), clicks its buttons by caption and then reads what the
// recorders collected. Messages, shell calls, sent documents and lock changes gather in the
// members for the length of one test; init() empties them, and a test that has several stages
// clears what it wants to count anew.
class PrintFormsTest : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<support::temp_folder> tmp_;
  fs::path program_;
  recorder messages_;
  platform::recording_shell shell_;
  std::vector<sent> sent_;
  // Every value passed to set_menu_lock, in order; the last one is the present state of the menu.
  std::vector<bool> locks_;
  std::string fail_layout_;  // the destination fails for this layout

  // Builds a new context for each form, but all of them report to the same recorders. The two
  // callbacks hold a pointer to this object, which outlives the forms' use of them within a test.
  output_forms::output_context context() {
    output_forms::output_context c = support::output_context_in(program_, messages_, shell_);
    c.set_menu_lock = [this](bool locked) { locks_.push_back(locked); };
    c.send_report = [this](const report::document& d, destination where, QWidget*) {
      // Recorded before the failure is decided, so a layout that fails still appears in sent_.
      // With fail_layout_ "mell3" the list ends with mell3, not with mell2.
      sent_.push_back({d.name, where, all_text(d), d.pages.size()});
      // An empty fail_layout_ matches no named layout, so by default each document is accepted.
      if (d.name == fail_layout_)
        return xbase::status::error(xbase::error_kind::io, "Nincs beállított nyomtató");
      return xbase::status::ok();
    };
    return c;
  }

  // False when no form has touched the lock yet, which is how the tests see that a form refused to
  // open without locking the menu.
  bool locked() const { return !locks_.empty() && locks_.back(); }

  // Compares the whole caption: on the questionnaire "Nyomtat" must not pick "Nyomtatás Word-ben".
  // Returns null when the form has no such button.
  static QPushButton* button(QWidget* form, const QString& caption) {
    for (auto* b : form->findChildren<QPushButton*>())
      if (b->text() == caption) return b;
    return nullptr;
  }

  // Saves a picture of the form only when DALVESTO_SHOTS names a folder. The result of the save is
  // not checked, so the pictures have no effect on whether a test passes.
  void shot(QWidget* w, const char* name) {
    const QByteArray shots = qgetenv("DALVESTO_SHOTS");
    if (!shots.isEmpty())
      w->grab().save(QString::fromLocal8Bit(shots) + QLatin1Char('/') + QLatin1String(name));
  }

 private slots:
  // Qt Test calls this before every test function. The program folder is made anew each time
  // because some tests delete tables or templates from it, and the next test needs them back.
  void init() {
    tmp_ = std::make_unique<support::temp_folder>("dalvesto-printforms");
    program_ = tmp_->path() / "program";
    forms_test::make_program(program_);
    messages_.shown.clear();
    shell_.clear();
    sent_.clear();
    locks_.clear();
    fail_layout_.clear();
  }

  // Both text buttons send the cover (fedolap) first and the body (nyom2) second; only the
  // destination differs. The menu must be locked while the dialog is open and free once Kilép
  // closes it.
  void printDialogTextButtonsRunCoverThenBody() {
    auto* form = output_forms::open_nyomitt(context());
    QVERIFY(form != nullptr);
    QCOMPARE(form->windowTitle(), QStringLiteral("Dalvesto  -   Nyomtatás"));
    QVERIFY(locked());
    shot(form, "nyomitt.png");
    button(form, QStringLiteral("Nyomt.kép szöveg"))->click();
    QVERIFY(sent_ == expect({"fedolap", "nyom2"}, destination::preview));
    sent_.clear();
    // Two printer dialogs, one per layout.
    button(form, QStringLiteral("Nyomtat szöveg"))->click();
    QVERIFY(sent_ == expect({"fedolap", "nyom2"}, destination::printer_dialog));
    QVERIFY(sent_[0].text.contains(QString::fromUtf8(forms_test::client_name)));
    QVERIFY(messages_.shown.empty());
    button(form, QStringLiteral("Kilép"))->click();
    QVERIFY(!locked());
  }

  void annexRunGoesInOrderToItsDestination() {
    // The full run has 18 layouts: the sixteen annexes plus the second samples mell12b and
    // mell13b, each right after its own annex. The questionnaire is not among them.
    const std::initializer_list<const char*> all = {
        "mell1",  "mell2",  "mell3",  "mell4",   "mell5",  "mell6",   "mell7",  "mell8",  "mell9",
        "mell10", "mell11", "mell12", "mell12b", "mell13", "mell13b", "mell14", "mell15", "mell16"};
    auto* form = output_forms::open_nyomitt(context());
    QVERIFY(form != nullptr);
    // The current printer: no printer dialog at all.
    button(form, QStringLiteral("Összes melléklet nyomtatása"))->click();
    QVERIFY(sent_ == expect(all, destination::printer));
    sent_.clear();
    button(form, QStringLiteral("Összes melléklet nyom. kép"))->click();
    QVERIFY(sent_ == expect(all, destination::preview));
    QVERIFY(messages_.shown.empty());
    // Annex 5 printed the sections of mellekl; the others the client's name.
    QVERIFY(sent_[4].text.contains(QStringLiteral("A munkakör megnevezése")));
    QVERIFY(sent_[5].text.contains(QString::fromUtf8(forms_test::client_name)));
    // Esc closes the dialog and frees the menu.
    QVERIFY(locked());
    press_escape(form);
    QVERIFY(!locked());
  }

  void annexRunWithoutMelleklSaysSoOnceAndGoesOn() {
    // The table goes together with its memo and index files, so nothing of mellekl is left to
    // open.
    for (const char* ext : {"dbf", "fpt", "cdx"})
      fs::remove(program_ / "MINTA15" / (std::string("mellekl.") + ext));
    auto* form = output_forms::open_nyomitt(context());
    QVERIFY(form != nullptr);
    button(form, QStringLiteral("Összes melléklet nyom. kép"))->click();
    // 18 layouts less mell5. Positions 3 and 4 show that the gap is exactly there: mell4 is
    // followed directly by mell6, so the run skipped one annex and did not stop.
    QCOMPARE(sent_.size(), std::size_t{17});
    QCOMPARE(sent_[3].layout, std::string("mell4"));
    QCOMPARE(sent_[4].layout, std::string("mell6"));
    // Two different messages, one each: first that the table could not be opened, then that it is
    // missing. The latter has to be the last one shown, so the annexes after the fifth add no
    // message.
    QCOMPARE(messages_.count(ui::open_error_text), 1);
    QCOMPARE(messages_.count(output_forms::missing_table_text), 1);
    QCOMPARE(messages_.shown.back().line1, std::string(output_forms::missing_table_text));
    form->close();
  }

  void failingPrinterIsSaidAndStopsTheRun() {
    fail_layout_ = "mell3";
    auto* form = output_forms::open_nyomitt(context());
    QVERIFY(form != nullptr);
    button(form, QStringLiteral("Összes melléklet nyomtatása"))->click();
    QVERIFY(sent_ == expect({"mell1", "mell2", "mell3"}, destination::printer));
    // One message for the whole run: the fixed sentence on the first line, the text of the
    // destination's error status on the second.
    QCOMPARE(messages_.shown.size(), std::size_t{1});
    QCOMPARE(messages_.shown[0].line1, std::string("A nyomtatás nem sikerült:"));
    QCOMPARE(messages_.shown[0].line2, std::string("Nincs beállított nyomtató"));
    // The body is not printed after a failed cover either.
    sent_.clear();
    fail_layout_ = "fedolap";
    button(form, QStringLiteral("Nyomtat szöveg"))->click();
    QVERIFY(sent_ == expect({"fedolap"}, destination::printer_dialog));
    form->close();
  }

  void heldPrintTablesGiveTheMessageAndNoDialog() {
    // Each table is held alone in its own pass, which shows that either one is enough to keep the
    // dialog shut. Messages and locks are cleared per pass so that the count of 1 belongs to this
    // table.
    for (const char* table : {"nyom", "csopfej"}) {
      messages_.shown.clear();
      locks_.clear();
      auto other = holder(program_ / "00115", table, xbase::share_mode::exclusive);
      QCOMPARE(other.wait(), 'h');
      QVERIFY(output_forms::open_nyomitt(context()) == nullptr);
      QCOMPARE(messages_.count(ui::open_error_text), 1);
      QVERIFY(!locked());
      // Ends the other process and checks that it left normally. This must come before the next
      // pass, and before the open after the loop, or the table would still be held there.
      QCOMPARE(other.finish(), 0);
    }
    // Once the other user has gone, the dialog opens.
    auto* form = output_forms::open_nyomitt(context());
    QVERIFY(form != nullptr);
    form->close();
  }

  void heldBevezetKeepsTheAnnexFormAndQuestionnaireShut() {
    auto other = holder(program_ / "00115", "bevezet", xbase::share_mode::exclusive);
    QCOMPARE(other.wait(), 'h');
    QVERIFY(output_forms::open_mellekl_form(context(), 1) == nullptr);
    QVERIFY(!locked());
    QVERIFY(output_forms::open_kerdesek(context()) == nullptr);
    QVERIFY(!locked());
    // One message per refused form: the annex form and the questionnaire each tried bevezet and
    // gave up.
    QCOMPARE(messages_.count(ui::open_error_text), 2);
  }

  void missingClientKeepsTheFormsShut() {
    output_forms::output_context c = context();
    // The register made by make_program holds 000, 001 and 002, so this code finds no client.
    c.pvkod = "777";
    QVERIFY(output_forms::open_nyomitt(c) == nullptr);
    QVERIFY(output_forms::open_mellekl_form(c, 3) == nullptr);
    QVERIFY(output_forms::open_kerdesek(c) == nullptr);
    QVERIFY(!locked());
    QCOMPARE(messages_.count("Ilyen kódú ügyfél nincs!"), 3);
  }

  void annexFormTitlesButtonsAndReports() {
    for (int n = 1; n <= 16; ++n) {
      sent_.clear();
      auto* form = output_forms::open_mellekl_form(context(), n);
      QVERIFY(form != nullptr);
      QCOMPARE(form->windowTitle(), QStringLiteral("Dalvesto  -   Mellékletek"));
      // annex_titles counts from zero while annexes count from one, hence n - 1.
      QCOMPARE(form->title_box->text(), QString::fromUtf8(output_forms::annex_titles[n - 1]));
      const bool second = n == 12 || n == 13;
      // isVisibleTo(form) asks whether the button would show when its form shows, so the answer
      // comes from the button's own setting and not from the state of the window.
      QCOMPARE(form->preview2_button->isVisibleTo(form), second);
      QCOMPARE(form->print2_button->isVisibleTo(form), second);
      // The space at the end of the caption is part of the text that is compared.
      QCOMPARE(form->filled_button->text(), QStringLiteral("Dokumentum szerkesztése "));
      const std::string own = "mell" + std::to_string(n);
      form->preview_button->click();
      form->print_button->click();
      // The order follows the clicks. Annex 9 gives mell9 twice, preview then printer dialog;
      // annex 12 goes on with mell12b to the same two destinations, four entries in all.
      std::vector<sent> want = {{own, destination::preview, {}}, {own, destination::printer_dialog, {}}};
      if (second) {
        form->preview2_button->click();
        form->print2_button->click();
        want.push_back({own + "b", destination::preview, {}});
        want.push_back({own + "b", destination::printer_dialog, {}});
      }
      QVERIFY2(sent_ == want, own.c_str());
      QVERIFY(sent_[0].text.contains(QString::fromUtf8(forms_test::client_name)));
      if (n == 9) shot(form, "mellekl9.png");
      form->close();
      QVERIFY(!locked());
    }
    // Checked once after the loop: messages_ is not cleared between annexes, so a message from any
    // of the sixteen forms would be found here.
    QVERIFY(messages_.shown.empty());
    QCOMPARE(QString::fromUtf8(output_forms::annex_titles[8]),
             QStringLiteral("Jegyzőkönyv a hamis (hamisnap tűnő) bankjegy vagy érme visszatartásáról"));
  }

  void formTitlesAreTheTemplateSourcesTitles() {
    // The form shows the title that the templates and the printed forms carry.
    for (int n = 1; n <= 16; ++n) {
      // Template sources have two-digit numbers, unlike the layouts: annex 9 is read from
      // mell09.txt, annex 10 from mell10.txt.
      const std::string file = "mell" + std::string(n < 10 ? "0" : "") + std::to_string(n) + ".txt";
      auto p = platform::templates::parse_file(
          QString::fromStdString((fs::path(DALVESTO_SOURCE_DIR) / "data" / "templates" / file).string()));
      QVERIFY2(p.parsed.has_value(), file.c_str());
      QCOMPARE(p.parsed->title, QString::fromUtf8(output_forms::annex_titles[n - 1]));
    }
  }

  void annexFiveWithMelleklHeld() {
    // Another user in the middle of printing annex 5 holds it shared and read-only, as this
    // program opens it: both print.
    {
      // The block limits the life of this shared holder, so that the exclusive one further down
      // does not meet it.
      auto other = holder(program_ / "MINTA15", "mellekl", xbase::share_mode::shared);
      QCOMPARE(other.wait(), 'h');
      auto* form = output_forms::open_mellekl_form(context(), 5);
      QVERIFY(form != nullptr);
      form->preview_button->click();
      QVERIFY(sent_ == expect({"mell5"}, destination::preview));
      QVERIFY(messages_.shown.empty());
      form->close();
    }
    // A user who took it for himself: the message, then "Hiánzik az állomány!"; the form stays.
    sent_.clear();
    auto other = holder(program_ / "MINTA15", "mellekl", xbase::share_mode::exclusive);
    QCOMPARE(other.wait(), 'h');
    // The form opens although mellekl is held exclusively; the table matters only when a report
    // button is pressed.
    auto* form = output_forms::open_mellekl_form(context(), 5);
    QVERIFY(form != nullptr);
    form->print_button->click();
    QVERIFY(sent_.empty());
    // The count of 1 relies on the first half having shown no message, since messages_ is not
    // cleared between the halves.
    QCOMPARE(messages_.count(ui::open_error_text), 1);
    QCOMPARE(messages_.shown.back().line1, std::string(output_forms::missing_table_text));
    QVERIFY(form->isVisible());
    QVERIFY(locked());
    form->close();
  }

  void annexTemplatesGoToTheShell() {
    auto* form = output_forms::open_mellekl_form(context(), 7);
    QVERIFY(form != nullptr);
    form->filled_button->click();
    form->blank_button->click();
    QCOMPARE(shell_.calls().size(), std::size_t{2});
    // The filled button opens the template with the "s" prefix, smell7.dotx, and the blank one
    // mell7.dotx, both from MINTA15. The order of the calls follows the order of the clicks.
    QCOMPARE(shell_.calls()[0].target,
             QString::fromStdString((program_ / "MINTA15" / "smell7.dotx").string()));
    QCOMPARE(shell_.calls()[1].target,
             QString::fromStdString((program_ / "MINTA15" / "mell7.dotx").string()));
    QVERIFY(shell_.calls()[0].what == platform::recording_shell::call::verb::create);
    // A missing template: the message and no shell call.
    shell_.clear();
    fs::remove(program_ / "MINTA15" / "mell7.dotx");
    form->blank_button->click();
    QVERIFY(shell_.calls().empty());
    QCOMPARE(messages_.shown.back().line1, std::string(output_forms::missing_file_text));
    // The path is still given after the file has gone: the form names the template it looked for
    // even when it could not open it.
    QCOMPARE(form->wordtemplate(), QString::fromStdString((program_ / "MINTA15" / "mell7.dotx").string()));
    // Esc closes the form and frees the menu.
    QVERIFY(locked());
    press_escape(form);
    QVERIFY(!locked());
  }

  void questionnairePrintsTheCurrentClientOnly() {
    auto* form = output_forms::open_kerdesek(context());
    QVERIFY(form != nullptr);
    QCOMPARE(form->windowTitle(), QStringLiteral("Dalvesto  -   Kérdések"));
    QCOMPARE(form->title_box->text(), QStringLiteral("Kérdések a dokumentum készítéséhez"));
    QVERIFY(locked());
    shot(form, "kerdesek.png");
    button(form, QStringLiteral("Nyomt.kép"))->click();
    button(form, QStringLiteral("Nyomtat"))->click();
    QVERIFY(sent_ == (std::vector<sent>{{"kerdes", destination::preview, {}},
                                        {"kerdes", destination::printer_dialog, {}}}));
    QVERIFY(sent_[0].text.contains(QString::fromUtf8(forms_test::client_name)));
    // 002 comes after the current client in the register and 000 before it, so a run that starts
    // too early or does not stop in time would show one of these names.
    QVERIFY(!sent_[0].text.contains(QStringLiteral("Utána Következő Kft.")));
    QVERIFY(!sent_[0].text.contains(QStringLiteral("Előző Bt.")));
    button(form, QStringLiteral("Nyomtatás Word-ben"))->click();
    QCOMPARE(shell_.calls().size(), std::size_t{1});
    QCOMPARE(shell_.calls()[0].target,
             QString::fromStdString((program_ / "MINTA15" / "kerdes.dotx").string()));
    // Without the template the report buttons still work.
    fs::remove(program_ / "MINTA15" / "kerdes.dotx");
    shell_.clear();
    button(form, QStringLiteral("Nyomtatás Word-ben"))->click();
    QVERIFY(shell_.calls().empty());
    QCOMPARE(messages_.shown.back().line1, std::string(output_forms::missing_file_text));
    button(form, QStringLiteral("Nyomt.kép"))->click();
    // Two reports from before the template was removed and one after; sent_ is not cleared in this
    // test.
    QCOMPARE(sent_.size(), std::size_t{3});
    press_escape(form);
    QVERIFY(!locked());
  }

  void questionnairePrintsTheClientAtEveryRun() {
    // A run leaves the register past the client; the next run must find the client again.
    auto* form = output_forms::open_kerdesek(context());
    QVERIFY(form != nullptr);
    button(form, QStringLiteral("Nyomt.kép"))->click();
    button(form, QStringLiteral("Nyomt.kép"))->click();
    button(form, QStringLiteral("Nyomtat"))->click();
    QCOMPARE(sent_.size(), std::size_t{3});
    // The loop takes references on purpose: the failure message works out the run's number from
    // the element's address within sent_, so the first run is reported as 1.
    for (const sent& run : sent_) {
      QCOMPARE(run.layout, std::string("kerdes"));
      // The exact page count catches a run that prints nothing for the client as well as one that
      // goes on to another client's pages.
      QVERIFY2(run.pages == 4,
               qPrintable(QStringLiteral("run %1: %2 pages").arg(&run - sent_.data() + 1).arg(run.pages)));
      QVERIFY(run.text.contains(QString::fromUtf8(forms_test::client_name)));
      QVERIFY(!run.text.contains(QStringLiteral("Utána Következő Kft.")));
    }
    press_escape(form);
    QVERIFY(!locked());
  }
};

// Supplies main() and the application object that the widgets need, then runs the private slots as
// tests.
QTEST_MAIN(PrintFormsTest)
#include "print_forms_test.moc"
