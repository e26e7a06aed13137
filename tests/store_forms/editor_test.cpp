// The client editor: new and existing clients, the code checks, the masks, the link rule,
// saving (locks, header, caption) and the take-over of client details from both kinds of
// accounting table.

#include <QDialog>
#include <QLineEdit>
#include <QRadioButton>
#include <QtTest>
#include <fstream>

#include "fixture.h"
#include "store_forms/cegkarb.h"
#include "support/modal_windows.h"
#include "ui/dialogs.h"
#include "ui/shell.h"
#include "xbase/table.h"

using forms_testing::program_folder;
using store_forms::cegkarb;

namespace {

// Uses isHidden() because isVisible() is false for every child of a window that has not been
// shown, and many tests here never show the editor.
bool on(QWidget* w) { return !w->isHidden(); }

// Reads the code page mark, the byte at offset 29 of a dbf header. The result is 0 when the file
// is missing or shorter than 30 bytes, because c then keeps its initial value.
std::uint8_t header_mark(const std::filesystem::path& p) {
  std::ifstream f(p, std::ios::binary);
  f.seekg(29);
  char c = 0;
  f.read(&c, 1);
  return static_cast<std::uint8_t>(c);
}

}  // namespace

// The editor works on the row where the register stands, so tests of an existing client seek or
// rely on the current row before constructing it. The second constructor argument asks for a new
// client, the third says that the editor was opened from the picker. pf is declared before the
// editor and so outlives it. Slots ending in _data supply the rows for the test of the same name.
class editor_test : public QObject {
  Q_OBJECT

 private slots:
  void new_client_code_is_padded_and_preset_as_accounting_code() {
    program_folder pf;
    bool locked = false;
    // Must be set before the editor is built, since the constructor is what calls it.
    pf.ctx.lock_menu = [&] { locked = true; };
    cegkarb e(pf.ctx, true, true);
    QVERIFY(locked);
    QCOMPARE(e.windowTitle(), QStringLiteral("Ügyfél adatainak karbantartása"));
    // A new client: kind 1, the current drive and its default folder.
    QCOMPARE(e.values().ktip, 1);
    QCOMPARE(e.values().megh, std::string("C:"));
    QCOMPARE(e.values().utv, std::string("C:\\DOVODEZA\\"));
    e.vkod->setText(QStringLiteral("3"));
    // Leaving the box pads the code to three digits and, for a new client, copies it to the
    // accounting code: 3 becomes 003 in both.
    QVERIFY(e.leave_code());
    QCOMPARE(e.vkod->text(), QStringLiteral("003"));
    QCOMPARE(e.atkod->text(), QStringLiteral("003"));
    QVERIFY(pf.messages.shown.empty());
  }

  void code_checks_on_leaving_and_on_saving_data() {
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("line1");
    QTest::addColumn<QString>("line2");
    QTest::newRow("blank") << ""
                           << "Adja meg az ügyfél kódját!"
                           << "";
    // The typed 5 collides with the existing 005, so the comparison has to work on the padded
    // code.
    QTest::newRow("in use") << "5"
                            << "Ilyen kódú ügyfél már van!"
                            << "Adjon meg más kódot!";
  }
  void code_checks_on_leaving_and_on_saving() {
    QFETCH(QString, code);
    QFETCH(QString, line1);
    QFETCH(QString, line2);
    program_folder pf;
    const auto before = pf.codes();
    cegkarb e(pf.ctx, true, true);
    forms_testing::show_active(&e);
    e.vkod->setText(code);
    QTest::keyClick(e.vkod, Qt::Key_Tab);  // leave the box as the user does
    // Exactly one message is expected here. Giving the focus back to the box must not start the
    // check again and raise a second one.
    QTRY_COMPARE(pf.messages.shown.size(), std::size_t(1));
    QCOMPARE(QString::fromStdString(pf.messages.shown[0].line1), line1);
    QCOMPARE(QString::fromStdString(pf.messages.shown[0].line2), line2);
    QTRY_VERIFY(e.vkod->hasFocus());  // the check keeps the focus in the box
    QVERIFY(!e.code_accepted());
    e.vnev->setText(QStringLiteral("Valami Kft."));
    // Saving repeats the code check, so a refused code cannot get into the register through the
    // button; the list of codes must stay as it was.
    e.mentes_click();
    QCOMPARE(pf.messages.shown.size(), std::size_t(2));
    QCOMPARE(QString::fromStdString(pf.messages.shown[1].line1), line1);
    QVERIFY(!e.saved());
    QCOMPARE(pf.codes(), before);
  }

