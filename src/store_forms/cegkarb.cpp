/*
 * Edits one client's details, either for a new client or for the register's current row. Values
 * travel in one structure: `show_values` fills the boxes from it, and `values` reads them back for
 * saving or for the take-over from the accounting program. `eventFilter` steers the rest: leaving
 * certain boxes runs their checks, and a new client's code must be accepted before the link code
 * can be entered. The link code decides whether the accounting controls show, and the kind chooses
 * between drive and folder. Details taken over fill the window, and Save passes them to the
 * register.
 */
#include "store_forms/cegkarb.h"

#include <QApplication>
#include <QFocusEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QTimer>

#include "store/messages.h"
#include "store_forms/text.h"
#include "ui/place.h"
#include "ui/shell.h"
#include "ui/zoom.h"
#include "xbase/session.h"

namespace store_forms {

namespace {

const int label_x = 10;
const int label_w = 278;
const int box_x = 296;
const int box_h = 24;

QValidator* digits(QObject* parent, int count) {
  return new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,%1}").arg(count)), parent);
}

// A masked box shows its digits in groups joined by "-"; the value is the digits alone.
QString digits_of(const QString& text) {
  // For example "12345678-1-42" gives "12345678142". An empty masked box, whose text is still
  // "--", gives an empty string.
  QString d;
  for (QChar c : text)
    if (c.isDigit()) d += c;
  return d;
}

void set_masked(QLineEdit* box, const std::string& value) {
  QString d = qs(value);
  d.remove(QLatin1Char('-'));
  box->setText(d);
}

std::string trimmed(const QLineEdit* box) { return xbase::rtrim(ss(box->text())); }

}  // namespace

// The event filter is installed here, and the checks on leaving a box and the Enter and Esc
// handling depend on it; a box made another way would get none of them.
QLineEdit* cegkarb::box(const char* name, int max_length, int x, int y, int w) {
  auto* b = ui::place<QLineEdit>(this, name, x, y, w, box_h);
  b->setMaxLength(max_length);
  b->installEventFilter(this);
  return b;
}

