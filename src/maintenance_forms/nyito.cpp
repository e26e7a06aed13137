/*
 * Asks for the client and year whose text is to be taken over and hands them to
 * maintenance::atvesz(). The form has its own session for the client register, while the takeover
 * itself works in the main session. A code comes from typing or from the pick list; vckod and
 * vcnev hold the chosen client and are compared with the register's current row to spare a search.
 * opening() must succeed before the form is shown, and open_nyito() keeps that order.
 */
#include "maintenance_forms/nyito.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRegularExpressionValidator>

#include "store/folders.h"
#include "store_forms/register_forms.h"
#include "ui/controls.h"
#include "ui/place.h"
#include "xbase/session.h"
#include "xbase/table.h"

namespace maintenance_forms {

namespace {

QString qs(const std::string& s) { return QString::fromStdString(s); }
std::string ss(const QString& s) { return s.toStdString(); }

// A code as the register keeps it: digits padded with zeros on the left to three.
std::string padded_code(const QString& text) {
  // "7" becomes "007" and "12" becomes "012". Empty input stays empty, so a missing code is not
  // mistaken for "000".
  std::string t = ss(text.trimmed());
  while (!t.empty() && t.size() < 3) t.insert(t.begin(), '0');
  return t;
}

bool is_focus_move(const QFocusEvent* e) {
  // A dialog or popup taking the focus for a moment is no move of the user's.
  return e->reason() != Qt::ActiveWindowFocusReason && e->reason() != Qt::PopupFocusReason;
}

}  // namespace

// The session is made before the main constructor runs, because the base class already needs a
// pointer to it.
nyito::nyito(nyito_context ctx, QWidget* parent)
    : nyito(std::move(ctx), std::make_unique<xbase::session>(), parent) {}

nyito::nyito(nyito_context ctx, std::unique_ptr<xbase::session> tables, QWidget* parent)
    : ui::kep1(parent, tables.get(), ctx.ui_shell), ctx_(std::move(ctx)), tables_(std::move(tables)) {
  // The form's session works under the main session's settings.
  if (ctx_.main != nullptr) tables_->settings() = ctx_.main->settings();
  tables_->set_current_folder(ctx_.program);
  setObjectName(QStringLiteral("nyito"));
  setWindowTitle(QString::fromUtf8(maintenance::takeover_caption));
  setFixedSize(560, 300);

  cim = ui::place<ui::dravel::szov>(this, "cim", 20, 14, 520, 24,
                                    QStringLiteral("Szöveg átvétele másik ügyféltől"));
  cim->setAlignment(Qt::AlignCenter);

  figyel = ui::place<ui::dravel::kisszov>(
      this, "figyel", 30, 44, 500, 36,
      QStringLiteral("Az átvételt követően a szabályzat jelenlegi szövege törlődik, minden szöveg az "
                     "átvett ügyfél szabályzatának szövegével fog megegyezni!"));
  figyel->setWordWrap(true);
  figyel->setAlignment(Qt::AlignCenter);
  figyel->setStyleSheet(QStringLiteral("color: rgb(128, 0, 0);"));

  ui::place<ui::dravel::vonal>(this, "vonal", 20, 88, 520, 4);

  kerdes = ui::place<ui::dravel::kisszov>(this, "kerdes", 30, 104, 400, 20,
                                          QStringLiteral("Az ügyfél, akitől az adatokat át kell venni:"));
  QFont f = kerdes->font();
  f.setBold(true);
  kerdes->setFont(f);

  ui::place<ui::dravel::kisszov>(this, "lkod", 30, 136, 50, 22, QStringLiteral("Kódja:"));
  kodbe = ui::place<QLineEdit>(this, "kodbe", 84, 136, 44, 22);
  kodbe->setMaxLength(3);
  // Empty is valid too, so the user can clear the box and leave it.
  kodbe->setValidator(
      new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,3}")), kodbe));
  nevbe = ui::place<ui::dravel::ttext>(this, "nevbe", 136, 136, 394, 22);

  ui::place<ui::dravel::kisszov>(this, "lev", 30, 170, 50, 22, QStringLiteral("Év:"));
  evbe = ui::place<QLineEdit>(this, "evbe", 84, 170, 44, 22);
  evbe->setMaxLength(4);
  evbe->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,4}")), evbe));

  hint = ui::place<ui::dravel::f3>(this, "f3", 150, 172, 120, 18);