  void code_check_shows_the_real_message_dialog() {
    // The check runs as the box loses the focus; the modal dialog it opens must not upset
    // the focus handling around it.
    program_folder pf;
    // With no message sink in the context the editor opens its real dialog, which the other tests
    // bypass.
    pf.ctx.messages = nullptr;
    QStringList seen;
    // Answers the modal dialog from inside its own event loop; otherwise the key click below would
    // wait for a user. The texts are collected before the dialog is closed.
    support::dialog_answers answers([&](QDialog& d) {
      for (auto* l : d.findChildren<QLineEdit*>()) seen << l->text();
      d.done(QDialog::Accepted);
    });
    cegkarb e(pf.ctx, true, true);
    forms_testing::show_active(&e);
    e.vkod->setText(QStringLiteral("1"));
    QTest::keyClick(e.vkod, Qt::Key_Tab);
    QTRY_VERIFY(seen.contains(QStringLiteral("Ilyen kódú ügyfél már van!")));
    QVERIFY(seen.contains(QStringLiteral("Adjon meg más kódot!")));
    QTRY_VERIFY(e.vkod->hasFocus());
    // The box keeps the padded form even though the code was refused.
    QCOMPARE(e.vkod->text(), QStringLiteral("001"));
  }

  void the_accounting_code_box_waits_for_an_accepted_code() {
    program_folder pf;
    cegkarb e(pf.ctx, true, true);
    forms_testing::show_active(&e);
    // No code has been entered yet, so the focus must come back to the code box.
    e.atkod->setFocus(Qt::MouseFocusReason);
    QTRY_VERIFY(e.vkod->hasFocus());
  }

  void new_client_is_saved_with_its_values_without_separators() {
    program_folder pf;
    cegkarb e(pf.ctx, true, true);
    e.vkod->setText(QStringLiteral("12"));
    QVERIFY(e.leave_code());
    e.vnev->setText(QStringLiteral("Új Ügyfél Kft."));
    e.irszam->setText(QStringLiteral("1111"));
    // The digits are entered without separators. The masks add the hyphens for display only: the
    // 24 digits show as three groups of eight, while the register gets the bare digits.
    e.szamlasz->setText(QStringLiteral("117730160000000012345678"));
    e.adoszam->setText(QStringLiteral("12345678218"));
    e.cegjegy->setText(QStringLiteral("180912345678901"));
    QCOMPARE(e.szamlasz->displayText(), QStringLiteral("11773016-00000000-12345678"));
    QCOMPARE(e.adoszam->displayText(), QStringLiteral("12345678-2-18"));
    QCOMPARE(e.cegjegy->displayText(), QStringLiteral("18-09-12345678901"));
    // A single lower-case letter is enough: d is stored as D: with the colon added.
    e.megh->setText(QStringLiteral("d"));
    e.mentes_click();
    QVERIFY(e.saved());
    QVERIFY(!e.isVisible());
    // After saving, the register stands on the new row, so the fields below can be read without a
    // seek.
    QCOMPARE(pf.code_now(), std::string("012"));
    xbase::table& c = pf.ceg();
    QCOMPARE(xbase::rtrim(c.str("szamlasz")), std::string("117730160000000012345678"));
    QCOMPARE(xbase::rtrim(c.str("adoszam")), std::string("12345678218"));
    QCOMPARE(xbase::rtrim(c.str("cegjegy")), std::string("180912345678901"));
    QCOMPARE(xbase::rtrim(c.str("atkod")), std::string("012"));
    QCOMPARE(c.str("megh"), std::string("D:"));
    QCOMPARE(c.str("nyn"), std::string("1"));
    QCOMPARE(pf.caption, std::string("Dalvesto  2015.05  (2022.05.31)  -  012   Új Ügyfél Kft."));
    QCOMPARE(pf.codes(), (std::vector<std::string>{"001", "002", "005", "007", "012"}));
  }

