#pragma once
// The menu's backup and restore bars: the forms over the program's state, filled here in one
// place.

namespace app {

// The backup `ment`, modal: 'A' the current client-year, 'T' all data.
void open_ment(char mode);
// The restores `visszat` and `visszatr`, modal; a restore that was done ends the program.
void open_visszat();
void open_visszatr();

}  // namespace app
