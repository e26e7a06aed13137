#include "maintenance_forms/letolt.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "maintenance_forms/link_label.h"
#include "ui/controls.h"

namespace maintenance_forms {

namespace {

QLabel* label(const QString& text, QWidget* parent, QRect geometry, const char* name = nullptr) {
  auto* l = new ui::dravel::kisszov(text, parent);
  l->setTextFormat(Qt::PlainText);
  l->setGeometry(geometry);
  if (name != nullptr) l->setObjectName(QString::fromLatin1(name));
  return l;
}

QLineEdit* box(const QString& text, QWidget* parent, QRect geometry, const char* name) {
  auto* b = new ui::dravel::ttext(parent);
  b->setObjectName(QString::fromLatin1(name));
  b->setText(text);
  b->setCursorPosition(0);
  b->setGeometry(geometry);
  return b;
}

}  // namespace

letolt::letolt(const services_context& ctx, const maintenance::notice& n, QWidget* parent)
    : ui::sform(parent, nullptr, true, ctx.ui_shell),
      vujver(QString::fromStdString(n.vujver)),
      vfriss(n.vfriss),
      ctx_(ctx) {
  setObjectName(QStringLiteral("letolt"));
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  setModal(true);
  set_esc_closes(false);  // Esc closes it from its two buttons only

  Label1 = new ui::dravel::szov(QStringLiteral("Frissítések keresése"), this);
  Label1->setObjectName(QStringLiteral("Label1"));
  Label1->setTextFormat(Qt::PlainText);
  Label1->setAlignment(Qt::AlignCenter);
  QFont tf = Label1->font();
  tf.setPointSize(13);
  tf.setBold(true);
  Label1->setFont(tf);
  Label1->setGeometry(20, 14, 480, 28);

  auto* line = new ui::dravel::vonal(this);
  line->setGeometry(20, 46, 480, 6);

  label(QStringLiteral("Az Ön által használt verzió:"), this, QRect(24, 64, 190, 24), "Label2");
  Text1 = box(QString::fromStdString(ctx.pverzio), this, QRect(220, 62, 200, 26), "Text1");
  label(QStringLiteral("A legfrissebb verzió:"), this, QRect(24, 96, 190, 24), "Label3");
  Text2 = box(vujver, this, QRect(220, 94, 200, 26), "Text2");
  label(QStringLiteral("Tulajdonos:"), this, QRect(24, 128, 190, 24), "Label4");
  Text3 = box(QString::fromStdString(ctx.hasznk), this, QRect(220, 126, 280, 26), "Text3");
  Text4 = box(QString::fromStdString(ctx.hasznv), this, QRect(220, 156, 280, 26), "Text4");

  Label6 = label(vfriss ? QStringLiteral("Töltse le a frissítést!")
                        : QStringLiteral("Rendelje meg a program legfrisseb verzióját!"),
                 this, QRect(24, 198, 476, 22), "Label6");
  QFont bf = Label6->font();
  bf.setBold(true);
  Label6->setFont(bf);
  Hyperlink1 = new link_label(vfriss ? QStringLiteral("A program frissítésének letöltése")
                                     : QStringLiteral("A program legújabb verziójának megrendelése"),
                              this);
  Hyperlink1->setObjectName(QStringLiteral("Hyperlink1"));
  Hyperlink1->setGeometry(24, 224, 476, 22);
  address_ = vfriss ? ctx.site.installer() : ctx.site.order_page();
  Hyperlink1->setToolTip(QString::fromStdString(address_));
  Hyperlink1->setEnabled(!address_.empty());
  Label7 = label(QStringLiteral("Telepítés előtt minden felhasználó lépjen ki a programból!"), this,
                 QRect(24, 250, 476, 22), "Label7");
  QPalette wp = Label7->palette();
  wp.setColor(QPalette::WindowText, QColor(170, 0, 0));
  Label7->setPalette(wp);
  Label7->setVisible(vfriss);

  auto* line2 = new ui::dravel::vonal(this);
  line2->setGeometry(20, 282, 480, 6);

  Shape1 = ui::frame_shape(this);
  Shape1->setObjectName(QStringLiteral("Shape1"));
  Shape1->setGeometry(20, 298, 262, 40);
  Command3 = new ui::focus_button(QStringLiteral("Frissítések keresésének kikapcsolása"), this);
  Command3->setObjectName(QStringLiteral("Command3"));
  Command3->setGeometry(24, 302, 254, 32);
  Command3->setFocusPolicy(Qt::ClickFocus);  // Tab does not reach it

  auto* ok = new ui::focus_button(QStringLiteral("OK"), this);
  ok->setObjectName(QStringLiteral("Command1"));
  ok->set_esc_closes(true);
  ok->setGeometry(300, 302, 96, 32);
  Command1 = ok;
  auto* kilep = new ui::dravel::kilep(this);
  kilep->setObjectName(QStringLiteral("Command2"));
  kilep->setGeometry(404, 302, 96, 32);
  Command2 = kilep;
  setTabOrder(Command1, Command2);

  connect(Command1, &QPushButton::clicked, this, [this] { accept(); });
  connect(Command2, &QPushButton::clicked, this, [this] { reject(); });
  connect(Command3, &QPushButton::clicked, this, [this] { switch_off(); });
  connect(Hyperlink1, &link_label::clicked, this, [this] { follow_link(); });

  setFixedSize(520, 352);
  // Always at its designed size, whatever the zoom factor.
  finish_design(false);
  Command1->setFocus();
}

void letolt::follow_link() {
  ctx_.open(address_);
  accept();
}

void letolt::switch_off() {
  if (ctx_.tables == nullptr) return;
  if (maintenance::switch_off_figyel(*ctx_.tables, ctx_.program, ctx_.msg())) {
    Command3->hide();
    Shape1->hide();
    Command1->setFocus();
  }
}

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

window_update_view::~window_update_view() { delete status_; }

void window_update_view::status_line(bool shown) {
  if (shown) {
    if (status_ == nullptr) status_ = new status_line_window;
    ui::centre(status_);
    status_->show();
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
  maintenance_forms::letolt dialog(ctx_, n);
  dialog.exec();
}

}  // namespace maintenance_forms
