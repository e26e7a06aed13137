#pragma once
// The questionnaire printout: the questions for preparing the policy, as the report kerdes in
// a preview or on the printer, or as a new document from the template kerdes.dotx.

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

class kerdesek : public menu_locked_form {
  Q_OBJECT

 public:
  kerdesek(output_context ctx, std::unique_ptr<xbase::session> tables);

  // "Nyomt.kép" and "Nyomtat": the current client's questionnaire.
  void print(report::destination where);
  // "Nyomtatás Word-ben".
  void word();

  QString wordtemplate() const { return wordtemplate_; }

  QLineEdit* title_box;               // NOLINT: the controls, by their names
  ui::bkoszt::nyomo* preview_button;  // NOLINT
  ui::bkoszt::nyomo* print_button;    // NOLINT
  ui::bkoszt::nyomo* word_button;     // NOLINT
  ui::dravel::kilep* exit;            // NOLINT

 private:
  QString wordtemplate_;
};

// Opens the questionnaire form; null, with the menu unlocked, when bevezet or the register
// cannot be opened.
kerdesek* open_kerdesek(const output_context& ctx);

}  // namespace output_forms
