/*
 * Each function opens the settings table through `open_guarded`, does its step and closes the
 * table again by its alias, so none leaves it open for the caller. A failed open ends the call at
 * once. The messenger goes only to that open; later failures show just in the return value.
 */
#include "maintenance/change_notes.h"

#include "base/change_notes.h"
#include "maintenance/update_check.h"
#include "report/report.h"
#include "store/settings.h"
#include "xbase/session.h"
#include "xbase/table.h"

namespace maintenance {

bool settings_available(xbase::session& s, const fs::path& program, base::messenger& m) {
  if (!store::settings::open_guarded(s, program, m)) return false;
  (void)s.close(store::settings::alias);
  return true;
}

bool szoveg_torlese(xbase::session& s, const fs::path& program, base::messenger& m) {
  if (!store::settings::open_guarded(s, program, m)) return false;
  xbase::table& b = s.area(store::settings::alias);
  bool written = false;
  // A table lacking either field is not written, and the result stays false.
  if (b.has_field("verzio") && b.has_field("modkell"))
    written = store::settings::write_locked(b, [&] {
      // Settings of the first versions kept the notes for good.
      if (text_less(b.str("verzio"), "101"))
        return xbase::status::error(xbase::error_kind::invalid, "verzio < 101");
      return b.replace("modkell", false);
    });
  (void)s.close(store::settings::alias);
  return written;
}

xbase::result<report::document> bevezet_document(xbase::session& s, const fs::path& program,
                                                 const std::string& pvkod, int pev, base::messenger& m) {
  if (!store::settings::open_guarded(s, program, m))
    return xbase::status::error(xbase::error_kind::busy, "beall: cannot be opened");
  (void)s.select(store::settings::alias);
  report::request r;
  r.layout = "bevezet";
  r.vars = report::default_globals(pvkod, pev);
  r.vars["modszov"] = xbase::value(base::modos_print_text());
  // Must run before the close, since the layout reads the selected table; an error passes through
  // the close too.
  auto doc = report::run(s, r);
  (void)s.close(store::settings::alias);
  return doc;
}

}  // namespace maintenance