  void existing_client_is_shown_in_its_masks() {
    program_folder pf;
    pf.ceg().seek(xbase::value(std::string("005"))).is_ok();
    pf.ceg().replace("cegjegy", "180912345678901").is_ok();
    cegkarb e(pf.ctx, false, true);
    QVERIFY(!e.vkod->isEnabled());
    QCOMPARE(e.vkod->text(), QStringLiteral("005"));
    QCOMPARE(e.vnev->text(), QStringLiteral("Kovács és Társa"));
    QCOMPARE(e.cegjegy->displayText(), QStringLiteral("18-09-12345678901"));
    // values() returns the bare digits, while displayText() above carries the hyphens of the mask.
    QCOMPARE(e.values().cegjegy, std::string("180912345678901"));
  }

  // Without an accounting code the whole link block is hidden, whatever the kind. With one, kind 1
  // adds the drive and kind 2 the folder, never both.
  void the_link_rule_shows_and_hides_the_link_controls_data() {
    QTest::addColumn<QString>("atkod");
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("kind_shown");
    QTest::addColumn<bool>("drive_shown");
    QTest::addColumn<bool>("folder_shown");
    QTest::newRow("no accounting code") << "" << 1 << false << false << false;
    QTest::newRow("DOS") << "105" << 1 << true << true << false;
    QTest::newRow("WINDOWS") << "105" << 2 << true << false << true;
  }
  void the_link_rule_shows_and_hides_the_link_controls() {
    QFETCH(QString, atkod);
    QFETCH(int, kind);
    QFETCH(bool, kind_shown);
    QFETCH(bool, drive_shown);
    QFETCH(bool, folder_shown);
    program_folder pf;
    pf.ceg().seek(xbase::value(std::string("005"))).is_ok();
    // The row is changed before the editor is built, because this test looks at the state the
    // constructor sets up from the stored values.
    pf.ceg().replace("atkod", atkod.toStdString()).is_ok();
    pf.ceg().replace("ktip", kind).is_ok();
    cegkarb e(pf.ctx, false, true);
    QCOMPARE(on(e.ktip), kind_shown);
    QCOMPARE(on(e.tipus), kind_shown);
    QCOMPARE(on(e.atvetel), kind_shown);
    QCOMPARE(on(e.atvetel_keret), kind_shown);
    QCOMPARE(on(e.megh) && on(e.megh_label), drive_shown);
    QCOMPARE(on(e.utv) && on(e.utv_label), folder_shown);
    if (kind_shown) {
      // The current kind's option is bold at size 10, the other plain at 9.
      QRadioButton* current = kind == 1 ? e.tipus->Option1 : e.tipus->Option2;
      QRadioButton* other = kind == 1 ? e.tipus->Option2 : e.tipus->Option1;
      QVERIFY(current->font().bold());
      QCOMPARE(current->font().pointSize(), 10);
      QVERIFY(!other->font().bold());
      QCOMPARE(other->font().pointSize(), 9);
    }
  }

