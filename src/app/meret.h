#pragma once
// The window-size form "Méretezés": the user picks the zoom factor (0.80 to 2.00), may try
// it on this form, and stores it in the settings table, from where every window opened later
// takes it.
//
// The settings table is opened shared and its record locked only for the write, so that
// another user can start the program while this form is open.

#include "ui/forms.h"

class QDoubleSpinBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

namespace xbase {
class session;
class table;
}  // namespace xbase

namespace app {

class meret : public ui::kep1 {
  Q_OBJECT

 public:
  // Works in `tables`, the menu's set of open tables (the main session by default).
  explicit meret(QWidget* parent = nullptr, xbase::session* tables = nullptr, ui::shell_services shell = {});
  ~meret() override;

  double vnovel = 1;   // the factor chosen in the spinner
  double vnagys = 1;   // the factor of the last preview or restore
  double vnovel2 = 1;  // the factor the form is shown at

  QLabel* Label1;            // NOLINT: the controls' own names
  QDoubleSpinBox* Spinner1;  // NOLINT
  QLabel* Label2;            // NOLINT
  QLineEdit* Text1;          // NOLINT
  QPushButton* Command1;     // NOLINT "Nagyítás értékének mentése"
  QPushButton* Command2;     // NOLINT "Alapértelmezés visszaállítása"
  QPushButton* Command3;     // NOLINT "Megtekintés"
  QPushButton* Command4;     // NOLINT "Nézet visszaállítása"
  QPushButton* Command5;     // NOLINT "Kilépés"
  QFrame* Shape1;            // NOLINT the frame around Command2

  bool previewing() const { return previewing_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void save();
  void restore_default();
  void preview();
  void restore_view();
  void smeretez(double f);
  // Writes `factor` into novel under the record lock; false (after the message) when the
  // lock cannot be had or the table cannot be opened.
  bool store_factor(double factor);
  xbase::table* settings_table();
  void show_factor();
  bool spinner_valid() const;

  xbase::session& tables_;
  bool previewing_ = false;
  bool checking_ = false;
};

// Opens the form on the program's screen (the menu's "Ablakok mérete", after it has closed
// the tables). The form is modeless and does not lock the menu.
meret* open_meret(ui::shell_services shell);

}  // namespace app
