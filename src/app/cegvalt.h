#pragma once
// The entry screen `cegvalt`: the user gives a client code and a year and enters that
// client-year ("Belép"), repairs its damaged tables, or leaves the program.

#include <functional>
#include <string>

namespace app {

// Opens the entry screen on the program's screen (the start-up, and the menu's
// "Átlépés másik ügyfélre"). Returns false when it cannot open.
bool open_cegvalt();

}  // namespace app
