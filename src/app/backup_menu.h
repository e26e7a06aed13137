#pragma once
// The menu's backup and restore bars: the forms over the program's state, filled here in one
// place.

#include <functional>

namespace app {

// `end_program` ends the event loop after a full backup or a restore that was done; empty:
// quit_program.

// The backup `ment`, modal: 'A' the current client-year, 'T' all data.
void open_ment(char mode, std::function<void()> end_program = {});
// The restores `visszat` and `visszatr`, modal; a restore that was done ends the program.
void open_visszat(std::function<void()> end_program = {});
void open_visszatr(std::function<void()> end_program = {});

}  // namespace app