  ui::place<ui::dravel::vonal>(this, "vonal", 20, 210, 520, 4);

  atvesz_gomb = ui::place<ui::dravel::ures>(this, "atvesz", 150, 232, 120, 40);
  atvesz_gomb->setText(QStringLiteral("Átvesz"));
  atvesz_gomb->set_picture(QStringLiteral("import"));
  kilep = ui::place<ui::dravel::kilep>(this, "kilep", 290, 232, 120, 40);

  ui::tab_chain({kodbe, evbe, atvesz_gomb, kilep});

  kodbe->installEventFilter(this);
  evbe->installEventFilter(this);
  connect(atvesz_gomb, &QPushButton::clicked, this, [this] { atvesz_click(); });
  connect(kilep, &QPushButton::clicked, this, [this] { close(); });

  // Released in the destructor, which also runs when opening() fails and open_nyito() deletes the
  // form.
  if (ctx_.set_menu_lock) ctx_.set_menu_lock(true);
  finish_design();
}

nyito::~nyito() {
  (void)tables_->close_all(false);
  if (ctx_.set_menu_lock) ctx_.set_menu_lock(false);
}

ui::messenger& nyito::msg() const { return ctx_.messages != nullptr ? *ctx_.messages : ui::dialogs(); }

// Null as long as the register is not open; callers test for it.
xbase::table* nyito::ceg() const { return tables_->find("ceg"); }

// Separate from the constructor so that a failure can be reported by a return value. On false the
// form must not be shown.
bool nyito::opening() {
  if (!ui::nyithiba([&] { return store::open_register(*tables_, ctx_.program); }, msg())) return false;
  xbase::table& t = tables_->area("ceg");
  // Near search: the register stands on the current client or the next one.
  (void)t.seek(xbase::value(ctx_.pvkod));
  return true;
}

bool nyito::matches_current_row() const {
  xbase::table* t = ceg();
  if (t == nullptr || t->eof()) return false;
  // Code and name must both agree, without their trailing blanks. With "012" just typed while the
  // register stands on "007" this is false, and the caller goes on to find_code().
  return xbase::rtrim(t->str("vkod")) == vckod && xbase::rtrim(t->str("vnev")) == vcnev;
}

// Looks up vckod and fills in the name. A miss clears the name but keeps the code, so the user can
// correct it.
bool nyito::find_code() {
  xbase::table* t = ceg();
  bool found = false;
  if (t != nullptr) {
    (void)t->set_order("vkod");
    auto at = t->seek(xbase::value(vckod));
    // Two conditions: the seek ran without error, and it found an exact match.
    found = at.is_ok() && *at;
  }
  if (!found) {
    vcnev.clear();
    nevbe->clear();
    return false;
  }
  vcnev = xbase::rtrim(t->str("vnev"));
  nevbe->setText(qs(vcnev));
  nevbe->setCursorPosition(0);
  return true;
}

void nyito::pick() {
  int& billkod = ctx_.billkod != nullptr ? *ctx_.billkod : own_billkod_;
  // Preset to 27, so a list that closes without setting the value counts as no choice. Only 13
  // takes the row over.
  billkod = 27;
  // While this is set code_left() does nothing. Otherwise kodbe losing the focus to the list would
  // start a search and move the register under it.
  valaszt = true;
  if (ctx_.pick_client) {
    ctx_.pick_client(*tables_, ctx_.pvkod);
  } else if (ceg() != nullptr) {
    store_forms::register_context rc(*tables_);
    rc.program = ctx_.program;
    rc.client_year = ctx_.client_year;
    rc.pverzio = ctx_.pverzio;
    rc.messages = ctx_.messages;
    rc.ui_shell = ui_shell();
    // The list writes its answer into the same variable that is tested below.
    rc.billkod = &billkod;
    store_forms::pick_client(rc, ctx_.pvkod, this);
  }
  if (billkod == 13) {
    // The list works in this form's session, so the chosen client is simply the register's current
    // row.
    if (xbase::table* t = ceg(); t != nullptr && !t->eof()) {
      vckod = xbase::rtrim(t->str("vkod"));
      vcnev = xbase::rtrim(t->str("vnev"));
      kodbe->setText(qs(vckod));
      nevbe->setText(qs(vcnev));
      nevbe->setCursorPosition(0);
      // This takes the focus from kodbe while valaszt is still set, so the code just filled in is
      // not searched again.
      evbe->setFocus(Qt::TabFocusReason);
    }
  }
  valaszt = false;
}

