#pragma once
// The about box `nevj`: title and version, the owner, the makers' contact lines, a link to
// the maker's web site and "Frissítések letöltése", which opens the download page and ends
// the program. Modeless; the menu stays locked while it is open. It opens no tables: it has
// nothing to read from them, and holding the client-year's print tables would keep other
// users out of their chapter forms and print dialog.

#include "maintenance_forms/context.h"
#include "ui/forms.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace maintenance_forms {

class link_label;

class nevj : public ui::kep1 {
  Q_OBJECT

 public:
  explicit nevj(const services_context& ctx, QWidget* parent = nullptr);
  ~nevj() override;

  QLabel* Label1;          // NOLINT program title
  QLineEdit* Text1;        // NOLINT version
  QLineEdit* Text2;        // NOLINT owner's name
  QLineEdit* Text3;        // NOLINT owner's town
  link_label* Hyperlink1;  // NOLINT the maker's web site
  link_label* Hyperlink2;  // NOLINT "Frissítések letöltése"
  QPushButton* Command1;   // NOLINT "OK"

 private:
  void download();
  services_context ctx_;
};

// Opens the about box on the program's screen.
nevj* open_nevj(const services_context& ctx);

}  // namespace maintenance_forms
