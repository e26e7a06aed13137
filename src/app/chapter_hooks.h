#pragma once
// The chapter forms as the program opens them: their context filled from the program's
// state, and the bars of "Fejezetek" that open them.

#include <string>

#include "app/menu.h"

namespace app {

// Opens the chapter form `form` ("p03szab") after closing the program's tables; false when
// that form is not part of the program (yet).
bool open_chapter_form(const std::string& form);
// Sets the menu's chapter bars of the chapter forms that exist.
void add_chapter_forms(menu_context& h);

}  // namespace app
