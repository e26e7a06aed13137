/*
 * Builds the styled controls of the windows: constructors fix the object name, font, palette,
 * caption and starting size, and Qt parents own the child widgets. The buttons rest on
 * focus_button, which recolours its caption as the focus comes and goes and handles Esc and Enter
 * itself; what a click does is left to the window that connects to it. Composite controls such as
 * szovegbe and kilep put one child inside a frame and lay out both in resizeEvent. Display-only
 * boxes and label fonts go through two helpers shared by both families.
 */
#include "ui/controls.h"

#include <QDialog>
#include <QFrame>
#include <QKeyEvent>
#include <QMdiSubWindow>
#include <QPainter>
#include <QPlainTextEdit>
#include <QRadioButton>

#include "ui/shell.h"

namespace ui {

namespace {

// Starts from the widget's current font, so family and other attributes are kept and only size and
// weight change.
QFont sized_font(const QWidget* w, int points, bool bold = false) {
  QFont f = w->font();
  f.setPointSize(points);
  f.setBold(bold);
  return f;
}

void make_display_only(QLineEdit* box) {
  box->setEnabled(false);
  box->setReadOnly(true);
  box->setFocusPolicy(Qt::NoFocus);
  // Disabled, but the text stays as readable as in an enabled box.
  QPalette p = box->palette();
  // A disabled widget paints with the Disabled colour group, so black has to be set there to avoid
  // the style's grey text.
  p.setColor(QPalette::Disabled, QPalette::Text, QColor(0, 0, 0));
  // The background is the window colour made 4% brighter: a grey of 240 becomes about 249, just
  // distinct from the form.
  p.setColor(QPalette::Disabled, QPalette::Base, p.color(QPalette::Active, QPalette::Window).lighter(104));
  box->setPalette(p);
}

}  // namespace

focus_button::focus_button(const QString& caption, QWidget* parent) : QPushButton(caption, parent) {
  setObjectName(QStringLiteral("focus_button"));
  // Without this, a button in a QDialog is auto-default, and Enter pressed in another control
  // could press it.
  setAutoDefault(false);
  set_caption_colour(QColor(0, 0, 0));
}

void focus_button::set_focus_colour(const QColor& c) {
  focus_colour_ = c;
  // Recolours at once only while focused; otherwise focusInEvent picks up the new colour later.
  if (hasFocus()) set_caption_colour(c);
}

void focus_button::set_picture(const QString& name) {
  picture_ = name;
  setIcon(picture(name));
  setIconSize(QSize(16, 16));
}

// Sets the Active and Inactive groups alike, so the caption keeps its colour when the window loses
// activation. The Disabled group is untouched, so a disabled button still looks disabled.
void focus_button::set_caption_colour(const QColor& c) {
  QPalette p = palette();
  p.setColor(QPalette::Active, QPalette::ButtonText, c);
  p.setColor(QPalette::Inactive, QPalette::ButtonText, c);
  setPalette(p);
}

void focus_button::focusInEvent(QFocusEvent* event) {
  set_caption_colour(focus_colour_);
  QPushButton::focusInEvent(event);
}

void focus_button::focusOutEvent(QFocusEvent* event) {
  set_caption_colour(QColor(0, 0, 0));
  QPushButton::focusOutEvent(event);
}

// Walks up from the button's parent and closes the first match; a button without a parent closes
// nothing. The order of the tests matters, because the top-level window is the last resort.
void focus_button::close_own_form() {
  // The button's own form: a dialog, the form inside a sub-window of the program's screen, or
  // the button's top-level window. window() alone would be the program's main window for a
  // form on the screen.
  for (QWidget* w = parentWidget(); w != nullptr; w = w->parentWidget()) {
    if (auto* dialog = qobject_cast<QDialog*>(w)) {
      dialog->reject();
      return;
    }
    if (qobject_cast<QMdiSubWindow*>(w->parentWidget()) != nullptr) {
      w->close();  // the form closes itself and takes its sub-window with it
      return;
    }
    // Reached when the button sits directly in the sub-window. A QMdiSubWindow does not count as a
    // window for isWindow(), so without this step the walk would go on to the main window.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(w)) {
      sub->close();
      return;
    }
    if (w->isWindow()) {
      w->close();
      return;
    }
  }
}

