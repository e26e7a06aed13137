// The window zoom: rounding, controls, fonts, grids, lists, page frames and the base forms.

#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QtTest>

#include "ui/forms.h"
#include "ui/shell.h"
#include "ui/zoom.h"
#include "xbase/session.h"

namespace {

// Starts from the application font, so only the point size differs between the fonts under test.
QFont points(int size) {
  QFont f = QApplication::font();
  f.setPointSize(size);
  return f;
}

// A form at design size: a button, a label that inherits the form's font, a grid, two lists
// and a page frame with a button on its first page.
struct design {
  // Owns the widgets behind the pointers below, which are valid only as long as this struct.
  QWidget form;
  QPushButton* button;
  QLabel* inheriting;
  QTableWidget* grid;
  QComboBox* list;
  QComboBox* list_without_widths;
  QTabWidget* pages;
  QPushButton* on_page;

  design() {
    // The label gets no font of its own and takes this one, while the button and the grid are
    // given theirs explicitly; the zoom has to handle both cases.
    form.setFont(points(9));
    form.resize(600, 400);
    button = new QPushButton(QStringLiteral("Belép"), &form);
    button->setGeometry(10, 20, 75, 23);
    button->setFont(points(9));
    inheriting = new QLabel(QStringLiteral("Ügyfél"), &form);
    inheriting->setGeometry(100, 20, 60, 16);
    grid = new QTableWidget(4, 3, &form);
    grid->setGeometry(10, 60, 300, 120);
    grid->setFont(points(9));
    // Lowers the smallest allowed section, which could otherwise keep the narrow column or the
    // rows of 16 from taking the size set here.
    grid->horizontalHeader()->setMinimumSectionSize(10);
    grid->verticalHeader()->setMinimumSectionSize(10);
    grid->horizontalHeader()->resizeSection(0, 100);
    grid->horizontalHeader()->resizeSection(1, 50);
    grid->horizontalHeader()->resizeSection(2, 35);
    grid->verticalHeader()->setDefaultSectionSize(16);
    // The rows are set as well as the default, since the zoom test reads both.
    for (int r = 0; r < 4; ++r) grid->verticalHeader()->resizeSection(r, 16);
    grid->horizontalHeader()->setFixedHeight(20);
    list = new QComboBox(&form);
    list->setGeometry(320, 60, 120, 22);
    ui::set_column_widths(list, QStringLiteral("100,50,35"));
    list_without_widths = new QComboBox(&form);
    list_without_widths->setGeometry(320, 90, 120, 22);
    pages = new QTabWidget(&form);
    pages->setGeometry(10, 200, 400, 150);
    // Needs no parent: addTab hands the page to the tab widget.
    auto* page = new QWidget;
    pages->addTab(page, QStringLiteral("Első"));
    on_page = new QPushButton(QStringLiteral("Lapoz"), page);
    // Coordinates are relative to the page. At 1.5 the 5 becomes 7.5 and is rounded to 8.
    on_page->setGeometry(5, 5, 40, 20);
  }
};

}  // namespace

// Most tests build a design, scale it with meretez and compare the outcome with numbers rounded by
// the zoom_round rule. The last two go through the base forms, where the factor and the settings
// step come from shell_services and take effect while the form is being built.
class zoom_test : public QObject {
  Q_OBJECT

 private slots:
  void rounds_halves_away_from_zero_data() {
    QTest::addColumn<double>("value");
    QTest::addColumn<double>("factor");
    QTest::addColumn<int>("expected");
    // 75 times 1.5 is 112.5, which goes up to 113.
    QTest::newRow("width 75 at 1.5") << 75.0 << 1.5 << 113;
    QTest::newRow("font 9 at 1.5") << 9.0 << 1.5 << 14;
    QTest::newRow("font 9 at 0.8") << 9.0 << 0.8 << 7;
    QTest::newRow("font 10 at 0.8") << 10.0 << 0.8 << 8;
    QTest::newRow("row 16 at 1.5") << 16.0 << 1.5 << 24;
    QTest::newRow("width 35 at 1.5") << 35.0 << 1.5 << 53;
    // Tells the rule apart from adding a half and rounding down, which would turn -112.5 into
    // -112.
    QTest::newRow("negative half") << -75.0 << 1.5 << -113;
    // The product is 19.5 on paper, but 1.3 has no exact binary form; the result must still count
    // as a half and give 20.
    QTest::newRow("15 at 1.3 is a half") << 15.0 << 1.3 << 20;
    QTest::newRow("back from 1.5") << 113.0 << 1.0 / 1.5 << 75;
  }
  void rounds_halves_away_from_zero() {
    QFETCH(double, value);
    QFETCH(double, factor);
    QFETCH(int, expected);
    QCOMPARE(ui::zoom_round(value, factor), expected);
  }

