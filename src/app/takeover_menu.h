#pragma once
// The menu's "Előkészítés" → "Nyitás": the take-over form over the program's state.

namespace app {

// Opens the take-over form on the current client-year; nothing when the register cannot be
// opened (the open-error message has been shown).
void open_nyito();

}  // namespace app
