// The RTF writer form with a recording shell, a recording messenger and answering file
// dialogs: captions and names, the proposed file name, the folder choice and its warnings,
// a cancelled dialog, a table held at another desk, the final message and the opening of the
// file, and the two annex buttons.
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>
#include <filesystem>
#include <fstream>

#include "output/forms/rtfnyom.h"
#include "platform/recording_shell.h"
#include "store/createab.h"
#include "store/layouts.h"
#include "support/files.h"
#include "support/modal_windows.h"
#include "support/output_program.h"
#include "support/samples.h"
#include "support/temp_folder.h"
#include "xbase/session.h"
#include "xbase/table.h"

namespace fs = std::filesystem;

namespace {

using support::line_recorder;
using support::set_client_name;

using support::read_file;

}  // namespace

// Qt Test runs each private slot as a test of its own and calls init before it, so every test
// starts with a new program folder and empty recorders. The callbacks made in context() capture
// this and read save_answer_ and folder_answer_ only when the form calls them, so a test may set
// an answer after its form exists. What the form did is then read back from messages_, shell_,
// proposed_ and folder_asks_.
class RtfnyomTest : public QObject {
  Q_OBJECT

 private:
  // Owns the folder that program_ points into; init replaces it for each test, which destroys the
  // temp_folder of the test before.
  std::unique_ptr<support::temp_folder> tmp_;
  fs::path program_;
  line_recorder messages_;
  platform::recording_shell shell_;
  QStringList proposed_;     // what the save dialog was offered
  QString save_answer_;      // what it answers ("" cancels)
  // Grows only when the prompt matched, so its size counts the folder requests that were answered.
  QStringList folder_asks_;  // the folder dialog's starting folders
  QString folder_answer_;

  output_forms::output_context context() {
    output_forms::output_context c = support::output_context_in(program_, messages_, shell_);
    c.hasznk = "Könyvelő Iroda";
    c.hasznv = "Szeged";
    // A wrong prompt or type is not asserted here: the callback records nothing and answers as if
    // cancelled, so the test fails later on the size of proposed_ or on the document that was not
    // written.
    c.choose_file = [this](const QString& prompt, const QString& proposed, const QString& type) {
      if (prompt != QStringLiteral("Mentett fájl neve:") || type != QStringLiteral("rtf")) return QString();
      proposed_ << proposed;
      return save_answer_;
    };
    c.choose_folder = [this](const QString& prompt, const QString& start) {
      if (prompt != QStringLiteral("Mentés helye:")) return QString();
      folder_asks_ << start;
      return folder_answer_;
    };
    return c;
  }

 private slots:
  void init() {
    tmp_ = std::make_unique<support::temp_folder>("dalvesto-rtfnyom");
    program_ = tmp_->path() / "program";
    // When a check fails in init, Qt Test does not run the test slot, so no test works on a
    // half-made program folder.
    QVERIFY(support::make_output_program(program_));
    // The recorders are members and outlive a single test; without the clearing, the counts of
    // messages and calls would include those of earlier tests.
    messages_.shown.clear();
    shell_.clear();
    proposed_.clear();
    folder_asks_.clear();
    save_answer_.clear();
    folder_answer_.clear();
  }

  void captionsNamesAndTheDocumentsFolder() {
    output_forms::rtfnyom form(context());
    QCOMPARE(form.windowTitle(),
             QStringLiteral("Dokumentum készítése RTF formátumban (minden szövegszerkesztőbe beolvasható)"));
    QVERIFY(fs::is_directory(program_ / "RTF_DOK"));
    // The folder text ends with a slash, because the proposed file name is put straight behind it.
    QCOMPARE(form.findChild<QLineEdit*>(QStringLiteral("hova"))->text(),
             QString::fromStdString((program_ / "RTF_DOK").string()) + QLatin1Char('/'));
    QVERIFY(form.findChild<QCheckBox*>(QStringLiteral("Check1"))->isChecked());
    auto* talloz = form.findChild<QPushButton*>(QStringLiteral("talloz"));
    // findChild gives nullptr when no child of that type has the name, so the pointer is checked
    // before two texts are read through it.
    QVERIFY(talloz != nullptr);
    QCOMPARE(talloz->text(), QStringLiteral("Tallóz..."));
    QCOMPARE(talloz->toolTip(), QStringLiteral("Mentés helyének megadása"));
    QCOMPARE(form.findChild<QPushButton*>(QStringLiteral("Command1"))->text(),
             QStringLiteral("Pénzkezelési szabályzat szövegének elkészítése RTF formátumban"));
    const QByteArray shots = qgetenv("DALVESTO_SHOTS");
    // The picture is taken only when DALVESTO_SHOTS names a folder, and whether it could be saved
    // does not affect the test.
    if (!shots.isEmpty()) form.grab().save(QString::fromLocal8Bit(shots) + QStringLiteral("/rtfnyom.png"));
  }

