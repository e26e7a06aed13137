// The Word writer form with a recording shell, a recording messenger and an answering save
// dialog: captions and names, the proposed save path, automatic saving on and off, a
// cancelled "...", the annex buttons, a missing template and the menu lock.
#include <QCheckBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QtTest>
#include <filesystem>

#include "output/forms/nyomdok.h"
#include "platform/package.h"
#include "platform/recording_shell.h"
#include "store/createab.h"
#include "store/layouts.h"
#include "support/files.h"
#include "support/modal_windows.h"
#include "support/output_program.h"
#include "support/samples.h"
#include "support/temp_folder.h"
#include "ui/zoom.h"
#include "word_test_support.h"
#include "xbase/session.h"
#include "xbase/table.h"

namespace fs = std::filesystem;

namespace {

using support::line_recorder;
using support::set_client_name;

// Whether the file is a .docx package whose main part holds `text`.
bool docx_holds(const fs::path& file, const QString& text) {
  // An unreadable package counts as not holding the text, so a missing or damaged file makes the
  // calling check fail instead of stopping the test run.
  platform::package_read p = platform::read_package(QString::fromStdString(file.string()));
  if (!p.ok) return false;
  for (const auto& part : p.parts) {
    // A Word template declares "template.main+xml" for its main part, so a plain copy of the .dotx
    // under a .docx name is refused here.
    if (part.name == QLatin1String("[Content_Types].xml") &&
        !part.data.contains("wordprocessingml.document.main+xml"))
      return false;
    // An empty text asks only whether the main part is there. Otherwise the raw XML is searched,
    // so the text has to stand unbroken in one run to be found.
    if (part.name == QLatin1String("word/document.xml"))
      return text.isEmpty() || QString::fromUtf8(part.data).contains(text);
  }
  // Reached when no main part was found, as in a package that is not a Word document.
  return false;
}

}  // namespace

