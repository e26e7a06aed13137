#include "app/backup_menu.h"

#include "app/globals.h"
#include "app/menu.h"
#include "app/program.h"
#include "maintenance_forms/restore_forms.h"

namespace app {

namespace {

maintenance_forms::backup_context context() {
  maintenance_forms::backup_context ctx(main_session());
  ctx.program = g().pakonyv;
  ctx.client_year = g().pkonyv;
  ctx.code = g().pvkod;
  ctx.year = g().pev;
  ctx.messages = &messages();
  ctx.end_program = [] {
    if (menu_forms().end_program)
      menu_forms().end_program();
    else
      quit_program();
  };
  return ctx;
}

}  // namespace

void open_ment(char mode) {
  auto ctx = context();
  maintenance_forms::open_ment(ctx, mode);
}

void open_visszat() {
  auto ctx = context();
  maintenance_forms::open_visszat(ctx);
}

void open_visszatr() {
  auto ctx = context();
  maintenance_forms::open_visszatr(ctx);
}

}  // namespace app
