// The forms as the user sees them: at design size and zoomed, every control lies inside its
// window and every caption fits its control. Each form is also written as a picture into
// the build folder (store_forms_shots), to be looked at.

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QtTest>

#include "fixture.h"
#include "store_forms/atsor.h"
#include "store_forms/cegkarb.h"
#include "store_forms/gyceg.h"
#include "store_forms/torles.h"
#include "ui/shell.h"

using forms_testing::program_folder;

namespace {

// A failed QVERIFY2 returns from this helper only: the picture of that form is then not saved,
// while the calling test goes on with its next form.
void check_layout(QWidget& form, const QString& name) {
  const QRect inside = form.rect();
  for (QWidget* w : form.findChildren<QWidget*>()) {
    // geometry() is relative to the parent widget, so it can be compared with the form's own
    // rectangle only for direct children. Hidden controls and nested ones are passed over.
    if (w->isHidden() || w->parentWidget() != &form) continue;
    QVERIFY2(inside.contains(w->geometry()),
             qPrintable(name + ": " + w->objectName() + " lies outside the window"));
    QString text;
    if (auto* l = qobject_cast<QLabel*>(w)) text = l->text();
    // The ampersand marks the shortcut key and is not drawn, so it must not count towards the
    // width.
    if (auto* b = qobject_cast<QAbstractButton*>(w)) text = b->text().remove(QLatin1Char('&'));
    if (text.isEmpty()) continue;
    // A button 80 pixels wide leaves 72 for its caption; a label may use its full width.
    const int room = w->width() - (qobject_cast<QAbstractButton*>(w) != nullptr ? 8 : 0);
    QVERIFY2(w->fontMetrics().horizontalAdvance(text) <= room,
             qPrintable(name + ": the caption of " + w->objectName() + " does not fit"));
  }
  const QString folder = QStringLiteral(DALVESTO_BINARY_DIR "/store_forms_shots");
  QDir().mkpath(folder);
  form.grab().save(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
}

}  // namespace

class screens_test : public QObject {
  Q_OBJECT

 private slots:
  void forms_fit_data() {
    QTest::addColumn<double>("zoom");
    QTest::newRow("design size") << 1.0;
    QTest::newRow("zoomed 1.5") << 1.5;
  }
  void forms_fit() {
    QFETCH(double, zoom);
    // The suffix keeps the two runs from overwriting each other's pictures: gyceg.png at 1.0,
    // gyceg-150.png at 1.5.
    const QString z = zoom == 1.0 ? QString() : QStringLiteral("-150");
    program_folder pf;
    pf.ctx.ui_shell.zoom_factor = [zoom] { return zoom; };
    // Client 005 gets a 15 digit cegjegy and a 24 digit szamlasz before the form opens on that
    // same client.
    pf.ceg().seek(xbase::value(std::string("005"))).is_ok();
    pf.ceg().replace("cegjegy", "180912345678901").is_ok();
    pf.ceg().replace("szamlasz", "117730160000000012345678").is_ok();
    {
      // Each form lives in its own block, so it is destroyed before the next one is built.
      store_forms::gyceg p(pf.ctx, "005");
      forms_testing::show_active(&p);
      check_layout(p, QStringLiteral("gyceg") + z);
      // Tab leaves the list and a letter goes into kereso, so the second check measures the form
      // after typing.
      QTest::keyClick(p.lista, Qt::Key_Tab);
      QTest::keyClick(p.kereso, 'k');
      check_layout(p, QStringLiteral("gyceg-kereses") + z);
    }
    {
      store_forms::cegkarb e(pf.ctx, false, false);
      e.show();
      check_layout(e, QStringLiteral("cegkarb") + z);
    }
    {
      store_forms::cegkarb e(pf.ctx, true, true);
      e.show();
      check_layout(e, QStringLiteral("cegkarb-uj") + z);
    }
    {
      store_forms::torles t(pf.ctx);
      t.show();
      check_layout(t, QStringLiteral("torles") + z);
    }
    {
      store_forms::atsor a(pf.ctx);
      a.show();
      check_layout(a, QStringLiteral("atsor") + z);
    }
  }
};

QTEST_MAIN(screens_test)
#include "screens_test.moc"