  // The cases show the cleaning of the name. One final point is dropped, so "Minta Bt.." keeps its
  // first; double quotes and angle brackets vanish; a slash becomes an underscore. A space and the
  // year 2015 follow.
  void proposedNameEdgeCases() {
    struct tc {
      const char* name;
      const char* proposed;
    } cases[] = {
        {"Minta Kft.", "Minta Kft 2015"},
        {"Minta Bt..", "Minta Bt. 2015"},
        {"\"Idéző\" <Jel> Kft", "Idéző Jel Kft 2015"},
        {"A/B Kft", "A_B Kft 2015"},
    };
    for (const auto& c : cases) {
      QVERIFY(set_client_name(program_, c.name));
      output_forms::rtfnyom form(context());
      // Emptied for each case, so that the size of 1 below means one save dialog for this name
      // alone.
      proposed_.clear();
      form.docfile();  // the save dialog is cancelled: nothing written, no message
      QCOMPARE(proposed_.size(), 1);
      // The proposal is the folder text plus the name and year, without ".rtf".
      QCOMPARE(proposed_.front(), form.hova() + QString::fromUtf8(c.proposed));
    }
    QVERIFY(messages_.shown.empty());
    // fs::is_empty throws for a path that does not exist, so this line also needs the folder to
    // have been made.
    QVERIFY(fs::is_empty(program_ / "RTF_DOK"));
    QVERIFY(shell_.calls().empty());
  }

  void folderChoiceWarnsAndACancelledDialogEmptiesTheFolder() {
    output_forms::rtfnyom form(context());
    // One answer holds both a space and double quotes, so a single choice must give both warnings,
    // the one about the space first.
    folder_answer_ = QString::fromStdString((tmp_->path() / "a \"b\"").string());
    form.talloz();
    QCOMPARE(messages_.shown.size(), std::size_t(2));
    QCOMPARE(messages_.shown[0].line1, std::string("Az elérési út ne tartalmazzon szőközt!"));
    QCOMPARE(messages_.shown[1].line1, std::string("Az elérési út ne tartalmazzon idézőjelet!"));
    QCOMPARE(form.hova(), folder_answer_ + QLatin1Char('/'));  // warned about and still used

    // An empty answer stands for the cancelled dialog; the path chosen before must not survive it.
    folder_answer_.clear();
    form.talloz();
    QCOMPARE(form.hova(), QString());
    QCOMPARE(form.findChild<QLineEdit*>(QStringLiteral("hova"))->text(), QString());
    messages_.shown.clear();
    folder_asks_.clear();
    // With no folder set, docfile shows the message, asks for the folder once and gets the empty
    // answer again, so it ends before the save dialog.
    form.docfile();
    QCOMPARE(messages_.shown.size(), std::size_t(1));
    QCOMPARE(messages_.shown[0].line1, std::string("Válassza ki az RTF fájl helyét!"));
    QCOMPARE(folder_asks_.size(), 1);
    QVERIFY(proposed_.empty());  // still no folder: nothing more
  }

  void documentWrittenMessageAndOpened() {
    output_forms::rtfnyom form(context());
    const fs::path target = program_ / "RTF_DOK" / "Minta Kft 2015.rtf";
    save_answer_ = QString::fromStdString(target.string());
    form.docfile();
    QVERIFY(fs::exists(target));
    // The 17 bytes are 6 for "{\rtf1", 5 for "\ansi" and 6 for "\deff0".
    QCOMPARE(read_file(target).substr(0, 17), std::string("{\\rtf1\\ansi\\deff0"));
    QCOMPARE(messages_.shown.size(), std::size_t(1));
    QCOMPARE(messages_.shown[0].line1, std::string("Az RTF fájl elkészül!"));
    QCOMPARE(messages_.shown[0].line2, std::string("Fájlnév: Minta Kft 2015.rtf"));
    QCOMPARE(messages_.shown[0].line3, "Mappa: " + (program_ / "RTF_DOK").string() + "/");
    // Check1 starts ticked, so the finished document is handed to the shell without the test
    // touching the box.
    QCOMPARE(shell_.calls().size(), std::size_t(1));
    QCOMPARE(shell_.calls()[0].target, save_answer_);

    shell_.clear();
    form.findChild<QCheckBox*>(QStringLiteral("Check1"))->setChecked(false);
    form.docfile();
    QVERIFY(shell_.calls().empty());  // not ticked: the file is not opened
    // shell_ was cleared but messages_ was not, so the 2 counts one final message for each of the
    // two documents.
    QCOMPARE(messages_.shown.size(), std::size_t(2));
  }

