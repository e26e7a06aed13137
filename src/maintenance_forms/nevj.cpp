/*
 * Builds the about box from the context: version and owner in boxes, the contact lines, then two
 * links to the maker's site. The parts below the contact lines are placed from a running y, so the
 * window grows with their number. The constructor locks the menu and the destructor releases it,
 * so the lock lasts exactly as long as the object. The download link also ends the program.
 */
#include "maintenance_forms/nevj.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QUrl>

#include "base/versions.h"
#include "maintenance/about.h"
#include "maintenance_forms/link_label.h"
#include "ui/controls.h"
#include "ui/place.h"

namespace maintenance_forms {

nevj::nevj(const services_context& ctx, QWidget* parent)
    : ui::kep1(parent, nullptr, ctx.ui_shell), ctx_(ctx) {
  setObjectName(QStringLiteral("nevj"));
  setWindowTitle(QString::fromUtf8(maintenance::about_caption));

  Label1 =
      ui::place<ui::bkoszt::cim>(this, "Label1", 20, 16, 440, 40, QString::fromUtf8(base::program_title));
  Label1->setTextFormat(Qt::PlainText);
  Label1->setAlignment(Qt::AlignCenter);
  QFont tf = Label1->font();
  tf.setPointSize(20);
  tf.setBold(true);
  Label1->setFont(tf);
  auto* sub = ui::place<ui::bkoszt::sszov>(this, "Label2", 20, 56, 440, 20,
                                           QStringLiteral("Pénzkezelési szabályzat"));
  sub->setAlignment(Qt::AlignCenter);

  auto field_label = [this](const QString& text, const char* name, int y) {
    auto* l = ui::place<ui::bkoszt::slabel>(this, name, 40, y, 110, 24, text);
    l->setTextFormat(Qt::PlainText);
    return l;
  };
  auto box = [this](const std::string& text, const char* name, int y, int w) {
    auto* b = ui::place<ui::bkoszt::ttext>(this, name, 150, y, w, 26);
    b->setText(QString::fromStdString(text));
    // Shows the beginning of a text that is longer than its box.
    b->setCursorPosition(0);
    return b;
  };
  field_label(QStringLiteral("Verzió:"), "Label3", 92);
  Text1 = box(ctx.pverzio, "Text1", 90, 200);
  field_label(QStringLiteral("Tulajdonos:"), "Label4", 124);
  Text2 = box(ctx.hasznk, "Text2", 122, 290);
  Text3 = box(ctx.hasznv, "Text3", 152, 290);

  ui::place<ui::bkoszt::alsovonal>(this, "alsovonal", 20, 190, 440, 6);

  // Three contact lines, for instance, take y from 204 to 270: the site link then sits at 274, the
  // download link at 310, OK at 304, and the window is 354 high. A new line needs no other change
  // here.
  int y = 204;
  int n = 0;
  for (const char* text : maintenance::contact_lines) {
    auto* l = ui::place<ui::bkoszt::sszov>(this, QStringLiteral("Contact%1").arg(++n), 40, y, 420, 20,
                                           QString::fromUtf8(text));
    l->setTextFormat(Qt::PlainText);
    y += 22;
  }

  // The host is empty when the base address is empty or has no host part; the fixed caption then
  // stands in, so the link is never blank.
  const QString host = QUrl(QString::fromStdString(ctx.site.base())).host();
  Hyperlink1 = ui::place<link_label>(this, "Hyperlink1", 40, y + 4, 420, 22,
                                     host.isEmpty() ? QStringLiteral("A forgalmazó honlapja") : host);
  Hyperlink1->setToolTip(QString::fromStdString(ctx.site.home_page()));
  // Without a configured site both links stay visible but grey, and a disabled label gets no
  // clicks.
  Hyperlink1->setEnabled(ctx.site.configured());

  Hyperlink2 = ui::place<link_label>(this, "Hyperlink2", 40, y + 40, 250, 24,
                                     QString::fromUtf8(maintenance::download_link_text));
  QFont lf = Hyperlink2->font();
  lf.setBold(true);
  Hyperlink2->setFont(lf);
  Hyperlink2->setToolTip(QString::fromStdString(ctx.site.download_page()));
  Hyperlink2->setEnabled(ctx.site.configured());

  Command1 = ui::place<ui::bkoszt::nyomo>(this, "Command1", 340, y + 34, 120, 34, QStringLiteral("OK"));

  // The handlers use the member copy ctx_, not the parameter: the form is modeless and can outlive
  // the caller's context.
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
  // The counterpart of the lock in the constructor: hiding the form is not enough, it must be
  // destroyed for the menu to come back.
  if (ctx_.set_menu_lock) ctx_.set_menu_lock(false);
}

void nevj::download() {
  if (!ctx_.site.configured()) return;
  // The page is opened first, since the program may be ending after the next call.
  ctx_.open(ctx_.site.download_page());
  // No question and none of the exit's steps: the program simply ends.
  if (ctx_.end_program) ctx_.end_program();
}

nevj* open_nevj(const services_context& ctx) {
  // Created on the heap because the function returns while the window is still open; the pointer
  // is good only as long as the form lives.
  auto* form = new nevj(ctx);
  ui::open_form(form);
  return form;
}

}  // namespace maintenance_forms
