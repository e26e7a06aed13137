#pragma once
// The maintenance forms as the menu opens them: each gets its context from the program's
// state here, in one place.

namespace app {

// The backup `ment`, modal: 'A' the current client-year, 'T' all data.
void open_ment(char mode);

}  // namespace app
