/*
 * Keeps the register's current row, the list's current row and the search text in step while the
 * user looks for a client. The list shows a copy of the rows, so after a change of order or
 * content the picker reloads the copy and then points the list back at the register's row. One
 * event filter hands keys and focus changes to the handler of the list, the search box or a
 * button. The register is asked from the context at each use, because a form opened here may close
 * and reopen it. Choosing, leaving and a take-over all end in close_picker.
 */
#include "store_forms/gyceg.h"

#include <QFocusEvent>
#include <QHeaderView>
#include <QKeyEvent>

#include "store_forms/atsor.h"
#include "store_forms/cegkarb.h"
#include "store_forms/text.h"
#include "store_forms/torles.h"
#include "ui/place.h"
#include "ui/shell.h"
#include "ui/zoom.h"
#include "xbase/codepage.h"
#include "xbase/session.h"

namespace store_forms {

namespace {

const QColor navy{0, 0, 128};

// Keys that list_key leaves to the table view: its own move of the current row then reaches
// row_changed, which moves the register along.
bool is_navigation(int key) {
  switch (key) {
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Left:
    case Qt::Key_Right:
      return true;
    default:
      return false;
  }
}

bool is_enter(int key) { return key == Qt::Key_Return || key == Qt::Key_Enter; }

// M, T, F or A in either case, without Ctrl or Alt: the letter, else 0.
char action_letter(const QKeyEvent* k) {
  if (k->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) return 0;
  const QString t = k->text().toUpper();
  if (t.size() != 1) return 0;
  // An accented letter is not its plain one: "á" becomes "Á", which differs from 'A', so in the
  // list it starts a search instead of renumbering.
  const char c = t.at(0).toLatin1();
  return c == 'M' || c == 'T' || c == 'F' || c == 'A' ? c : 0;
}

}  // namespace

// --- the list's rows ---

void register_model::reload(xbase::table* ceg) {
  // The reset makes the view drop its current index and selection, so a caller has to run
  // show_current_row afterwards.
  beginResetModel();
  rows_.clear();
  if (ceg != nullptr) {
    // Remembered before the walk, which itself ends at the end of the table. A register that stood
    // there has no row to go back to and simply stays at the end.
    const bool at_end = ceg->eof();
    const std::uint32_t here = ceg->recno();
    for (xbase::status st = ceg->go_top(); st && !ceg->eof(); st = ceg->skip()) {
      row r;
      r.recno = ceg->recno();
      r.vkod = qs(xbase::rtrim(ceg->str("vkod")));
      r.vnev = qs(xbase::rtrim(ceg->str("vnev")));
      r.atkod = qs(xbase::rtrim(ceg->str("atkod")));
      r.irszam = qs(xbase::rtrim(ceg->str("irszam")));
      r.varos = qs(xbase::rtrim(ceg->str("varos")));
      rows_.push_back(std::move(r));
    }
    if (!at_end) ceg->go(here).is_ok();
  }
  endResetModel();
}

// The list position of a record, which changes with the order; the record number is what stays the
// same between reloads.
int register_model::row_of(std::uint32_t recno) const {
  for (std::size_t i = 0; i < rows_.size(); ++i)
    if (rows_[i].recno == recno) return static_cast<int>(i);
  return -1;
}

void register_model::set_highlight(bool on, std::uint32_t aktrek) {
  highlight_ = on;
  aktrek_ = aktrek;
  // Both the old and the new marked row change colour, so the whole table is repainted. With no
  // rows the last index would be row -1, hence the test.
  if (!rows_.empty()) emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

int register_model::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int register_model::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : 5; }

QVariant register_model::data(const QModelIndex& index, int role) const {
  // An index left from before a reload can point past the rows now held, so it gets an empty value
  // instead of reading outside the vector.
  if (!index.isValid() || index.row() >= rowCount()) return {};
  const row& r = rows_[index.row()];
  if (role == Qt::DisplayRole) {
    switch (index.column()) {
      case 0:
        return r.vkod;
      case 1:
        return r.vnev;
      case 2:
        return r.atkod;
      case 3:
        return r.irszam;
      case 4:
        return r.varos;
      default:
        return {};
    }
  }
  if (role == Qt::TextAlignmentRole && (index.column() == 0 || index.column() == 2 || index.column() == 3)) {
    return QVariant(Qt::AlignCenter);
  }
  // While the highlight is on, every row gets explicit colours. When it is off, both roles fall
  // through to the empty value and the view's own selection colours apply.
  if (highlight_ && role == Qt::BackgroundRole) return r.recno == aktrek_ ? navy : QColor(Qt::white);
  if (highlight_ && role == Qt::ForegroundRole)
    return r.recno == aktrek_ ? QColor(Qt::white) : QColor(Qt::black);
  return {};
}

QVariant register_model::headerData(int section, Qt::Orientation orientation, int role) const {
  // An empty string, not an empty value, keeps the row selector blank.
  if (orientation == Qt::Vertical) return role == Qt::DisplayRole ? QVariant(QString()) : QVariant();
  if (role == Qt::TextAlignmentRole) return QVariant(Qt::AlignCenter);
  if (role != Qt::DisplayRole) return {};
  static const char* const headings[] = {"Kód", "Ügyfél neve", "Könyvkód", "Irszám", "Helység"};
  return section >= 0 && section < 5 ? QString::fromUtf8(headings[section]) : QVariant();
}

// --- the picker ---

gyceg::gyceg(register_context& ctx, const std::string& start_code, QWidget* parent)
    : modal_form(parent, ctx.ui_shell), ctx_(ctx) {
  setObjectName(QStringLiteral("gyceg"));
  setWindowTitle(QStringLiteral("Dalvesto   -    Ügyfelek"));
  setFixedSize(720, 492);

  model_ = new register_model(this);
  lista = ui::place<QTableView>(this, "lista", 10, 10, 700, 300);
  lista->setModel(model_);
  lista->setSelectionBehavior(QAbstractItemView::SelectRows);
  lista->setSelectionMode(QAbstractItemView::SingleSelection);
  lista->setEditTriggers(QAbstractItemView::NoEditTriggers);
  lista->setTabKeyNavigation(false);
  lista->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  lista->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  lista->setWordWrap(false);
  lista->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  lista->verticalHeader()->setDefaultSectionSize(20);
  lista->verticalHeader()->setFixedWidth(16);
  lista->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  lista->horizontalHeader()->setFixedHeight(22);
  lista->horizontalHeader()->setHighlightSections(false);
  // The columns take 46 + 300 + 70 + 56 + 192 = 664, and with the row selector's 16 that is 680 of
  // the list's 700. The rest is for the scroll bar and frame; as the horizontal bar is off, wider
  // columns would be cut off.
  const int widths[] = {46, 300, 70, 56, 192};
  for (int c = 0; c < 5; ++c) lista->setColumnWidth(c, widths[c]);
  lista->installEventFilter(this);
  connect(lista, &QTableView::doubleClicked, this, [this] { kivalaszt(); });
  connect(lista->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          [this](const QModelIndex& current) {
            // Moves made by show_current_row are ignored here; only the user's own moves may
            // reposition the register and overwrite the search text.
            if (!syncing_ && current.isValid()) row_changed(current.row());
          });

  // The search box stands under the name column, which it searches.
  kereso = ui::place<QLineEdit>(this, "keres", 10 + 1 + 16 + 46, 318, 300, 24);
  kereso->setMaxLength(60);
  kereso->installEventFilter(this);
  connect(kereso, &QLineEdit::textEdited, this, [this](const QString& text) {
    const QString up = text.toUpper();
    // setText does not emit textEdited, so this does not call itself again. It does put the cursor
    // at the end, so the position is restored for typing in the middle of the text.
    if (up != text) {
      const int pos = kereso->cursorPosition();
      kereso->setText(up);
      kereso->setCursorPosition(pos);
    }
    search();
  });

  ui::place<ui::bkoszt::sszov>(
      this, "tipp1", 14, 352, 696, 20,
      QStringLiteral(
          "Ügyfél választás:   ENTER-rel vagy dupla kattintással a kijelölt ügyfelet kiválaszthatja"));
  ui::place<ui::bkoszt::sszov>(this, "tipp2", 14, 372, 696, 20,
                               QStringLiteral("Kilépés választás nélkül:  Esc"));

  // The picker's buttons, all 32 high.
  auto button = [this](const QString& caption, const char* name, int x, int y, int w,
                       void (gyceg::*action)()) {
    auto* b = ui::place<ui::bkoszt::nyomo>(this, name, x, y, w, 32, caption);
    // The filter gives the buttons the same Esc, Enter and letter keys as the list, through
    // button_key.
    b->installEventFilter(this);
    connect(b, &QPushButton::clicked, this, [this, action] { (this->*action)(); });
    return b;
  };
  b_modositas = button(QStringLiteral("&M - Módosítás"), "modositas", 10, 404, 166, &gyceg::modositas);
  b_torles = button(QStringLiteral("&T - Ügyfél törlése"), "torles", 188, 404, 166, &gyceg::ugyfel_torlese);
  b_uj = button(QStringLiteral("&F - Új ügyfél felvétele "), "uj", 366, 404, 166, &gyceg::uj_ugyfel);
  b_atsor =
      button(QStringLiteral("&A - Átsorszámozás"), "atsorszamozas", 544, 404, 166, &gyceg::atsorszamozas);
  b_kivalaszt = button(QStringLiteral("Kiválaszt  (Enter)"), "kivalaszt", 130, 448, 220, &gyceg::kivalaszt);
  b_kilep = button(QStringLiteral("Kilép választás nélkül  (Esc)"), "kilep", 370, 448, 220,
                   &gyceg::kilep_valasztas_nelkul);

  // Opening.
  ctx_.billkod_ref() = 27;
  xbase::table* ceg = ctx_.ceg();
  if (ceg != nullptr) {
    // The start code is looked up through this order, and the list opens sorted by it.
    ceg->set_order("vkod").is_ok();
    ceg->go_top().is_ok();
  }
  if (ceg == nullptr || ceg->eof()) {
    redraw();
    b_uj->setFocus();
  } else {
    const std::string code = xbase::upper(xbase::alltrim(start_code));
    ceg->seek(xbase::value(code)).is_ok();
    // A code that is not found leaves the register at its end; the last client is taken so that
    // there is a current row to show.
    if (ceg->eof()) ceg->go_bottom().is_ok();
    aktrek_ = ceg->recno();
    redraw();
    // Filled in by hand, because redraw sets the list's row with syncing_ on and row_changed does
    // not run.
    kereso->setText(qs(xbase::upper(xbase::rtrim(ceg->str("vnev")))));
    kereso->setCursorPosition(0);
    lista->setFocus();
  }
  finish_design();
  // The row selector keeps a fixed width of its own; it follows the zoom like the columns.
  if (zoomed()) lista->verticalHeader()->setFixedWidth(ui::zoom_round(16, ui_shell().zoom()));
}

// Not only a test: a register standing at its end is moved to its first row, so after a false
// answer there is a current client to work on. A register that is not open counts as empty.
bool gyceg::register_empty() {
  xbase::table* ceg = ctx_.ceg();
  if (ceg == nullptr) return true;
  if (ceg->eof()) ceg->go_top().is_ok();
  return ceg->eof();
}

void gyceg::no_client(const char* line1) {
  ctx_.msg().uzen12(line1, "Vegyen fel ügyfelet!");
  b_uj->setFocus();
}

void gyceg::redraw() {
  model_->reload(ctx_.ceg());
  show_current_row();
}

// Carries the register's position to the list, the opposite way to row_changed. syncing_ must be
// on around every change of the selection, or the list would write back to the register and
// replace the text being typed.
void gyceg::show_current_row() {
  xbase::table* ceg = ctx_.ceg();
  const int row = ceg != nullptr && !ceg->eof() ? model_->row_of(ceg->recno()) : -1;
  syncing_ = true;
  if (row >= 0) {
    const QModelIndex at = model_->index(row, 0);
    lista->selectionModel()->setCurrentIndex(at,
                                             QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    // The selection would be painted over the model's highlight colours, so only the current index
    // is kept.
    if (model_->highlighting()) lista->selectionModel()->clearSelection();
    lista->scrollTo(at);
  } else {
    lista->selectionModel()->clear();
  }
  syncing_ = false;
}

// Expects a row that exists, as name_at does not check its range; the signal handler tests the
// index first.
void gyceg::row_changed(int row) {
  xbase::table* ceg = ctx_.ceg();
  if (ceg == nullptr) return;
  ceg->go(model_->recno_at(row)).is_ok();
  kereso->setText(model_->name_at(row).toUpper());
  kereso->setCursorPosition(0);
}

void gyceg::take_aktrek() {
  xbase::table* ceg = ctx_.ceg();
  aktrek_ = ceg != nullptr ? ceg->recno() : 0;
}

// Typing "ko" looks up "KO" in name order and the list is reloaded in that order. Empty text goes
// to the first client, and text without a match to the last one, so the list keeps a current row
// whenever the register has any.
void gyceg::search() {
  xbase::table* ceg = ctx_.ceg();
  if (ceg == nullptr) return;
  ceg->set_order("nagynev").is_ok();
  const std::string text = xbase::upper(xbase::alltrim(ss(kereso->text())));
  if (text.empty()) {
    ceg->go_top().is_ok();
  } else {
    ceg->seek(xbase::value(text)).is_ok();
    if (ceg->eof()) ceg->go_bottom().is_ok();
  }
  // Must come before the highlight, which marks the record held in aktrek_.
  take_aktrek();
  model_->reload(ceg);
  if (kereso->hasFocus()) model_->set_highlight(true, aktrek_);
  show_current_row();
}

void gyceg::modositas() {
  if (register_empty()) {
    no_client("Nincs ügyfél, amit módosítani lehetne!");
    return;
  }
  ctx_.ceg()->set_order("vkod").is_ok();
  // Cleared first, so that the test after the editor closes sees only a take-over made in this
  // editor.
  ctx_.patvalt_ref() = false;
  {
    cegkarb editor(ctx_, false, true, this);
    editor.exec();
  }
  if (ctx_.patvalt_ref()) {
    // billkod is not set on this path, so the caller gets the value it already holds, which is 27
    // from the opening unless a form changed it.
    close_picker();
    return;
  }
  redraw();
  lista->setFocus();
}

// Shared frame of deleting and renumbering: `open` runs only with a current client, and the list
// is read again afterwards because the form may have changed the rows.
void gyceg::on_current_client(const char* none, const std::function<void()>& open) {
  if (register_empty()) {
    no_client(none);
    return;
  }
  open();
  redraw();
  lista->setFocus();
}

void gyceg::ugyfel_torlese() {
  on_current_client("Nincs ügyfél, amit törölni lehetne!", [this] { torles(ctx_, this).exec(); });
}

// Has no test for an empty register, since this is the way to add the first client.
void gyceg::uj_ugyfel() {
  if (xbase::table* ceg = ctx_.ceg()) ceg->set_order("vkod").is_ok();
  {
    cegkarb editor(ctx_, true, true, this);
    editor.exec();
  }
  if (ctx_.patvalt_ref()) {
    close_picker();
    return;
  }
  redraw();
  // If the register is still empty, the list has nothing to move in and does not get the focus.
  if (!register_empty()) lista->setFocus();
}

void gyceg::atsorszamozas() {
  on_current_client("Nincs ügyfél, amit átsorszámozhatna!", [this] { atsor(ctx_, this).exec(); });
}

void gyceg::kivalaszt() {
  if (register_empty()) {
    no_client("Nincs ügyfél, amit kiválaszthatna!");
    redraw();
    return;
  }
  ctx_.billkod_ref() = 13;
  close_picker();
}

void gyceg::kilep_valasztas_nelkul() {
  ctx_.billkod_ref() = 27;
  close_picker();
}

// Runs once; closing_ also turns off the event filter's work, so focus changes during closing no
// longer touch the list. The code order and the selected table are left for the caller, and the
// result stays empty when there is no current row.
void gyceg::close_picker() {
  if (closing_) return;
  closing_ = true;
  result_.clear();
  if (xbase::table* ceg = ctx_.ceg()) {
    ceg->set_order("vkod").is_ok();
    ctx_.tables.select("ceg").is_ok();
    if (!ceg->eof()) result_ = xbase::rtrim(ceg->str("vkod"));
  }
  finish(ctx_.billkod_ref());
}

// True swallows the key; false lets the table view handle it.
bool gyceg::list_key(QKeyEvent* k) {
  const int key = k->key();
  const auto mods = k->modifiers();
  if (key == Qt::Key_Escape) {
    kilep_valasztas_nelkul();
    return true;
  }
  if (is_enter(key)) {
    kivalaszt();
    return true;
  }
  if (key == Qt::Key_Tab || key == Qt::Key_Backtab) {
    take_aktrek();
    // clear does not emit textEdited, so the box opens empty without a search and the register
    // keeps its row.
    kereso->clear();
    kereso->setFocus(Qt::TabFocusReason);
    kereso->setCursorPosition(0);
    return true;
  }
  if (is_navigation(key)) return false;
  if (key == Qt::Key_Insert || key == Qt::Key_Delete || key == Qt::Key_Backspace) return true;
  // Tested before the search, so from the list a name beginning with M, T, F or A cannot be
  // started by typing; Tab to the search box first.
  if (const char c = action_letter(k)) {
    run_action(c);
    return true;
  }
  const QString t = k->text();
  if (mods & (Qt::ControlModifier | Qt::AltModifier)) return false;
  if (t.size() != 1 || !t.at(0).isPrint()) return false;
  if (t == QLatin1String("0") || t == QLatin1String(".")) return true;
  // Any other character starts a new search with itself as the whole text.
  take_aktrek();
  // The order matters. "k" puts "K" in the box, the focus follows so that search sees it and turns
  // the highlight on, and the cursor goes behind the letter so that a following "o" makes "KO".
  // search is called directly, as setText does not trigger it.
  kereso->setText(t.toUpper());
  kereso->setFocus(Qt::OtherFocusReason);
  kereso->setCursorPosition(kereso->text().size());
  search();
  return true;
}

bool gyceg::search_key(QKeyEvent* k) {
  const int key = k->key();
  xbase::table* ceg = ctx_.ceg();
  if (key == Qt::Key_Escape) {
    kilep_valasztas_nelkul();
    return true;
  }
  if (is_enter(key)) {
    kivalaszt();
    return true;
  }
  if ((key == Qt::Key_Up || key == Qt::Key_Down) && k->modifiers() == Qt::NoModifier) {
    if (ceg != nullptr && !ceg->eof()) {
      // One step in the register's current order, held at both ends: Up on the first client stays
      // on the first, Down on the last stays on the last.
      ceg->skip(key == Qt::Key_Up ? -1 : 1).is_ok();
      if (ceg->bof()) ceg->go_top().is_ok();
      if (ceg->eof()) ceg->go_bottom().is_ok();
    }
    take_aktrek();
    // The box losing the focus switches the highlight off through the event filter, so the list
    // shows its normal selection again.
    lista->setFocus(Qt::OtherFocusReason);
    show_current_row();
    if (ceg != nullptr && !ceg->eof()) {
      kereso->setText(qs(xbase::upper(xbase::rtrim(ceg->str("vnev")))));
      kereso->setCursorPosition(0);
    }
    return true;
  }
  return false;
}

// Enter presses the focused button here, while in the list and the search box it chooses the
// client.
bool gyceg::button_key(QPushButton* b, QKeyEvent* k) {
  if (k->key() == Qt::Key_Escape) {
    kilep_valasztas_nelkul();
    return true;
  }
  if (is_enter(k->key())) {
    b->click();
    return true;
  }
  if (const char c = action_letter(k)) {
    run_action(c);
    return true;
  }
  return false;
}

void gyceg::keyPressEvent(QKeyEvent* event) {
  // Esc wherever the focus is: no control of the picker keeps it for itself.
  if (event->key() == Qt::Key_Escape) {
    kilep_valasztas_nelkul();
    return;
  }
  modal_form::keyPressEvent(event);
}

bool gyceg::eventFilter(QObject* watched, QEvent* event) {
  if (closing_) return modal_form::eventFilter(watched, event);
  const QEvent::Type type = event->type();
  if (type == QEvent::KeyPress) {
    auto* k = static_cast<QKeyEvent*>(event);
    if (watched == lista) return list_key(k);
    if (watched == kereso) return search_key(k);
    if (auto* b = qobject_cast<QPushButton*>(watched)) return button_key(b, k);
  } else if (watched == kereso && type == QEvent::FocusIn) {
    take_aktrek();
    model_->set_highlight(true, aktrek_);  // kovet
    lista->selectionModel()->clearSelection();
  } else if (watched == kereso && type == QEvent::FocusOut) {
    model_->set_highlight(false, aktrek_);  // leall
    show_current_row();
  } else if (watched == lista && type == QEvent::FocusOut) {
    // Records where the list stood when the focus moved on, for instance to a button.
    take_aktrek();
  }
  return modal_form::eventFilter(watched, event);
}

void gyceg::run_action(char letter) {
  // Expects one of the four letters from action_letter; the default branch stands for 'A', and any
  // other letter would end there too.
  switch (letter) {
    case 'M':
      modositas();
      break;
    case 'T':
      ugyfel_torlese();
      break;
    case 'F':
      uj_ugyfel();
      break;
    default:
      atsorszamozas();
      break;
  }
}

}  // namespace store_forms
