#include "app/output_wiring.h"

#include "app/globals.h"
#include "app/program.h"
#include "output/forms/rtfnyom.h"
#include "platform/shell.h"

namespace app {

output_forms::output_context output_context() {
  const globals& v = g();
  output_forms::output_context c;
  c.program = v.pakonyv;
  c.client_year = v.pkonyv;
  c.samples = v.pmkonyv;
  c.pvkod = v.pvkod;
  c.pev = v.pev;
  c.hasznk = v.hasznk;
  c.hasznv = v.hasznv;
  c.messages = &messages();
  static platform::desktop_shell desktop;
  c.shell = &desktop;
  return c;
}

void open_rtf_form() { output_forms::open_rtfnyom(output_context()); }

}  // namespace app
