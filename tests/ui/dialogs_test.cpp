// The message dialogs: lines, buttons, answers, Esc rules, focus colours and zoom. The tests
// run before any event loop, as the start-up does.

#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QtTest>
#include <functional>

#include "support/modal_windows.h"
#include "ui/controls.h"
#include "ui/dialogs.h"
#include "ui/shell.h"
#include "ui/zoom.h"

using ui::message_dialog;
using ui::message_kind;

namespace {

// Sends keys where real typing would go: to the focused child, which passes on what it ignores, or
// to the dialog itself when no child has the focus.
QWidget* key_target(QDialog& d) { return d.focusWidget() != nullptr ? d.focusWidget() : &d; }

// A failed QVERIFY2 returns only from this helper, not from the test. The failure is still
// recorded, and the hook then closes the dialog that no button has answered.
void press(QDialog& d, const char* button) {
  auto* b = d.findChild<QPushButton*>(QString::fromLatin1(button));
  QVERIFY2(b != nullptr, button);
  b->click();
}

// Runs `act` inside the dialog's modal loop; afterwards makes sure the dialog is gone.
struct in_dialog {
  // Build this before the call that opens the dialog, since that call returns only once the dialog
  // is answered. The action is copied, but locals it captures by reference must outlive this
  // object.
  explicit in_dialog(std::function<void(message_dialog&)> act)
      : answers([act](QDialog& d) {
          // Dialogs of another type give null here: the action is skipped and they are only
          // rejected.
          auto* m = qobject_cast<message_dialog*>(&d);
          if (m != nullptr) act(*m);
          if (d.isVisible()) d.done(QDialog::Rejected);  // never leave a test hanging
        }) {}
  support::dialog_answers answers;
};

}  // namespace

// The tests share one pattern: install a hook, call a function that blocks until the dialog is
// answered, let the hook store what it saw in captured locals, and compare after the call. Checks
// made inside a hook leave only the lambda when they fail, so the dialog is still closed and the
// test carries on.
class dialogs_test : public QObject {
  Q_OBJECT