  void kind_fonts_follow_the_zoom_once() {
    program_folder pf;
    pf.ctx.ui_shell.zoom_factor = [] { return 1.5; };
    pf.ceg().seek(xbase::value(std::string("005"))).is_ok();  // linked, kind 1
    cegkarb e(pf.ctx, false, true);
    QVERIFY(e.zoomed());
    QCOMPARE(e.tipus->Option1->font().pointSize(), 15);  // 10 × 1.5
    QCOMPARE(e.tipus->Option2->font().pointSize(), 14);  // 9 × 1.5, rounded half up
    e.set_kind(2);
    // The repeated call must change nothing. Sizes have to come from the base values 10 and 9;
    // scaling the current font again would turn 15 into 22.5.
    e.set_kind(2);
    QCOMPARE(e.tipus->Option1->font().pointSize(), 14);
    QCOMPARE(e.tipus->Option2->font().pointSize(), 15);
    QVERIFY(e.tipus->Option2->font().bold());
  }

  void typing_an_accounting_code_shows_the_link() {
    program_folder pf;
    pf.ceg().seek(xbase::value(std::string("002"))).is_ok();  // no accounting code
    cegkarb e(pf.ctx, false, true);
    forms_testing::show_active(&e);
    QVERIFY(!on(e.atvetel));
    e.atkod->setFocus(Qt::MouseFocusReason);
    e.atkod->setText(QStringLiteral("102"));
    // Leaving the box applies the link rule, here for kind 1, so the drive appears and the folder
    // stays hidden.
    QTest::keyClick(e.atkod, Qt::Key_Tab);
    QVERIFY(on(e.atvetel));
    QVERIFY(on(e.megh));
    QVERIFY(!on(e.utv));
    QVERIFY(e.ktip->hasFocus());  // Tab passes over the option buttons
    // Selects the old digit so that the typed 2 replaces it.
    e.ktip->selectAll();
    QTest::keyClick(e.ktip, '2');
    QTest::keyClick(e.ktip, Qt::Key_Tab);
    QCOMPARE(e.tipus->value(), 2);
    QVERIFY(!on(e.megh));
    QVERIFY(on(e.utv));
    // The coupling works in both directions: the typed digit moved the option above, and now the
    // click writes the digit and brings the drive back.
    e.tipus->Option1->click();
    QCOMPARE(e.ktip->text(), QStringLiteral("1"));
    QVERIFY(on(e.megh));
  }

  // A new client has no link yet, but take-over is offered all the same. An existing client
  // without an accounting code does not get that button.
  void new_client_shows_only_the_take_over_button() {
    program_folder pf;
    cegkarb e(pf.ctx, true, true);
    QVERIFY(on(e.atvetel));
    QVERIFY(!on(e.ktip) && !on(e.tipus) && !on(e.megh) && !on(e.utv));
  }

  void folder_gets_its_final_backslash_on_leaving_and_saving() {
    program_folder pf;
    pf.ceg().seek(xbase::value(std::string("005"))).is_ok();
    // The folder box is shown for kind 2 only, and a hidden box could not take the focus below.
    pf.ceg().replace("ktip", 2).is_ok();
    cegkarb e(pf.ctx, false, true);
    forms_testing::show_active(&e);
    e.utv->setFocus(Qt::MouseFocusReason);
    e.utv->setText(QStringLiteral("D:\\KONYV"));
    QTest::keyClick(e.utv, Qt::Key_Return);  // Enter goes on to the take-over button
    QVERIFY(e.atvetel->hasFocus());
    QCOMPARE(e.utv->text(), QStringLiteral("D:\\KONYV\\"));
    // The text is set without leaving the box, so this time saving itself has to add the
    // backslash.
    e.utv->setText(QStringLiteral("E:\\ADAT"));
    e.mentes_click();
    QVERIFY(e.saved());
    QCOMPARE(xbase::rtrim(pf.ceg().str("utv")), std::string("E:\\ADAT\\"));
  }

  void esc_leaves_without_saving_except_in_kind_and_drive() {
    program_folder pf;
    pf.ceg().seek(xbase::value(std::string("005"))).is_ok();
    cegkarb e(pf.ctx, false, true);
    forms_testing::show_active(&e);
    // In the kind and drive boxes Esc leaves the window open; in the name box further down it
    // closes the window and drops the typed name.
    QTest::keyClick(e.ktip, Qt::Key_Escape);
    QTest::keyClick(e.megh, Qt::Key_Escape);
    QVERIFY(e.isVisible());
    e.vnev->setText(QStringLiteral("Más Név"));
    QTest::keyClick(e.vnev, Qt::Key_Escape);
    QVERIFY(!e.isVisible());
    QVERIFY(!e.saved());
    QCOMPARE(xbase::rtrim(pf.ceg().str("vnev")), std::string("Kovács és Társa"));
  }

