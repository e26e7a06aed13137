/*
 * Builds the deletion dialog and carries out its two kinds of removal through the store functions,
 * chosen by whether the year box is blank. The register's current row supplies the name when the
 * form is built and the client code at the moment of the click. Deleting a year leaves the form
 * open for another one, while a successful deletion of the whole client finishes it with 1.
 */
#include "store_forms/torles.h"

#include <QKeyEvent>
#include <QRegularExpressionValidator>

#include "store/client_register.h"
#include "store_forms/text.h"
#include "ui/place.h"
#include "xbase/session.h"

namespace store_forms {

torles::torles(register_context& ctx, QWidget* parent) : modal_form(parent, ctx.ui_shell), ctx_(ctx) {
  setObjectName(QStringLiteral("torles"));
  setWindowTitle(QStringLiteral("Törlés"));
  setFixedSize(520, 196);

  nev = ui::place<ui::bkoszt::ttext>(this, "nev", 20, 20, 480, 26);
  if (xbase::table* ceg = ctx_.ceg(); ceg != nullptr && !ceg->eof())
    nev->setText(qs(xbase::rtrim(ceg->str("vnev"))));
  nev->setCursorPosition(0);

  ui::place<ui::bkoszt::slabel>(this, "ltev", 20, 64, 222, 24,
                                QStringLiteral("Letörlendő év:   ( évezred is )"));
  tev = ui::place<QLineEdit>(this, "tev", 248, 64, 56, 24);
  tev->setMaxLength(4);
  // Zero digits must stay acceptable, because a blank box selects the deletion of all data.
  tev->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,4}")), tev));
  // Through this filter Enter in the year box only moves the focus on; a deletion needs a press on
  // the button itself.
  tev->installEventFilter(this);
  ui::place<ui::bkoszt::sszov>(
      this, "tipp", 20, 98, 480, 22,
      QStringLiteral("Ha üresen hagyja a letörlendő évet az ügyfél minden adata törlődik!"));

  torol = ui::place<ui::bkoszt::nyomo>(this, "torol", 130, 140, 120, 34, QStringLiteral("Törlés"));
  connect(torol, &QPushButton::clicked, this, [this] { torles_click(); });
  kilepes = ui::place<ui::bkoszt::nyomo>(this, "kilepes", 270, 140, 120, 34, QStringLiteral("Kilépés"));
  connect(kilepes, &QPushButton::clicked, this, [this] { finish(0); });
  torol->installEventFilter(this);
  kilepes->installEventFilter(this);

  tev->setFocus();
  finish_design();
}

void torles::torles_click() {
  xbase::table* ceg = ctx_.ceg();
  if (ceg == nullptr || ceg->eof()) return;
  const std::string code = xbase::rtrim(ceg->str("vkod"));
  const std::string year = xbase::alltrim(ss(tev->text()));
  ui::messenger& m = ctx_.msg();
  if (!year.empty()) {
    if (!m.uzen22h("Biztosan törölni akarja a " + code + " kódú ügyfél " + year + " évi adatait?", ""))
      return;
    m.say(store::delete_year(ctx_.program, code, year, ctx_.client_year));
    tev->setFocus();
    return;
  }
  // Reached only with a blank year.
  if (!m.uzen22h("Biztosan törölni akarja a " + code + " kódú ügyfél összes adatát?", "")) return;
  const base::outcome r = store::delete_client(*ceg, ctx_.program, ctx_.client_year);
  m.say(r);
  // On failure the message has been shown and the form stays open, with deleted_client() still
  // false.
  if (r.ok) {
    deleted_client_ = true;
    finish(1);
  }
}

bool torles::eventFilter(QObject* watched, QEvent* event) {
  if (handle_form_keys(watched, event)) return true;
  return modal_form::eventFilter(watched, event);
}

}  // namespace store_forms
