#pragma once
// The upgrade of a client-year data set made by an older program version (`konvert`).
//
// It runs one step per data-version threshold that the data set lies below, each adding the
// columns, tables, starting values and sample texts that version introduced; a step whose
// test column exists already changes nothing, so an interrupted upgrade can simply run again.
// The header is stamped with the current data version only when every step succeeded.

#include <functional>
#include <string>
#include <vector>

#include "base/versions.h"
#include "store/rebuild.h"
#include "xbase/session.h"

namespace store {

struct upgrade_context {
  data_folders folders;
  std::string pcver = base::data_version;    // current data version
  std::string pverzio = base::version_text;  // version text; its first four characters are the program year
  std::string pvkod;                         // the client's code
};

inline constexpr const char* upgrade_caption = "Állományok aktualizálása";
inline constexpr const char* upgrade_line = "Programmódosítás miatt az állományok aktualizálása folyamatban!";
inline constexpr const char* upgrade_failed_message =
    "Az állományok programmódosítás miatti konvertálása nem sikerült!";

// The thresholds in the order their steps run.
const std::vector<std::string>& upgrade_thresholds();

// Ok when every step ran and the header was stamped (pvissza); otherwise the upgrade's
// failure message in the outcome's lines.
struct upgrade_report : base::outcome {
  upgrade_report() { ok = false; }
  std::string from_version;            // `cverzio` at the start
  std::vector<std::string> steps_run;  // thresholds whose step ran
  std::vector<std::string> failures;   // what stopped a step (table and reason)
  // Tables outside the data set that did not open, each with what was wrong with it; the
  // program shows the open-error message for them, the support commands these lines.
  std::vector<std::string> passed_over;
  rebuild_report rebuild;  // the rebuild at the end, when it ran
};

// REQUIRES: the header `cegall` of the client-year folder is open in `s` (alias "cegall") for
// exclusive use, or closed (then it is opened so). Every other table is closed.
// On return every table is closed; after a complete rebuild the new container is open in `s`.
// Messages (the open-error pattern, hiba1) and the rebuild's progress go to `m`.
upgrade_report konvert(xbase::session& s, const upgrade_context& c, base::messenger& m = base::nobody());

}  // namespace store
