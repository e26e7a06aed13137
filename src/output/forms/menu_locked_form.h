#pragma once
// What the printing forms (kerdesek, mellekl, nyomitt) share: their own set of open tables and
// their context, and the menu lock that they hold while open. The lock is released as soon as
// the window closes, before it is deleted (and again, harmlessly, when it is deleted, for a
// form that never closed); Escape closes the form.

#include <memory>

#include "output/forms/context.h"
#include "ui/forms.h"
#include "xbase/session.h"

class QCloseEvent;
class QKeyEvent;

namespace output_forms {

class menu_locked_form : public ui::kep1 {
 public:
  menu_locked_form(output_context ctx, std::unique_ptr<xbase::session> tables);
  ~menu_locked_form() override;

  xbase::session& tables() { return *own_; }

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

  std::unique_ptr<xbase::session> own_;
  output_context ctx_;
};

}  // namespace output_forms