  void scales_controls_fonts_grids_and_lists() {
    design d;
    ui::meretez(&d.form, 1.5);
    QCOMPARE(d.form.size(), QSize(900, 600));
    // Position and size are rounded one by one: 10 to 15, 20 to 30, 75 to 113, and 23 to 34.5 and
    // so 35.
    QCOMPARE(d.button->geometry(), QRect(15, 30, 113, 35));
    QCOMPARE(d.button->font().pointSize(), 14);
    // Inherited fonts are scaled once, through the form.
    QCOMPARE(d.form.font().pointSize(), 14);
    // Scaling the label again after its form would take 9 to 14 and then to 21.
    QCOMPARE(d.inheriting->font().pointSize(), 14);
    QCOMPARE(d.inheriting->geometry(), QRect(150, 30, 90, 24));

    // The grid: font once, columns, rows and header once each.
    QCOMPARE(d.grid->font().pointSize(), 14);
    QCOMPARE(d.grid->horizontalHeader()->sectionSize(0), 150);
    QCOMPARE(d.grid->horizontalHeader()->sectionSize(1), 75);
    // 35 times 1.5 is 52.5, rounded up to 53, the same as in the list's widths below.
    QCOMPARE(d.grid->horizontalHeader()->sectionSize(2), 53);
    QCOMPARE(d.grid->verticalHeader()->defaultSectionSize(), 24);
    QCOMPARE(d.grid->verticalHeader()->sectionSize(3), 24);
    QCOMPARE(d.grid->horizontalHeader()->height(), 30);
    QCOMPARE(d.grid->geometry(), QRect(15, 90, 450, 180));

    QCOMPARE(ui::column_widths(d.list), QStringLiteral("150,75,53"));
    // A list that was given no widths must still have none after the zoom.
    QCOMPARE(ui::column_widths(d.list_without_widths), QString());

    // A control on a page is scaled like one on the form.
    QCOMPARE(d.on_page->geometry(), QRect(8, 8, 60, 30));
    QCOMPARE(d.pages->geometry(), QRect(15, 300, 600, 225));
  }

  void scales_fonts_down() {
    design d;
    // With its own font the label no longer follows the form: 10 becomes 8, where the form's 9
    // would give 7.
    d.inheriting->setFont(points(10));
    ui::meretez(&d.form, 0.8);
    QCOMPARE(d.button->font().pointSize(), 7);
    QCOMPARE(d.inheriting->font().pointSize(), 8);
    QCOMPARE(d.grid->verticalHeader()->defaultSectionSize(), 13);
  }

  void preview_and_restore_come_back_within_one_unit() {
    design d;
    ui::meretez(&d.form, 1.5);
    // The second call starts from sizes that are already rounded, not from the design. The height
    // goes from 23 to 35 and back through 23.33 to 23, so one unit of drift is allowed for the
    // geometry; the font and the column are expected back exactly.
    ui::meretez(&d.form, 1.0 / 1.5);
    const QRect b = d.button->geometry();
    QVERIFY(std::abs(b.x() - 10) <= 1 && std::abs(b.y() - 20) <= 1);
    QVERIFY(std::abs(b.width() - 75) <= 1 && std::abs(b.height() - 23) <= 1);
    QCOMPARE(d.button->font().pointSize(), 9);
    QCOMPARE(d.grid->horizontalHeader()->sectionSize(2), 35);
  }

  void fixed_size_forms_stay_fixed_at_the_new_size() {
    QWidget form;
    // A fixed size is an equal minimum and maximum, so the zoom has to move both limits; a resize
    // alone would be held at 420 by 150.
    form.setFixedSize(420, 150);
    ui::meretez(&form, 1.5);
    QCOMPARE(form.minimumSize(), QSize(630, 225));
    QCOMPARE(form.maximumSize(), QSize(630, 225));
  }

  void base_forms_zoom_only_when_the_factor_is_not_one() {
    struct probe : ui::kep1 {
      QPushButton* b;
      // The default shell has no zoom_factor set, and the form then stays at design size.
      explicit probe(ui::shell_services shell = {}) : ui::kep1(nullptr, nullptr, std::move(shell)) {
        resize(300, 200);
        b = new QPushButton(QStringLiteral("OK"), this);
        b->setGeometry(10, 10, 75, 23);
        // Comes last, since the base constructor ran before the button existed and a zoom at that
        // point could not have reached it.
        finish_design();
      }
    };
    {
      probe p;
      QVERIFY(!p.zoomed());
      QCOMPARE(p.b->width(), 75);
    }
    ui::shell_services zoomed;
    zoomed.zoom_factor = [] { return 1.5; };
    {
      probe p(zoomed);
      QVERIFY(p.zoomed());
      QCOMPARE(p.b->width(), 113);
      QCOMPARE(p.size(), QSize(450, 300));
      // Centred on the screen again.
      const QRect avail = p.screen()->availableGeometry();
      // The form grew from 300 to 450 wide, so its left edge has to be worked out afresh: on a
      // free area 1920 wide starting at 0, that is 735.
      QCOMPARE(p.x(), avail.x() + (avail.width() - 450) / 2);
    }
  }

  void load_step_applies_the_settings_to_the_forms_own_tables() {
    int applied = 0;
    ui::shell_services shell;
    shell.apply_settings = [&](xbase::session&) { ++applied; };
    // Declared outside the inner blocks so that it outlives the forms that use it.
    xbase::session own;
    { ui::kep1 working(nullptr, &own, shell); }
    { ui::sform dialog(nullptr, &own, true, shell); }
    // One call from each of the two forms, counted after both have been destroyed.
    QCOMPARE(applied, 2);
    // Forms that work in their opener's tables, and the message dialogs, apply nothing.
    { ui::kep1 working(nullptr, nullptr, shell); }
    { ui::sform message(nullptr, &own, /*base_steps=*/false, shell); }
    // Still 2: a null session skips the step, and so does base_steps set to false, even though
    // that form was given a session.
    QCOMPARE(applied, 2);
  }
};

QTEST_MAIN(zoom_test)
#include "zoom_test.moc"
