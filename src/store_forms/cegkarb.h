#pragma once
// The client editor "Ügyfél adatainak karbantartása": adds a client to the register or
// changes one, keeps the link to the client's record in the accounting program and can take
// the client's details over from the accounting program's client table. The values live in
// the window; the register is written only by "Mentés".

#include <QLineEdit>
#include <QString>

#include "store/client_register.h"
#include "store_forms/context.h"
#include "store_forms/modal_form.h"
#include "ui/controls.h"

class QFrame;
class QLabel;

namespace store_forms {

class cegkarb : public modal_form {
  Q_OBJECT

 public:
  // `ujceg`: add a new client, else edit the register's current row. `vkinnt`: opened from
  // the picker (the open client-year's header is then left alone).
  cegkarb(register_context& ctx, bool ujceg, bool vkinnt, QWidget* parent = nullptr);

  // The window's values as they would be stored (mask separators removed).
  store::client_values values() const;
  void show_values(const store::client_values& v);
  bool saved() const { return saved_; }
  bool code_accepted() const { return code_accepted_; }

  // The steps behind the controls (also what the tests drive).
  bool leave_code();   // the code box of a new client is left; false: not accepted
  void leave_atkod();  // the accounting-code box is left: the link rule
  void set_kind(int kind);
  void leave_folder();  // a "\" at the end of the folder
  void mentes_click();
  void atvetel_click();
  void kilepes_click();

  // The boxes, named after the register fields they hold.
  QLineEdit* vkod;
  QLineEdit* vnev;
  QLineEdit* irszam;
  QLineEdit* varos;
  QLineEdit* cim;
  QLineEdit* telefon;
  QLineEdit* szvnev;
  QLineEdit* szamlasz;
  QLineEdit* adoszam;
  QLineEdit* cegjegy;
  QLineEdit* ksh;
  QLineEdit* atkod;
  QLineEdit* ktip;
  ui::bkoszt::radio* tipus;
  QLabel* megh_label;
  QLineEdit* megh;
  QLabel* utv_label;
  QLineEdit* utv;
  QFrame* atvetel_keret;
  ui::bkoszt::nyomo* atvetel;
  ui::bkoszt::mentes* mentes;
  ui::bkoszt::kilep* kilep;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void apply_link_rule();
  void switch_kind_controls();
  void show_kind_fonts();
  QLineEdit* box(const char* name, int max_length, int x, int y, int w);

  register_context& ctx_;
  bool ujceg_;
  bool vkinnt_;
  bool saved_ = false;
  bool code_accepted_ = false;
  bool checking_ = false;
};

}  // namespace store_forms