// `ujceg` opens the form for a new client, and `vkinnt` makes saving skip the data set's header.
// For an existing client the values are shown before `apply_link_rule` runs, because that reads
// the filled atkod box.
cegkarb::cegkarb(register_context& ctx, bool ujceg, bool vkinnt, QWidget* parent)
    : modal_form(parent, ctx.ui_shell), ctx_(ctx), ujceg_(ujceg), vkinnt_(vkinnt) {
  setObjectName(QStringLiteral("cegkarb"));
  setWindowTitle(QStringLiteral("Ügyfél adatainak karbantartása"));
  // The replaced load step: the menu stays locked while the editor is open.
  if (ctx_.lock_menu) ctx_.lock_menu();
  setFixedSize(680, 572);

  auto label = [this](const QString& text, int y, const char* name) {
    auto* l = ui::place<ui::bkoszt::slabel>(this, name, label_x, y, label_w, box_h, text);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return l;
  };

  label(QStringLiteral("Ügyfél kódja:"), 20, "lvkod");
  vkod = box("vkod", 3, box_x, 20, 44);
  vkod->setValidator(digits(vkod, 3));
  label(QStringLiteral("Ügyfélnév:"), 52, "lvnev");
  vnev = box("vnev", 60, box_x, 52, 364);
  label(QStringLiteral("Cím:"), 84, "lcim");
  irszam = box("irszam", 4, box_x, 84, 52);
  irszam->setValidator(digits(irszam, 4));
  varos = box("varos", 40, box_x + 58, 84, 306);
  cim = box("cim", 50, box_x, 114, 364);
  label(QStringLiteral("Telefon:"), 146, "ltelefon");
  telefon = box("telefon", 12, box_x, 146, 120);
  label(QStringLiteral("Számlavezető:"), 178, "lszvnev");
  szvnev = box("szvnev", 30, box_x, 178, 280);
  label(QStringLiteral("Számlaszám:"), 210, "lszamlasz");
  szamlasz = box("szamlasz", 26, box_x, 210, 250);
  szamlasz->setInputMask(QStringLiteral("00000000-00000000-00000000; "));
  label(QStringLiteral("Adószám:"), 242, "ladoszam");
  adoszam = box("adoszam", 13, box_x, 242, 120);
  adoszam->setInputMask(QStringLiteral("00000000-0-00; "));
  label(QStringLiteral("Cégjegyzékszám:"), 274, "lcegjegy");
  cegjegy = box("cegjegy", 17, box_x, 274, 160);
  cegjegy->setInputMask(QStringLiteral("00-00-00000000000; "));
  label(QStringLiteral("KSH-szám:"), 306, "lksh");
  ksh = box("ksh", 17, box_x, 306, 170);

  auto* line = ui::place<QFrame>(this, "vonal", 16, 342, 648, 4);
  line->setFrameShape(QFrame::HLine);
  line->setFrameShadow(QFrame::Sunken);

  label(QStringLiteral("Ügyfél kódja a könyvelőprogramban:"), 358, "latkod");
  atkod = box("atkod", 3, box_x, 358, 44);
  atkod->setValidator(digits(atkod, 3));
  ktip = box("ktip", 1, box_x, 392, 24);
  ktip->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[12]?")), ktip));
  ktip->setAlignment(Qt::AlignCenter);
  tipus = ui::place<ui::bkoszt::radio>(this, "tipus", box_x + 32, 386, 250, 36, QStringLiteral("1. DOS"),
                                       QStringLiteral("2. WINDOWS"));
  tipus->setFlat(true);
  tipus->setStyleSheet(QStringLiteral("QGroupBox#tipus { border: none; background: transparent; }"));
  ui::put(tipus->Option1, 6, 6, 90, 24);
  ui::put(tipus->Option2, 104, 6, 130, 24);
  // Tab passes over the option buttons and stops at the kind box.
  tipus->Option1->setFocusPolicy(Qt::NoFocus);
  tipus->Option2->setFocusPolicy(Qt::NoFocus);
  connect(tipus->Option1, &QRadioButton::clicked, this, [this] { set_kind(1); });
  connect(tipus->Option2, &QRadioButton::clicked, this, [this] { set_kind(2); });

  megh_label = label(QStringLiteral("A könyvelőprogram meghajtója:"), 428, "lmegh");
  megh = box("megh", 2, box_x, 428, 36);
  // The mask makes the letter a capital and supplies the colon, so an empty box reads as ":";
  // `values` turns that into an empty drive.
  megh->setInputMask(QStringLiteral(">A:; "));
  utv_label = label(QStringLiteral("A könyvelőprogram útvonala:"), 428, "lutv");
  utv = box("utv", 30, box_x, 428, 280);

  atvetel_keret = ui::place<QFrame>(this, "atvetel_keret", 150, 464, 380, 44);
  atvetel_keret->setFrameShape(QFrame::Box);
  atvetel_keret->setFrameShadow(QFrame::Sunken);
  atvetel = ui::place<ui::bkoszt::nyomo>(this, "atvetel", 156, 470, 368, 32,
                                         QStringLiteral("Cég adatainak átvétele a könyvelőprogramból"));
  connect(atvetel, &QPushButton::clicked, this, [this] { atvetel_click(); });

  mentes = ui::place<ui::bkoszt::mentes>(this, "mentes", 216, 522, 112, 40);
  mentes->ment->setToolTip(QStringLiteral("Mentés"));
  connect(mentes->ment, &QPushButton::clicked, this, [this] { mentes_click(); });
  kilep = ui::place<ui::bkoszt::kilep>(this, "kilep", 352, 522, 112, 40);
  connect(kilep->ki, &QPushButton::clicked, this, [this] { kilepes_click(); });

  // Opening: the window's values, the link controls, the first focus.
  ctx_.patvalt_ref() = false;
  if (ujceg_) {
    show_values(store::new_client_values(ctx_.current_drive));
    // These wait until `leave_atkod` finds a link code, which `leave_code` fills in from the
    // accepted client code.
    for (QWidget* w : std::initializer_list<QWidget*>{ktip, tipus, megh_label, megh, utv_label, utv})
      w->hide();
    vkod->setFocus();
  } else {
    vkod->setEnabled(false);
    // The code cannot be changed here, but it stays as readable as the other values.
    QPalette pal = vkod->palette();
    pal.setColor(QPalette::Disabled, QPalette::Text, QColor(0, 0, 0));
    vkod->setPalette(pal);
    if (xbase::table* ceg = ctx_.ceg(); ceg != nullptr && !ceg->eof()) show_values(store::load_client(*ceg));
    apply_link_rule();
    vnev->setFocus();
  }
  show_kind_fonts();
  finish_design();
}

