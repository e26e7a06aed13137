/*
 * Keeps a form's tables and context for as long as the form lives, and frees the menu on closing
 * as well as on destruction.
 */
#include "output/forms/menu_locked_form.h"

#include <QCloseEvent>
#include <QKeyEvent>

namespace output_forms {

// The base class is initialised first, so it reads the session pointer and ui_shell before the
// moves below empty the parameters.
menu_locked_form::menu_locked_form(output_context ctx, std::unique_ptr<xbase::session> tables)
    : ui::kep1(nullptr, tables.get(), ctx.ui_shell), own_(std::move(tables)), ctx_(std::move(ctx)) {}

menu_locked_form::~menu_locked_form() {
  if (ctx_.set_menu_lock) ctx_.set_menu_lock(false);
}

void menu_locked_form::closeEvent(QCloseEvent* event) {
  if (ctx_.set_menu_lock) ctx_.set_menu_lock(false);
  ui::kep1::closeEvent(event);
}

void menu_locked_form::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    close();
    return;
  }
  ui::kep1::keyPressEvent(event);
}

}  // namespace output_forms
