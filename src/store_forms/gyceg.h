#pragma once
// The client picker "Ügyfelek": the register in a list, found by moving in it or by typing
// the beginning of a name, and chosen with Enter or a double click. From the same screen a
// client is edited or added (cegkarb), its data deleted (torles) or renumbered (atsor).
//
// It works on the caller's register ("ceg" in the caller's tables) and leaves its result in
// three places: billkod (13 chosen, 27 not), the register's current row (code order) and
// the code of that row, which pick_client() returns.

#include <QAbstractTableModel>
#include <QLineEdit>
#include <QTableView>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "store_forms/context.h"
#include "store_forms/modal_form.h"
#include "ui/controls.h"

namespace store_forms {

// The rows of the register as the list shows them, in the register's current order.
class register_model : public QAbstractTableModel {
  Q_OBJECT

 public:
  explicit register_model(QObject* parent = nullptr) : QAbstractTableModel(parent) {}

  struct row {
    std::uint32_t recno = 0;
    QString vkod, vnev, atkod, irszam, varos;
  };
  // Reads every visible row of `ceg` in its current order; its position is kept.
  void reload(xbase::table* ceg);
  int row_of(std::uint32_t recno) const;  // -1 when not listed
  std::uint32_t recno_at(int r) const { return r >= 0 && r < int(rows_.size()) ? rows_[r].recno : 0; }
  const QString& name_at(int r) const { return rows_[r].vnev; }
  // kovet: `aktrek` drawn white on navy and the other rows black on white; leall: off.
  void set_highlight(bool on, std::uint32_t aktrek);
  bool highlighting() const { return highlight_; }

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

 private:
  std::vector<row> rows_;
  bool highlight_ = false;
  std::uint32_t aktrek_ = 0;
};

class gyceg : public modal_form {
  Q_OBJECT

 public:
  gyceg(register_context& ctx, const std::string& start_code, QWidget* parent = nullptr);

  // The code of the register's current row, after the closing steps.
  const std::string& result_code() const { return result_; }
  std::uint32_t aktrek() const { return aktrek_; }
  QString keres() const { return kereso->text(); }

  // The buttons' actions (also reached by the keys).
  void modositas();
  void ugyfel_torlese();
  void uj_ugyfel();
  void atsorszamozas();
  // The action of a key letter: M edit, T delete, F new client, A renumber.
  void run_action(char letter);
  // Opens a form on the current client (`none` is said when the register is empty), then
  // shows the list again.
  void on_current_client(const char* none, const std::function<void()>& open);
  void kivalaszt();
  void kilep_valasztas_nelkul();
  // Searches the register in name order for the search text.
  void search();

  QTableView* lista;
  QLineEdit* kereso;
  ui::bkoszt::nyomo* b_modositas;
  ui::bkoszt::nyomo* b_torles;
  ui::bkoszt::nyomo* b_uj;
  ui::bkoszt::nyomo* b_atsor;
  ui::bkoszt::nyomo* b_kivalaszt;
  ui::bkoszt::nyomo* b_kilep;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  bool register_empty();
  void no_client(const char* line1);
  void redraw();
  void show_current_row();
  void row_changed(int row);
  void take_aktrek();
  void close_picker();
  bool list_key(QKeyEvent* k);
  bool search_key(QKeyEvent* k);
  bool button_key(QPushButton* b, QKeyEvent* k);

  register_context& ctx_;
  register_model* model_;
  std::uint32_t aktrek_ = 0;
  std::string result_;
  bool closing_ = false;
  bool syncing_ = false;
};

}  // namespace store_forms