  void a_held_row_keeps_the_editor_open() {
    program_folder pf;
    pf.ceg().seek(xbase::value(std::string("005"))).is_ok();
    // A second handle on the same file plays the other user. It is moved to the editor's row
    // before locking, so the lock hits exactly the row to be saved.
    auto other = xbase::table::open(pf.path() / "ceg.dbf", {xbase::share_mode::shared});
    QVERIFY(other.is_ok());
    (*other)->go(pf.ceg().recno()).is_ok();
    QVERIFY((*other)->lock_record().is_ok());
    cegkarb e(pf.ctx, false, true);
    forms_testing::show_active(&e);
    e.vnev->setText(QStringLiteral("Más Név"));
    e.mentes_click();
    QCOMPARE(pf.messages.last(), std::string("Az adatokat más felhasználó használja!"));
    QVERIFY(e.isVisible());
    // The typed name must survive the refusal, since the second press of the button saves it
    // without typing it again.
    QCOMPARE(e.vnev->text(), QStringLiteral("Más Név"));
    (*other)->unlock_all().is_ok();
    e.mentes_click();  // pressed again once the other user let go
    QVERIFY(e.saved());
  }

  void a_held_register_refuses_a_new_client() {
    program_folder pf;
    auto other = xbase::table::open(pf.path() / "ceg.dbf", {xbase::share_mode::shared});
    QVERIFY(other.is_ok());
    // A new client has no row to hold yet, so the whole table is locked here instead of a single
    // record.
    QVERIFY((*other)->lock_table().is_ok());
    cegkarb e(pf.ctx, true, true);
    e.vkod->setText(QStringLiteral("009"));
    QVERIFY(e.leave_code());
    e.mentes_click();
    QCOMPARE(pf.messages.last(), std::string("Az adatokat más felhasználó használja!"));
    QVERIFY(!e.saved());
    (*other)->unlock_all().is_ok();
    // A refused save must leave no half-made row behind; 009 appears only after the second
    // attempt.
    QCOMPARE(pf.codes(), (std::vector<std::string>{"001", "002", "005", "007"}));
    e.mentes_click();
    QVERIFY(e.saved());
    QCOMPARE(pf.codes(), (std::vector<std::string>{"001", "002", "005", "007", "009"}));
  }

  // Opened from the menu, saving also writes the name to cegall in the client's year folder.
  // Opened from the picker it leaves that table alone, so the name there stays empty. The caption
  // changes in both cases.
  void save_from_the_menu_updates_the_header_data() {
    QTest::addColumn<bool>("from_picker");
    QTest::newRow("from the menu") << false;
    QTest::newRow("from the picker") << true;
  }
  void save_from_the_menu_updates_the_header() {
    QFETCH(bool, from_picker);
    program_folder pf;
    const auto year = pf.path() / "00515";
    pf.make_header(year);
    pf.ctx.client_year = year;
    pf.ceg().seek(xbase::value(std::string("005"))).is_ok();
    cegkarb e(pf.ctx, false, from_picker);
    e.vnev->setText(QStringLiteral("Kovács és Fiai Kft."));
    e.mentes_click();
    QVERIFY(e.saved());
    auto h = xbase::table::open(year / "cegall.dbf", {xbase::share_mode::shared});
    QVERIFY(h.is_ok());
    (*h)->go_top().is_ok();
    QCOMPARE(xbase::rtrim((*h)->str("vnev")),
             from_picker ? std::string() : std::string("Kovács és Fiai Kft."));
    QCOMPARE(pf.caption, std::string("Dalvesto  2015.05  (2022.05.31)  -  005   Kovács és Fiai Kft."));
  }

