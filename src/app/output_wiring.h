#pragma once
// The one place where the program hands its state to the windows of the document output.

#include "output/forms/context.h"

namespace app {

// The context from the globals, as they are now.
output_forms::output_context output_context();
// "Nyomtatás" → "Nyomtatás dokumentumként (rtf formátumban)" (after the menu's allbe).
void open_rtf_form();

}  // namespace app
