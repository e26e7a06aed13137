// Deleting a client's data and renumbering a client: the forms' texts, their questions and
// messages, and what happens to the client-year folders and the register.

#include <QLabel>
#include <QPushButton>
#include <QtTest>

#include "fixture.h"
#include "store_forms/atsor.h"
#include "store_forms/torles.h"
#include "ui/shell.h"

using forms_testing::program_folder;
namespace fs = std::filesystem;

namespace {

// findChildren searches the whole widget tree, so texts inside nested containers are found too.
// Labels come first, then buttons, so callers test with contains() and not by position.
QStringList texts_of(QWidget& w) {
  QStringList out;
  for (auto* l : w.findChildren<QLabel*>()) out << l->text();
  for (auto* b : w.findChildren<QPushButton*>()) out << b->text();
  return out;
}

// Seeks in the vkod order set by the fixture. The result is dropped, so the code has to be one
// that is in the register.
void on_client(program_folder& pf, const char* code) {
  pf.ceg().seek(xbase::value(std::string(code))).is_ok();
}

}  // namespace

// Each test makes its own program folder, puts the register on a client and only then builds the
// form, because the form takes its client from the current row. Answers to questions are queued in
// pf.messages.answers before the click that asks them, and a question with no answer left counts
// as "Nem".
class folders_test : public QObject {
  Q_OBJECT

 private slots:
  void forms_show_their_texts() {
    program_folder pf;
    on_client(pf, "005");
    store_forms::torles t(pf.ctx);
    QCOMPARE(t.windowTitle(), QStringLiteral("Törlés"));
    // The name is there right after construction, before the form is shown.
    QCOMPARE(t.nev->text(), QStringLiteral("Kovács és Társa"));
    const QStringList tt = texts_of(t);
    for (const char* s :
         {"Letörlendő év:   ( évezred is )",
          "Ha üresen hagyja a letörlendő évet az ügyfél minden adata törlődik!", "Törlés", "Kilépés"}) {
      QVERIFY2(tt.contains(QString::fromUtf8(s)), s);
    }
    store_forms::atsor a(pf.ctx);
    QCOMPARE(a.windowTitle(), QStringLiteral("Ügyfél átsorszámozása"));
    QCOMPARE(a.regi->text(), QStringLiteral("005"));
    const QStringList at = texts_of(a);
    for (const char* s : {"kódú ügyfél új kódja:", "Átsorszámoz", "Kilépés"})
      QVERIFY2(at.contains(QString::fromUtf8(s)), s);
  }

  void one_year_is_deleted_after_the_question() {
    program_folder pf;
    pf.make_year("00515");
    pf.make_year("00516");
    on_client(pf, "005");
    store_forms::torles t(pf.ctx);
    t.show();
    t.tev->setText(QStringLiteral("2015"));
    // One answer for each of the two clicks below. The messages are then question, question,
    // success, which makes three and puts the success at index 2.
    pf.messages.answers = {false, true};
    t.torles_click();  // "Nem": nothing happens
    QVERIFY(fs::exists(pf.path() / "00515"));
    t.torles_click();  // "Igen"
    QCOMPARE(pf.messages.shown.size(), std::size_t(3));
    QCOMPARE(pf.messages.shown[0].kind, std::string("uzen22h"));
    QCOMPARE(pf.messages.shown[0].line1,
             std::string("Biztosan törölni akarja a 005 kódú ügyfél 2015 évi adatait?"));
    QCOMPARE(pf.messages.shown[0].line2, std::string());
    QCOMPARE(pf.messages.shown[2].line1, std::string("Az adatok törlése sikeresen befejeződött!"));
    QVERIFY(!fs::exists(pf.path() / "00515"));
    QVERIFY(fs::exists(pf.path() / "00516"));
    QVERIFY(t.isVisible());  // open for a further deletion
    // Deleting a single year leaves the client in the register, and the register still stands on
    // it.
    QCOMPARE(pf.codes(), (std::vector<std::string>{"001", "002", "005", "007"}));
    QCOMPARE(pf.code_now(), std::string("005"));
  }

  // Qt Test calls the slot ending in _data first and then runs the test once for each row added
  // here.
  void one_year_needs_its_introduction_table_data() {
    QTest::addColumn<QString>("year");
    QTest::addColumn<bool>("folder");
    QTest::newRow("folder without bevezet.dbf") << "2017" << true;
    QTest::newRow("no folder at all") << "2018" << false;
  }
  void one_year_needs_its_introduction_table() {
    QFETCH(QString, year);
    QFETCH(bool, folder);
    program_folder pf;
    // The year 2017 gives the folder name "00517".
    const std::string name = "005" + year.right(2).toStdString();
    if (folder) pf.make_year(name, false);
    on_client(pf, "005");
    store_forms::torles t(pf.ctx);
    t.show();
    t.tev->setText(year);
    // A yes is ready in case the question is asked, so the refusal checked below cannot come from
    // a "Nem".
    pf.messages.answers = {true};
    t.torles_click();
    QCOMPARE(pf.messages.last(), std::string("Nincs ilyen adat!"));
    // In the first row the folder has to survive with its kerd.dbf; in the second no folder may
    // have appeared.
    QCOMPARE(fs::exists(pf.path() / name / "kerd.dbf"), folder);
    QVERIFY(t.isVisible());
  }

  // Folder names keep two digits of the year, so 1915 and 2015 both lead to "00515", while the
  // question repeats the year as typed.
  void the_year_a_century_earlier_names_the_same_folder() {
    program_folder pf;
    pf.make_year("00515");
    on_client(pf, "005");
    store_forms::torles t(pf.ctx);
    t.tev->setText(QStringLiteral("1915"));
    pf.messages.answers = {true};
    t.torles_click();
    QCOMPARE(pf.messages.shown[0].line1,
             std::string("Biztosan törölni akarja a 005 kódú ügyfél 1915 évi adatait?"));
    QVERIFY(!fs::exists(pf.path() / "00515"));
  }

