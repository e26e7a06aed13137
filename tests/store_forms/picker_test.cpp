// The client picker: where it opens, the search on the upper-cased name, the keys, the three
// ways the result comes back, the empty register and the reopening after a take-over.

#include <QPushButton>
#include <QTableView>
#include <QtTest>

#include "fixture.h"
#include "store_forms/atsor.h"
#include "store_forms/cegkarb.h"
#include "store_forms/gyceg.h"
#include "store_forms/register_forms.h"
#include "store_forms/torles.h"
#include "support/modal_windows.h"
#include "ui/shell.h"

using forms_testing::program_folder;
using store_forms::gyceg;

namespace {

// Runs `act` for each register form that opens, in turn; closes any form left open.
struct in_forms {
  // The callback captures this and uses acts_ and next_, so answers_ is declared after both and is
  // destroyed before them. Declare an in_forms before the call that opens a form, since a modal
  // call does not return until the form is closed.
  explicit in_forms(std::vector<std::function<void(store_forms::modal_form&)>> acts)
      : acts_(std::move(acts)),
        answers_(
            [this](store_forms::modal_form& f) {
              // next_ is raised before the act runs, so a form opened from inside an act gets the
              // following act. With two acts, the picker runs act 0, its key press opens the
              // editor, and the editor runs act 1 while act 0 is still waiting.
              if (next_ < acts_.size()) acts_[next_++](f);
              // A form its act did not close is ended here, as is a form beyond the last act;
              // otherwise the modal call in the test would not return.
              if (f.running() && f.isVisible()) f.finish(0);
            },
            [](const store_forms::modal_form& f) { return f.running(); }) {}
  std::size_t used() const { return next_; }

 private:
  std::vector<std::function<void(store_forms::modal_form&)>> acts_;
  std::size_t next_ = 0;
  support::when_shown<store_forms::modal_form> answers_;
};

// Reads column 0, the code, of the current row, whichever column the current cell is in. Without a
// current row the result is an empty string.
std::string current_code_in_list(gyceg& p) {
  const QModelIndex at = p.lista->currentIndex();
  return at.isValid() ? p.lista->model()->index(at.row(), 0).data().toString().toStdString() : std::string();
}

void type_text(QWidget* w, const QString& text) {
  // keyClick takes a plain char, and toLatin1() gives 0 for a letter outside Latin-1, such as "ő";
  // an X is typed for it.
  for (QChar c : text) QTest::keyClick(w, c.toLatin1() != 0 ? c.toLatin1() : 'X');
}

}  // namespace

// Some tests build a gyceg and send keys to it directly; others call pick_client, which runs the
// picker modally, and hand their steps to in_forms beforehand. How the picker ended is read from
// billkod: 13 after a choice, 27 without one. The register's current row is checked beside the
// list's, since the two have to move together.
class picker_test : public QObject {
  Q_OBJECT

 private slots:
  void screen_has_its_captions() {
    program_folder pf;
    gyceg p(pf.ctx, "001");
    QCOMPARE(p.windowTitle(), QStringLiteral("Dalvesto   -    Ügyfelek"));
    QStringList captions;
    for (auto* b : {p.b_modositas, p.b_torles, p.b_uj, p.b_atsor, p.b_kivalaszt, p.b_kilep})
      captions << b->text().remove(QLatin1Char('&'));
    QCOMPARE(captions,
             (QStringList{"M - Módosítás", "T - Ügyfél törlése", "F - Új ügyfél felvétele ",
                          "A - Átsorszámozás", "Kiválaszt  (Enter)", "Kilép választás nélkül  (Esc)"}));
    QStringList headings;
    for (int c = 0; c < 5; ++c) headings << p.lista->model()->headerData(c, Qt::Horizontal).toString();
    QCOMPARE(headings, (QStringList{"Kód", "Ügyfél neve", "Könyvkód", "Irszám", "Helység"}));
    // The list is in code order at the start.
    QCOMPARE(p.lista->model()->index(2, 0).data().toString(), QStringLiteral("005"));
    QCOMPARE(p.lista->model()->index(2, 4).data().toString(), QStringLiteral("Őriszentpéter"));
  }

