/*
 * Lets the user choose a zoom factor, try it on the form itself and store it. The constructor
 * builds the controls and loads the stored factor into the spinner. Preview and its undo scale
 * only this form, while saving or restoring the default goes through store_factor to the settings
 * table and then to g().nagyitas. The spinner accepts values outside the limits, so previewing and
 * saving both test spinner_valid first, and an event filter tests the value again whenever the
 * focus leaves the spinner. vnovel must stay unchanged during a preview, because the way back is
 * computed from it.
 */
#include "app/meret.h"

#include <QDoubleSpinBox>
#include <QEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTimer>

#include "app/globals.h"
#include "app/program.h"
#include "app/startup.h"
#include "store/settings.h"
#include "ui/controls.h"
#include "ui/dialogs.h"
#include "ui/place.h"
#include "ui/shell.h"
#include "ui/zoom.h"
#include "xbase/session.h"

namespace app {

namespace {

constexpr double zoom_min = 0.80, zoom_max = 2.00;
constexpr const char* range_text = "A nagyítás (kicsinyítés) mértéke 0.8 és 2 között lehet!";

// The arrows move between 0.80 and 2.00; typing may go beyond, and leaving the spinner then
// refuses the value.
class zoom_spinner : public QDoubleSpinBox {
 public:
  explicit zoom_spinner(QWidget* parent) : QDoubleSpinBox(parent) {
    setLocale(QLocale(QLocale::Hungarian, QLocale::Hungary));
    setDecimals(2);
    // Wider than zoom_min to zoom_max on purpose: a typed 2,50 remains as the value, so that
    // spinner_valid can refuse it with a message.
    setRange(0.0, 9.99);
    setSingleStep(0.10);
    setAccelerated(false);
    setKeyboardTracking(true);
  }
  // The label writes "0.80 és 2.00": a point is taken as the decimal mark too, so that "1.50"
  // is 1,50 and not a text the spinner silently drops.
  QValidator::State validate(QString& text, int& pos) const override {
    // Works on a copy, so the typed point stays visible while the base class judges the text with
    // a comma. valueFromText repeats the replacement for the same reason.
    QString t = with_locale_mark(text);
    return QDoubleSpinBox::validate(t, pos);
  }
  double valueFromText(const QString& text) const override {
    return QDoubleSpinBox::valueFromText(with_locale_mark(text));
  }
  void fixup(QString& text) const override {
    text = with_locale_mark(text);
    QDoubleSpinBox::fixup(text);
  }

  void stepBy(int steps) override {
    // Rounding to hundredths removes the binary remainder of adding 0.10, then the clamp keeps the
    // result within the limits: 1.95 plus one step is 2.05 and becomes 2.00. A typed 0.50 stepped
    // up gives 0.60 and lands on 0.80.
    const double v = std::clamp(std::round((value() + steps * singleStep()) * 100) / 100, zoom_min, zoom_max);
    setValue(v);
    selectAll();
  }

