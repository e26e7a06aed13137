/*
 * Shows the current client's code, takes a new one of up to three digits and passes it to
 * `renumber_client` together with the open register. The new code is padded when its box loses the
 * focus and once more on the button. Success closes the form with result 1; otherwise the message
 * is shown and the form stays open for another code.
 */
#include "store_forms/atsor.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QRegularExpressionValidator>

#include "store/client_register.h"
#include "store_forms/text.h"
#include "ui/place.h"
#include "xbase/session.h"

namespace store_forms {

atsor::atsor(register_context& ctx, QWidget* parent) : modal_form(parent, ctx.ui_shell), ctx_(ctx) {
  setObjectName(QStringLiteral("atsor"));
  setWindowTitle(QStringLiteral("Ügyfél átsorszámozása"));
  setFixedSize(420, 140);

  regi = ui::place<ui::bkoszt::ttext>(this, "regi", 80, 26, 44, 26);
  regi->setAlignment(Qt::AlignCenter);
  if (xbase::table* ceg = ctx_.ceg(); ceg != nullptr && !ceg->eof())
    regi->setText(qs(xbase::rtrim(ceg->str("vkod"))));
  ui::place<ui::bkoszt::slabel>(this, "lujkod", 132, 27, 164, 24, QStringLiteral("kódú ügyfél új kódja:"));
  ujkod = ui::place<QLineEdit>(this, "ujkod", 300, 26, 50, 26);
  ujkod->setMaxLength(3);
  ujkod->setAlignment(Qt::AlignCenter);
  // The pattern also accepts an empty box, so the decision about the final code rests with
  // `renumber_client`.
  ujkod->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,3}")), ujkod));
  ujkod->installEventFilter(this);

  atsorszamoz =
      ui::place<ui::bkoszt::nyomo>(this, "atsorszamoz", 80, 82, 120, 34, QStringLiteral("Átsorszámoz"));
  connect(atsorszamoz, &QPushButton::clicked, this, [this] { atsorszamoz_click(); });
  kilepes = ui::place<ui::bkoszt::nyomo>(this, "kilepes", 220, 82, 120, 34, QStringLiteral("Kilépés"));
  connect(kilepes, &QPushButton::clicked, this, [this] { finish(0); });
  atsorszamoz->installEventFilter(this);
  kilepes->installEventFilter(this);

  ujkod->setFocus();
  finish_design();
}

void atsor::leave_ujkod() { ujkod->setText(qs(store::pad_code(ss(ujkod->text())))); }

void atsor::atsorszamoz_click() {
  leave_ujkod();
  xbase::table* ceg = ctx_.ceg();
  // Without a current register row there is no client to renumber, and the click does nothing.
  if (ceg == nullptr || ceg->eof()) return;
  const base::outcome r = store::renumber_client(*ceg, ctx_.program, ss(ujkod->text()), ctx_.client_year);
  ctx_.msg().say(r);
  if (r.ok) {
    renumbered_ = true;
    finish(1);
    return;
  }
  ujkod->setFocus();
}

// Padding on focus loss does not consume the event: it goes on to the base class, so the box can
// finish its own focus handling.
bool atsor::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::FocusOut && watched == ujkod) {
    leave_ujkod();
  } else if (handle_form_keys(watched, event)) {
    return true;
  }
  return modal_form::eventFilter(watched, event);
}

}  // namespace store_forms