  // A start code that is not in the register leads to the next higher one, so "003" opens on 005.
  // "999" has none above it and falls back to the last code.
  void opens_on_the_start_code_data() {
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("expected");
    QTest::newRow("existing") << "005"
                              << "005";
    QTest::newRow("missing: the next code") << "003"
                                            << "005";
    QTest::newRow("above all: the last") << "999"
                                         << "007";
    QTest::newRow("three zeros: the first") << "000"
                                            << "001";
  }
  void opens_on_the_start_code() {
    QFETCH(QString, start);
    QFETCH(QString, expected);
    program_folder pf;
    // Starts from the value that means a choice, so the 27 below proves that the constructor
    // itself resets it.
    pf.billkod = 13;
    gyceg p(pf.ctx, start.toStdString());
    QCOMPARE(pf.billkod, 27);
    QCOMPARE(QString::fromStdString(pf.code_now()), expected);
    QCOMPARE(QString::fromStdString(current_code_in_list(p)), expected);
    QCOMPARE(p.aktrek(), pf.ceg().recno());
  }

  // The search goes to the first name that is not before the typed text. The upper-cased names
  // stand in the order ALMA (002), KOVÁCS (005), MÉHÉSZ (007), ZÖLDSÉG (001).
  void search_follows_the_upper_cased_name_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("expected");
    QTest::newRow("beginning of a name") << "ko"
                                         << "005";
    QTest::newRow("between two names") << "B"
                                       << "005";  // "Alma" < "B" < "Kovács"
    QTest::newRow("exact name") << "alma kft."
                                << "002";
    // By that order "ZZZ" stands before "ZÖLDSÉG", the second letter deciding, so client 001 is
    // the next name.
    QTest::newRow("past every name") << "zzz"
                                     << "001";  // last in name order: "Zöldség" (Ö sorts after Z)
  }
  void search_follows_the_upper_cased_name() {
    QFETCH(QString, typed);
    QFETCH(QString, expected);
    program_folder pf;
    gyceg p(pf.ctx, "001");
    forms_testing::show_active(&p);
    QTest::keyClick(p.lista, Qt::Key_Tab);
    QVERIFY(p.kereso->hasFocus());
    QCOMPARE(p.kereso->text(), QString());
    // The keys arrive one at a time, so the search runs again after each: "ko" looks for "K" first
    // and then for "KO".
    type_text(p.kereso, typed);
    QCOMPARE(p.kereso->text(), typed.toUpper());
    QCOMPARE(QString::fromStdString(pf.code_now()), expected);
    QCOMPARE(p.aktrek(), pf.ceg().recno());
    // The list shows the clients in name order now.
    QCOMPARE(p.lista->model()->index(0, 1).data().toString(), QStringLiteral("Alma Kft."));
    QCOMPARE(QString::fromStdString(current_code_in_list(p)), expected);
  }

  // An empty search text matches from the beginning of the name order, which is "Alma Kft.",
  // client 002, and not the lowest code 001.
  void deleting_the_whole_text_gives_the_first_name() {
    program_folder pf;
    gyceg p(pf.ctx, "001");
    forms_testing::show_active(&p);
    QTest::keyClick(p.lista, 'k');  // a letter other than M, T, F, A starts a search
    QVERIFY(p.kereso->hasFocus());
    QCOMPARE(p.kereso->text(), QStringLiteral("K"));
    QCOMPARE(pf.code_now(), std::string("005"));
    QTest::keyClick(p.kereso, Qt::Key_Backspace);
    QCOMPARE(p.kereso->text(), QString());
    QCOMPARE(pf.code_now(), std::string("002"));
  }

  void highlight_follows_the_search_box() {
    program_folder pf;
    gyceg p(pf.ctx, "005");
    forms_testing::show_active(&p);
    QTest::keyClick(p.lista, Qt::Key_Tab);
    // The row is read after Tab and not assumed, because client 005 is at index 2 in code order
    // but at index 1 in name order.
    const int row = p.lista->currentIndex().row();
    auto* m = p.lista->model();
    QCOMPARE(m->index(row, 1).data(Qt::BackgroundRole).value<QColor>(), QColor(0, 0, 128));
    QCOMPARE(m->index(row, 1).data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::white));
    // Looks at some other row: index 1 if the current row is 0, else index 0.
    QCOMPARE(m->index(row == 0 ? 1 : 0, 1).data(Qt::BackgroundRole).value<QColor>(), QColor(Qt::white));
    // Down moves one row on, puts its name into the box and gives the focus to the list.
    QTest::keyClick(p.kereso, Qt::Key_Down);
    QVERIFY(p.lista->hasFocus());
    // 007 follows 005 in code order as well as in name order, so this holds for either order of
    // the list.
    QCOMPARE(pf.code_now(), std::string("007"));
    QCOMPARE(p.kereso->text(), QStringLiteral("MÉHÉSZ SZÖVETKEZET"));
    QVERIFY(!m->index(row, 1).data(Qt::BackgroundRole).isValid());  // ordinary colours again
  }

  void arrows_in_the_list_move_the_register() {
    program_folder pf;
    gyceg p(pf.ctx, "001");
    forms_testing::show_active(&p);
    // From 001 the two steps pass 002 and end on 005; the search box takes over the name of each
    // new row in capitals.
    QTest::keyClick(p.lista, Qt::Key_Down);
    QTest::keyClick(p.lista, Qt::Key_Down);
    QCOMPARE(pf.code_now(), std::string("005"));
    QCOMPARE(p.kereso->text(), QStringLiteral("KOVÁCS ÉS TÁRSA"));
    QTest::keyClick(p.lista, '0');  // "0" and "." do nothing in the list
    QTest::keyClick(p.lista, '.');
    QVERIFY(p.lista->hasFocus());
    QCOMPARE(pf.code_now(), std::string("005"));
  }

  // The values are object names for findChild, except "kilep", where the test clicks the button in
  // place of pressing Esc.
  void esc_leaves_without_a_choice_data() {
    QTest::addColumn<QString>("where");
    QTest::newRow("list") << "lista";
    QTest::newRow("search box") << "keres";
    QTest::newRow("a button") << "modositas";
    QTest::newRow("the exit button") << "kilep";
  }
  void esc_leaves_without_a_choice() {
    QFETCH(QString, where);
    program_folder pf;
    std::string result = "-";
    // A QVERIFY that fails inside this lambda leaves the lambda only; in_forms then closes the
    // picker, and the test function goes on.
    in_forms acts({[&](store_forms::modal_form& f) {
      auto& p = static_cast<gyceg&>(f);
      // Down goes from 001 to 002, so the result shows whether it comes from the current row or
      // from the start code. Since a code is returned either way, a caller has to look at billkod
      // to know if a client was chosen.
      QTest::keyClick(p.lista, Qt::Key_Down);  // move away from the start row first
      if (where == QLatin1String("kilep")) {
        p.b_kilep->click();
      } else {
        QWidget* w = p.findChild<QWidget*>(where);
        QVERIFY(w != nullptr);
        QTest::keyClick(w, Qt::Key_Escape);
      }
    }});
    result = store_forms::pick_client(pf.ctx, "001");
    QCOMPARE(pf.billkod, 27);
    QCOMPARE(result, std::string("002"));  // the code of the current row all the same
    QCOMPARE(pf.ceg().order(), std::string("VKOD"));
  }

  void enter_and_double_click_choose_data() {
    QTest::addColumn<int>("how");
    QTest::newRow("Enter in the list") << 0;
    QTest::newRow("Enter in the search box") << 1;
    QTest::newRow("double click") << 2;
    QTest::newRow("the button") << 3;
  }
  void enter_and_double_click_choose() {
    QFETCH(int, how);
    program_folder pf;
    in_forms acts({[&](store_forms::modal_form& f) {
      auto& p = static_cast<gyceg&>(f);
      // The two letters search for "KO" and put the picker on client 005 in name order, so all
      // four ways start from the same row.
      QTest::keyClick(p.lista, 'k');
      QTest::keyClick(p.kereso, 'o');
      switch (how) {
        case 0:
          // Down gives the focus to the list but moves on to 007, so Up is needed to return to 005
          // before Enter.
          QTest::keyClick(p.kereso, Qt::Key_Down), QTest::keyClick(p.lista, Qt::Key_Up),
              QTest::keyClick(p.lista, Qt::Key_Return);
          break;
        case 1:
          QTest::keyClick(p.kereso, Qt::Key_Return);
          break;
        case 2: {
          const QModelIndex at = p.lista->currentIndex();
          // The signal is emitted directly, so the test does not depend on where the row is drawn.
          emit p.lista->doubleClicked(at);
          break;
        }
        default:
          p.b_kivalaszt->click();
          break;
      }
    }});
    const std::string result = store_forms::pick_client(pf.ctx, "001");
    QCOMPARE(pf.billkod, 13);
    QCOMPARE(result, std::string("005"));
    QCOMPARE(pf.code_now(), std::string("005"));
    QCOMPARE(xbase::rtrim(pf.ceg().str("vnev")), std::string("Kovács és Társa"));
    // The search had switched the register to name order; the caller gets it back in code order.
    QCOMPARE(pf.ceg().order(), std::string("VKOD"));
  }

  // Without clients, the four buttons and Enter in the list each give one message, five in all.
  // The button and Enter share their text, so that line is expected twice.
  void empty_register_offers_only_a_new_client() {
    program_folder pf(std::vector<forms_testing::client>{});
    gyceg p(pf.ctx, "000");
    forms_testing::show_active(&p);
    QVERIFY(p.b_uj->hasFocus());
    p.b_modositas->click();
    p.b_torles->click();
    p.b_atsor->click();
    p.b_kivalaszt->click();
    QTest::keyClick(p.lista, Qt::Key_Return);
    std::vector<std::string> lines;
    for (const auto& m : pf.messages.shown) {
      lines.push_back(m.line1);
      QCOMPARE(m.line2, std::string("Vegyen fel ügyfelet!"));
    }
    QCOMPARE(lines, (std::vector<std::string>{
                        "Nincs ügyfél, amit módosítani lehetne!", "Nincs ügyfél, amit törölni lehetne!",
                        "Nincs ügyfél, amit átsorszámozhatna!", "Nincs ügyfél, amit kiválaszthatna!",
                        "Nincs ügyfél, amit kiválaszthatna!"}));
    // The refused attempts to choose leave billkod at the value for no choice.
    QCOMPARE(pf.billkod, 27);
    QVERIFY(p.b_uj->hasFocus());
    QVERIFY(p.isVisible());
  }

  // Both small and capital letters are used, since either has to work. M and F open the same form,
  // one for the current client and the other for a new one.
  void keys_open_the_maintenance_forms_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("form");
    QTest::newRow("M") << int('m') << "cegkarb";
    QTest::newRow("F") << int('F') << "cegkarb";
    QTest::newRow("T") << int('t') << "torles";
    QTest::newRow("A") << int('A') << "atsor";
  }
  void keys_open_the_maintenance_forms() {
    QFETCH(int, key);
    QFETCH(QString, form);
    program_folder pf;
    gyceg p(pf.ctx, "005");
    forms_testing::show_active(&p);
    QString opened;
    // The act just notes the form's name; in_forms then closes the form with 0. Nothing has been
    // changed, so the picker is back on 005 with the focus in its list.
    in_forms acts({[&](store_forms::modal_form& f) { opened = f.objectName(); }});
    QTest::keyClick(p.lista, static_cast<char>(key));
    QCOMPARE(opened, form);
    QVERIFY(p.lista->hasFocus());
    QCOMPARE(pf.code_now(), std::string("005"));
  }

  void a_new_client_saved_from_the_picker_can_be_chosen() {
    program_folder pf;
    in_forms acts({
        [&](store_forms::modal_form& f) {  // "F" opens the editor for a new client ...
          auto& p = static_cast<gyceg&>(f);
          // This key press does not return until the editor is closed, so the second act below
          // runs in the middle of this one, and the checks that follow see the saved client.
          QTest::keyClick(p.lista, 'f');
          // ... and after the save the list shows the new client as the current row.
          QCOMPARE(current_code_in_list(p), std::string("003"));
          QCOMPARE(p.lista->model()->index(2, 1).data().toString(), QStringLiteral("Harmadik Kft."));
          QTest::keyClick(p.lista, Qt::Key_Return);
        },
        [&](store_forms::modal_form& f) {
          auto& e = static_cast<store_forms::cegkarb&>(f);
          e.vkod->setText(QStringLiteral("3"));
          // setText does not leave the box, so the step that runs on leaving it is called by hand;
          // it fills "3" up to "003".
          QVERIFY(e.leave_code());
          e.vnev->setText(QStringLiteral("Harmadik Kft."));
          e.mentes_click();
        },
    });
    const std::string result = store_forms::pick_client(pf.ctx, "000");
    QCOMPARE(result, std::string("003"));
    QCOMPARE(pf.billkod, 13);
    QCOMPARE(xbase::rtrim(pf.ceg().str("vnev")), std::string("Harmadik Kft."));
    // The form sets the caption through ctx.set_caption, which the fixture stores in pf.caption.
    QCOMPARE(pf.caption, std::string("Dalvesto  2015.05  (2022.05.31)  -  003   Harmadik Kft."));
  }

  void clients_added_by_another_user_appear_when_the_list_is_redrawn() {
    program_folder pf;
    gyceg p(pf.ctx, "001");
    forms_testing::show_active(&p);
    QCOMPARE(p.lista->model()->rowCount(), 4);
    {
      // A second handle on the same file plays the other user; the picker's own table is not told
      // of the new row.
      auto other = xbase::table::open(pf.path() / "ceg.dbf", {xbase::share_mode::shared});
      QVERIFY(other.is_ok());
      QVERIFY((*other)->append_blank().is_ok());
      QVERIFY((*other)->replace("vkod", "004").is_ok());
      QVERIFY((*other)->replace("vnev", "Bárány Bt.").is_ok());
    }
    // A search redraws the list, now in name order. The seek must see the other user's key
    // too, not only the row count: the index was changed under this table.
    QTest::keyClick(p.lista, 'b');
    QCOMPARE(p.lista->model()->rowCount(), 5);
    QCOMPARE(pf.code_now(), std::string("004"));
    // "Bárány" comes between "Alma" and "Kovács", hence index 1.
    QCOMPARE(p.lista->model()->index(1, 1).data().toString(), QStringLiteral("Bárány Bt."));
  }

  void deleted_client_leaves_the_list() {
    program_folder pf;
    pf.make_year("00515");
    gyceg p(pf.ctx, "005");
    forms_testing::show_active(&p);
    pf.messages.answers = {true};
    // The year box of the deletion form is left empty, so the whole client goes, register row
    // included. The form closes itself after that, and in_forms has nothing left to end.
    in_forms acts({[&](store_forms::modal_form& f) { static_cast<store_forms::torles&>(f).torles_click(); }});
    p.b_torles->click();
    QCOMPARE(pf.messages.shown.back().line1, std::string("Az adatok törlése sikeresen befejeződött!"));
    QCOMPARE(p.lista->model()->rowCount(), 3);
    // Looks at every remaining row, so that a row left behind under another index would be found
    // too.
    for (int r = 0; r < 3; ++r)
      QVERIFY(p.lista->model()->index(r, 0).data().toString() != QLatin1String("005"));
    QVERIFY(!std::filesystem::exists(pf.path() / "00515"));
  }

  void a_take_over_reopens_the_picker_on_the_edited_client() {
    program_folder pf;
    // The take-over finds its cegek.dbf in this folder, below the program folder.
    forms_testing::make_cegek(pf.path() / "meghajtok" / "C" / "ujsorva", xbase::code_page::cp852, 0x64);
    int pickers = 0;
    std::string first_list_table;
    // The acts are used in the order the forms open: the first picker, the editor opened from
    // within it, then a second picker within the same pick_client call.
    in_forms acts({
        [&](store_forms::modal_form& f) {  // the first picker: "M" on client 005
          ++pickers;
          auto& p = static_cast<gyceg&>(f);
          QCOMPARE(pf.code_now(), std::string("005"));
          QTest::keyClick(p.lista, 'M');
        },
        [&](store_forms::modal_form& f) {  // the editor: take-over, then leave without saving
          auto& e = static_cast<store_forms::cegkarb&>(f);
          e.atkod->setText(QStringLiteral("042"));
          // Called by hand for the same reason as leave_code: setText does not leave the box.
          e.leave_atkod();
          e.atvetel_click();
          // The boxes are filled from row 042, the second row of cegek, but the register row is
          // not written until a save.
          QCOMPARE(e.vnev->text(), QStringLiteral("Őrség Fűrészüzem Kft."));
          e.kilepes_click();
        },
        [&](store_forms::modal_form& f) {  // the fresh picker, on the edited client
          ++pickers;
          auto& p = static_cast<gyceg&>(f);
          QCOMPARE(pf.billkod, 27);
          QCOMPARE(current_code_in_list(p), std::string("005"));
          // Moves from 005 to 007 and chooses there, so the result has to come from the second
          // picker and not from the client edited in the first.
          QTest::keyClick(p.lista, Qt::Key_Down);
          QTest::keyClick(p.lista, Qt::Key_Return);
        },
    });
    const std::string result = store_forms::pick_client(pf.ctx, "005");
    QCOMPARE(pickers, 2);
    QCOMPARE(pf.billkod, 13);
    QCOMPARE(result, std::string("007"));
    QCOMPARE(pf.code_now(), std::string("007"));
    // The forms reach this flag through ctx.patvalt; it has to be false again once the picking is
    // over.
    QVERIFY(!pf.patvalt);
    // Leaving the editor wrote nothing.
    QVERIFY(pf.ceg().seek(xbase::value(std::string("005"))).value());
    QCOMPARE(xbase::rtrim(pf.ceg().str("vnev")), std::string("Kovács és Társa"));
  }

  // The new code 004 is typed but not saved, so the register has no such row to return to. The
  // second picker then opens on 001, not on the 007 that pick_client was started with.
  void a_take_over_for_a_new_client_reopens_on_the_first_client() {
    program_folder pf;
    forms_testing::make_cegek(pf.path() / "meghajtok" / "C" / "ujsorva", xbase::code_page::cp852, 0x64);
    std::string fresh_on;
    in_forms acts({
        [&](store_forms::modal_form& f) { static_cast<gyceg&>(f).b_uj->click(); },
        [&](store_forms::modal_form& f) {
          auto& e = static_cast<store_forms::cegkarb&>(f);
          e.vkod->setText(QStringLiteral("4"));
          QVERIFY(e.leave_code());
          e.atkod->setText(QStringLiteral("042"));
          e.atvetel_click();
          e.kilepes_click();
        },
        [&](store_forms::modal_form& f) {
          // The code is stored here and compared after pick_client returns, since the picker can
          // be read only while it is open.
          fresh_on = current_code_in_list(static_cast<gyceg&>(f));
          static_cast<gyceg&>(f).kilep_valasztas_nelkul();
        },
    });
    store_forms::pick_client(pf.ctx, "007");
    QCOMPARE(fresh_on, std::string("001"));
    QCOMPARE(pf.codes(), (std::vector<std::string>{"001", "002", "005", "007"}));
  }
};

QTEST_MAIN(picker_test)
#include "picker_test.moc"