  // Kind 1 looks in the folder ujsorva on the client's drive, kind 2 in the client's own folder.
  // Both kinds must give the same accented texts, although the bytes in the two tables differ.
  void take_over_from_both_kinds_of_accounting_table_data() {
    QTest::addColumn<int>("kind");
    // The DOS kind holds code page 852 whatever its header says: here it claims 1250.
    QTest::newRow("DOS, code page 852") << 1;
    QTest::newRow("WINDOWS, code page 1250") << 2;
  }
  void take_over_from_both_kinds_of_accounting_table() {
    QFETCH(int, kind);
    program_folder pf;
    std::filesystem::path source;
    if (kind == 1) {
      source = pf.path() / "meghajtok" / "D" / "ujsorva";  // drive D: through the default mapping
      forms_testing::make_cegek(source, xbase::code_page::cp852, 0xC8);
    } else {
      source = pf.path() / "meghajtok" / "E" / "KONYV" / "SORVA";
      forms_testing::make_cegek(source, xbase::code_page::cp1250, 0xC8);
    }
    // Taken before the take-over, so that the end of the test can show that the source was not
    // re-marked.
    const std::uint8_t mark_before = header_mark(source / "cegek.dbf");
    pf.ceg().seek(xbase::value(std::string("005"))).is_ok();
    pf.ceg().replace("atkod", "042").is_ok();
    pf.ceg().replace("ktip", kind).is_ok();
    // Drive and folder are both filled for both kinds, but only one source table exists. An editor
    // that followed the wrong one would find nothing.
    pf.ceg().replace("megh", "D:").is_ok();
    pf.ceg().replace("utv", "E:\\KONYV\\SORVA\\").is_ok();
    cegkarb e(pf.ctx, false, true);
    forms_testing::show_active(&e);
    e.atvetel_click();
    QVERIFY2(pf.messages.shown.empty(), pf.messages.last().c_str());
    QVERIFY(pf.patvalt);
    QCOMPARE(e.vnev->text(), QStringLiteral("Őrség Fűrészüzem Kft."));
    QCOMPARE(e.varos->text(), QStringLiteral("Őriszentpéter"));
    QCOMPARE(e.irszam->text(), QStringLiteral("9941"));
    QCOMPARE(e.cim->text(), QStringLiteral("Kovácsszer utca 7. 1. 3"));  // no building, no staircase
    QCOMPARE(e.szvnev->text(), QStringLiteral("OTP Bank"));
    QCOMPARE(e.telefon->text(), QStringLiteral("94-428-011"));
    QCOMPARE(e.szamlasz->displayText(), QStringLiteral("11773016-00000000-12345678"));
    QCOMPARE(e.adoszam->displayText(), QStringLiteral("12345678-2-18"));
    QCOMPARE(e.values().cegjegy, std::string("1809123456"));
    // The number taken over has 10 digits and the mask has room for 15, so only the filled
    // beginning is compared.
    QVERIFY(e.cegjegy->displayText().startsWith(QStringLiteral("18-09-123456")));
    QCOMPARE(e.ksh->text(), QStringLiteral("12345678-1610-113"));
    // The code, the link and the kind stay; the register is untouched until "Mentés".
    QCOMPARE(e.vkod->text(), QStringLiteral("005"));
    QCOMPARE(e.atkod->text(), QStringLiteral("042"));
    QCOMPARE(e.tipus->value(), kind);
    // The focus moves on to the save button, as the taken-over data is not in the register until
    // it is pressed.
    QVERIFY(e.mentes->ment->hasFocus());
    QCOMPARE(pf.code_now(), std::string("005"));  // reopened on the same client
    QCOMPARE(xbase::rtrim(pf.ceg().str("vnev")), std::string("Kovács és Társa"));
    // Our copy lies in the program folder; the accounting program's own file is unchanged.
    QVERIFY(std::filesystem::exists(pf.path() / "cegek.dbf"));
    QCOMPARE(header_mark(source / "cegek.dbf"), mark_before);
    // The copy's mark has to change from 0xC8 to 0x64 so that its bytes are read as code page 852;
    // without that the accented letters would come out wrong.
    if (kind == 1) QCOMPARE(header_mark(pf.path() / "cegek.dbf"), std::uint8_t(0x64));
    e.mentes_click();
    QVERIFY(e.saved());
    QCOMPARE(xbase::rtrim(pf.ceg().str("vnev")), std::string("Őrség Fűrészüzem Kft."));
    QCOMPARE(xbase::rtrim(pf.ceg().str("cegjegy")), std::string("1809123456"));
  }

