#pragma once
// For the tests of the program's own forms and menu (they link `app`): a program folder of
// the test samples with the program's globals and main session over it, as the start-up
// leaves them before the entry screen.

#include <filesystem>

#include "app/globals.h"
#include "app/program.h"
#include "support/old_data_sets.h"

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

}  // namespace support
