/*
 * Fills the take-over form's context from the program's globals and main tables, then hands it
 * over and opens the form.
 */
#include "app/takeover_menu.h"

#include "app/composition.h"
#include "app/globals.h"
#include "app/menu.h"
#include "app/program.h"
#include "maintenance_forms/nyito.h"

namespace app {

void open_nyito(std::function<void()> end_program) {
  maintenance_forms::nyito_context c;
  c.main = &main_session();
  fill_client_year(c);
  c.pcver = g().pcver;
  c.pverzio = g().pverzio;
  // Passed by address, so what is written through these pointers lands in the globals themselves.
  c.billkod = &g().billkod;
  c.atkonyv = &g().atkonyv;
  c.set_menu_lock = set_menu_locked;
  c.end_program = [end = std::move(end_program)] {
    if (end)
      end();
    else
      quit_program();
  };
  maintenance_forms::open_nyito(std::move(c));
}

}  // namespace app
