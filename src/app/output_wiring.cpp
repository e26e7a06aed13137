/*
 * Gathers the program's globals into a context and opens the document output windows with it. Each
 * opener builds a fresh context, so a window starts from the state at the moment of opening. The
 * RTF form gets the plain context, the other three one that can also set the menu lock.
 */
#include "app/output_wiring.h"

#include "app/composition.h"
#include "app/globals.h"
#include "app/menu.h"
#include "app/program.h"
#include "output/forms/kerdesek.h"
#include "output/forms/mellekl.h"
#include "output/forms/nyomitt.h"
#include "output/forms/rtfnyom.h"
#include "platform/shell.h"

namespace app {

output_forms::output_context output_context() {
  const globals& v = g();
  output_forms::output_context c;
  fill_client_year(c);
  c.hasznk = v.hasznk;
  c.hasznv = v.hasznv;
  // Static because the context carries only its address, which must remain valid after this
  // function returns.
  static platform::desktop_shell desktop;
  c.shell = &desktop;
  return c;
}

void open_rtf_form() { output_forms::open_rtfnyom(output_context()); }

namespace {

// The print dialog, the annex form and the questionnaire hold the menu lock while open.
output_forms::output_context locking_context() {
  output_forms::output_context c = output_context();
  c.set_menu_lock = set_menu_locked;
  return c;
}

}  // namespace

void open_print_dialog() { output_forms::open_nyomitt(locking_context()); }
void open_annex_form(int annex) { output_forms::open_mellekl_form(locking_context(), annex); }
void open_questionnaire() { output_forms::open_kerdesek(locking_context()); }

}  // namespace app