  // Only a missing code is noticed after the register has been reopened. With no table, or when
  // the copy fails, the take-over stops earlier and patvalt stays false.
  void take_over_failures_leave_the_window_as_it_was_data() {
    QTest::addColumn<QString>("atkod");
    QTest::addColumn<bool>("table_there");
    QTest::addColumn<QString>("line1");
    QTest::addColumn<bool>("reopened");
    QTest::newRow("no accounting data") << "042" << false << "Nincsenek könyvelési adatok a gépen!" << false;
    QTest::newRow("code not in the table")
        << "043" << true << "Nincs 043 kódú ügyfél a könyvelésben!" << true;
    QTest::newRow("copy fails") << "042" << true << "Az adatokat a könyvelőprogramban használják!" << false;
  }
  void take_over_failures_leave_the_window_as_it_was() {
    QFETCH(QString, atkod);
    QFETCH(bool, table_there);
    QFETCH(QString, line1);
    QFETCH(bool, reopened);
    program_folder pf;
    if (table_there)
      forms_testing::make_cegek(pf.path() / "meghajtok" / "C" / "ujsorva", xbase::code_page::cp852, 0x64);
    // Where the copy would be written stands a folder, so the copy cannot be made.
    if (QByteArray(QTest::currentDataTag()) == "copy fails") {
      std::filesystem::create_directories(pf.path() / "cegek.dbf.tmp");
    }
    // Remembers the open table object. It is compared only where no reopening is expected, because
    // a reopened register may be a different object.
    xbase::table* before = pf.ctx.ceg();
    pf.ceg().seek(xbase::value(std::string("005"))).is_ok();
    cegkarb e(pf.ctx, false, true);
    // The code is set without leaving the box, so the take-over has to read it from the box and
    // not from the register.
    e.atkod->setText(atkod);
    e.atvetel_click();
    QCOMPARE(QString::fromStdString(pf.messages.last()), line1);
    QCOMPARE(pf.patvalt, reopened);
    QCOMPARE(e.vnev->text(), QStringLiteral("Kovács és Társa"));
    QCOMPARE(pf.code_now(), std::string("005"));
    if (!reopened) QCOMPARE(pf.ctx.ceg(), before);  // the register stayed open as it was
  }

  // A lower-case letter maps to the same folder as its capital, so c: gives meghajtok/C. Text that
  // is not a letter with a colon must still end directly below meghajtok.
  void drive_mapping_stays_in_its_folder() {
    const std::filesystem::path p = "/prog";
    QCOMPARE(store_forms::default_drive_root(p, "c:"), std::filesystem::path("/prog/meghajtok/C"));
    QCOMPARE(store_forms::default_drive_root(p, "D:"), std::filesystem::path("/prog/meghajtok/D"));
    for (const char* bad : {"..", "", "CD", "1:", "/:"}) {
      QCOMPARE(store_forms::default_drive_root(p, bad).parent_path(),
               std::filesystem::path("/prog/meghajtok"));
      // The parent check alone would let .. through: the parent of /prog/meghajtok/.. is
      // /prog/meghajtok as far as the text of the path goes.
      QVERIFY(store_forms::default_drive_root(p, bad).filename() != "..");
    }
  }
};

// Supplies main() with the application object that widgets need. The moc file is included after it
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(editor_test)
#include "editor_test.moc"