  // ".rtf" is added unless the name already ends with it, in small or capital letters: "NAGY.RTF"
  // stays as it is. The point in "Teszt Bt. és Tsa 2015" does not count as the start of a type, so
  // that name is extended too.
  void aNameWithoutTheTypeIsSavedAsRtf() {
    // What the user types into the save dialog; the document is always an RTF file.
    struct tc {
      const char* typed;
      const char* saved;
    } cases[] = {
        {"proba", "proba.rtf"},
        {"Teszt Bt. és Tsa 2015", "Teszt Bt. és Tsa 2015.rtf"},
        {"kesz.rtf", "kesz.rtf"},
        {"NAGY.RTF", "NAGY.RTF"},
    };
    for (const auto& c : cases) {
      output_forms::rtfnyom form(context());
      const fs::path dir = program_ / "RTF_DOK";
      save_answer_ = QString::fromStdString((dir / c.typed).string());
      messages_.shown.clear();
      shell_.clear();
      form.docfile();
      const fs::path saved = dir / c.saved;
      QVERIFY2(fs::exists(saved), c.typed);
      // Skipped when the typed and the saved name are equal, since that file has just been
      // required to exist.
      if (std::string(c.typed) != c.saved) QVERIFY2(!fs::exists(dir / c.typed), c.typed);
      QCOMPARE(messages_.shown.size(), std::size_t(1));
      QCOMPARE(messages_.shown[0].line2, std::string("Fájlnév: ") + c.saved);
      QCOMPARE(shell_.calls().size(), std::size_t(1));
      QCOMPARE(shell_.calls()[0].target, QString::fromStdString(saved.string()));
    }
  }

  // In the save dialog itself: a name typed without the type is asked about with the type
  // when that file exists, also a name with a point inside, whose last part the dialog would
  // otherwise take for a type of its own. "Nem" writes nothing.
  void theSaveDialogAsksBeforeReplacingTheFileWithTheType() {
    for (const char* typed : {"proba", "Kiss Bt. 2015"}) {
      const fs::path existing = program_ / "RTF_DOK" / (std::string(typed) + ".rtf");
      // The older file is laid down before the form is built, so the test makes the folder itself.
      fs::create_directories(existing.parent_path());
      { std::ofstream(existing) << "old"; }
      output_forms::output_context c = context();
      c.choose_file = nullptr;  // the program's own save dialog
      output_forms::rtfnyom form(c);
      QStringList questions;
      // Created before docfile, which stays inside the dialog until it is answered; the typist
      // must already be there and must live until docfile returns.
      support::save_dialog_typist user(QString::fromUtf8(typed), questions);
      messages_.shown.clear();
      form.docfile();
      QCOMPARE(questions.size(), 1);
      // The question must name the file with its type; asking about the bare typed name would miss
      // the file that is about to be replaced.
      QVERIFY2(questions[0].contains(QString::fromUtf8(typed) + QStringLiteral(".rtf")),
               qPrintable(questions[0]));
      QCOMPARE(read_file(existing), std::string("old"));
      QVERIFY(messages_.shown.empty());
    }
  }

  void heldTableShowsTheOpenErrorAndKeepsTheOlderFile() {
    output_forms::rtfnyom form(context());
    const fs::path target = program_ / "RTF_DOK" / "doc.rtf";
    { std::ofstream(target, std::ios::binary) << "régi"; }
    save_answer_ = QString::fromStdString(target.string());
    // The table is taken after the form was built, so the failure falls in docfile and not in the
    // constructor.
    xbase::session other(program_ / "00115");  // a chapter form at another desk
    QVERIFY(other.use("kerd", xbase::share_mode::exclusive, "kerd").is_ok());
    form.docfile();
    QCOMPARE(messages_.shown.size(), std::size_t(1));
    QCOMPARE(messages_.shown[0].line1, std::string(ui::open_error_text));
    // The old content proves that the target was not opened for writing before the tables could be
    // opened.
    QCOMPARE(read_file(target), std::string("régi"));
    QVERIFY(shell_.calls().empty());
  }

  void registerThatCannotBeOpenedStopsTheForm() {
    xbase::session other(program_);
    QVERIFY(other.use((program_ / "ceg.dbf").string(), xbase::share_mode::exclusive, "ceg").is_ok());
    // open_rtfnyom reports the failure by returning nullptr, with the message already shown; a
    // caller has to test the pointer.
    QVERIFY(output_forms::open_rtfnyom(context()) == nullptr);
    QCOMPARE(messages_.shown.size(), std::size_t(1));
    QCOMPARE(messages_.shown[0].line1, std::string(ui::open_error_text));
  }

  void annexButtons() {
    output_forms::rtfnyom form(context());
    form.open_annexes("mellm.rtf");
    QCOMPARE(messages_.shown.size(), std::size_t(1));
    QCOMPARE(messages_.shown[0].line1, std::string("A megadott fájl nem található!"));
    QVERIFY(shell_.calls().empty());
    { std::ofstream(program_ / "MINTA15" / "mellm.rtf", std::ios::binary) << "{\\rtf1 }"; }
    // The same form now finds the file that was missing a moment ago, so the template is looked up
    // at each call and not once in the constructor.
    form.open_annexes("mellm.rtf");
    QCOMPARE(form.wordtemplate(), QString::fromStdString((program_ / "MINTA15" / "mellm.rtf").string()));
    QCOMPARE(shell_.calls().size(), std::size_t(1));
    // The verb is create and not open: the shell is asked for a new document based on the file.
    QVERIFY(shell_.calls()[0].what == platform::recording_shell::call::verb::create);
  }
};

// Supplies main with the application object that widgets need. The .moc include after it is
// required because a Q_OBJECT class defined in a .cpp file has its generated code there.
QTEST_MAIN(RtfnyomTest)
#include "rtfnyom_test.moc"
