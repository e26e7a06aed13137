#pragma once
// The one place where the program fills the contexts of its screens and forms from its
// global state. Everything else gets its context handed in: the screens and forms never look
// for the program's services themselves, and a test builds a context of its own instead.

#include "app/cegvalt.h"

namespace app {

// The entry screen's context: the program's client picker, the main window's caption, the
// menu's chapter marks and the end of the event loop.
entry_context program_entry_context();

}  // namespace app
