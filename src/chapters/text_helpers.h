#pragma once
// Text helpers of the chapters: trimming, amounts, and the justification of a chapter's
// text into 80-column lines (and, in print mode, into the rows of `nyom`).

#include <string>
#include <string_view>
#include <vector>

namespace xbase {
class session;
}

namespace chapters {

// The text without its trailing blanks, carriage returns and line feeds.
std::string memtor(std::string_view memszov);

// A whole number (halves away from zero) with "." between groups of three digits and "-"
// before the first digit when negative, right-aligned in `mhossz` characters.
std::string deci(double mit, int mhossz);

// Wraps each paragraph (paragraphs end at carriage returns) at 80 columns and justifies
// every line but a paragraph's last to `lapsz` columns. Screen mode returns the lines each
// followed by "\r\n"; print mode appends one `nyom` row per line (`cskod` = vcskod, `sor`
// from 1) to the table open under alias "nyom" in `s` and returns the lines joined without
// separators. The selected work area of `s` is the same on return as at the call. A tab is
// taken as a blank, so no line holds one.
std::string sorkizar(xbase::session& s, std::string_view mem, bool vnyom, std::string_view vcskod,
                     int lapsz = 80);
// The same without a session: screen mode only.
std::string sorkizar_screen(std::string_view mem, int lapsz = 80);
// The laid-out lines themselves, without line ends (empty for an empty or blank text).
// Print mode writes exactly these lines as rows; screen mode ends each with "\r\n".
std::vector<std::string> sorkizar_lines(std::string_view mem, int lapsz = 80);

}  // namespace chapters
