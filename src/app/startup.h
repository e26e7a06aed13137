#pragma once
// The start-up of the program as plain logic over a set of open tables: global set-up
// (pvalt), environment settings (setall), the settings table and the client register
// (createbe, the start-up procedure beall, the settings upgrade block) and the order of it
// all (foprog_start). The windows only show what it decides: a startup_view and a
// ui::messenger stand for them, so tests run it without any window.
//
// Sharing. The settings table is read shared; its one record is locked only while a field
// is written, and the table is taken exclusively only to add columns. A user who meets
// another user's short hold on it waits the lock retry time before giving up, so starting the
// program while someone else starts it too ends nobody's program.

#include <filesystem>
#include <string>

#include "maintenance/services.h"
#include "store/folders.h"
#include "ui/messenger.h"
#include "xbase/env.h"
#include "xbase/session.h"
#include "xbase/status.h"

namespace app {

namespace fs = std::filesystem;

// What the start-up shows of itself: the main window in the program, a recorder in tests.
class startup_view {
 public:
  virtual ~startup_view() = default;
  // The main window: maximised, close box disabled, the program's icon.
  virtual void prepare_main_window() {}
  virtual void set_caption(const std::string& caption) { (void)caption; }
  // The menu bar, its pads locked but the edit pad.
  virtual void build_menu() {}
};

inline constexpr const char* missing_samples_text = "Hiányzik a mintaszövegeket tartalmazó mappa: MINTA15";

// "Dalvesto", four blanks and the version text.
std::string program_caption();

// Applies the environment settings to a set of open tables.
void setall(xbase::session& s);

// Global set-up: the globals' start values, the program folder as current folder, the
// search path (reports, program folder, MINTA15) and setall.
void pvalt(xbase::session& s, const fs::path& program_folder);

// Creates the register `ceg` (with its tags) and the settings table `beall` (with its
// default row) in the program folder when they are missing. A table that another user's
// start has just created is left alone.
xbase::status createbe(const fs::path& program_folder, xbase::env& e = xbase::env::posix());

// The start-up procedure: caption, createbe, `pvkod` from the settings, the register's index
// rebuilt when its file is missing. Returns true (and sets pvege) when the start must stop
// because the settings table cannot be read.
bool beall(xbase::session& s, startup_view& view, ui::messenger& m);

// What the settings upgrade block did (for tests and for the log of a support call).
struct upgrade_report {
  bool ran = false;      // the settings table was open for the block
  std::string previous;  // verzio as found
  bool stamped = false;  // verzio set to the current data version, modkell set
  bool added_novel = false;
  bool added_figyel = false;
  bool widened = false;           // varos and cim of the register widened
  bool version_put_back = false;  // the register was held: verzio back to `previous`
  bool update_check = false;      // httpletolt ran
  bool change_notes = false;      // modos ran
};

// The settings upgrade block, once per start: the settings' own steps (store/settings.h) and
// the register's widening (store/register_table.h) in their order, then the update check and
// the change notes.
upgrade_report settings_upgrade(xbase::session& s, ui::messenger& m, maintenance::services& services);

enum class startup_result { run, stop };

// Steps 1 to 6 of the start: pvalt, the sample-folder test, the owner's texts, beall, the
// menu and the settings upgrade. `run`: open the entry screen and run the event loop.
startup_result foprog_start(xbase::session& s, const fs::path& program_folder, startup_view& view,
                            ui::messenger& m, maintenance::services& services);

}  // namespace app
