/*
 * Shows the records of one table as rows of cells and writes accepted edits straight back. The
 * model holds a list of record numbers taken by reload(), and moves the table's own record pointer
 * to a row when it reads or writes a cell, so that pointer is shared with other users of the
 * table. An edit goes from the cell editor through the delegate to setData(), on to the owner's
 * write and then a flush. Movement keys pressed in an open editor are caught by the delegate and
 * handed to the grid, which picks the next cell. Row numbers hold until the next reload().
 */
#include "ui/list_grid.h"

#include <QApplication>
#include <QHeaderView>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QValidator>
#include <algorithm>
#include <cmath>

#include "ui/amount_validator.h"
#include "xbase/session.h"
#include "xbase/table.h"

namespace ui {

namespace {

QString qs(const std::string& s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

// Drops blanks and separators alike: "12 500" gives "12500" and "1234-5678" gives "12345678".
QString digits_of(const QString& text) {
  QString out;
  for (QChar c : text)
    if (c.isDigit()) out.append(c);
  return out;
}

// The digits laid into the mask's digit places ("99999999-99999999-99999999"); empty when
// there are none.
QString masked(const QString& digits, const QString& mask) {
  if (digits.isEmpty()) return {};
  QString out;
  int next = 0;
  // Digits run out before places do, or the reverse: "1234" in "99-99-99" gives "12-34-" and two
  // blanks, while digits beyond the last place are not shown.
  for (QChar m : mask) {
    if (m == QLatin1Char('9') || m == QLatin1Char('0'))
      out.append(next < digits.size() ? digits[next++] : QLatin1Char(' '));
    else
      out.append(m);
  }
  return out;
}

bool is_enter(int key) { return key == Qt::Key_Return || key == Qt::Key_Enter; }

// A cell's line edit. A character its mask or validator refuses leaves the cell as it was.
class cell_editor final : public QLineEdit {
 public:
  explicit cell_editor(QWidget* parent) : QLineEdit(parent) {}

 protected:
  void keyPressEvent(QKeyEvent* e) override {
    keep_text_on_refusal(*this, [&] { QLineEdit::keyPressEvent(e); });
  }
};

// The cell editors: a line edit per column kind. The grid's keys are taken before the
// editor sees them, so Enter and Down move the way the grid says also while a cell is edited.
class list_delegate final : public QStyledItemDelegate {
 public:
  list_delegate(list_grid& grid, list_model& model)
      : QStyledItemDelegate(&grid), grid_(grid), model_(model) {}

  // Check and read-only columns never need an editor, since flags() does not mark them editable;
  // they would fall to the default branch.
  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&,
                        const QModelIndex& index) const override {
    const grid_column& c = model_.column(index.column());
    auto* e = new cell_editor(parent);
    e->setFrame(false);
    switch (c.kind) {
      case column_kind::text:
      case column_kind::upper: {
        const xbase::table* t = model_.table();
        // The field's width limits the typing, so that no more is entered than the field can hold.
        // Without an open table or such a field, the limit is left alone.
        const int i = t != nullptr ? t->field_index(c.field) : -1;
        if (i >= 0) e->setMaxLength(t->fields()[static_cast<std::size_t>(i)].width);
        // A shape the cell must keep ("aa00": two letters, then two digits); blanks are not stored.
        if (!c.mask.isEmpty()) e->setInputMask(c.mask);
        // textEdited comes from the user's typing and not from setText(), so the handler does not
        // call itself. setText() moves the cursor to the end, hence the saved position; without
        // it, typing in the middle of a word would jump.
        if (c.kind == column_kind::upper)
          QObject::connect(e, &QLineEdit::textEdited, e, [e](const QString& t) {
            const QString up = t.toUpper();
            if (up == t) return;
            const int at = e->cursorPosition();
            e->setText(up);
            e->setCursorPosition(at);
          });
        break;
      }
      case column_kind::digits: {
        QString m = c.mask.isEmpty() ? QStringLiteral("99999999-99999999-99999999") : c.mask;
        // In a Qt input mask "9" demands a digit and "0" merely permits one. After the exchange a
        // partly filled number is still acceptable input.
        m.replace(QLatin1Char('9'), QLatin1Char('0'));
        e->setInputMask(m);
        break;
      }
      case column_kind::amount:
        // The validator is a child of the editor and goes with it.
        e->setValidator(new amount_validator(e));
        e->setAlignment(Qt::AlignRight);
        break;
      default:
        break;
    }
    return e;
  }

  // Digits go in bare and the input mask spreads them over its places. The cast holds because
  // createEditor() makes nothing but line edits.
  void setEditorData(QWidget* editor, const QModelIndex& index) const override {
    auto* e = static_cast<QLineEdit*>(editor);
    const grid_column& c = model_.column(index.column());
    const QString shown = index.data(Qt::EditRole).toString();
    e->setText(c.kind == column_kind::digits ? digits_of(shown) : shown);
    if (c.select_on_entry)
      e->selectAll();
    else
      e->setCursorPosition(0);
  }

  // The text may still carry the mask's separators; setData() strips them for the digit columns.
  void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override {
    model->setData(index, static_cast<QLineEdit*>(editor)->text(), Qt::EditRole);
  }

 protected:
  // The view installs the delegate as event filter on its editors. Returning true keeps the key
  // from both the editor and the view; keys not taken here go on to the base class.
  bool eventFilter(QObject* object, QEvent* event) override {
    if (event->type() == QEvent::KeyPress) {
      auto* k = static_cast<QKeyEvent*>(event);
      auto* e = qobject_cast<QLineEdit*>(object);
      const int key = k->key();
      const bool backtab =
          key == Qt::Key_Backtab || (key == Qt::Key_Tab && (k->modifiers() & Qt::ShiftModifier));
      if (e != nullptr && (key == Qt::Key_Tab || backtab)) {
        // Not the item view's own moves, which wrap round from the last cell to the first
        // row, where the next keys would overwrite what the row holds.
        emit commitData(e);
        emit closeEditor(e, QAbstractItemDelegate::NoHint);
        grid_.tab(!backtab);
        return true;
      }
      if (e != nullptr && (key == Qt::Key_Down || key == Qt::Key_Up || is_enter(key))) {
        // Worked out before the editor is closed, as the cursor position is lost with it. A cell
        // selected on entry does not count as at its start, so Enter there moves on within the
        // list.
        const bool at_start =
            e->text().trimmed().isEmpty() || (e->cursorPosition() == 0 && !e->hasSelectedText());
        // Up is taken just in the key cell, where it may leave the grid; elsewhere it goes to the
        // base class.
        if (key != Qt::Key_Up || grid_.in_key_cell()) {
          // Commit comes before close: closing with NoHint does not save, so the reverse order
          // would lose the typing. Both come before the move, which changes the current cell.
          emit commitData(e);
          emit closeEditor(e, QAbstractItemDelegate::NoHint);
          grid_.handle_key(key, at_start);
          return true;
        }
      }
    }
    return QStyledItemDelegate::eventFilter(object, event);
  }

 private:
  list_grid& grid_;
  list_model& model_;
};

}  // namespace

// ---- list_model ----

list_model::list_model(list_grid& grid, xbase::session* tables, std::string alias,
                       std::vector<grid_column> columns, std::function<bool(const xbase::table&)> filter)
    : QAbstractTableModel(&grid),
      grid_(grid),
      tables_(tables),
      alias_(std::move(alias)),
      columns_(std::move(columns)),
      filter_(std::move(filter)) {
  reload();
}

// Looked up by alias at each use and not kept, so a table that is not open shows up as null.
// Callers must check for that.
xbase::table* list_model::table() const { return tables_ != nullptr ? tables_->find(alias_) : nullptr; }

// Rebuilds the row list from the table. The reset makes the view forget its current cell, so
// callers that want to stay in place must note row and column beforehand. The table is left
// without an active order and with its pointer moved.
void list_model::reload() {
  beginResetModel();
  records_.clear();
  if (xbase::table* t = table()) {
    // Record order: the grid lists the rows in the order they were added.
    if (!t->order().empty()) (void)t->set_order("");
    if (t->go_top()) {
      while (!t->eof()) {
        // The filter is called with the table standing on the record in question; without a filter
        // each record reached is listed.
        if (!filter_ || filter_(*t)) records_.push_back(t->recno());
        if (!t->skip()) break;
      }
    }
  }
  endResetModel();
}

// Const for the model, yet it moves the table's record pointer. False means that there is no such
// row or its record cannot be reached, and the caller must not touch the fields then.
bool list_model::go_row(int row) const {
  xbase::table* t = table();
  if (t == nullptr || row < 0 || row >= static_cast<int>(records_.size())) return false;
  return t->go(records_[static_cast<std::size_t>(row)]).is_ok() && !t->eof();
}

int list_model::rowCount(const QModelIndex& parent) const {
  // A valid parent means a cell, and cells have no children in a flat table.
  return parent.isValid() ? 0 : static_cast<int>(records_.size());
}

int list_model::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(columns_.size());
}

