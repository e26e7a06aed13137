// The whole chapter chain as the program runs it: bar 1 of "Fejezetek" opens the
// introduction, and "Következő képernyő" on every chapter form opens the next one, as far as
// the chapter forms exist. Each opens with the menu locked, after the form before it released
// the lock and its tables; the first chapter form that is not there yet is named.

#include <QApplication>
#include <QPointer>
#include <QPushButton>
#include <QtTest>

#include "app/chapter_hooks.h"
#include "app/composition.h"
#include "app/globals.h"
#include "app/menu.h"
#include "app/program.h"
#include "chapter_forms/catalog.h"
#include "chapter_forms/frame.h"
#include "program_fixture.h"
#include "ui/dialogs.h"
#include "ui/shell.h"

using chapter_forms::chapter_form;

using chapter_forms_test::open_form;

class p01bevez_chain_test : public chapter_forms_test::program_fixture {
  Q_OBJECT

 private slots:
  void init() { QVERIFY(start()); }
  void cleanup() { stop(); }

  void bar_1_and_the_chain_through_every_chapter_form() {
    QVERIFY(forms_->chapters[0]);
    forms_->chapters[0]();
    QPointer<chapter_form> f = open_form();
    QVERIFY(f);
    QCOMPARE(f->objectName(), QStringLiteral("p01bevez"));
    QVERIFY(!app::main_session().used("kerd"));  // the program's tables were closed first
    std::vector<std::string> opened{"p01bevez"};
    while (true) {
      QVERIFY(app::g().menutilt);
      QVERIFY(f->isVisible());
      const std::string next = f->description().next_form;
      f->show_page(f->preview_page());
      if (next.empty() || !f->undone_button()->isEnabled()) break;  // the last chapter
      f->undone_button()->click();                                  // "Következő képernyő"
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
      QVERIFY2(!f, next.c_str());  // closed, its tables with it
      if (chapter_forms::find_chapter_form(next) == nullptr) {
        QVERIFY(open_form() == nullptr);
        QVERIFY(!app::g().menutilt);
        QCOMPARE(shown_,
                 QStringList{QStringLiteral("A következő fejezet képernyője (%1)|még nem része a programnak.")
                                 .arg(QString::fromStdString(next))});
        break;
      }
      // The next form took the same print tables exclusively: the one before had let them go.
      f = open_form();
      QVERIFY2(f, next.c_str());
      QCOMPARE(f->objectName().toStdString(), next);
      QVERIFY(shown_.isEmpty());
      opened.push_back(next);
    }
    if (f) {
      f->exit_button()->click();
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    QVERIFY(!app::g().menutilt);
    // Every chapter form that exists from bar 1 on was reached (p01bevez, p02szab, p03szab, …).
    std::vector<std::string> expected;
    for (const chapter_forms::chapter_entry* e = chapter_forms::find_chapter_form("p01bevez"); e != nullptr;
         e = chapter_forms::find_chapter_form(e->describe().next_form))
      expected.push_back(e->form);
    QCOMPARE(opened, expected);
    QVERIFY(opened.size() >= 3);
    // Every form of the chain wrote its chapter's print text once.
    for (const std::string& form : opened)
      QCOMPARE(ds_->csopfej_rows(chapter_forms::find_chapter_form(form)->describe().prefix), 1);
  }
};

QTEST_MAIN(p01bevez_chain_test)
#include "p01bevez_chain_test.moc"
