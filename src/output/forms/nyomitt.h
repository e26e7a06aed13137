#pragma once
// The print dialog: the whole policy (cover page, then the chapters' print lines as the
// chapter forms last stored them) in previews or after a printer dialog each, and every
// annex in one run, to the current printer or as successive previews. It holds the print
// tables for exclusive use while it is open.

#include <memory>

#include "output/forms/context.h"
#include "output/forms/menu_locked_form.h"
#include "report/report.h"
#include "report_windows/send.h"
#include "ui/controls.h"
#include "ui/forms.h"
#include "xbase/session.h"

namespace output_forms {

class nyomitt : public menu_locked_form {
  Q_OBJECT

 public:
  nyomitt(output_context ctx, std::unique_ptr<xbase::session> tables);

  // "Nyomt.kép szöveg" (to previews) and "Nyomtat szöveg" (a printer dialog before each).
  void print_text(report::destination where);
  // "Összes melléklet nyomtatása" (current printer) and "Összes melléklet nyom. kép".
  void print_annexes(report::destination where);

  ui::bkoszt::nyomo* preview_text;          // NOLINT: the controls, by their names
  ui::bkoszt::nyomo* print_text_button;     // NOLINT
  ui::bkoszt::nyomo* print_annex_button;    // NOLINT
  ui::bkoszt::nyomo* preview_annex_button;  // NOLINT
  ui::dravel::kilep* exit;                  // NOLINT

 private:
  void select_nyom();
};

// Opens the print dialog as a working form of the program's screen, in its opening order:
// the print tables and bevezet, the menu lock, the register. When one of them cannot be
// taken it says so and returns null, with the menu unlocked.
nyomitt* open_nyomitt(const output_context& ctx);

}  // namespace output_forms
