/*
 * Opens the menu's backup and restore forms on the program's current state: each open function
 * fills a fresh context from the globals and the main session, then passes it to the function of
 * the same name in maintenance_forms.
 */
#include "app/backup_menu.h"

#include "app/composition.h"
#include "app/globals.h"
#include "app/menu.h"
#include "app/program.h"
#include "maintenance_forms/restore_forms.h"

namespace app {

namespace {

maintenance_forms::backup_context context(std::function<void()> end_program) {
  maintenance_forms::backup_context ctx(main_session());
  ctx.program = g().pakonyv;
  ctx.client_year = g().pkonyv;
  ctx.code = g().pvkod;
  ctx.year = g().pev;
  ctx.messages = &messages();
  ctx.ui_shell = program_shell();
  // The test is made when the form calls this, because calling an empty std::function would throw.
  ctx.end_program = [end = std::move(end_program)] {
    if (end)
      end();
    else
      quit_program();
  };
  return ctx;
}

}  // namespace

void open_ment(char mode, std::function<void()> end_program) {
  auto ctx = context(std::move(end_program));
  maintenance_forms::open_ment(ctx, mode);
}

void open_visszat(std::function<void()> end_program) {
  auto ctx = context(std::move(end_program));
  maintenance_forms::open_visszat(ctx);
}

void open_visszatr(std::function<void()> end_program) {
  auto ctx = context(std::move(end_program));
  maintenance_forms::open_visszatr(ctx);
}

}  // namespace app