// The view calls this whenever it paints, so the table's pointer can move at any repaint. Code
// that works on a record must not count on it staying put across event handling.
QVariant list_model::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return {};
  const grid_column& c = column(index.column());
  // Amounts stand to the right, as in the amount boxes.
  if (role == Qt::TextAlignmentRole)
    return c.kind == column_kind::amount ? QVariant(Qt::AlignRight | Qt::AlignVCenter) : QVariant();
  if (!go_row(index.row())) return {};
  const xbase::table* t = table();
  // A field that cannot be read leaves its cell empty; the exception must not travel through Qt's
  // painting code.
  try {
    if (c.kind == column_kind::check) {
      if (role == Qt::CheckStateRole) return t->logical(c.field) ? Qt::Checked : Qt::Unchecked;
      return {};
    }
    if (role != Qt::DisplayRole && role != Qt::EditRole) return {};
    switch (c.kind) {
      case column_kind::amount:
        return field_box::amount_text(t->num(c.field));
      case column_kind::digits: {
        // The editor gets the bare digits, the display gets them laid into the mask.
        const QString d = digits_of(qs(t->str(c.field)));
        return role == Qt::EditRole
                   ? d
                   : masked(d, c.mask.isEmpty() ? QStringLiteral("99999999-99999999-99999999") : c.mask);
      }
      default:
        return qs(xbase::rtrim(t->str(c.field)));
    }
  } catch (const xbase::error&) {
    return {};
  }
}

