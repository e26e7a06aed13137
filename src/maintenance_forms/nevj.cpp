#include "maintenance_forms/nevj.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QUrl>

#include "base/versions.h"
#include "maintenance/about.h"
#include "maintenance_forms/link_label.h"
#include "ui/controls.h"

namespace maintenance_forms {

nevj::nevj(const services_context& ctx, QWidget* parent)
    : ui::kep1(parent, nullptr, ctx.ui_shell), ctx_(ctx) {
  setObjectName(QStringLiteral("nevj"));
  setWindowTitle(QString::fromUtf8(maintenance::about_caption));

  Label1 = new ui::bkoszt::cim(QString::fromUtf8(base::program_title), this);
  Label1->setObjectName(QStringLiteral("Label1"));
  Label1->setTextFormat(Qt::PlainText);
  Label1->setAlignment(Qt::AlignCenter);
  QFont tf = Label1->font();
  tf.setPointSize(20);
  tf.setBold(true);
  Label1->setFont(tf);
  Label1->setGeometry(20, 16, 440, 40);
  auto* sub = new ui::bkoszt::sszov(QStringLiteral("Pénzkezelési szabályzat"), this);
  sub->setObjectName(QStringLiteral("Label2"));
  sub->setAlignment(Qt::AlignCenter);
  sub->setGeometry(20, 56, 440, 20);

  auto field_label = [this](const QString& text, QRect geometry, const char* name) {
    auto* l = new ui::bkoszt::slabel(text, this);
    l->setObjectName(QString::fromLatin1(name));
    l->setTextFormat(Qt::PlainText);
    l->setGeometry(geometry);
    return l;
  };
  auto box = [this](const std::string& text, QRect geometry, const char* name) {
    auto* b = new ui::bkoszt::ttext(this);
    b->setObjectName(QString::fromLatin1(name));
    b->setText(QString::fromStdString(text));
    b->setCursorPosition(0);
    b->setGeometry(geometry);
    return b;
  };
  field_label(QStringLiteral("Verzió:"), QRect(40, 92, 110, 24), "Label3");
  Text1 = box(ctx.pverzio, QRect(150, 90, 200, 26), "Text1");
  field_label(QStringLiteral("Tulajdonos:"), QRect(40, 124, 110, 24), "Label4");
  Text2 = box(ctx.hasznk, QRect(150, 122, 290, 26), "Text2");
  Text3 = box(ctx.hasznv, QRect(150, 152, 290, 26), "Text3");

  auto* line = new ui::bkoszt::alsovonal(this);
  line->setGeometry(20, 190, 440, 6);

  int y = 204;
  int n = 0;
  for (const char* text : maintenance::contact_lines) {
    auto* l = new ui::bkoszt::sszov(QString::fromUtf8(text), this);
    l->setObjectName(QStringLiteral("Contact%1").arg(++n));
    l->setTextFormat(Qt::PlainText);
    l->setGeometry(40, y, 420, 20);
    y += 22;
  }

  const QString host = QUrl(QString::fromStdString(ctx.site.base())).host();
  Hyperlink1 = new link_label(host.isEmpty() ? QStringLiteral("A forgalmazó honlapja") : host, this);
  Hyperlink1->setObjectName(QStringLiteral("Hyperlink1"));
  Hyperlink1->setGeometry(40, y + 4, 420, 22);
  Hyperlink1->setToolTip(QString::fromStdString(ctx.site.home_page()));
  Hyperlink1->setEnabled(ctx.site.configured());

  Hyperlink2 = new link_label(QString::fromUtf8(maintenance::download_link_text), this);
  Hyperlink2->setObjectName(QStringLiteral("Hyperlink2"));
  Hyperlink2->setGeometry(40, y + 40, 250, 24);
  QFont lf = Hyperlink2->font();
  lf.setBold(true);
  Hyperlink2->setFont(lf);
  Hyperlink2->setToolTip(QString::fromStdString(ctx.site.download_page()));
  Hyperlink2->setEnabled(ctx.site.configured());

  auto* ok = new ui::bkoszt::nyomo(QStringLiteral("OK"), this);
  ok->setObjectName(QStringLiteral("Command1"));
  ok->setGeometry(340, y + 34, 120, 34);
  Command1 = ok;

  connect(Hyperlink1, &link_label::clicked, this, [this] { ctx_.open(ctx_.site.home_page()); });
  connect(Hyperlink2, &link_label::clicked, this, [this] { download(); });
  connect(Command1, &QPushButton::clicked, this, [this] { close(); });

  setFixedSize(480, y + 84);
  finish_design(true);
  // The menu stays locked while the about box is open.
  if (ctx_.set_menu_lock) ctx_.set_menu_lock(true);
  Command1->setFocus();
}

nevj::~nevj() {
  if (ctx_.set_menu_lock) ctx_.set_menu_lock(false);
}

void nevj::download() {
  if (!ctx_.site.configured()) return;
  ctx_.open(ctx_.site.download_page());
  // No question and none of the exit's steps: the program simply ends.
  if (ctx_.end_program) ctx_.end_program();
}

nevj* open_nevj(const services_context& ctx) {
  auto* form = new nevj(ctx);
  ui::open_form(form);
  return form;
}

}  // namespace maintenance_forms