store::client_values cegkarb::values() const {
  store::client_values v;
  v.vkod = trimmed(vkod);
  v.atkod = trimmed(atkod);
  v.vnev = trimmed(vnev);
  v.irszam = trimmed(irszam);
  v.varos = trimmed(varos);
  v.cim = trimmed(cim);
  v.telefon = trimmed(telefon);
  v.szvnev = trimmed(szvnev);
  v.szamlasz = ss(digits_of(szamlasz->text()));
  v.adoszam = ss(digits_of(adoszam->text()));
  v.cegjegy = ss(digits_of(cegjegy->text()));
  v.ksh = trimmed(ksh);
  v.megh = ss(megh->text().trimmed());
  if (v.megh == ":") v.megh.clear();
  v.utv = trimmed(utv);
  // The kind comes from the option buttons, not from the text of ktip, which can be empty while
  // the user is typing.
  v.ktip = tipus->value();
  return v;
}

void cegkarb::show_values(const store::client_values& v) {
  vkod->setText(qs(v.vkod));
  atkod->setText(qs(v.atkod));
  vnev->setText(qs(v.vnev));
  irszam->setText(qs(v.irszam));
  varos->setText(qs(v.varos));
  cim->setText(qs(v.cim));
  telefon->setText(qs(v.telefon));
  szvnev->setText(qs(v.szvnev));
  set_masked(szamlasz, v.szamlasz);
  set_masked(adoszam, v.adoszam);
  set_masked(cegjegy, v.cegjegy);
  ksh->setText(qs(v.ksh));
  megh->setText(qs(v.megh));
  utv->setText(qs(v.utv));
  // A stored kind of 0 is shown as 1 in both the options and the box, so `values` then returns 1.
  const int kind = v.ktip == 2 ? 2 : 1;
  tipus->set_value(kind);
  ktip->setText(QString::number(v.ktip == 0 ? 1 : v.ktip));
  show_kind_fonts();
  // Setting a text leaves the cursor at its end; moving it back makes a value longer than its box
  // show its beginning.
  for (QLineEdit* b : findChildren<QLineEdit*>()) b->setCursorPosition(0);
}

// An empty link code hides the kind, the take-over button and both the drive and the folder. With
// a code, the kind has to be shown first, because `switch_kind_controls` does nothing while it is
// hidden.
void cegkarb::apply_link_rule() {
  const bool linked = !trimmed(atkod).empty();
  ktip->setVisible(linked);
  tipus->setVisible(linked);
  atvetel_keret->setVisible(linked);
  atvetel->setVisible(linked);
  if (!linked) {
    for (QWidget* w : std::initializer_list<QWidget*>{megh_label, megh, utv_label, utv}) w->hide();
    return;
  }
  switch_kind_controls();
}

void cegkarb::switch_kind_controls() {
  // `isHidden` tells whether a control was hidden explicitly. `isVisible` would also be false
  // before the window is first shown, and the constructor's call would then leave drive and folder
  // both showing in the same place.
  if (ktip->isHidden() && tipus->isHidden()) return;
  const bool dos = tipus->value() == 1;
  megh_label->setVisible(dos);
  megh->setVisible(dos);
  utv_label->setVisible(!dos);
  utv->setVisible(!dos);
}