// Returns true when the value was both written and flushed. The row must be reached first: the
// field reference below names session, alias and field but no record, so the write relies on the
// table's current one.
bool list_model::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (!index.isValid() || !go_row(index.row())) return false;
  const grid_column& c = column(index.column());
  xbase::value v;
  switch (c.kind) {
    case column_kind::check:
      if (role != Qt::CheckStateRole) return false;
      v = value.toInt() == Qt::Checked;
      break;
    case column_kind::read_only:
      return false;
    case column_kind::amount: {
      // "12 500" is stored as 12500 and an empty cell as 0. Nine digits or more are refused before
      // anything is written.
      const QString d = digits_of(value.toString());
      if (d.size() > 8) return false;
      v = d.isEmpty() ? 0.0 : d.toDouble();
      break;
    }
    case column_kind::digits:
      v = digits_of(value.toString()).toStdString();
      break;
    case column_kind::upper:
      v = value.toString().toUpper().toStdString();
      break;
    case column_kind::text:
      v = value.toString().toStdString();
      break;
  }
  bindings* b = grid_.owner();
  // The chain stops at the first failure: without an owner nothing is written, and a refused write
  // is not flushed.
  const bool ok = b != nullptr && b->write(field_ref{tables_, alias_, c.field}, v) && grid_.write_through();
  // Sent after a failed write too, so that the view reads the cell again and shows what the table
  // holds.
  emit dataChanged(index, index);
  return ok;
}

