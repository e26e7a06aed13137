#pragma once
// The list grid: an editable grid over a list table, in record order, optionally showing
// only the rows a filter lets through. Each column edits one field with its own editor.
//
// Keys: Down on the last row appends a blank row (with the grid's default values) and moves
// onto it; Enter moves to the next column and, from the row's end column (the last unless
// set_row_end says otherwise), to the next row, appending one after the last. In the key
// columns of the top row (the first column, up to set_key_column), Up leaves the grid for the
// control above it and Enter, while the cursor stands at the start of the cell, for the
// control after it (set_keys). A grid that only edits (appends false) never appends. Tab and
// Shift+Tab in a cell move to the next and the previous cell the user can change; from the
// last and the first they leave the grid, never wrapping round onto another row.
//
// A click on the current cell opens its editor at once, so what is typed right after the click
// goes into that cell; a character composed from a dead key and a letter opens the current
// cell's editor the way a typed letter does, and is its first character.
//
// A cell refuses a character its mask or rule does not take and keeps what it showed.
// Every committed cell, appended row and dropped row is written through to the table's file
// at once (the list tables are open exclusively, where the engine would hold them in memory),
// so a program that is killed loses at most the cell being typed.
//
// A page with a grid calls ensure_row() when it is shown (an empty table gets one blank row
// to type in) and drop_blank_rows() when it is left (rows whose key column stayed blank go).

#include <QAbstractTableModel>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QTableView>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "ui/bound.h"

namespace ui {

enum class column_kind {
  text,       // the field's width at most
  upper,      // the same in upper case
  digits,     // digits under an input mask; separators are not stored
  amount,     // a whole number of at most eight digits, shown with the thousands dot
  check,      // a logical field as a check box
  read_only,  // shown, not edited
};

struct grid_column {
  std::string field;
  QString header;
  int width = 100;
  column_kind kind = column_kind::text;
  // digits: the program's mask ("99999999-99999999-99999999", 9 a digit place); text and
  // upper: a Qt input mask the cell keeps ("aa00": two letters, then two digits), empty: none.
  QString mask;
  // The cell's text is selected when its editor opens, so what is typed replaces it.
  bool select_on_entry = false;
};

class list_grid;

class list_model : public QAbstractTableModel {
  Q_OBJECT

 public:
  list_model(list_grid& grid, xbase::session* tables, std::string alias, std::vector<grid_column> columns,
             std::function<bool(const xbase::table&)> filter);

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role) override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

  // Reads the rows again (record order, filtered).
  void reload();
  xbase::table* table() const;
  const std::vector<std::uint32_t>& records() const { return records_; }
  const grid_column& column(int c) const { return columns_.at(static_cast<std::size_t>(c)); }
  // Stands the table on the row's record; false when it cannot.
  bool go_row(int row) const;

 private:
  list_grid& grid_;
  xbase::session* tables_;
  std::string alias_;
  std::vector<grid_column> columns_;
  std::function<bool(const xbase::table&)> filter_;
  std::vector<std::uint32_t> records_;
};

class list_grid : public QTableView, public binding {
  Q_OBJECT

 public:
  // `defaults` fills a newly appended row (a grid whose filter shows only marked rows marks
  // the new one, for instance).
  list_grid(bindings& owner, QWidget* parent, xbase::session* tables, std::string alias,
            std::vector<grid_column> columns, std::function<bool(const xbase::table&)> filter = {},
            std::function<void(xbase::table&)> defaults = {});

  void set_appends(bool appends) { appends_ = appends; }
  bool appends() const { return appends_; }
  // Where Up and Enter lead from the first column of the top row; null: no special meaning
  // for Up, and for Enter the next control in the tab order.
  void set_keys(QWidget* up, QWidget* enter);
  // The top row's Up and Enter leave the grid in the columns 0 … `column` (for a grid whose
  // first column is read only, the one the user types in); moving on to the next row lands
  // in `column`.
  void set_key_column(int column) { key_column_ = column; }
  // Enter in `column`, or in a column after it, moves to the next row.
  void set_row_end(int column) { row_end_ = column; }
  // Whether the current cell is one of the top row's key cells.
  bool in_key_cell() const;

  // Appends a blank row with the defaults and makes it current. False when it failed
  // (reported) or the grid never appends.
  bool append_row();
  // An empty table gets one blank row (a page with the grid is shown).
  void ensure_row();
  // Deletes the shown rows whose `key_field` is empty or blank (the page is left).
  void drop_blank_rows(const std::string& key_field);
  // Writes what the list table holds in memory to its file; a failure is shown. For a form
  // that changes the list's rows itself.
  bool write_through();
  int rows() const { return model_->rowCount(); }
  list_model* list() const { return model_; }

  void refresh() override;
  bool commit(bool interactive) override;

  // One key as the grid handles it; `at_start`: the cursor stands at the start of the cell
  // (or no cell is being edited). True when taken.
  bool handle_key(int key, bool at_start);
  // Tab (`forward`) or Shift+Tab from the current cell: the next or previous cell the user
  // can change, its editor opened; from the last or the first the grid is left.
  void tab(bool forward);
  using QTableView::edit;

 protected:
  void keyPressEvent(QKeyEvent* e) override;
  bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
  void inputMethodEvent(QInputMethodEvent* e) override;

 private:
  friend class list_model;
  void go_to(int row, int column);

  list_model* model_;
  std::function<void(xbase::table&)> defaults_;
  bool appends_ = true;
  int key_column_ = 0;
  int row_end_ = -1;  // the last column
  QPointer<QWidget> up_;
  QPointer<QWidget> enter_;
};

}  // namespace ui