 protected:
  QString with_locale_mark(QString text) const {
    text.replace(QLatin1Char('.'), locale().decimalPoint());
    return text;
  }
  StepEnabled stepEnabled() const override {
    StepEnabled e = StepNone;
    // The margin of 0.001 is below the smallest step of two decimals, so 2.00 counts as the limit
    // in spite of floating-point error, while 1.99 can still go up.
    if (value() < zoom_max - 0.001) e |= StepUpEnabled;
    if (value() > zoom_min + 0.001) e |= StepDownEnabled;
    return e;
  }
};

QString factor_text(double f) { return QLocale(QLocale::Hungarian, QLocale::Hungary).toString(f, 'f', 2); }

}  // namespace

// Without `tables` the form works in the main session. Only a reference is kept and the destructor
// uses it, so the session must outlive the form.
meret::meret(QWidget* parent, xbase::session* tables, ui::shell_services shell)
    : ui::kep1(parent, nullptr, std::move(shell)), tables_(tables != nullptr ? *tables : main_session()) {
  setObjectName(QStringLiteral("meret"));
  setWindowTitle(QStringLiteral("Méretezés"));
  // The form shares the menu's tables, so the load step applies the settings there.
  setall(tables_);

  auto* heading = ui::place<ui::bkoszt::slabel>(this, "slabel", 20, 14, 430, 24,
                                                QStringLiteral("Ablakok méretének módosítása"));
  QFont hf = heading->font();
  hf.setPointSize(11);
  heading->setFont(hf);

  Label1 = ui::place<ui::bkoszt::slabel>(this, "Label1", 20, 58, 270, 22,
                                         QStringLiteral("Nagyítás (0.80 és 2.00 közötti szám) :"));
  Spinner1 = ui::place<zoom_spinner>(this, "Spinner1", 300, 56, 80, 26);
  // The filter sees the spinner's FocusOut, which is where the typed value is checked.
  Spinner1->installEventFilter(this);

  Label2 = ui::place<ui::bkoszt::slabel>(this, "Label2", 20, 92, 270, 22,
                                         QStringLiteral("Ablak jelenlegi mérete:"));
  Text1 = ui::place<ui::bkoszt::ttext>(this, "Text1", 300, 90, 80, 26);
  Text1->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

  Shape1 = ui::place<QFrame>(this, "Shape1", 16, 132, 226, 46);
  Shape1->setFrameShape(QFrame::StyledPanel);
  Shape1->setFrameShadow(QFrame::Sunken);

  auto button = [this](const QString& caption, const char* name, int x, int y, int w, int h,
                       bool in_tab_order) {
    auto* b = ui::place<QPushButton>(this, name, x, y, w, h, caption);
    b->setAutoDefault(false);
    if (!in_tab_order) b->setFocusPolicy(Qt::ClickFocus);
    return b;
  };
  Command2 = button(QStringLiteral("Alapértelmezés visszaállítása"), "Command2", 22, 138, 214, 34, false);
  Command3 = button(QStringLiteral("Megtekintés"), "Command3", 262, 138, 188, 34, false);
  // Shares the rectangle of Command3. Just one of the two is visible: Command4 during a preview,
  // Command3 otherwise.
  Command4 = button(QStringLiteral("Nézet visszaállítása"), "Command4", 262, 138, 188, 34, false);
  Command4->hide();
  Command1 = button(QStringLiteral("Nagyítás értékének mentése"), "Command1", 20, 200, 220, 36, true);
  Command1->setIcon(ui::picture(QStringLiteral("save")));
  Command5 = button(QStringLiteral("Kilépés"), "Command5", 330, 200, 120, 36, true);
  Command5->setIcon(ui::picture(QStringLiteral("close")));
  ui::tab_chain({Spinner1, Command1, Command5});

  connect(Command1, &QPushButton::clicked, this, [this] { save(); });
  connect(Command2, &QPushButton::clicked, this, [this] { restore_default(); });
  connect(Command3, &QPushButton::clicked, this, [this] { preview(); });
  connect(Command4, &QPushButton::clicked, this, [this] { restore_view(); });
  connect(Command5, &QPushButton::clicked, this, [this] { close(); });
  setFixedSize(470, 256);

  // Opening: the settings table, shared, for the stored factor.
  vnovel2 = 1;
  // A failed open has shown its message and the form still appears, with vnovel at 1. The same
  // value stays when the table holds no stored factor.
  if (nyithiba([&] { return store::settings::open(tables_, g().pakonyv); })) {
    // As stored, out of range too: the form shows what the settings hold.
    vnovel = store::settings::stored_zoom(tables_.area(store::settings::alias)).value_or(vnovel);
  }
  Spinner1->setValue(vnovel);
  show_factor();
  // Always at design size: the preview is the form's own zoom.
  finish_design(false);
  Spinner1->setFocus();
}

meret::~meret() {
  // The table may already be closed by a menu action in the shared session, hence the test.
  if (tables_.used(store::settings::alias)) (void)store::settings::close(tables_);
}

// Returns null when the table had to be reopened and that failed; nyithiba has then told the user.
xbase::table* meret::settings_table() {
  if (!tables_.used(store::settings::alias)) {
    // A menu action closed the tables meanwhile: open them again for the write.
    if (!nyithiba([&] { return store::settings::open(tables_, g().pakonyv); })) return nullptr;
  }
  return tables_.find(store::settings::alias);
}

bool meret::store_factor(double factor) {
  xbase::table* b = settings_table();
  if (b == nullptr) return false;
  // Two levels of result: an empty optional means that nothing was attempted on the record, a
  // status that is not ok means that the write itself failed. Each has its own message.
  const std::optional<xbase::status> written = store::settings::write_zoom(*b, factor);
  if (!written) {  // no record, or the lock refused
    uzen1("Az állomány foglalt!");
    return false;
  }
  if (!*written) {
    uzen12("A nagyítás mentése nem sikerült!", written->message());
    return false;
  }
  // Set only after a successful write, so the running program does not take a factor that the
  // table lacks.
  g().nagyitas = factor;
  return true;
}

bool meret::spinner_valid() const {
  const double v = Spinner1->value();
  // The small tolerance lets exactly 0.80 and 2.00 pass despite their binary representation.
  return v >= zoom_min - 0.0001 && v <= zoom_max + 0.0001;
}

void meret::show_factor() { Text1->setText(factor_text(vnovel2)); }

void meret::save() {
  if (!spinner_valid()) {
    // Leaving the spinner for this button has already raised the warning (or is about to).
    if (!checking_) {
      ui::hibas_adat(this, QString::fromUtf8(range_text));
      Spinner1->setFocus();
    }
    return;
  }
  vnovel = Spinner1->value();
  // A failed write leaves the form open with the chosen value, so the user can try again.
  if (store_factor(vnovel)) close();
}

void meret::restore_default() {
  vnovel = 1.0;
  Spinner1->setValue(vnovel);
  // Stored at once, without the save button, and the form stays open whatever the result.
  store_factor(1.0);
  show_factor();
}

void meret::smeretez(double f) {
  ui::meretez(this, f);
  ui::centre(this);
}

void meret::preview() {
  // Silent, because clicking the button takes the focus from the spinner and the event filter
  // gives the warning.
  if (!spinner_valid()) return;
  vnovel = Spinner1->value();
  vnagys = vnovel;
  smeretez(vnagys);
  vnovel2 = vnovel;
  show_factor();
  Command3->hide();
  Command4->show();
  // Restoring the default would set vnovel to 1 and spoil the way back, so its button is hidden
  // and the spinner disabled until restore_view.
  Command2->hide();
  Shape1->hide();
  Spinner1->setEnabled(false);
  previewing_ = true;
}

void meret::restore_view() {
  // Scaling is relative to the present size, so the inverse undoes the preview: after 1.25 the
  // factor is 0.80, and 1.25 * 0.80 = 1.
  vnagys = 1.0 / vnovel;
  smeretez(vnagys);
  vnovel2 = 1;
  show_factor();
  Command4->hide();
  Command3->show();
  Command2->show();
  Shape1->show();
  Spinner1->setEnabled(true);
  previewing_ = false;
}

void meret::keyPressEvent(QKeyEvent* event) {
  // Esc leaves the form as "Kilépés" does, as on the program's other dialogs.
  if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
    close();
    return;
  }
  ui::kep1::keyPressEvent(event);
}

bool meret::eventFilter(QObject* watched, QEvent* event) {
  // checking_ keeps the focus changes caused by the warning from raising a second one. A disabled
  // spinner, as during a preview, is not checked.
  if (watched == Spinner1 && event->type() == QEvent::FocusOut && !checking_ && Spinner1->isEnabled()) {
    // Turns text still being edited into the value before it is tested.
    Spinner1->interpretText();
    if (!spinner_valid()) {
      // The warning comes once the focus change is over, and the focus goes back.
      checking_ = true;
      QTimer::singleShot(0, this, [this] {
        ui::hibas_adat(this, QString::fromUtf8(range_text));
        Spinner1->setFocus();
        // Cleared last, after the dialog has closed and the focus is back. Until then save() also
        // stays quiet.
        checking_ = false;
      });
    } else {
      vnovel = Spinner1->value();
    }
  }
  return ui::kep1::eventFilter(watched, event);
}

meret* open_meret(ui::shell_services shell) {
  auto* form = new meret(nullptr, nullptr, std::move(shell));
  ui::open_form(form);
  return form;
}

}  // namespace app
