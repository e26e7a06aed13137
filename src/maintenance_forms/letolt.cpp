/*
 * Shows the user the outcome of the update check: a small status window while the search runs,
 * then a modal notice with the two versions, the owner and one link. window_update_view is the
 * side the check calls; it creates and destroys the status window and runs the dialog. The variant
 * flag `vfriss` is settled at construction and picks the wording, the link's address and the
 * warning about installing. The buttons and the link end the dialog, while the switch-off button
 * leaves it open.
 */
#include "maintenance_forms/letolt.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "maintenance_forms/link_label.h"
#include "ui/controls.h"
#include "ui/place.h"

namespace maintenance_forms {

namespace {

QLabel* label(const QString& text, QWidget* parent, const char* name, int x, int y, int w, int h) {
  auto* l = ui::place<ui::dravel::kisszov>(parent, name, x, y, w, h, text);
  // Plain text keeps Qt from reading anything that looks like markup as rich text.
  l->setTextFormat(Qt::PlainText);
  return l;
}

QLineEdit* box(const QString& text, QWidget* parent, const char* name, int x, int y, int w) {
  auto* b = ui::place<ui::dravel::ttext>(parent, name, x, y, w, 26);
  b->setText(text);
  // A text longer than the box then shows its beginning instead of its end.
  b->setCursorPosition(0);
  return b;
}

}  // namespace

letolt::letolt(const services_context& ctx, const maintenance::notice& n, QWidget* parent)
    : ui::sform(parent, nullptr, true, ctx.ui_shell),
      vujver(QString::fromStdString(n.vujver)),
      vfriss(n.vfriss),
      ctx_(ctx) {
  setObjectName(QStringLiteral("letolt"));
  // CustomizeWindowHint with the title hint alone gives a title bar without a close button, so the
  // user leaves through the dialog's own controls.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  setModal(true);
  set_esc_closes(false);  // Esc closes it from its two buttons only

  Label1 =
      ui::place<ui::dravel::szov>(this, "Label1", 20, 14, 480, 28, QStringLiteral("Frissítések keresése"));
  Label1->setTextFormat(Qt::PlainText);
  Label1->setAlignment(Qt::AlignCenter);
  QFont tf = Label1->font();
  tf.setPointSize(13);
  tf.setBold(true);
  Label1->setFont(tf);

  ui::place<ui::dravel::vonal>(this, "vonal", 20, 46, 480, 6);

  label(QStringLiteral("Az Ön által használt verzió:"), this, "Label2", 24, 64, 190, 24);
  Text1 = box(QString::fromStdString(ctx.pverzio), this, "Text1", 220, 62, 200);
  label(QStringLiteral("A legfrissebb verzió:"), this, "Label3", 24, 96, 190, 24);
  Text2 = box(vujver, this, "Text2", 220, 94, 200);
  label(QStringLiteral("Tulajdonos:"), this, "Label4", 24, 128, 190, 24);
  Text3 = box(QString::fromStdString(ctx.hasznk), this, "Text3", 220, 126, 280);
  Text4 = box(QString::fromStdString(ctx.hasznv), this, "Text4", 220, 156, 280);

  Label6 = label(vfriss ? QStringLiteral("Töltse le a frissítést!")
                        : QStringLiteral("Rendelje meg a program legfrisseb verzióját!"),
                 this, "Label6", 24, 198, 476, 22);
  QFont bf = Label6->font();
  bf.setBold(true);
  Label6->setFont(bf);
  Hyperlink1 = ui::place<link_label>(this, "Hyperlink1", 24, 224, 476, 22,
                                     vfriss ? QStringLiteral("A program frissítésének letöltése")
                                            : QStringLiteral("A program legújabb verziójának megrendelése"));
  // The same address serves the tooltip and follow_link, so what the user sees on hovering is what
  // gets opened. With no address set up, the link stays visible but disabled.
  address_ = vfriss ? ctx.site.installer() : ctx.site.order_page();
  Hyperlink1->setToolTip(QString::fromStdString(address_));
  Hyperlink1->setEnabled(!address_.empty());
  Label7 = label(QStringLiteral("Telepítés előtt minden felhasználó lépjen ki a programból!"), this, "Label7",
                 24, 250, 476, 22);
  QPalette wp = Label7->palette();
  wp.setColor(QPalette::WindowText, QColor(170, 0, 0));
  Label7->setPalette(wp);
  // Only the update variant leads to an installer, so the order variant hides the request that all
  // users leave the program.
  Label7->setVisible(vfriss);

  ui::place<ui::dravel::vonal>(this, "vonal", 20, 282, 480, 6);

  Shape1 = ui::put(ui::frame_shape(this), 20, 298, 262, 40);  // named "Shape1"
  Command3 = ui::place<ui::focus_button>(this, "Command3", 24, 302, 254, 32,
                                         QStringLiteral("Frissítések keresésének kikapcsolása"));
  Command3->setFocusPolicy(Qt::ClickFocus);  // Tab does not reach it

  auto* ok = ui::place<ui::focus_button>(this, "Command1", 300, 302, 96, 32, QStringLiteral("OK"));
  // Set on the button because Esc was switched off for the form as a whole.
  ok->set_esc_closes(true);
  Command1 = ok;
  Command2 = ui::place<ui::dravel::kilep>(this, "Command2", 404, 302, 96, 32);
  setTabOrder(Command1, Command2);

  connect(Command1, &QPushButton::clicked, this, [this] { accept(); });
  connect(Command2, &QPushButton::clicked, this, [this] { reject(); });
  connect(Command3, &QPushButton::clicked, this, [this] { switch_off(); });
  connect(Hyperlink1, &link_label::clicked, this, [this] { follow_link(); });

  setFixedSize(520, 352);
  // Always at its designed size, whatever the zoom factor.
  finish_design(false);
  // OK holds the focus from the start, as the switch-off button must be reached by a deliberate
  // click.
  Command1->setFocus();
}

// The address is handed over first, then the notice closes as with OK, whether or not a browser
// came up.
void letolt::follow_link() {
  ctx_.open(address_);
  accept();
}

// Without a set of tables there is nowhere to open the settings, so the click does nothing. The
// button and its frame go only when the switch really changed; after a failure, or when it was
// already off, they stay.
void letolt::switch_off() {
  if (ctx_.tables == nullptr) return;
  if (maintenance::switch_off_figyel(*ctx_.tables, ctx_.program, ctx_.msg())) {
    Command3->hide();
    Shape1->hide();
    // The click had put the focus on the button now hidden, so it is moved to OK.
    Command1->setFocus();
  }
}

// A top-level window with no parent, so its owner window_update_view has to delete it.
class status_line_window : public QLabel {
 public:
  status_line_window() : QLabel(nullptr) {
    setObjectName(QStringLiteral("status_line"));
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    setTextFormat(Qt::PlainText);
    setText(QString::fromUtf8(maintenance::searching_text));
    setAlignment(Qt::AlignCenter);
    setFrameStyle(QFrame::Panel | QFrame::Raised);
    setLineWidth(2);
    setAutoFillBackground(true);
    setFixedSize(420, 44);
  }
};

// Covers a view that goes away while the line is still up; after status_line(false) the pointer is
// null and the delete does nothing.
window_update_view::~window_update_view() { delete status_; }

void window_update_view::status_line(bool shown) {
  if (shown) {
    // A second call with true reuses the window and merely centres and draws it again.
    if (status_ == nullptr) status_ = new status_line_window;
    ui::centre(status_);
    status_->show();
    // Draws at once instead of waiting for the event loop, so the text is there before the search
    // goes on. The events processed next leave out user input, so no click is handled in between.
    status_->repaint();
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    return;
  }
  if (status_ != nullptr) {
    status_->hide();
    delete status_;
    status_ = nullptr;
  }
}

void window_update_view::letolt(const maintenance::notice& n) {
  // The namespace is spelled out because inside this class plain `letolt` means the method, not
  // the dialog.
  maintenance_forms::letolt dialog(ctx_, n);
  // Blocks until the notice is closed, so httpletolt returns only after the user has answered.
  dialog.exec();
}

}  // namespace maintenance_forms
