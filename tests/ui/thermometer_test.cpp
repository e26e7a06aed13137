// The progress window: percentages from progress and basis, bar widths, the centred label
// and its covered part, and complete().

#include <QElapsedTimer>
#include <QFrame>
#include <QLabel>
#include <QtTest>

#include "ui/thermometer.h"

// Drives the progress window through update, set_percentage, settitle and complete, and reads the
// results back from its public labels and bar. A progress value is set against the basis to give a
// whole percentage, which in turn sets the bar's width, at most 322, and the text of two
// overlapping labels. The window remembers its progress between calls, so the order of updates
// within a test matters, while each test starts with a fresh window.
class thermometer_test : public QObject {
  Q_OBJECT

 private slots:
  void starts_empty() {
    ui::thermometer t;
    // The window shows itself on construction; no show() call comes first.
    QVERIFY(t.isVisible());
    QCOMPARE(t.windowTitle(), QString());
    QCOMPARE(t.lblTitle->text(), QString());
    QCOMPARE(t.lblTask->text(), QString());
    QCOMPARE(t.lblPercentage->text(), QStringLiteral("0%"));
    QCOMPARE(t.shpThermBar->width(), 0);
    QCOMPARE(t.shpthermbarmaxwidth(), 322);
    QVERIFY(!(t.windowFlags() & Qt::WindowCloseButtonHint));
  }

  void percentages_and_bar_widths_data() {
    QTest::addColumn<double>("basis");
    QTest::addColumn<QList<double>>("progress");
    QTest::addColumn<QList<int>>("percent");
    QTest::addColumn<QList<int>>("bar");
    // With basis 0 the progress is itself the percentage. 30 gives a bar of 96 (96.6 cut down),
    // the lower 20 is ignored, and only 0 takes the window back to the start.
    QTest::newRow("basis 0 never goes down")
        << 0.0 << QList<double>{30, 20, 0} << QList<int>{30, 30, 0} << QList<int>{96, 96, 0};
    // 50 of 200 is 25%, and 80.5 is cut to 80; 300 exceeds the basis and is held at 100%.
    QTest::newRow("basis 200") << 200.0 << QList<double>{50, 300} << QList<int>{25, 100}
                               << QList<int>{80, 322};
    // The bar follows the percentage after its fraction is dropped: 33% of 322 is 106.26, so 106,
    // whereas an exact third would give 107.
    QTest::newRow("basis 3 drops fractions")
        << 3.0 << QList<double>{1, 2} << QList<int>{33, 66} << QList<int>{106, 212};
    QTest::newRow("150 with basis 0") << 0.0 << QList<double>{150} << QList<int>{100} << QList<int>{322};
    QTest::newRow("half") << 0.0 << QList<double>{50} << QList<int>{50} << QList<int>{161};
  }
  void percentages_and_bar_widths() {
    QFETCH(double, basis);
    QFETCH(QList<double>, progress);
    QFETCH(QList<int>, percent);
    QFETCH(QList<int>, bar);
    ui::thermometer t(QString(), QStringLiteral("Á L L O M Á N Y O K   R E N D E Z É S E"), basis);
    // All values of a row go to the same window, as the rows test what an earlier update leaves
    // behind.
    for (int i = 0; i < progress.size(); ++i) {
      t.update(progress[i]);
      QCOMPARE(t.ipercentage(), percent[i]);
      QCOMPARE(t.lblPercentage->text(), QString::number(percent[i]) + "%");
      QCOMPARE(t.lblPercentage2->text(), QString::number(percent[i]) + "%");
      QCOMPARE(t.shpThermBar->width(), bar[i]);
    }
  }

  void label_is_recentred_only_when_the_digits_change() {
    ui::thermometer t;
    t.update(9);
    const int at9 = t.lblPercentage->x();
    t.update(10);
    const int at10 = t.lblPercentage->x();
    QVERIFY(at10 != at9);
    const int w = QFontMetrics(t.lblPercentage->font()).horizontalAdvance(QStringLiteral("10%"));
    // Centred over the full bar width, not the filled part, and then shifted by the bar's left
    // edge less one.
    QCOMPARE(at10, (322 - w) / 2 + t.shpThermBar->x() - 1);
    QCOMPARE(t.lblPercentage2->x(), at10);
    t.update(11);
    // 10 and 11 have the same number of digits, so the label must not move even if the two texts
    // differ in width.
    QCOMPARE(t.lblPercentage->x(), at10);
  }

  void second_label_covers_exactly_the_filled_part() {
    ui::thermometer t;
    for (int p : {10, 45, 49, 50, 51, 55, 100}) {
      t.set_percentage(p);
      // The last filled pixel, counted inclusively, hence the minus one. For a label at 150 that
      // is 30 wide, a fill ending at 149 covers 0, one ending at 160 covers 10, and one ending at
      // 179 or beyond covers all 30.
      const int e = t.shpThermBar->x() + t.shpThermBar->width() - 1;
      const int l = t.lblPercentage2->x();
      const int full = t.lblPercentage->width();
      const int expected = e < l ? 0 : (e >= l + full - 1 ? full : e - l);
      QCOMPARE(t.lblPercentage2->width(), expected);
    }
    // Goes back down from 100, which set_percentage allows although update ignores a lower value.
    t.set_percentage(10);
    QCOMPARE(t.lblPercentage2->width(), 0);
    t.set_percentage(100);
    QCOMPARE(t.lblPercentage2->width(), t.lblPercentage->width());
  }

  void task_line_follows_the_current_task() {
    ui::thermometer t;
    t.update(5, QStringLiteral("Kis türelmet kérek!"));
    QCOMPARE(t.lblTask->text(), QStringLiteral("Kis türelmet kérek!"));
    // Without arguments the progress stays as it was, whereas settitle() without arguments clears
    // the title.
    t.update();
    QCOMPARE(t.ipercentage(), 5);
    t.settitle(QStringLiteral("Állományok rendezése!"));
    QCOMPARE(t.lblTitle->text(), QStringLiteral("Állományok rendezése!"));
    t.settitle();
    QCOMPARE(t.lblTitle->text(), QString());
  }

  void complete_shows_100_pauses_and_closes_only_with_a_reference() {
    {
      ui::thermometer t;
      QElapsedTimer clock;
      clock.start();
      t.complete();
      // The default pause is about a second; the limit of 990 leaves a little room for timer
      // inaccuracy.
      QVERIFY(clock.elapsed() >= 990);
      QCOMPARE(t.ipercentage(), 100);
      QCOMPARE(t.lblTask->text(), QStringLiteral("Complete."));
      QVERIFY(t.isVisible());
    }
    // Made with new because, once a reference is set, complete() also gets the window deleted.
    QPointer<ui::thermometer> t = new ui::thermometer(QString(), QString(), 40);
    bool cleared = false;
    t->set_thermref([&] { cleared = true; });
    t->set_pause_ms(10);
    t->update(10);
    t->complete(QStringLiteral("Kész."));
    QVERIFY(cleared);
    // complete() raises the progress to the basis, here 40. The object must still exist at this
    // point, so its deletion is deferred and the last check has to wait for it.
    QCOMPARE(t->iprogress(), 40.0);
    QVERIFY(!t->isVisible());
    QTRY_VERIFY(t.isNull());
  }
};

QTEST_MAIN(thermometer_test)
#include "thermometer_test.moc"
