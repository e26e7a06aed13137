#pragma once
// The annex form: one of the sixteen annexes at a time. Its title, the annex's report in a
// preview or after the printer dialog (annexes 12 and 13 also their second sample), and a new
// document from the annex's filled-in or blank template through the shell's "New".

#include <QLineEdit>
#include <memory>

#include "output/forms/context.h"
#include "output/forms/menu_locked_form.h"
#include "report/report.h"
#include "report_windows/send.h"
#include "ui/controls.h"
#include "ui/forms.h"
#include "xbase/session.h"

namespace output_forms {

class mellekl : public menu_locked_form {
  Q_OBJECT

 public:
  mellekl(output_context ctx, std::unique_ptr<xbase::session> tables, int annex);

  // "Nyomt.kép" / "Nyomtat"; `second` for the "2. minta" buttons of annexes 12 and 13.
  void print(report::destination where, bool second = false);
  // "Dokumentum szerkesztése " (`filled` true) and "Üres dokumentum megnyitása".
  void open_template(bool filled);

  int pmell() const { return pmell_; }
  QString cim() const { return cim_; }
  QString wordtemplate() const { return wordtemplate_; }

  QLineEdit* title_box;                // NOLINT: the controls, by their names
  ui::bkoszt::nyomo* preview_button;   // NOLINT
  ui::bkoszt::nyomo* print_button;     // NOLINT
  ui::bkoszt::nyomo* preview2_button;  // NOLINT
  ui::bkoszt::nyomo* print2_button;    // NOLINT
  ui::bkoszt::nyomo* filled_button;    // NOLINT
  ui::bkoszt::nyomo* blank_button;     // NOLINT
  ui::dravel::kilep* exit;             // NOLINT

 private:
  int pmell_;
  QString cim_;
  QString wordtemplate_;
};

// Opens the annex form for annex `annex` (1 to 16). When bevezet or the register cannot be
// opened it says so and returns null, with the menu unlocked.
mellekl* open_mellekl_form(const output_context& ctx, int annex);

}  // namespace output_forms
