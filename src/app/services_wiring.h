#pragma once
// The one place where the program hands its state to the program services (update check,
// change notes, about box): the context their windows get, the services the start-up calls,
// and the two menu bars that open the change notes and the about box.

#include "maintenance/services.h"
#include "maintenance_forms/context.h"

namespace app {

// The context from the globals and the main set of open tables, as they are now.
maintenance_forms::services_context program_services_context();
// The update check and the change notes of the start-up.
maintenance::services& program_services();
// "Előkészítés" → "Módosítások" and "Karbantartás" → "Névjegy" (after the menu's allbe).
void open_change_notes();
void open_about_box();

}  // namespace app
