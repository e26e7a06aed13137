#pragma once
// The one place where the program fills the contexts of its screens, its menu and its forms
// from its global state. Everything else gets its context handed in: the screens and forms
// never look for the program's services themselves, and a test builds a context of its own
// (or takes the program's and replaces what it looks at).

#include <memory>

#include "app/cegvalt.h"
#include "app/menu.h"

namespace app {

// The entry screen's context: the program's client picker, the main window's caption, the
// menu's chapter marks and the end of the event loop.
entry_context program_entry_context();

// The menu's openers, every form of the program. The openers that end the program (a full
// backup, a restore, a take-over, a rebuild whose database cannot be reopened) call the
// context's `end_program` as it is when they run, so a holder may replace it afterwards.
std::shared_ptr<menu_context> program_forms();

}  // namespace app