// tab() goes by these flags as well: a column that is neither editable nor checkable is skipped.
Qt::ItemFlags list_model::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  const column_kind k = column(index.column()).kind;
  if (k == column_kind::read_only) return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  if (k == column_kind::check) return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable;
  return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable;
}

QVariant list_model::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < columnCount())
    return column(section).header;
  return {};
}

// ---- list_grid ----

list_grid::list_grid(bindings& owner, QWidget* parent, xbase::session* tables, std::string alias,
                     std::vector<grid_column> columns, std::function<bool(const xbase::table&)> filter,
                     std::function<void(xbase::table&)> defaults)
    : QTableView(parent), binding(owner), defaults_(std::move(defaults)) {
  setProperty("field", QString::fromStdString(alias));
  // A copy, because the columns are moved into the model on the next line while their widths are
  // needed at the end, once the model has given the header its sections.
  const std::vector<grid_column> cols = columns;
  model_ = new list_model(*this, tables, std::move(alias), std::move(columns), std::move(filter));
  setModel(model_);
  setItemDelegate(new list_delegate(*this, *model_));
  // No record marks and no delete marks: a plain list to type into.
  verticalHeader()->hide();
  verticalHeader()->setDefaultSectionSize(20);
  horizontalHeader()->setFixedHeight(22);
  horizontalHeader()->setHighlightSections(false);
  horizontalHeader()->setStretchLastSection(false);
  // Outside an editor Tab leaves the grid; inside one, the delegate catches it and calls tab().
  setTabKeyNavigation(false);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setSelectionBehavior(QAbstractItemView::SelectItems);
  setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                  QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
  for (int i = 0; i < static_cast<int>(cols.size()); ++i)
    setColumnWidth(i, cols[static_cast<std::size_t>(i)].width);
  if (model_->rowCount() > 0) setCurrentIndex(model_->index(0, 0));
}

// Either may be null: then Up in the key cell is not handled by the grid, and Enter there goes to
// the next widget in the focus chain.
void list_grid::set_keys(QWidget* up, QWidget* enter) {
  up_ = up;
  enter_ = enter;
}

void list_grid::go_to(int row, int column) {
  const QModelIndex i = model_->index(row, column);
  // A row or column out of range gives an invalid index and leaves the current cell alone, so
  // callers may pass rowCount() - 1 of an empty list.
  if (!i.isValid()) return;
  setCurrentIndex(i);
  scrollTo(i);
}

// Adds a blank record, lets `defaults_` fill it and flushes, each step running if the one before
// succeeded. A failure is shown through the owner and returns false.
bool list_grid::append_row() {
  if (!appends_) return false;
  bindings* b = owner();
  xbase::table* t = model_->table();
  xbase::status st = t == nullptr
                         ? xbase::status::error(xbase::error_kind::missing, "a lista táblája nincs megnyitva")
                         : t->append_blank();
  // Runs while the table still stands on the new record. Fields that the filter tests must be
  // filled here, or the reload below leaves the new record out.
  if (st && defaults_) defaults_(*t);
  if (st) st = t->flush();
  if (!st) {
    if (b != nullptr) b->msg().uzen12("Új sor nem vehető fel:", st.message());
    return false;
  }
  // Read before reload(), which drops the current cell. The new record comes last in record order,
  // hence the last row.
  const int column = std::max(0, currentIndex().column());
  model_->reload();
  go_to(model_->rowCount() - 1, column);
  return true;
}

