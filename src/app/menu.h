#pragma once
// The program's main menu: nine pads with their popups, the lock that keeps every pad but
// "Szerkesztés" closed until a client-year has been entered (g().menutilt), the six chapter
// check marks, and the exit.

#include <array>

namespace app {

// Sets the check marks of the six chapter bars of "Szabályzat" (in the order of the bars) and
// shows them on the menu bar at once.
void set_chapter_marks(const std::array<bool, 6>& marks);
// Clears the lock (g().menutilt = false) so that every pad can be used.
void unlock_menu();

}  // namespace app