  // The year box stays empty, which stands for all years. The folders are told apart by the code
  // in front: 00514, 00515 and 00516 go, while 00215 belongs to client 002 and stays.
  void all_data_of_a_client_go_with_its_register_row() {
    program_folder pf;
    for (const char* y : {"00514", "00515", "00516"}) pf.make_year(y);
    pf.make_year("00215");
    on_client(pf, "005");
    store_forms::torles t(pf.ctx);
    t.show();
    pf.messages.answers = {false};
    t.torles_click();
    QVERIFY(fs::exists(pf.path() / "00514"));
    // The first click used up its single answer, so the queue is filled again for the second.
    pf.messages.answers = {true};
    t.torles_click();
    QCOMPARE(pf.messages.shown[0].line1,
             std::string("Biztosan törölni akarja a 005 kódú ügyfél összes adatát?"));
    QCOMPARE(pf.messages.last(), std::string("Az adatok törlése sikeresen befejeződött!"));
    for (const char* y : {"00514", "00515", "00516"}) QVERIFY(!fs::exists(pf.path() / y));
    QVERIFY(fs::exists(pf.path() / "00215"));
    QVERIFY(!t.isVisible());
    QVERIFY(t.deleted_client());
    QCOMPARE(pf.codes(), (std::vector<std::string>{"001", "002", "007"}));
    QCOMPARE(pf.code_now(), std::string("001"));  // on the first row
  }

  // The year box is empty and the answer is yes, yet the open year stops the whole deletion: both
  // the folder and the register row stay, and the form remains open.
  void the_open_client_year_is_not_deleted() {
    program_folder pf;
    pf.make_year("00515");
    pf.ctx.client_year = pf.path() / "00515";
    on_client(pf, "005");
    store_forms::torles t(pf.ctx);
    t.show();
    pf.messages.answers = {true};
    t.torles_click();
    QVERIFY(fs::exists(pf.path() / "00515" / "bevezet.dbf"));
    QCOMPARE(pf.codes(), (std::vector<std::string>{"001", "002", "005", "007"}));
    QVERIFY(t.isVisible());
  }

  void renumbering_refuses_codes_in_use_data() {
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("line1");
    QTest::newRow("blank") << ""
                           << "Adja meg az új kódot!";
    // "5" is refused because it is filled up with zeros to "005", the code the client already has.
    QTest::newRow("the client's own code") << "5"
                                           << "Ilyen kódú ügyfél már van!";
    QTest::newRow("another client's code") << "007"
                                           << "Ilyen kódú ügyfél már van!";
  }
  void renumbering_refuses_codes_in_use() {
    QFETCH(QString, code);
    QFETCH(QString, line1);
    program_folder pf;
    pf.make_year("00515");
    on_client(pf, "005");
    store_forms::atsor a(pf.ctx);
    // hasFocus() is true only in the active window, so the focus check below needs the form shown
    // and active.
    forms_testing::show_active(&a);
    a.ujkod->setText(code);
    a.atsorszamoz_click();
    QCOMPARE(QString::fromStdString(pf.messages.last()), line1);
    QCOMPARE(pf.messages.shown.back().line2, std::string());
    QVERIFY(a.isVisible());
    QVERIFY(a.ujkod->hasFocus());
    QCOMPARE(pf.code_now(), std::string("005"));  // back on the client
    QVERIFY(fs::exists(pf.path() / "00515"));
  }

  // 00515 is made without bevezet.dbf and still has to move, although deleting a single year
  // refuses such a folder.
  void renumbering_moves_every_folder() {
    program_folder pf;
    pf.make_year("00514");
    pf.make_year("00515", false);
    on_client(pf, "005");
    store_forms::atsor a(pf.ctx);
    forms_testing::show_active(&a);
    a.ujkod->setText(QStringLiteral("9"));
    // Tab leaves the box, and leaving it fills "9" up to "009" before the button is used.
    QTest::keyClick(a.ujkod, Qt::Key_Tab);
    QCOMPARE(a.ujkod->text(), QStringLiteral("009"));
    a.atsorszamoz_click();
    QCOMPARE(pf.messages.last(), std::string("Az ügyfél átsorszámozása sikeresen befejeződött!"));
    QVERIFY(!a.isVisible());
    QVERIFY(fs::exists(pf.path() / "00914" / "bevezet.dbf"));
    QVERIFY(fs::exists(pf.path() / "00915" / "kerd.dbf"));
    QVERIFY(!fs::exists(pf.path() / "00514"));
    QCOMPARE(pf.code_now(), std::string("009"));
    QCOMPARE(xbase::rtrim(pf.ceg().str("vnev")), std::string("Kovács és Társa"));
    QCOMPARE(pf.codes(), (std::vector<std::string>{"001", "002", "007", "009"}));
  }

  // The form is not shown and the box is not left with a key, so the click itself has to turn "3"
  // into "003".
  void renumbering_a_client_without_folders_changes_only_the_code() {
    program_folder pf;
    on_client(pf, "002");
    store_forms::atsor a(pf.ctx);
    a.ujkod->setText(QStringLiteral("3"));
    a.atsorszamoz_click();
    QCOMPARE(pf.codes(), (std::vector<std::string>{"001", "003", "005", "007"}));
  }
};

// Creates the QApplication the widgets need and runs the slots. The moc file is included after it
// because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(folders_test)
#include "folders_test.moc"