void cegkarb::show_kind_fonts() {
  for (QRadioButton* o : {tipus->Option1, tipus->Option2}) {
    QFont f = o->font();
    const bool current = o->isChecked();
    f.setBold(current);
    // The size starts from 10 or 9 each time, not from the present font, so repeated calls do not
    // enlarge it step by step.
    f.setPointSize(ui::zoom_round(current ? 10 : 9, zoomed() ? ui_shell().zoom() : 1.0));
    o->setFont(f);
  }
}

// A click on an option and a digit typed into ktip both end here, which keeps the two in
// agreement. A value other than 2 becomes 1.
void cegkarb::set_kind(int kind) {
  kind = kind == 2 ? 2 : 1;
  tipus->set_value(kind);
  ktip->setText(QString::number(kind));
  show_kind_fonts();
  switch_kind_controls();
}

// Checks a new client's code: "7" becomes "007", then an empty code or one already in the register
// is refused with a message. `code_accepted_` is cleared first, so after a refusal the link box
// sends the focus back to the code. An accepted code also replaces the content of atkod, as the
// starting value of the link.
bool cegkarb::leave_code() {
  if (!ujceg_) return true;
  vkod->setText(qs(store::pad_code(ss(vkod->text()))));
  const std::string code = trimmed(vkod);
  code_accepted_ = false;
  if (code.empty()) {
    ctx_.msg().uzen12("Adja meg az ügyfél kódját!", "");
    return false;
  }
  xbase::table* ceg = ctx_.ceg();
  if (ceg != nullptr && store::code_in_register(*ceg, code)) {
    ctx_.msg().uzen12("Ilyen kódú ügyfél már van!", "Adjon meg más kódot!");
    return false;
  }
  code_accepted_ = true;
  atkod->setText(qs(code));
  return true;
}

void cegkarb::leave_atkod() { apply_link_rule(); }

void cegkarb::leave_folder() { utv->setText(qs(store::with_final_backslash(ss(utv->text())))); }

void cegkarb::mentes_click() {
  leave_folder();
  xbase::table* ceg = ctx_.ceg();
  if (ceg == nullptr) {
    ctx_.msg().uzen12(ui::open_error_text, "");
    return;
  }
  store::client_values v = values();
  v.vkod = store::pad_code(v.vkod);
  // `save_client` judges the code again, so `code_accepted_` is not consulted here. On a busy
  // outcome the form stays open with its contents, and Save can be pressed again.
  const store::save_result r = store::save_client(*ceg, v, ujceg_);
  switch (r.outcome) {
    case store::save_outcome::blank_code:
    case store::save_outcome::code_in_use:
      ctx_.msg().tell(r);
      code_accepted_ = false;
      vkod->setFocus();
      return;
    case store::save_outcome::busy:
      ctx_.msg().tell(r);
      return;
    case store::save_outcome::saved:
      break;
  }
  // The data set's header follows the register. If its update fails, the message is shown but the
  // form still closes as saved, because the register already holds the new values.
  if (!vkinnt_ && !ctx_.client_year.empty())
    if (xbase::status st = store::update_header(ctx_.tables, ctx_.client_year, *ceg); !st)
      ctx_.msg().uzen12(store::write_failed_line, st.message());
  if (ctx_.set_caption)
    ctx_.set_caption(store::saved_client_caption(ctx_.pverzio, xbase::rtrim(ceg->str("vkod")), v.vnev));
  saved_ = true;
  finish(1);
}