void focus_button::keyPressEvent(QKeyEvent* event) {
  if (esc_closes_ && event->key() == Qt::Key_Escape) {
    // Accepted and not passed to the base class, so the key does not travel on to a parent such as
    // a QDialog, which would handle Esc again.
    event->accept();
    close_own_form();
    return;
  }
  // Enter presses the button that has the focus, on working forms as in dialogs.
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    // With auto-default off, QPushButton does not click on Enter by itself, so the click is made
    // here.
    event->accept();
    click();
    return;
  }
  QPushButton::keyPressEvent(event);
}

QFrame* frame_shape(QWidget* parent) {
  auto* f = new QFrame(parent);
  f->setObjectName(QStringLiteral("Shape1"));
  f->setFrameShape(QFrame::StyledPanel);
  f->setFrameShadow(QFrame::Sunken);
  // The frame is decoration only: mouse events pass through it, and lower() puts it beneath the
  // siblings that exist at that moment. Its geometry is left to the caller.
  f->setAttribute(Qt::WA_TransparentForMouseEvents);
  f->lower();
  return f;
}

namespace bkoszt {

nyomo::nyomo(const QString& caption, QWidget* parent) : focus_button(caption, parent) {
  // Replaces the name the base constructor has just set; the derived buttons below do the same.
  setObjectName(QStringLiteral("nyomo"));
}

alap::alap(QWidget* parent) : focus_button(QString(), parent) {
  setObjectName(QStringLiteral("alap"));
  setFocusPolicy(Qt::ClickFocus);  // out of the tab order
  set_atvesz();
}

void alap::set_torol() {
  setText(QStringLiteral("Töröl"));
  set_picture(QStringLiteral("delete"));
}

void alap::set_atvesz() {
  setText(QStringLiteral("Átvesz"));
  set_picture(QStringLiteral("import"));
  setToolTip(QStringLiteral("Alapértelmezett szöveg visszatöltése"));
}

szovegbe::szovegbe(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("szovegbe"));
  frame_ = frame_shape(this);
  Edit1 = new QPlainTextEdit(this);
  Edit1->setObjectName(QStringLiteral("Edit1"));
  // The surrounding frame_ draws the border, so the editor's own would double it.
  Edit1->setFrameShape(QFrame::NoFrame);
  // A widget not yet shown receives its resize event only on showing, so the frame and editor get
  // their geometry then.
  resize(400, 160);
}

void szovegbe::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  frame_->setGeometry(rect());
  // Leaves 2 pixels on each side for the border: at 400 × 160 the editor is 396 × 156.
  Edit1->setGeometry(rect().adjusted(2, 2, -2, -2));
}

kilep::kilep(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("kilep"));
  frame_ = frame_shape(this);
  ki = new focus_button(QStringLiteral("Kilépés"), this);
  ki->setObjectName(QStringLiteral("ki"));
  ki->set_picture(QStringLiteral("close"));
  ki->setToolTip(QStringLiteral("Kilépés"));
  resize(100, 36);
}

void kilep::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  frame_->setGeometry(rect());
  // A 3-pixel margin: at 100 × 36 the button is 94 × 30.
  ki->setGeometry(rect().adjusted(3, 3, -3, -3));
}

mentes::mentes(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("mentes"));
  frame_ = frame_shape(this);
  ment = new focus_button(QStringLiteral("Mentés"), this);
  ment->setObjectName(QStringLiteral("ment"));
  ment->set_picture(QStringLiteral("save"));
  ment->setToolTip(QStringLiteral("Adatok mentése"));
  resize(100, 36);
}

void mentes::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  frame_->setGeometry(rect());
  ment->setGeometry(rect().adjusted(3, 3, -3, -3));
}

radio::radio(const QString& first, const QString& second, QWidget* parent) : QGroupBox(parent) {
  setObjectName(QStringLiteral("radio"));
  Option1 = new QRadioButton(first, this);
  Option1->setObjectName(QStringLiteral("Option1"));
  Option2 = new QRadioButton(second, this);
  Option2->setObjectName(QStringLiteral("Option2"));
  Option1->setGeometry(8, 6, 140, 20);
  Option2->setGeometry(8, 28, 140, 20);
  Option1->setChecked(true);
  resize(160, 54);
}

// Radio buttons with the same parent exclude each other, so testing the second is enough; 1 is
// also the answer if neither is checked.
int radio::value() const { return Option2->isChecked() ? 2 : 1; }