void nyito::code_left() {
  if (valaszt) return;
  vckod = padded_code(kodbe->text());
  kodbe->setText(qs(vckod));
  // Leaving the box empty is allowed here without a message; atvesz_click() is the one that
  // insists on a code.
  if (vckod.empty()) {
    vcnev.clear();
    nevbe->clear();
    return;
  }
  if (matches_current_row()) return;
  if (!find_code()) msg().uzen12(maintenance::no_client_message, "");
}

void nyito::atvesz_click() {
  // Goes through the same steps as code_left(), but here a missing or unknown code stops the
  // takeover and sends the user back to the code box.
  vckod = padded_code(kodbe->text());
  kodbe->setText(qs(vckod));
  if (vckod.empty()) {
    msg().uzen12(maintenance::no_code_message, "");
    kodbe->setFocus(Qt::OtherFocusReason);
    return;
  }
  if (!matches_current_row() && !find_code()) {
    msg().uzen12(maintenance::no_client_message, "");
    kodbe->setFocus(Qt::OtherFocusReason);
    return;
  }
  maintenance::takeover_request r;
  r.program = ctx_.program;
  r.samples = ctx_.samples;
  r.client_year = ctx_.client_year;
  r.current_code = ctx_.pvkod;
  r.current_year = ctx_.pev;
  r.source_code = vckod;
  // Passed on as typed, possibly empty; this form does not check the year.
  r.source_year = ss(evbe->text());
  r.pcver = ctx_.pcver;
  r.pverzio = ctx_.pverzio;
  if (ctx_.main == nullptr) return;
  last_ = maintenance::atvesz(*ctx_.main, r, msg());
  // Handed back whatever the outcome was, as long as a source was determined.
  if (ctx_.atkonyv != nullptr && !last_.source.empty()) *ctx_.atkonyv = last_.source;
  switch (last_.outcome) {
    case maintenance::takeover_outcome::done:
      close();
      break;
    case maintenance::takeover_outcome::database_lost:
      // No database open: the program cannot go on, as after a failed reopening elsewhere.
      close();
      if (ctx_.end_program) ctx_.end_program();
      break;
    // With any other outcome the form stays open for another try.
    default:
      break;
  }
}

// Serves the controls without a filter of their own, such as the buttons; the two input boxes
// handle Esc in eventFilter().
void nyito::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    close();
    return;
  }
  ui::kep1::keyPressEvent(event);
}

bool nyito::eventFilter(QObject* watched, QEvent* event) {
  if (watched == kodbe) {
    switch (event->type()) {
      case QEvent::KeyPress: {
        auto* k = static_cast<QKeyEvent*>(event);
        if (k->key() == Qt::Key_F1) {
          pick();
          return true;
        }
        if (k->key() == Qt::Key_Escape) {
          close();
          return true;
        }
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
          // Enter moves on like Tab. Kodbe thereby loses the focus, and code_left() pads and
          // checks the code.
          evbe->setFocus(Qt::TabFocusReason);
          return true;
        }
        break;
      }
      case QEvent::FocusIn:
        hint->show();
        break;
      case QEvent::FocusOut:
        // Switching to another window with "1" half typed must not turn it into "001" or bring up
        // a message.
        if (!is_focus_move(static_cast<QFocusEvent*>(event))) break;
        hint->hide();
        code_left();
        break;
      default:
        break;
    }
    return false;
  }
  if (watched == evbe && event->type() == QEvent::KeyPress) {
    auto* k = static_cast<QKeyEvent*>(event);
    if (k->key() == Qt::Key_Escape) {
      close();
      return true;
    }
    if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
      atvesz_gomb->setFocus(Qt::TabFocusReason);
      return true;
    }
  }
  return ui::kep1::eventFilter(watched, event);
}

nyito* open_nyito(nyito_context ctx) {
  auto* form = new nyito(std::move(ctx));
  // Done before the form appears. Deleting it on failure also closes the session's tables and
  // unlocks the menu.
  if (!form->opening()) {
    delete form;
    return nullptr;
  }
  ui::open_form(form);
  form->kodbe->setFocus(Qt::OtherFocusReason);
  // Shown directly as well, since Qt sends no FocusIn for setFocus() while the window is not yet
  // active.
  form->hint->show();
  return form;
}

}  // namespace maintenance_forms
