// The preview window: caption, buttons, paging and zoom.
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

#include "report/engine.h"
#include "report_windows/preview.h"

// QTest calls the private slots below as tests, in the order written; three_pages() stands outside
// them and is only a helper. Because the class with Q_OBJECT is in a .cpp file, its generated code
// has to be included at the end.
class preview_test : public QObject {
  Q_OBJECT
 private:
  // A detail band of 200 mm fits only once on an A4 page of 297 mm, so 3 rows make 3 pages.
  report::document three_pages() {
    auto l = report::parse_layout(
        QStringLiteral("page size=A4\nband detail height=200\n  field x=0 y=0 w=100 h=5 : szov1\n"),
        "/x/t.layout");
    std::vector<report::memory_source::row> rows;
    for (int i = 1; i <= 3; ++i) rows.push_back({{"szov1", "oldal " + std::to_string(i)}});
    report::memory_source src("nyom", rows);
    return std::move(report::run(*l, src).value());
  }

 private slots:
  void captions_and_paging() {
    report::preview_window w(three_pages());
    QCOMPARE(w.windowTitle(), QStringLiteral("Nyomtatási kép"));
    QVERIFY(w.isModal());
    // The widgets are looked up by object name, and findChild gives null when name or type does
    // not match, hence the check before they are used.
    auto* print = w.findChild<QPushButton*>("nyomtatas");
    auto* close = w.findChild<QPushButton*>("bezar");
    auto* page = w.findChild<QLabel*>("oldal");
    auto* next = w.findChild<QPushButton*>("kovetkezo");
    auto* prev = w.findChild<QPushButton*>("elozo");
    QVERIFY(print && close && page && next && prev);
    QCOMPARE(print->text(), QStringLiteral("Nyomtatás"));
    QCOMPARE(close->text(), QStringLiteral("Bezár"));
    QCOMPARE(page->text(), QStringLiteral("1 / 3"));
    QVERIFY(!prev->isEnabled());
    next->click();
    QCOMPARE(page->text(), QStringLiteral("2 / 3"));
    QTest::keyClick(&w, Qt::Key_PageDown);
    QCOMPARE(page->text(), QStringLiteral("3 / 3"));
    QVERIFY(!next->isEnabled());
    QTest::keyClick(&w, Qt::Key_PageDown);  // stays on the last page
    // current_page() counts from 0, while the label counts from 1.
    QCOMPARE(w.current_page(), 2);
    QTest::keyClick(&w, Qt::Key_Home, Qt::ControlModifier);
    QCOMPARE(page->text(), QStringLiteral("1 / 3"));
  }

  void zoom_changes_the_page_image() {
    report::preview_window w(three_pages());
    w.resize(800, 600);
    w.show();
    auto* image = w.findChild<QLabel*>("lap");
    QVERIFY(image);
    w.set_zoom(1.0);
    const int at100 = image->width();
    QVERIFY(at100 > 700 && at100 < 850);  // 210 mm at 96 dpi
    w.zoom_in();
    QVERIFY(w.zoom() > 1.0);
    QVERIFY(image->width() > at100);
    w.set_zoom(0.5);
    // 210 / 25.4 * 96 is about 794 pixels. Both widths are rounded to whole pixels, so half of one
    // may differ from the other by 1.
    QVERIFY(qAbs(image->width() - at100 / 2) <= 1);
    QCOMPARE(w.findChild<QComboBox*>("nagyitas")->currentText(), QStringLiteral("50%"));
  }

  void closes_with_bezar() {
    report::preview_window w(three_pages());
    w.show();
    w.findChild<QPushButton*>("bezar")->click();
    QVERIFY(!w.isVisible());
    QCOMPARE(w.result(), int(QDialog::Accepted));
  }

  void opens_maximised_and_modal() {
    // report::preview blocks in exec(); close it from the event loop once it is shown.
    bool was_maximised = false;
    // The timer has to be set before the call to preview: that call creates the window and returns
    // only once it is closed, and the 0 ms shot fires when the event loop inside it runs. Without
    // accept() the test would hang.
    QTimer::singleShot(0, [&] {
      for (QWidget* top : QApplication::topLevelWidgets()) {
        if (auto* p = qobject_cast<report::preview_window*>(top); p && p->isVisible()) {
          was_maximised = p->isMaximized() || (p->windowState() & Qt::WindowMaximized);
          p->accept();
        }
      }
    });
    report::preview(three_pages());
    QVERIFY(was_maximised);
  }
};

QTEST_MAIN(preview_test)
#include "preview_test.moc"
