#pragma once
// The menu's "Előkészítés" → "Nyitás": the take-over form over the program's state.

#include <functional>

namespace app {

// Opens the take-over form on the current client-year; nothing when the register cannot be
// opened (the open-error message has been shown).
// `end_program` ends the event loop when the form says so; empty: quit_program.
void open_nyito(std::function<void()> end_program = {});

}  // namespace app
