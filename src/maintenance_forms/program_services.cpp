/*
 * Runs the start-up's update check with a view over the program's windows and opens the change
 * notes; each check's report replaces the one before.
 */
#include "maintenance_forms/program_services.h"

#include "maintenance_forms/letolt.h"
#include "maintenance_forms/modos.h"

namespace maintenance_forms {

void program_services::httpletolt() {
  const services_context ctx = context_();
  maintenance::check_settings c;
  c.program = ctx.program;
  c.pcver = ctx.pcver;
  c.pverzio = ctx.pverzio;
  c.site = ctx.site;
  c.http = ctx.http;
  window_update_view view(ctx);
  last_ = maintenance::httpletolt(c, view);
}

void program_services::modos() { open_modos(context_()); }

}  // namespace maintenance_forms
