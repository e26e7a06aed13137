// The chapter forms as the program opens them: the bar of "Fejezetek", the menu lock, the
// chapter mark, and the chain to a chapter form that is not there yet.

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QtTest>

#include "app/chapter_hooks.h"
#include "app/composition.h"
#include "app/globals.h"
#include "app/main_window.h"
#include "app/menu.h"
#include "app/program.h"
#include "chapter_forms/catalog.h"
#include "chapter_forms/frame.h"
#include "program_fixture.h"
#include "ui/dialogs.h"
#include "ui/shell.h"

using chapter_forms::chapter_form;

using chapter_forms_test::open_form;

class program_test : public chapter_forms_test::program_fixture {
  Q_OBJECT

 private slots:
  void init() { QVERIFY(start()); }
  void cleanup() { stop(); }

  void bar_3_opens_the_form_and_closing_sets_the_mark() {
    QVERIFY(forms_->chapters[2]);
    // Each bar opens a form exactly when its chapter's form is in the catalogue.
    for (int bar = 1; bar <= 6; ++bar)
      QCOMPARE(static_cast<bool>(forms_->chapters[static_cast<std::size_t>(bar - 1)]),
               chapter_forms::find_chapter_bar(bar) != nullptr);
    forms_->chapters[2]();
    QPointer<chapter_form> f = open_form();
    QVERIFY(f);
    QCOMPARE(f->objectName(), QStringLiteral("p03szab"));
    QVERIFY(app::g().menutilt);
    QVERIFY(!app::main_session().used("kerd"));  // the program's tables were closed first
    for (int p = 1; p <= 10; ++p) f->done_button()->click();
    f->exit_button()->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!f);
    QVERIFY(!app::g().menutilt);
    QVERIFY(app::chapter_marks_shown()[2]);
    QVERIFY(shown_.isEmpty());
  }

  void the_close_box_of_its_sub_window_runs_the_closing_steps() {
    auto w = std::make_unique<app::main_window>();
    w->show();
    forms_->chapters[2]();
    QCOMPARE(w->screen_area()->subWindowList().size(), 1);
    QMdiSubWindow* sub = w->screen_area()->subWindowList().front();
    QPointer<chapter_form> f = qobject_cast<chapter_form*>(sub->widget());
    QVERIFY(f);
    QVERIFY(!(sub->windowFlags() & Qt::WindowMaximizeButtonHint));  // a form of fixed size
    f->done_button()->click();
    sub->close();
    QTRY_VERIFY(f.isNull());
    QTRY_COMPARE(w->screen_area()->subWindowList().size(), 0);
    QVERIFY(!app::g().menutilt);
    QCOMPARE(ds_->kesz("1301"), std::optional<bool>(true));
    // The program's end with a chapter form open: its closing steps run as well.
    forms_->chapters[2]();
    f = open_form();
    QVERIFY(f);
    f->undone_button()->click();
    QVERIFY(app::g().menutilt);
    w.reset();
    QVERIFY(f.isNull());
    QVERIFY(!app::g().menutilt);
    QCOMPARE(ds_->kesz("1301"), std::optional<bool>(false));
  }

  void the_chain_to_a_missing_form_says_so() {
    // The last form of the chain so far: its next chapter's form is not there yet.
    std::string form, next;
    for (const chapter_forms::chapter_entry& e : chapter_forms::chapter_catalog()) {
      const chapter_forms::chapter_description d = e.describe();
      if (!d.next_form.empty() && chapter_forms::find_chapter_form(d.next_form) == nullptr) {
        form = d.form;
        next = d.next_form;
      }
    }
    if (form.empty()) QSKIP("every chapter's form is there");
    QVERIFY(!app::open_chapter_form(next));
    QVERIFY(app::open_chapter_form(form));
    QPointer<chapter_form> f = open_form();
    QVERIFY(f);
    f->show_page(f->preview_page());
    f->undone_button()->click();  // "Következő képernyő"
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!f);
    QCOMPARE(shown_,
             QStringList{QStringLiteral("A következő fejezet képernyője (%1)|még nem része a programnak.")
                             .arg(QString::fromStdString(next))});
    QVERIFY(!app::g().menutilt);
  }
};

QTEST_MAIN(program_test)
#include "program_test.moc"