// Leaves the current cell on the first row, adding one if the list is empty and may grow. If the
// append fails, go_to() finds no cell and does nothing.
void list_grid::ensure_row() {
  model_->reload();
  if (model_->rowCount() == 0 && appends_) {
    append_row();
    go_to(0, 0);
  } else if (!currentIndex().isValid() && model_->rowCount() > 0) {
    go_to(0, 0);
  }
}

void list_grid::drop_blank_rows(const std::string& key_field) {
  // A key still being typed must reach the table first, or its row would count as blank.
  commit(false);
  xbase::table* t = model_->table();
  if (t == nullptr) return;
  // Deleting does not shift the rows under the loop, since the list of record numbers stays the
  // same until the reload at the end.
  for (int r = 0; r < model_->rowCount(); ++r) {
    if (!model_->go_row(r)) continue;
    bool blank = true;
    try {
      blank = xbase::alltrim(t->str(key_field)).empty();
    } catch (const xbase::error&) {
      // A key field that cannot be read keeps its record: a row is deleted just when its key is
      // known to be empty.
      blank = false;
    }
    if (blank) (void)t->delete_record();
  }
  (void)write_through();
  model_->reload();
}

// With no table there is nothing to write, which counts as success.
bool list_grid::write_through() {
  xbase::table* t = model_->table();
  if (t == nullptr) return true;
  const xbase::status st = t->flush();
  if (st) return true;
  if (bindings* b = owner()) b->msg().uzen12("Az adat módosítása nem sikerült:", st.message());
  return false;
}

// Keeps the place as far as it can: from row 7 of a list that now has 5 rows it goes to row 4,
// counted from 0, and without a current cell to the first. The check for rows also keeps the
// clamp's bounds in order.
void list_grid::refresh() {
  const QModelIndex cur = currentIndex();
  model_->reload();
  if (model_->rowCount() > 0)
    go_to(std::clamp(cur.row(), 0, model_->rowCount() - 1), std::max(0, cur.column()));
}