void cegkarb::atvetel_click() {
  const store::client_values current = values();
  if (xbase::alltrim(current.atkod).empty()) {
    ctx_.msg().uzen12("Adja meg annak az ügyfélnek a könyvelőprogrambeli kódját,",
                      "akinek az adatait át szeretné venni!");
    return;
  }
  const fs::path folder =
      store::accounting_folder(current, [this](const std::string& drive) { return ctx_.map_drive(drive); });
  store::takeover_result r = store::take_over_details(ctx_.tables, ctx_.program, current, folder);
  // The register may have been reopened even when the take-over fails, so this comes before the
  // result is tested. `ctx_.ceg()` is asked for the table afresh, since a pointer taken earlier
  // could refer to the closed one.
  if (r.register_reopened) {
    ctx_.patvalt_ref() = true;
    // A new client has no row yet: the reopened register stands on its first row.
    if (xbase::table* ceg = ctx_.ceg(); ceg != nullptr && ujceg_) {
      ceg->set_order("vkod").is_ok();
      ceg->go_top().is_ok();
    }
  }
  if (!r.ok) {
    ctx_.msg().tell(r);
    if (r.register_reopened) atkod->setFocus();
    return;
  }
  // The code, the link and the kind stay as the window holds them.
  store::client_values shown = r.values;
  shown.vkod = current.vkod;
  shown.atkod = current.atkod;
  shown.megh = current.megh;
  shown.utv = current.utv;
  shown.ktip = current.ktip;
  show_values(shown);
  mentes->ment->setFocus();
}

void cegkarb::kilepes_click() { finish(0); }

// Returning true keeps a key from the box. Focus events go on to the base class in each case,
// because the box still has its own work to do on them.
bool cegkarb::eventFilter(QObject* watched, QEvent* event) {
  auto* b = qobject_cast<QLineEdit*>(watched);
  if (b == nullptr) return modal_form::eventFilter(watched, event);
  if (event->type() == QEvent::KeyPress) {
    auto* k = static_cast<QKeyEvent*>(event);
    if (k->key() == Qt::Key_Escape) {
      // Esc leaves without saving, except in the kind and drive boxes.
      if (b != ktip && b != megh) kilepes_click();
      return true;
    }
    // The link controls appear before Tab or Enter looks for the next box.
    if (b == atkod && (k->key() == Qt::Key_Tab || k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter)) {
      leave_atkod();
    }
    if (b == utv && (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter || k->key() == Qt::Key_Down)) {
      atvetel->setFocus(Qt::TabFocusReason);
      return true;
    }
    if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
      focusNextChild();
      return true;
    }
  } else if (event->type() == QEvent::FocusIn) {
    if (b == atkod && ujceg_ && !code_accepted_) {
      // The zero timer lets the present focus change finish before the focus is moved back.
      QTimer::singleShot(0, vkod, [this] { vkod->setFocus(Qt::OtherFocusReason); });
    }
  } else if (event->type() == QEvent::FocusOut) {
    const auto reason = static_cast<QFocusEvent*>(event)->reason();
    // Focus lost to another window or to a popup menu is not counted, so switching programs starts
    // no check.
    const bool moved = reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason ||
                       reason == Qt::MouseFocusReason || reason == Qt::ShortcutFocusReason ||
                       reason == Qt::OtherFocusReason;
    // Leaving for "Kilépés" checks nothing: the user is on the way out.
    if (!moved || checking_ || QApplication::focusWidget() == kilep->ki || !isVisible()) {
      return modal_form::eventFilter(watched, event);
    }
    if (b == vkod && ujceg_) {
      // `checking_` stays set until the check and its message dialog are over, since the dialog
      // takes the focus itself and could otherwise start a second check. The zero timer keeps the
      // dialog from opening inside the focus event.
      checking_ = true;
      QTimer::singleShot(0, this, [this] {
        if (!leave_code()) {
          activateWindow();  // back from the message dialog
          vkod->setFocus(Qt::OtherFocusReason);
        }
        checking_ = false;
      });
    } else if (b == atkod) {
      leave_atkod();
    } else if (b == ktip) {
      // The box accepts an empty text, which is no kind, so the focus returns until it holds 1 or
      // 2.
      if (ktip->text() != QLatin1String("1") && ktip->text() != QLatin1String("2")) {
        QTimer::singleShot(0, ktip, [this] { ktip->setFocus(Qt::OtherFocusReason); });
      } else {
        set_kind(ktip->text().toInt());
      }
    } else if (b == utv) {
      leave_folder();
    }
  }
  return modal_form::eventFilter(watched, event);
}

}  // namespace store_forms
