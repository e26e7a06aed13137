// The styled controls: captions, pictures, tooltips, focus colour, tab order and Esc.

#include <QDialog>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRadioButton>
#include <QtTest>

#include "ui/controls.h"
#include "ui/forms.h"
#include "ui/shell.h"

namespace {

// Reads the Active group, not the group in force, so the answer is the same whether or not the
// window is active at that moment.
QColor caption(const QPushButton* b) { return b->palette().color(QPalette::Active, QPalette::ButtonText); }

}  // namespace

// Qt Test runs each private slot as a separate test, and the slots share no widgets. Controls are
// made with new under a parent that lives on the slot's stack, so they go when the slot ends; the
// last slot instead hands its form to the program screen and watches it being deleted.
class controls_test : public QObject {
  Q_OBJECT

 private slots:
  // The parent window is not shown here, so captions, pictures and tooltips must be complete once
  // the constructor returns, not set up on first display.
  void captions_pictures_and_tooltips() {
    QWidget w;
    auto* a = new ui::bkoszt::alap(&w);
    QCOMPARE(a->objectName(), QStringLiteral("alap"));
    QCOMPARE(a->text(), QStringLiteral("Átvesz"));
    QCOMPARE(a->picture_name(), QStringLiteral("import"));
    QVERIFY(!a->icon().isNull());
    QCOMPARE(a->toolTip(), QStringLiteral("Alapértelmezett szöveg visszatöltése"));
    QCOMPARE(a->focusPolicy(), Qt::ClickFocus);  // out of the tab order
    // Changes the same button in place: caption and picture have to switch together.
    a->set_torol();
    QCOMPARE(a->text(), QStringLiteral("Töröl"));
    QCOMPARE(a->picture_name(), QStringLiteral("delete"));

    auto* k = new ui::bkoszt::kilep(&w);
    QCOMPARE(k->ki->objectName(), QStringLiteral("ki"));
    QCOMPARE(k->ki->text(), QStringLiteral("Kilépés"));
    QCOMPARE(k->ki->toolTip(), QStringLiteral("Kilépés"));
    QCOMPARE(k->ki->picture_name(), QStringLiteral("close"));
    auto* m = new ui::bkoszt::mentes(&w);
    QCOMPARE(m->ment->text(), QStringLiteral("Mentés"));
    QCOMPARE(m->ment->toolTip(), QStringLiteral("Adatok mentése"));
    auto* s = new ui::bkoszt::szovegbe(&w);
    QVERIFY(s->findChild<QPlainTextEdit*>(QStringLiteral("Edit1")) != nullptr);
    auto* r = new ui::bkoszt::radio(QStringLiteral("1. DOS"), QStringLiteral("2. WINDOWS"), &w);
    QCOMPARE(r->value(), 1);
    // value() counts from 1 and follows the checked option, so checking the second one has to move
    // it from 1 to 2.
    r->Option2->setChecked(true);
    QCOMPARE(r->value(), 2);
    auto* t = new ui::bkoszt::ttext(&w);
    QVERIFY(!t->isEnabled());
    QCOMPARE(t->focusPolicy(), Qt::NoFocus);
    auto* f3 = new ui::bkoszt::f3(&w);
    QCOMPARE(f3->text(), QStringLiteral("F1    -    Keresés"));
    QVERIFY(f3->isHidden());

    auto* dk = new ui::dravel::kilep(&w);
    QCOMPARE(dk->text(), QStringLiteral("Kilép"));
    QVERIFY(dk->esc_closes());
    auto* dm = new ui::dravel::mentes(&w);
    QCOMPARE(dm->toolTip(), QStringLiteral("Mentés"));
    auto* df3 = new ui::dravel::f3(&w);
    QCOMPARE(df3->key->text(), QStringLiteral("F1"));
    QCOMPARE(df3->text->text(), QStringLiteral("-  Keresés"));
    QVERIFY(df3->isHidden());
    // The picture name doubles as the failure message, so a picture that yields no pixmap is named
    // in the test log.
    for (const char* picture :
         {"key", "print", "preview", "import", "delete", "close", "save", "misc02", "kerd"})
      QVERIFY2(!ui::picture(QString::fromLatin1(picture)).pixmap(16, 16).isNull(), picture);
  }

  void caption_is_red_while_the_button_has_the_focus() {
    QWidget w;
    auto* first = new ui::bkoszt::nyomo(QStringLiteral("Belép"), &w);
    auto* second = new ui::bkoszt::nyomo(QStringLiteral("Kilép a programból"), &w);
    second->move(0, 40);
    w.show();
    w.activateWindow();
    // Setting the focus in a window that is not active sends no focus event, so without this wait
    // the colours could be read before they change.
    QVERIFY(QTest::qWaitForWindowActive(&w));
    first->setFocus();
    QCOMPARE(caption(first), QColor(255, 0, 0));
    QCOMPARE(caption(second), QColor(0, 0, 0));
    // One focus move has to repaint both buttons: the one that loses the focus goes back to black.
    second->setFocus();
    QCOMPARE(caption(first), QColor(0, 0, 0));
    QCOMPARE(caption(second), QColor(255, 0, 0));
  }

  void dravel_buttons_release_their_window_on_esc() {
    ui::sform form;
    auto* k = new ui::dravel::kilep(&form);
    auto* other = new ui::bkoszt::nyomo(QStringLiteral("Rendezés"), &form);
    other->move(0, 40);
    form.show();
    form.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    // Esc on a button without the rule leaves the dialog form open.
    other->setFocus();
    // A plain QDialog rejects itself when a child passes Esc on to it, so the form staying open is
    // a rule of its own and not Qt's default.
    QTest::keyClick(other, Qt::Key_Escape);
    QVERIFY(form.isVisible());
    k->setFocus();
    QTest::keyClick(k, Qt::Key_Escape);
    QVERIFY(!form.isVisible());
    QCOMPARE(form.result(), int(QDialog::Rejected));
  }

  // On the program's screen a working form lives in a sub-window of the main window: Esc on
  // its button closes that form and its sub-window, and the main window stays.
  void esc_on_a_form_of_the_program_screen_closes_only_that_form() {
    QMainWindow window;
    auto* area = new QMdiArea(&window);
    window.setCentralWidget(area);
    window.resize(800, 600);
    window.show();
    ui::shell_services shell;
    // Set before the form is built, because the form receives the shell in its constructor.
    shell.screen = [area] { return area; };
    auto* form = new ui::kep1(nullptr, nullptr, shell);
    form->setFixedSize(300, 200);
    auto* k = new ui::dravel::kilep(form);
    // A QPointer turns null when its object is deleted, so the checks at the end can ask about the
    // form without touching freed memory.
    QPointer<ui::kep1> alive(form);
    ui::open_form(form);
    QPointer<QMdiSubWindow> sub(qobject_cast<QMdiSubWindow*>(form->parentWidget()));
    QVERIFY(sub);
    k->setFocus();
    QTest::keyClick(k, Qt::Key_Escape);
    // No event loop is running here, so deferred deletions are delivered by hand. Handling the
    // other events can queue further deletions, hence the second pass after processEvents.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(alive.isNull());
    // Either outcome is accepted for the frame: already deleted, or still there but hidden.
    QVERIFY(sub.isNull() || !sub->isVisible());
    QVERIFY(window.isVisible());
    QVERIFY(area->subWindowList().isEmpty());
  }
};

QTEST_MAIN(controls_test)
#include "controls_test.moc"
