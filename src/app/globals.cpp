/*
 * Keeps one state object; resetting assigns start values into it, so held references stay valid.
 */
#include "app/globals.h"

namespace app {

globals& g() {
  static globals state;
  return state;
}

void reset_globals() { g() = globals{}; }

}  // namespace app
