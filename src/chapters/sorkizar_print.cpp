// Print mode of the justifier: the laid-out lines become the chapter's `nyom` rows.
#include <string>
#include <vector>

#include "chapters/text_helpers.h"
#include "xbase/session.h"
#include "xbase/status.h"
#include "xbase/table.h"

namespace chapters {

// Screen mode returns before the session is touched. In print mode the layout comes first, so a
// blank text yields an empty result even when `nyom` is not open.
std::string sorkizar(xbase::session& s, std::string_view mem, bool vnyom, std::string_view vcskod,
                     int lapsz) {
  if (!vnyom) return sorkizar_screen(mem, lapsz);
  std::vector<std::string> lines = sorkizar_lines(mem, lapsz);
  std::string out;
  if (lines.empty()) return out;
  const std::string remembered = s.selected_alias();
  xbase::table* nyom = s.find("nyom");
  if (nyom == nullptr) {
    throw xbase::error(
        xbase::status::error(xbase::error_kind::missing, "nyom: the print-line table is not open"));
  }
  auto check = [](const xbase::status& st) {
    if (!st.is_ok()) throw xbase::error(st);
  };
  // Numbering restarts at 1 on each call, and `vcskod` ties the rows to their chapter. The append
  // must come first, as the replaces fill the row it has just added.
  int sor = 1;
  for (const auto& line : lines) {
    check(nyom->append_blank());
    check(nyom->replace("cskod", vcskod));
    check(nyom->replace("sor", sor));
    check(nyom->replace("szov1", std::string_view(line)));
    ++sor;
    out += line;
  }
  // Puts back the caller's work area if the writes changed it; with none selected at the start
  // there is nothing to restore.
  if (!remembered.empty() && s.selected_alias() != remembered) check(s.select(remembered));
  return out;
}

}  // namespace chapters
