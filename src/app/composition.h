#pragma once
// The one place where the program fills the contexts of its screens, its menu and its forms
// from its global state. Everything else gets its context handed in: the screens and forms
// never look for the program's services themselves, and a test builds a context of its own
// (or takes the program's and replaces what it looks at).

#include <memory>

#include "app/cegvalt.h"
#include "app/globals.h"
#include "app/main_window.h"
#include "app/menu.h"
#include "app/program.h"
#include "ui/shell.h"

namespace app {

// The program's services to the user-interface layer, which every context carries to its
// forms: the zoom factor of the settings (g().nagyitas), the environment settings on a
// form's load (setall), the main window's menu rebuild and its screen, while a main window
// is there. Each service looks at the program's state when it is used, so a copy taken
// before the main window exists serves it once it does.
ui::shell_services program_shell();

// What every client-year form's context takes from the program alike: the program folder,
// the client-year folder, the samples, the client's code and the year from the globals, the
// program's messages and its shell services.
template <class Context>
void fill_client_year(Context& c) {
  const globals& v = g();
  c.program = v.pakonyv;
  c.client_year = v.pkonyv;
  c.samples = v.pmkonyv;
  c.pvkod = v.pvkod;
  c.pev = v.pev;
  c.messages = &messages();
  c.ui_shell = program_shell();
}

// The entry screen's context: the program's client picker, the main window's caption, the
// menu's chapter marks and the end of the event loop.
entry_context program_entry_context();

// The menu's openers, every form of the program. The openers that end the program (a full
// backup, a restore, a take-over, a rebuild whose database cannot be reopened) call the
// context's `end_program` as it is when they run, so a holder may replace it afterwards.
std::shared_ptr<menu_context> program_forms();

// The program's main window, with the menu over `forms` as its menu builder.
std::unique_ptr<main_window> program_window(std::shared_ptr<menu_context> forms);

}  // namespace app
