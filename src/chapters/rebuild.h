#pragma once
// The two rebuilds of a chapter's text that the chapter forms run: the screen text (into the
// chapter's preview memo) and the print text (one `csopfej` row and its `nyom` lines).
//
// Both expect the chapter's tables open in `s` under their names as aliases, as the chapter
// form holds them: `kerd`, `ceg` (positioned on the current client), the chapter's answer and
// list tables, its preview table and, for the print text, `csopfej` and `nyom` (both
// exclusive: the rebuild packs them). Errors of the table engine come back as a status; a
// failed step leaves the rest undone rather than reporting success. When the builder itself
// fails (a damaged memo, a table that is not open), the chapter keeps its last text.

#include <string_view>

#include "chapters/builders.h"
#include "xbase/status.h"

namespace xbase {
class session;
}

namespace chapters {

// Empties the chapter's screen-text memo and packs its preview table, runs the builder in
// screen mode, then replaces the memo by its justified screen form.
xbase::status rebuild_screen_text(xbase::session& s, const builder_context& ctx, std::string_view prefix);

// Deletes the chapter's `csopfej` and `nyom` rows (code beginning with the prefix) and packs
// both tables, runs the builder in print mode, then justifies each new `csopfej` row of the
// chapter, writing its `nyom` lines numbered from 1 and replacing its `nylist` by the
// lines joined without separators.
xbase::status rebuild_print_text(xbase::session& s, const builder_context& ctx, std::string_view prefix);

}  // namespace chapters