// Always returns true, also when the model refused the value. The editor is found through the
// keyboard focus, so one that has already lost it is not written here.
bool list_grid::commit(bool interactive) {
  (void)interactive;
  // An open cell editor writes its text now.
  if (state() == QAbstractItemView::EditingState) {
    QWidget* editor = QApplication::focusWidget();
    if (editor != nullptr && editor != this && isAncestorOf(editor)) {
      commitData(editor);
      closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
  }
  return true;
}

// The key cell is the first row up to and including key_column_. No current cell counts as row 0,
// column 0.
bool list_grid::in_key_cell() const {
  const QModelIndex cur = currentIndex();
  const int r = cur.isValid() ? cur.row() : 0;
  const int c = cur.isValid() ? cur.column() : 0;
  return r == 0 && c <= key_column_;
}

// Walks cell by cell until one can be edited or ticked. With three columns, forward from row 0,
// column 2 goes to row 1, column 0; backward from row 0, column 0 leaves the rows and moves the
// focus to the previous widget. No row is added at the end.
void list_grid::tab(bool forward) {
  const QModelIndex cur = currentIndex();
  int r = cur.isValid() ? cur.row() : 0;
  int c = cur.isValid() ? cur.column() : 0;
  const int n = model_->rowCount();
  const int m = model_->columnCount();
  for (;;) {
    c += forward ? 1 : -1;
    if (c >= m) {
      c = 0;
      ++r;
    } else if (c < 0) {
      c = m - 1;
      --r;
    }
    if (r < 0 || r >= n || m == 0) break;
    const QModelIndex i = model_->index(r, c);
    const Qt::ItemFlags f = model_->flags(i);
    if (f & (Qt::ItemIsEditable | Qt::ItemIsUserCheckable)) {
      go_to(r, c);
      // A check cell becomes current without an editor.
      if (f & Qt::ItemIsEditable) edit(i);
      return;
    }
  }
  if (forward)
    focusNextChild();
  else
    focusPreviousChild();
}

// True means the key is used up; false leaves it to the view. `at_start` matters for Enter alone.
bool list_grid::handle_key(int key, bool at_start) {
  const QModelIndex cur = currentIndex();
  const int r = cur.isValid() ? cur.row() : 0;
  const int c = cur.isValid() ? cur.column() : 0;
  const int n = model_->rowCount();
  const int last_column = model_->columnCount() - 1;
  // A negative row_end_ means the last column. With four columns and row_end_ 2, Enter in column 2
  // goes on to the next row and passes over column 3.
  const int row_end = row_end_ >= 0 ? std::min(row_end_, last_column) : last_column;
  const int row_start = std::clamp(key_column_, 0, std::max(0, last_column));
  if (key == Qt::Key_Up) {
    if (in_key_cell() && up_) {
      up_->setFocus(Qt::BacktabFocusReason);
      return true;
    }
    return false;
  }
  if (key == Qt::Key_Down) {
    if (n == 0 || r >= n - 1)
      append_row();
    else
      go_to(r + 1, c);
    return true;
  }
  if (is_enter(key)) {
    // This is the way out of the list by Enter; elsewhere Enter moves on and adds a row at the
    // end.
    if (in_key_cell() && at_start) {
      if (enter_) {
        enter_->setFocus(Qt::TabFocusReason);
      } else {
        focusNextChild();
      }
      return true;
    }
    if (c < row_end) {
      go_to(r, c + 1);
    } else if (r < n - 1) {
      // A new row is entered at the key column, and the columns before it are passed over.
      go_to(r + 1, row_start);
    } else if (append_row()) {
      // append_row() keeps the old column, so the cell is moved to the start of the row. If no row
      // could be added, the cell stays and the key is still used up.
      go_to(model_->rowCount() - 1, row_start);
    }
    return true;
  }
  return false;
}

bool list_grid::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) {
  // The item view opens the editor of a clicked current cell only after the double-click
  // interval, and hands the keys typed meanwhile to its keyboard search: they are lost, and a
  // row starting with the first letter becomes current, so the rest of the typing overwrites
  // that row. A double click opens the same editor, so nothing is gained by waiting.
  if (trigger == SelectedClicked) trigger = AllEditTriggers;
  return QTableView::edit(index, trigger, event);
}

void list_grid::inputMethodEvent(QInputMethodEvent* e) {
  // The item view opens the cell's editor for a composed character but does not hand the
  // character on to it, so the first letter of the cell would be lost. (A composition that is
  // still being shown, with no character yet, stays the view's.)
  const QModelIndex cur = currentIndex();
  // A cell already being edited, or one that cannot be, is left to the view.
  if (state() != EditingState && !e->commitString().isEmpty() && e->preeditString().isEmpty() &&
      cur.isValid() && (model_->flags(cur) & Qt::ItemIsEditable)) {
    edit(cur);
    QWidget* editor = QApplication::focusWidget();
    // Opening the editor should have moved the focus into it. The event is passed on just when
    // that is so; otherwise the view handles it.
    if (state() == EditingState && editor != nullptr && editor != this && isAncestorOf(editor)) {
      QApplication::sendEvent(editor, e);
      return;
    }
  }
  QTableView::inputMethodEvent(e);
}

void list_grid::keyPressEvent(QKeyEvent* e) {
  const int key = e->key();
  // The keypad's Enter arrives with the keypad modifier, which is therefore masked out; with
  // Shift, Ctrl or Alt the key stays the view's.
  if ((e->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier &&
      (key == Qt::Key_Down || key == Qt::Key_Up || is_enter(key))) {
    // No editor has the key here, so the cell counts as at its start: Enter on the key cell leaves
    // the list at once.
    if (handle_key(key, true)) {
      e->accept();
      return;
    }
  }
  QTableView::keyPressEvent(e);
}

}  // namespace ui
