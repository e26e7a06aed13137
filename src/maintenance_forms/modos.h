#pragma once
// The change notes `modos`: the program's changes by version in an edit box (edits there
// are lost when the dialog closes), with "Szöveg törlése" (the notes are not shown at the
// next start any more), "Kilépés" and "Nyomtatás" (the layout `bevezet` to the printer).
// Modal, caption "Figyelem!", without close box. It works in the caller's set of open
// tables and leaves nothing open there.

#include <QString>

#include "maintenance_forms/context.h"
#include "ui/forms.h"

class QPlainTextEdit;
class QPushButton;

namespace maintenance_forms {

class modos : public ui::sform {
  Q_OBJECT

 public:
  explicit modos(const services_context& ctx, QWidget* parent = nullptr);

  QString szoveg;  // the text as built, CR LF line ends

  QPlainTextEdit* Edit1;  // NOLINT
  QPushButton* Command1;  // NOLINT "Szöveg törlése"
  QPushButton* Command2;  // NOLINT "Kilépés"
  QPushButton* Command3;  // NOLINT "Nyomtatás"

 private:
  void torles();
  void nyomtatas();
  services_context ctx_;
};

// Opens the change notes modally when the settings table can be opened (the open-error
// message and no dialog otherwise); returns when the dialog is closed.
void open_modos(const services_context& ctx);

}  // namespace maintenance_forms
