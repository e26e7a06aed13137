#pragma once
// The change notes `modos` as window-free logic: the list of the program's changes by
// version, the text the dialog shows, clearing the setting that shows them at start-up, and
// the printout through the layout `bevezet`.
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

inline constexpr const char* change_notes_heading = "Programmódosítások: ";

struct version_changes {
  std::string version;  // "2015.05"
  std::string date;     // "2022.05.31"
  std::vector<std::string> changes;
};

// The program's versions, newest first, with what each changed.
const std::vector<version_changes>& change_list();

// The dialog's text: the heading, then per version its line ("2015.05 (2022.05.31) ") and its
// changes indented by two tabs, then two empty lines; every line ends with CR LF.
std::string modos_text(const std::vector<version_changes>& list = change_list());

// The same text for the printout: tabs widened to blanks, lines ended by LF.
std::string modos_print_text(const std::vector<version_changes>& list = change_list());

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
