#pragma once
// The change notes `modos` as window-free logic: clearing the setting that shows them at
// start-up, and the printout through the layout `bevezet`. The list of the program's changes
// by version and the text the dialog shows are base::change_list and base::modos_text.
//
// The settings table is opened shared for each step and closed again, and `modkell` is
// written under the record lock, so the open dialog keeps no other user from starting.

#include <filesystem>
#include <string>
#include <vector>

#include "base/messenger.h"
#include "report/document.h"
#include "xbase/status.h"

namespace xbase {
class session;
}

namespace maintenance {

namespace fs = std::filesystem;

// Whether the settings table can be opened now (the dialog opens only then); the
// open-error message otherwise. The table is closed again.
bool settings_available(xbase::session& s, const fs::path& program, base::messenger& m);

// "Szöveg törlése": `modkell` off under the record lock when `verzio` is "101" or later.
// True when it was written.
bool szoveg_torlese(xbase::session& s, const fs::path& program, base::messenger& m);

// "Nyomtatás": the layout `bevezet` run over the settings row, with the notes offered to it
// as the value `modszov`. The settings table is closed again before this returns.
xbase::result<report::document> bevezet_document(xbase::session& s, const fs::path& program,
                                                 const std::string& pvkod, int pev, base::messenger& m);

}  // namespace maintenance
