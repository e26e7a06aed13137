#pragma once
// The deletion form "Törlés": deletes one year's data folder of the register's current
// client, or (year left blank) every folder of the client together with its register row.

#include "store_forms/context.h"
#include "store_forms/modal_form.h"
#include "ui/controls.h"

namespace store_forms {

class torles : public modal_form {
  Q_OBJECT

 public:
  explicit torles(register_context& ctx, QWidget* parent = nullptr);

  void torles_click();
  bool deleted_client() const { return deleted_client_; }

  ui::bkoszt::ttext* nev;  // the client's name
  QLineEdit* tev;          // the year to delete, blank: all data
  ui::bkoszt::nyomo* torol;
  ui::bkoszt::nyomo* kilepes;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  register_context& ctx_;
  bool deleted_client_ = false;
};

}  // namespace store_forms
