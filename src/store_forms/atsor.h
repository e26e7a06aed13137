#pragma once
// The renumbering form "Ügyfél átsorszámozása": gives the register's current client a new
// code and moves every client-year folder of the client to a folder named with it.

#include "store_forms/context.h"
#include "store_forms/modal_form.h"
#include "ui/controls.h"

namespace store_forms {

class atsor : public modal_form {
  Q_OBJECT

 public:
  explicit atsor(register_context& ctx, QWidget* parent = nullptr);

  void leave_ujkod();  // one or two digits are padded with zeros
  void atsorszamoz_click();
  bool renumbered() const { return renumbered_; }

  ui::bkoszt::ttext* regi;  // the client's current code
  QLineEdit* ujkod;         // the new code
  ui::bkoszt::nyomo* atsorszamoz;
  ui::bkoszt::nyomo* kilepes;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  register_context& ctx_;
  bool renumbered_ = false;
};

}  // namespace store_forms