// Any value but 2 selects the first option, 0 included. Checking one option unchecks the other.
void radio::set_value(int v) { (v == 2 ? Option2 : Option1)->setChecked(true); }

ttext::ttext(QWidget* parent) : QLineEdit(parent) {
  setObjectName(QStringLiteral("ttext"));
  make_display_only(this);
}

sszov::sszov(const QString& text, QWidget* parent) : QLabel(text, parent) {
  setObjectName(QStringLiteral("sszov"));
  setFont(sized_font(this, 9));
  setWordWrap(true);
}

slabel::slabel(const QString& text, QWidget* parent) : QLabel(text, parent) {
  setObjectName(QStringLiteral("slabel"));
  setFont(sized_font(this, 9, true));
}

cim::cim(const QString& text, QWidget* parent) : QLabel(text, parent) {
  setObjectName(QStringLiteral("cim"));
  setFont(sized_font(this, 12, true));
  QPalette p = palette();
  p.setColor(QPalette::WindowText, QColor(0, 0, 128));
  setPalette(p);
}

alcim::alcim(const QString& text, QWidget* parent) : QLabel(text, parent) {
  setObjectName(QStringLiteral("alcim"));
  setFont(sized_font(this, 10, true));
  QPalette p = palette();
  p.setColor(QPalette::WindowText, QColor(0, 0, 128));
  setPalette(p);
}

f3::f3(QWidget* parent) : QLabel(QStringLiteral("F1    -    Keresés"), parent) {
  setObjectName(QStringLiteral("f3"));
  setFont(sized_font(this, 9, true));
  // An explicitly hidden child stays hidden when its parent is shown, so the window must show the
  // hint itself.
  hide();
}

alsovonal::alsovonal(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("alsovonal"));
  resize(300, 4);
}

void alsovonal::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setPen(palette().color(QPalette::Dark));
  // A dark row above a light one looks like an engraved groove. drawLine includes its end point,
  // hence width() - 1: a width of 300 covers x from 0 to 299.
  p.drawLine(0, 0, width() - 1, 0);
  p.setPen(palette().color(QPalette::Light));
  p.drawLine(0, 1, width() - 1, 1);
}

}  // namespace bkoszt

namespace dravel {

kilep::kilep(QWidget* parent) : focus_button(QStringLiteral("Kilép"), parent) {
  setObjectName(QStringLiteral("kilep"));
  set_picture(QStringLiteral("close"));
  set_esc_closes(true);
}

mentes::mentes(QWidget* parent) : focus_button(QStringLiteral("Mentés"), parent) {
  setObjectName(QStringLiteral("mentes"));
  set_picture(QStringLiteral("save"));
  setToolTip(QStringLiteral("Mentés"));
  // Esc on this button leaves the form without clicking it, while Enter clicks.
  set_esc_closes(true);
}

ures::ures(QWidget* parent) : focus_button(QString(), parent) {
  setObjectName(QStringLiteral("ures"));
  set_esc_closes(true);
}

kisszov::kisszov(const QString& text, QWidget* parent) : QLabel(text, parent) {
  setObjectName(QStringLiteral("kisszov"));
  setFont(sized_font(this, 8));
}

szov::szov(const QString& text, QWidget* parent) : QLabel(text, parent) {
  setObjectName(QStringLiteral("szov"));
  setFont(sized_font(this, 10, true));
}

ttext::ttext(QWidget* parent) : QLineEdit(parent) {
  setObjectName(QStringLiteral("ttext"));
  make_display_only(this);
}

// The two labels have fixed positions and no resizeEvent moves them, so enlarging the control does
// not spread them.
f3::f3(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("f3"));
  key = new QLabel(QStringLiteral("F1"), this);
  key->setObjectName(QStringLiteral("Label1"));
  key->setFont(sized_font(this, 9, true));
  key->setGeometry(0, 0, 24, 18);
  text = new QLabel(QStringLiteral("-  Keresés"), this);
  text->setObjectName(QStringLiteral("Label2"));
  text->setFont(sized_font(this, 9));
  text->setGeometry(26, 0, 90, 18);
  resize(120, 18);
  hide();
}

// Only the object name differs; size and painting come from the base class.
vonal::vonal(QWidget* parent) : bkoszt::alsovonal(parent) { setObjectName(QStringLiteral("vonal")); }

}  // namespace dravel

}  // namespace ui
