/*
 * Gathers the program's global state into a context for the maintenance windows and services. Both
 * menu functions build a fresh context at each call, while the start-up services are one lasting
 * object that gets a function for building contexts.
 */
#include "app/services_wiring.h"

#include "app/composition.h"
#include "app/globals.h"
#include "app/main_window.h"
#include "app/program.h"
#include "maintenance_forms/modos.h"
#include "maintenance_forms/nevj.h"
#include "maintenance_forms/program_services.h"
#include "platform/shell.h"
#include "store/messages.h"

namespace app {

maintenance_forms::services_context program_services_context() {
  const globals& v = g();
  maintenance_forms::services_context c;
  c.tables = &main_session();
  c.program = v.pakonyv;
  c.pverzio = v.pverzio;
  c.pcver = v.pcver;
  c.hasznk = v.hasznk;
  c.hasznv = v.hasznv;
  c.pvkod = v.pvkod;
  c.pev = v.pev;
  c.site = maintenance::configured_site();
  c.messages = &messages();
  c.ui_shell = program_shell();
  // Static because the context carries only its address, which has to stay valid after this
  // function returns.
  static platform::desktop_shell desktop;
  c.shell = &desktop;
  c.set_menu_lock = [](bool locked) { g().menutilt = locked; };
  // The tables are closed before quitting; a failed close is told to the user, but the program
  // still ends.
  c.end_program = [] {
    if (xbase::status st = main_session().close_all(false); !st)
      uzen12(store::write_failed_line, st.message());
    quit_program();
  };
  return c;
}

maintenance::services& program_services() {
  static maintenance_forms::program_services s([] { return program_services_context(); });
  return s;
}

void open_change_notes() { maintenance_forms::open_modos(program_services_context()); }

void open_about_box() { maintenance_forms::open_nevj(program_services_context()); }

}  // namespace app
