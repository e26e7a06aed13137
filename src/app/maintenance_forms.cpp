/*
 * Fills the backup's context from the global state at each call, so it concerns the client-year
 * current then.
 */
#include "app/maintenance_forms.h"

#include "app/globals.h"
#include "app/program.h"
#include "maintenance/ment.h"

namespace app {

void open_ment(char mode) {
  maintenance::backup_context ctx(main_session());
  ctx.program = g().pakonyv;
  ctx.client_year = g().pkonyv;
  ctx.code = g().pvkod;
  ctx.year = g().pev;
  ctx.messages = &messages();
  maintenance::open_ment(ctx, mode);
}

}  // namespace app