 private slots:
  // The closes column says whether Esc alone ends the dialog. One message kind and one question
  // kind, uzen1 and uzen3, have to stay open.
  void esc_rules_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("closes");
    QTest::newRow("uzen1") << int(message_kind::uzen1) << false;
    QTest::newRow("uzen12") << int(message_kind::uzen12) << true;
    QTest::newRow("uzen13") << int(message_kind::uzen13) << true;
    QTest::newRow("uzen22i") << int(message_kind::uzen22i) << true;
    QTest::newRow("uzen22h") << int(message_kind::uzen22h) << true;
    QTest::newRow("uzen23h") << int(message_kind::uzen23h) << true;
    QTest::newRow("uzen3") << int(message_kind::uzen3) << false;
  }
  void esc_rules() {
    QFETCH(int, kind);
    QFETCH(bool, closes);
    bool open_after_esc = false;
    // Starts as true so that a question ended by Esc has to replace it with false.
    bool answer = true;
    {
      in_dialog hook([&](message_dialog& d) {
        QTest::keyClick(key_target(d), Qt::Key_Escape);
        open_after_esc = d.isVisible();
        // Where Esc was ignored, a button must end the modal loop. Pressing igen makes the answer
        // true, so for uzen3 closes is false and the expected answer, !closes, is true; for
        // uzen22i Esc closes and the answer is false.
        if (d.isVisible()) press(d, d.is_question() ? "igen" : "ok");
      });
      answer =
          ui::show_message(static_cast<message_kind>(kind), {QStringLiteral("Első"), QString(), QString()});
    }
    QCOMPARE(open_after_esc, !closes);
    // Relies on the order of the enum: the question kinds must keep values from uzen22i upwards,
    // and the plain messages must stay below it.
    const bool question = kind >= int(message_kind::uzen22i);
    // Esc answers "Nem"; where Esc does nothing the dialog was closed with "Igen".
    if (question) QCOMPARE(answer, !closes);
  }

  void question_buttons_answer_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("answer");
    for (auto k :
         {message_kind::uzen22i, message_kind::uzen22h, message_kind::uzen23h, message_kind::uzen3}) {
      // The kind's number goes into the row name to keep the eight rows, four kinds with two
      // buttons each, apart in the log.
      const QByteArray name = QByteArray::number(int(k));
      QTest::newRow((name + " igen").constData()) << int(k) << QStringLiteral("igen") << true;
      QTest::newRow((name + " nem").constData()) << int(k) << QStringLiteral("nem") << false;
    }
  }
  void question_buttons_answer() {
    QFETCH(int, kind);
    QFETCH(QString, button);
    QFETCH(bool, answer);
    in_dialog hook([&](message_dialog& d) { press(d, button.toLatin1().constData()); });
    QCOMPARE(
        ui::show_message(static_cast<message_kind>(kind), {QStringLiteral("Kérdés?"), QString(), QString()}),
        answer);
  }

  void lines_buttons_and_titles() {
    // One hook serves the three dialogs below, so the lists are emptied at each opening and the
    // results must be compared before the next dialog replaces them.
    QStringList boxes;
    QStringList buttons;
    QString title;
    in_dialog hook([&](message_dialog& d) {
      boxes.clear();
      buttons.clear();
      // The comparison below expects the boxes in the order in which they were created, Text1
      // first.
      for (auto* box : d.findChildren<QLineEdit*>()) {
        QVERIFY(!box->isEnabled());
        QCOMPARE(box->focusPolicy(), Qt::NoFocus);
        boxes << box->objectName() + "=" + box->text();
      }
      QList<QPushButton*> bs = d.findChildren<QPushButton*>();
      // Sorted by position, because the order on screen is what counts: Igen stands on the left in
      // uzen23h but on the right in uzen3.
      std::sort(bs.begin(), bs.end(), [](auto* a, auto* b) { return a->x() < b->x(); });
      for (auto* b : bs) buttons << b->text();
      title = d.windowTitle();
      QVERIFY(!(d.windowFlags() & Qt::WindowCloseButtonHint));
      QVERIFY(d.isModal());
    });
    ui::uzen23h(QString(), QStringLiteral("Középső sor"), QString());
    QCOMPARE(boxes, (QStringList{"Text1=", "Text2=Középső sor", "Text3="}));
    QCOMPARE(buttons, (QStringList{"Igen", "Nem"}));
    QCOMPARE(title, QStringLiteral("Dalvesto"));

    ui::uzen12(QString::fromUtf8(ui::open_error_text), QString());
    // An empty line still keeps its box, so Text2 is listed with no text.
    QCOMPARE(boxes,
             (QStringList{"Text1=Jelenleg másik felhasználó is használja az ügyfél adatait!", "Text2="}));
    QCOMPARE(buttons, QStringList{"OK"});

    ui::uzen3(QStringLiteral("Biztos?"));
    QCOMPARE(boxes, QStringList{"Text1=Biztos?"});
    QCOMPARE(buttons, (QStringList{"Nem", "Igen"}));
    QCOMPARE(title, QStringLiteral("Figyelem!"));
  }

  void focus_colours() {
    QColor igen_focused, igen_after, ok_focused, uzen3_focused;
    in_dialog hook([&](message_dialog& d) {
      // The buttons change colour on real focus events, which need an active window.
      d.activateWindow();
      QVERIFY(QTest::qWaitForWindowActive(&d));
      if (d.kind() == message_kind::uzen1) {
        auto* ok = d.findChild<QPushButton*>(QStringLiteral("ok"));
        ok->setFocus();
        ok_focused = ok->palette().color(QPalette::Active, QPalette::ButtonText);
        // Leaves without pressing anything; the hook's own closing step ends the dialog. The two
        // lookups below are for the question kinds.
        return;
      }
      auto* igen = d.findChild<QPushButton*>(QStringLiteral("igen"));
      auto* nem = d.findChild<QPushButton*>(QStringLiteral("nem"));
      igen->setFocus();
      (d.kind() == message_kind::uzen3 ? uzen3_focused : igen_focused) =
          igen->palette().color(QPalette::Active, QPalette::ButtonText);
      // Takes the focus away from igen so that the next line can record its colour after the loss.
      nem->setFocus();
      igen_after = igen->palette().color(QPalette::Active, QPalette::ButtonText);
    });
    ui::uzen22h(QStringLiteral("a"), QStringLiteral("b"));
    QCOMPARE(igen_focused, QColor(255, 0, 0));
    // Has to be checked before uzen3 opens, because that run writes igen_after again.
    QCOMPARE(igen_after, QColor(0, 0, 0));
    ui::uzen3(QStringLiteral("a"));
    // The warning question uses a darker red than the other question, and the OK button of uzen1
    // stays black even with the focus.
    QCOMPARE(uzen3_focused, QColor(128, 0, 0));
    ui::uzen1(QStringLiteral("a"));
    QCOMPARE(ok_focused, QColor(0, 0, 0));
  }

  void zoomed_dialogs_open_half_again_as_large() {
    QSize design_size, zoomed_size;
    int design_font = 0, zoomed_font = 0;
    in_dialog hook([&](message_dialog& d) {
      // The dialog says itself whether it is zoomed, so one hook can file the sizes of both runs
      // in the right variables.
      QSize& s = d.zoomed() ? zoomed_size : design_size;
      s = d.size();
      (d.zoomed() ? zoomed_font : design_font) =
          d.findChild<QLineEdit*>(QStringLiteral("Text1"))->font().pointSize();
    });
    ui::uzen12(QStringLiteral("a"), QStringLiteral("b"));
    ui::shell_services shell;
    shell.zoom_factor = [] { return 1.5; };
    // The free function above gave the design size; the same dialog opened through a messenger
    // takes its factor from the shell. The texts are equal in both runs, so only the zoom can
    // account for a difference.
    ui::dialog_messenger zoomed(shell);
    zoomed.uzen12("a", "b");
    QCOMPARE(zoomed_size.width(), ui::zoom_round(design_size.width(), 1.5));
    QCOMPARE(zoomed_size.height(), ui::zoom_round(design_size.height(), 1.5));
    QCOMPARE(zoomed_font, ui::zoom_round(design_font, 1.5));
  }

  void message_dialogs_leave_the_menu_bar_alone() {
    int rebuilt = 0;
    ui::shell_services shell;
    shell.rebuild_menu = [&] { ++rebuilt; };
    ui::dialog_messenger dialogs(shell);
    // Each dialog is ended by a button that it has: nem for the two questions, ok for the message.
    in_dialog hook([&](message_dialog& d) { press(d, d.is_question() ? "nem" : "ok"); });
    dialogs.uzen1("a");
    dialogs.uzen22i("a", "b");
    dialogs.uzen3("a");
    QCOMPARE(rebuilt, 0);
    // An ordinary dialog form does rebuild it when it closes.
    {
      ui::sform form(nullptr, nullptr, true, shell);
      form.show();
      form.accept();
    }
    // The form has been closed and also destroyed by now, so the count shows that the two together
    // rebuild the menu once, not twice.
    QCOMPARE(rebuilt, 1);
  }

  void warning_box_titles_hibas_adat() {
    QString title, text;
    // Uses the answering helper directly, because in_dialog runs its action only for
    // message_dialog and would reject this box without reading it.
    support::dialog_answers answers([&](QDialog& d) {
      title = d.windowTitle();
      if (auto* box = qobject_cast<QMessageBox*>(&d)) text = box->text();
      d.accept();
    });
    ui::hibas_adat(nullptr, QStringLiteral("A nagyítás (kicsinyítés) mértéke 0.8 és 2 között lehet!"));
    QCOMPARE(title, QStringLiteral("Hibás adat!"));
    QCOMPARE(text, QStringLiteral("A nagyítás (kicsinyítés) mértéke 0.8 és 2 között lehet!"));
  }
};

QTEST_MAIN(dialogs_test)
#include "dialogs_test.moc"
