#pragma once
// Composition helpers of the later chapters' builders (general rules /3 and /4 and the
// bank-account chapter), on top of the builders' shared plumbing: headings centred by a
// fixed width, account numbers, untrimmed amounts and the tick lists with their own-list
// rows. The builders only join lines with CR LF; wrapping and justification are left to
// sorkizar. Widths are counted in characters, not in the bytes of the UTF-8 text.

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>

#include "chapters/builders_internal.h"
#include "chapters/text_helpers.h"
#include "chapters/text_util.h"
#include "xbase/session.h"
#include "xbase/table.h"

namespace chapters::later {

using detail::chapter_text;

// The text and a line end.
inline void line(chapter_text& out, std::string_view s) { out << s << text::crlf; }

// A heading centred by its fixed width w: (lapsz - w) / 2 blanks, the half dropped, then
// the heading. w is a constant of each heading, deliberately not the heading's length.
inline std::string centred(std::string_view heading, int w, int lapsz) {
  int lead = (lapsz - w) / 2;
  return text::blanks(lead > 0 ? static_cast<std::size_t>(lead) : 0) + std::string(heading);
}

// An account number of 24 characters as three groups of eight joined by "-". A shorter
// value is filled with blanks first, so the dashes keep their columns.
inline std::string account_number(std::string_view szszam) {
  std::string full = text::pad_right(szszam, 24);
  return text::char_substr(full, 0, 8) + "-" + text::char_substr(full, 8, 8) + "-" +
         text::char_substr(full, 16, 8);
}

// A deci amount of width 10 as it comes, with its leading blanks.
inline std::string amount_untrimmed(double value) { return deci(value, 10); }

inline bool has_rows(xbase::table& t) {
  detail::check(t.go_top());
  return !t.eof();
}

// One item of a tick list: a fixed item line, or (own_list not empty) the rows of the own
// list open under that alias, each written as " - " and its `nev` as stored.
struct tick_item {
  bool set = false;
  std::string_view line;
  std::string_view own_list;
};
inline tick_item item(bool set, std::string_view line) { return {set, line, {}}; }
inline tick_item own_items(bool set, std::string_view list_alias) { return {set, {}, list_alias}; }

// A tick list: nothing when no tick is set; else the title line, one line per set item in
// the given order (own lists expanded), the closing line when given, and an empty line.
inline void tick_list(chapter_text& out, xbase::session& s, std::string_view title,
                      std::initializer_list<tick_item> items, std::string_view closing = {}) {
  bool any = false;
  for (const tick_item& it : items) any = any || it.set;
  if (!any) return;
  line(out, title);
  for (const tick_item& it : items) {
    if (!it.set) continue;
    if (it.own_list.empty()) {
      line(out, it.line);
    } else {
      detail::for_each_row(detail::need(s, it.own_list),
                           [&](const detail::row& r) { line(out, " - " + r.stored("nev")); });
    }
  }
  if (!closing.empty()) line(out, closing);
  out.end();
}

}  // namespace chapters::later
