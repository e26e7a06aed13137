#pragma once
// What the printing forms (kerdesek, mellekl, nyomitt) share: their own set of open tables and
// their context, and the menu lock that they hold while open. The lock is released as soon as
// the window closes, before it is deleted (and again, harmlessly, when it is deleted, for a
// form that never closed); Escape closes the form.

#include <functional>
#include <memory>

#include "output/forms/context.h"
#include "output/forms/printing.h"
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

// The opening of a printing form: `open_tables` opens what the form reads into its own set
// (each table guarded by the open-error message), `make` makes the form over the set, the menu
// is locked, and the register is positioned on the current client. Null, with the menu
// unlocked, when any of it fails; the form is not shown yet.
template <class Make>
auto make_menu_locked_form(const output_context& ctx, const std::function<bool(xbase::session&)>& open_tables,
                           Make make) -> decltype(make(std::unique_ptr<xbase::session>())) {
  auto s = own_tables(ctx);
  if (!open_tables(*s)) {
    if (ctx.set_menu_lock) ctx.set_menu_lock(false);
    return nullptr;
  }
  auto* form = make(std::move(s));
  if (ctx.set_menu_lock) ctx.set_menu_lock(true);
  if (!cegnyit(form->tables(), ctx)) {
    delete form;  // unlocks the menu
    return nullptr;
  }
  return form;
}

// The one table the questionnaire and the annex forms read besides the register.
inline bool open_bevezet(xbase::session& s, const output_context& ctx) {
  return open_guarded(s, ctx, "bevezet", xbase::share_mode::shared, "bevezet");
}

}  // namespace output_forms
