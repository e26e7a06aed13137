#pragma once
// For the tests of the program's own forms and menu (they link `app`): a program folder of
// the test samples with the program's globals and main session over it, as the start-up
// leaves them before the entry screen.

#include <filesystem>

#include "app/globals.h"
#include "app/menu.h"
#include "app/program.h"
#include "support/old_data_sets.h"
#include "support/sample_entry.h"

namespace support {

inline void start_program_in(const std::filesystem::path& dir, int lock_retry_ms) {
  testing_old::make_program_folder(dir);
  app::g().pakonyv = dir;
  app::g().pkonyv = dir;
  app::g().pmkonyv = dir / "MINTA15";
  app::reset_main_session(dir);
  app::main_session().settings().lock_retry_ms = lock_retry_ms;
  app::main_session().apply_settings();
}

// Client 001 entered for 2015 in the main session as the entry screen enters it: the data
// set is created when missing, the globals and the chapter marks are set and the menu is
// unlocked. The entry's outcome.
inline store::entry_outcome enter_001_in_2015_in_the_program(const std::filesystem::path& dir) {
  store::entry_result res = enter_001_in_2015(app::main_session(), dir);
  if (res.outcome != store::entry_outcome::entered) return res.outcome;
  app::g().pkonyv = res.folder;
  app::g().pvkod = "001";
  app::g().pev = 2015;
  app::set_chapter_marks(res.marks);
  app::unlock_menu();
  return res.outcome;
}

}  // namespace support
