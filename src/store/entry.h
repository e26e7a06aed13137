#pragma once
// Entering a client-year ("Belép" of the entry screen) and what the menu does around it:
// the tests of an existing folder in their fixed order, creation, upgrade and rebuild, the
// entry counter, the chapter marks, the exit's counter and "nobody else inside" test, and
// the repair of a damaged data set. Plain logic: it speaks to the user through the messenger
// the screen gives it (the program's dialogs and progress window, or a test's recorder).

#include <array>
#include <filesystem>
#include <string>

#include "base/messenger.h"
#include "base/versions.h"
#include "store/rebuild.h"
#include "xbase/session.h"

namespace store {

struct entry_request {
  fs::path program;  // pakonyv
  fs::path samples;  // pmkonyv
  std::string code;  // vckod, three digits
  int year = 0;      // vev
  std::string pverzio = base::version_text;
  std::string pcver = base::data_version;
};

enum class entry_outcome {
  entered,                   // the client-year is open; the menu may unlock
  entered_without_register,  // entered, but the register could not be reopened: no caption, counter or marks
  refused,         // the entry stopped; the register must be reopened (`cegny`), focus to the code box
  not_created,     // the creation was declined; focus to the code box
  unknown_client,  // the code is not in the register
};

struct entry_result {
  entry_outcome outcome = entry_outcome::refused;
  fs::path folder;         // the client-year folder (pkonyv), once chosen
  bool created = false;    // this entry created the data set
  bool exclusive = false;  // the database stays open exclusively (after an upgrade)
  bool counter_raised = false;
  std::string caption;          // the main window's caption after a complete entry
  std::array<bool, 6> marks{};  // chapter marks for the menu
};

// Captions and texts of the entry.
using base::program_title;
std::string entry_caption(const std::string& pverzio, const std::string& code, const std::string& name,
                          int year);

// "Belép". REQUIRES: the register is open in `s` under alias "ceg" (shared, order vkod).
// On return the session's current folder is the client-year folder after an entry, the
// program folder otherwise; the register stays open only after a refusal (reopened).
// After an entry the database `penzab` is open, shared (exclusive when this entry upgraded
// it), and no table is open: holding the container is what tells other users that
// somebody is inside. A write that failed on the way is reported and refuses the entry.
entry_result belep(xbase::session& s, const entry_request& r, base::messenger& ui);

// `menuall`: the chapter-done flags of pages 1100, 1200, 1300, 2100, 3100, 4100. A missing
// row takes the flag of the next page code in order, none at the end. `kesz` is opened
// shared, so another user's chapter form does not break the marks.
std::array<bool, 6> chapter_marks(xbase::session& s, const fs::path& client_year);

// Exit step 1: lowers `belep` of the header under a record lock, never below 0. Silent.
void lower_entry_counter(xbase::session& s, const fs::path& client_year);
// Whether nobody else is inside the client-year: its database opens exclusively (closed again).
bool nobody_else_inside(xbase::session& s, const fs::path& client_year);

// The repair of a damaged data set ("Sérült állomány helyreállítása"), after the screen's
// two questions. Takes exclusive use of the data set first and refuses otherwise; then
// removes the members from the container, deletes the index and container files and rebuilds.
// The outcome's lines are empty when there is nothing more to say.
struct repair_result : base::outcome {
  repair_result() { ok = false; }
  // The data set was taken apart: false when the repair refused before changing anything.
  bool changed = false;
};
repair_result repair_data_set(xbase::session& s, const data_folders& f, base::messenger& ui);

}  // namespace store