// Each test gets its own program folder with templates from init and builds the form either
// directly or through open_nyomdok, which also reads the client's register and sets the menu lock.
// The callbacks in context() write into the members of this class, and the tests compare those
// records with the files that appear on disk. Since the callbacks capture this, they stay valid
// for a form that is deleted at the end of a test.
class NyomdokTest : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<support::temp_folder> tmp_;
  fs::path program_;
  line_recorder messages_;
  platform::recording_shell shell_;
  QStringList offered_;  // what the save dialog was offered
  QString answer_;       // what it answers ("" cancels)
  // Every value given to set_menu_lock, in order; {true, false} means locked once and released
  // once.
  std::vector<bool> locks_;

  output_forms::output_context context() {
    output_forms::output_context c = support::output_context_in(program_, messages_, shell_);
    // Records and answers only for the expected prompt and type; for others it behaves like a
    // cancelled dialog, which leaves offered_ empty for the test to notice.
    c.choose_file = [this](const QString& prompt, const QString& proposed, const QString& type) {
      if (prompt != QStringLiteral("Mentés helye:") || type != QStringLiteral("docx")) return QString();
      offered_ << proposed;
      return answer_;
    };
    c.set_menu_lock = [this](bool on) { locks_.push_back(on); };
    return c;
  }

  QString path(const fs::path& p) { return QString::fromStdString(p.string()); }

 private slots:
  void init() {
    tmp_ = std::make_unique<support::temp_folder>("dalvesto-nyomdok");
    program_ = tmp_->path() / "program";
    // The callback fills the samples with the Word templates that docfile and docfile2 start from;
    // the tests find them in MINTA15 as pszab.dotx and mellm.dotx.
    QVERIFY(support::make_output_program(
        program_, [](const fs::path& samples) { word_test::build_templates(samples); }));
    messages_.shown.clear();
    shell_.clear();
    offered_.clear();
    answer_.clear();
    locks_.clear();
  }

  void captionsNamesAndTheHiddenSaveLocation() {
    output_forms::nyomdok form(context(), "Minta Kft.");
    // isVisible is false for the children of a window that is not shown. Without this line the
    // checks for hidden widgets would pass whatever the form did, and those for visible ones would
    // fail.
    form.show();
    QCOMPARE(form.windowTitle(), QStringLiteral("Dalvesto  -   Nyomtatás Word dokumentumként"));
    QCOMPARE(form.findChild<QPushButton*>(QStringLiteral("Command1"))->text(),
             QStringLiteral("Word dokumentum elkészítése (szövegrész)"));
    QCOMPARE(form.findChild<QPushButton*>(QStringLiteral("Command2"))->text(),
             QStringLiteral("Word dokumentum elkészítése (Mellékletek)"));
    QCOMPARE(form.findChild<QPushButton*>(QStringLiteral("Command3"))->text(),
             QStringLiteral("Melléklet készítése egyéb szövegszerkesztővel"));
    auto* box = form.findChild<QCheckBox*>(QStringLiteral("Check1"));
    QCOMPARE(box->text(), QStringLiteral("Dokumentum automatikus mentése"));
    QVERIFY(!box->isChecked());
    auto* dots = form.findChild<QPushButton*>(QStringLiteral("Command4"));
    QCOMPARE(dots->toolTip(), QStringLiteral("Mentés helyének megadása"));
    QCOMPARE(form.findChild<QPushButton*>(QStringLiteral("kilep"))->text(), QStringLiteral("Kilép"));
    QVERIFY(!dots->isVisible());
    QVERIFY(!form.findChild<QLineEdit*>(QStringLiteral("hova"))->isVisible());
    // Ticking the box must show both the path and its button at once, and clearing it further down
    // must hide the button again.
    box->setChecked(true);
    QVERIFY(dots->isVisible());
    QVERIFY(form.findChild<QLineEdit*>(QStringLiteral("hova"))->isVisible());
    QCOMPARE(form.wordtemplate(), path(program_ / "MINTA15" / "pszab.dotx"));
    QVERIFY(!form.minta);
    const QByteArray shots = qgetenv("DALVESTO_SHOTS");
    if (!shots.isEmpty()) form.grab().save(QString::fromLocal8Bit(shots) + QStringLiteral("/nyomdok.png"));
    box->setChecked(false);
    QVERIFY(!dots->isVisible());
  }

  void opensOnTheScreenAtItsDesignSize() {
    // No menu bar opens it, but it opens on the program's screen like every working form.
    for (double zoom : {1.0, 1.5}) {
      QMdiArea area;
      // Large enough for the form at both zooms: 720 by 330 grows to 1080 by 495 at 1.5. In a
      // smaller area the containment check below could not hold.
      area.resize(1276, 1000);
      area.show();
      output_forms::output_context c = context();
      c.ui_shell.screen = [&area]() -> QMdiArea* { return &area; };
      c.ui_shell.zoom_factor = [zoom] { return zoom; };
      output_forms::nyomdok* form = output_forms::open_nyomdok(c);
      QVERIFY(form != nullptr);
      // A QMdiArea wraps each widget it takes in a QMdiSubWindow, so the parent shows whether the
      // form really went onto the screen.
      auto* sub = qobject_cast<QMdiSubWindow*>(form->parentWidget());
      QVERIFY(sub != nullptr);
      QCOMPARE(form->size(), QSize(ui::zoom_round(720, zoom), ui::zoom_round(330, zoom)));
      QVERIFY(!sub->isMaximized());
      QVERIFY(QRect(QPoint(0, 0), area.viewport()->size()).contains(sub->geometry()));
      // The form is a child of the subwindow and goes with it, before the next zoom builds its own
      // area.
      delete sub;
    }
  }

  void proposedPathCutToTwentyWithTheYearsPrefix() {
    QVERIFY(set_client_name(program_, "Nagyon Hosszú Nevű Kereskedelmi Kft."));
    output_forms::nyomdok* form = output_forms::open_nyomdok(context());
    QVERIFY(form != nullptr);
    // The first 20 characters of the name are kept: "Nagyon Hosszú Nevű " makes 19 and the K is
    // the twentieth. They are characters and not bytes, as ú and ű take two bytes each in UTF-8.
    // "15_" is the year 2015 in two digits.
    QCOMPARE(form->hova(), path(program_) + QStringLiteral("/15_Nagyon Hosszú Nevű K.docx"));
    QCOMPARE(form->findChild<QLineEdit*>(QStringLiteral("hova"))->text(), form->hova());
    QCOMPARE(locks_, std::vector<bool>{true});
    // The release of the lock is recorded while the form is being destroyed, so the second
    // comparison has to come after this line.
    delete form;
    QCOMPARE(locks_, (std::vector<bool>{true, false}));
  }

  void automaticSavingOnSavesUnderHovaAndOpensNothing() {
    output_forms::nyomdok form(context(), "Minta Kft.");
    form.findChild<QCheckBox*>(QStringLiteral("Check1"))->setChecked(true);
    // Two points stand before the type because the name keeps its own final point and ".docx"
    // brings another.
    const fs::path target = program_ / "15_Minta Kft..docx";
    QCOMPARE(form.hova(), path(target));
    form.docfile();
    QVERIFY(messages_.shown.empty());
    QVERIFY(fs::exists(target));
    QVERIFY(docx_holds(target, QStringLiteral("PÉNZKEZELÉSI SZABÁLYZAT")));
    QVERIFY(shell_.calls().empty());

    // The annexes: a new document from their template under the same place.
    fs::remove(target);
    // Both documents use the same path. The first file was removed just before, so the one found
    // below can only come from this call.
    form.docfile2();
    QVERIFY(messages_.shown.empty());
    QVERIFY(docx_holds(target, {}));
    QVERIFY(shell_.calls().empty());
  }

  void automaticSavingOffOpensAnUntitledDocument() {
    output_forms::nyomdok form(context(), "Minta Kft.");
    form.docfile();
    QVERIFY(messages_.shown.empty());
    QCOMPARE(shell_.calls().size(), std::size_t(1));
    const auto& call = shell_.calls()[0];
    QCOMPARE(call.what, platform::recording_shell::call::verb::open);
    // The document goes to the shell as a file in some folder other than the program's, under the
    // name an unsaved document would have.
    const fs::path opened = call.target.toStdString();
    QCOMPARE(QString::fromStdString(opened.filename().string()), QStringLiteral("Dokumentum1.docx"));
    // This check has to stand before remove_all below: QVERIFY leaves the test when it fails, so
    // the program folder can never be the one that is deleted.
    QVERIFY(opened.parent_path() != program_);
    QVERIFY(docx_holds(opened, QStringLiteral("Minta Kft.")));
    QVERIFY(!fs::exists(program_ / "15_Minta Kft..docx"));
    fs::remove_all(opened.parent_path());

    shell_.clear();
    form.docfile2();  // "New" from the annexes' template
    QCOMPARE(shell_.calls().size(), std::size_t(1));
    // This call and the one by other_editor below pass the same path; only the verb tells a new
    // document from opening the template itself.
    QCOMPARE(shell_.calls()[0].what, platform::recording_shell::call::verb::create);
    QCOMPARE(shell_.calls()[0].target, path(program_ / "MINTA15" / "mellm.dotx"));

    shell_.clear();
    form.other_editor();  // "Open" on the template itself
    QCOMPARE(shell_.calls().size(), std::size_t(1));
    QCOMPARE(shell_.calls()[0].what, platform::recording_shell::call::verb::open);
    QCOMPARE(shell_.calls()[0].target, path(program_ / "MINTA15" / "mellm.dotx"));
  }

  // A name typed without the type, also one with a point inside, gets ".docx" before the
  // save dialog's overwrite question, so an existing document is not replaced unasked.
  void theSaveDialogAsksBeforeReplacingTheFileWithTheType() {
    for (const char* typed : {"proba", "Kiss Bt. 2015"}) {
      output_forms::output_context c = context();
      c.choose_file = nullptr;  // the program's own save dialog
      output_forms::nyomdok form(c, "Minta Kft.");
      form.show();
      form.findChild<QCheckBox*>(QStringLiteral("Check1"))->setChecked(true);
      // The folder is taken from the path the form proposes, since a name typed without a folder
      // is expected to land there.
      const fs::path folder = fs::path(form.hova().toStdString()).parent_path();
      const fs::path existing = folder / (std::string(typed) + ".docx");
      fs::create_directories(folder);
      support::write_file(existing, "old");
      QStringList questions;
      support::save_dialog_typist user(QString::fromUtf8(typed), questions);
      form.choose_location();
      // Exactly one question: the name with its type is asked about, and the bare name does not
      // bring a second one.
      QCOMPARE(questions.size(), 1);
      QVERIFY2(questions[0].contains(QString::fromUtf8(typed) + QStringLiteral(".docx")),
               qPrintable(questions[0]));
      // The refused question leaves the old bytes in place.
      QCOMPARE(support::read_file(existing), std::string("old"));
    }
  }

  void cancelledDotsEmptiesThePathAndTheNextDocumentAsksForIt() {
    output_forms::nyomdok form(context(), "Minta Kft.");
    form.show();
    form.findChild<QCheckBox*>(QStringLiteral("Check1"))->setChecked(true);
    const QString before = form.hova();
    // answer_ is still empty from init, so this is the cancelled dialog. It is offered the path
    // that stood in the form before.
    form.choose_location();
    QCOMPARE(offered_, QStringList{before});
    QCOMPARE(form.hova(), QString());
    QCOMPARE(form.findChild<QLineEdit*>(QStringLiteral("hova"))->text(), QString());
    // Automatic saving is on but there is no path, so docfile must stop with the message instead
    // of falling back to the earlier path or to an untitled document.
    form.docfile();
    QCOMPARE(messages_.shown.size(), std::size_t(1));
    QCOMPARE(messages_.shown[0].line1, std::string("Adja meg a mentés helyét!"));
    QVERIFY(shell_.calls().empty());
    QVERIFY(!fs::exists(fs::path(before.toStdString())));

    // The answer has no type. The callback stands in for the whole dialog, so the ".docx" found
    // below is added by the form's side.
    answer_ = path(tmp_->path() / "máshova");
    form.choose_location();
    messages_.shown.clear();
    form.docfile();
    QVERIFY(messages_.shown.empty());
    QVERIFY2(fs::exists(tmp_->path() / "máshova.docx"), "the document type is added");
  }

  void missingTemplatesAreReportedAndNothingStarts() {
    output_forms::nyomdok form(context(), "Minta Kft.");
    // The templates go after the form was built, so their absence has to be noticed when each
    // button's work is done.
    fs::remove(program_ / "MINTA15" / "pszab.dotx");
    fs::remove(program_ / "MINTA15" / "mellm.dotx");
    form.docfile();
    form.docfile2();
    form.other_editor();
    // One message for each of the three calls; none of them may go on to the shell.
    QCOMPARE(messages_.shown.size(), std::size_t(3));
    for (const auto& m : messages_.shown) QCOMPARE(m.line1, std::string("A megadott fájl nem található!"));
    QVERIFY(shell_.calls().empty());
    form.findChild<QCheckBox*>(QStringLiteral("Check1"))->setChecked(true);
    // The same with automatic saving on: a missing template must not leave a file at the save
    // path.
    form.docfile();
    QVERIFY(!fs::exists(fs::path(form.hova().toStdString())));
  }

  void failedSaveNamesThePath() {
    output_forms::nyomdok form(context(), "Minta Kft.");
    form.findChild<QCheckBox*>(QStringLiteral("Check1"))->setChecked(true);
    // The folder "nincs" does not exist. Choosing it is accepted; the failure shows only when
    // docfile saves, and the folder is not made on the way.
    answer_ = path(tmp_->path() / "nincs" / "doc.docx");
    form.choose_location();
    form.docfile();
    QCOMPARE(messages_.shown.size(), std::size_t(1));
    QCOMPARE(messages_.shown[0].line1, std::string("File írási hiba!"));
    // The second line is the full path in parentheses, so the user sees which place refused the
    // file.
    QCOMPARE(messages_.shown[0].line2, "(" + (tmp_->path() / "nincs" / "doc.docx").string() + ")");
  }

  void registerMissingRefusesTheFormAndReleasesTheLock() {
    // The register is missing here, not held by anybody, yet the user sees the message about
    // another user.
    fs::remove(program_ / "ceg.dbf");
    QVERIFY(output_forms::open_nyomdok(context()) == nullptr);
    QCOMPARE(messages_.shown.size(), std::size_t(1));
    QCOMPARE(messages_.shown[0].line1,
             std::string("Jelenleg másik felhasználó is használja az ügyfél adatait!"));
    // The lock is already set when the register fails, so the refusal has to release it; otherwise
    // the menu would stay locked with no form to close.
    QCOMPARE(locks_, (std::vector<bool>{true, false}));
  }
};

// The form and its widgets need the application object that this macro's main creates before any
// test runs.
QTEST_MAIN(NyomdokTest)
#include "nyomdok_test.moc"
