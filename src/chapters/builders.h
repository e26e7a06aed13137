#pragma once
// The six chapter text builders, the step that writes a built text into the chapter's
// tables, and the table that ties each chapter prefix to its codes, builder and screen-text
// memo.
//
// A builder reads the current rows of `kerd`, `ceg` and the chapter's tables, all open in
// `s` under their names as aliases, and returns the whole chapter text with CR LF line ends,
// before justification; it writes nothing, so the document writers and the rebuilds can
// take the same text. It may leave any of those tables on another row; afterwards another
// area may be selected.

#include <string>
#include <string_view>
#include <vector>

namespace xbase {
class session;
}

namespace chapters {

struct builder_context {
  int lapsz = 80;  // print line width
};

using builder_fn = std::string (*)(xbase::session& s, const builder_context& ctx);

std::string nybev(xbase::session& s, const builder_context& ctx);    // 11 introduction
std::string nyszab1(xbase::session& s, const builder_context& ctx);  // 12 general rules /1
std::string nyszab2(xbase::session& s, const builder_context& ctx);  // 13 general rules /2
std::string nyfb(xbase::session& s, const builder_context& ctx);     // 21 general rules /3
std::string nyszab3(xbase::session& s, const builder_context& ctx);  // 31 general rules /4
std::string nyszab4(xbase::session& s, const builder_context& ctx);  // 41 bank-account cash traffic

struct chapter_info {
  std::string prefix;         // "11"
  std::string code;           // "1101"
  std::string preview_table;  // "szbevez"
  std::string preview_memo;   // "ny1"
  builder_fn builder;
};

// The six chapters in print order 11, 12, 13, 21, 31, 41.
const std::vector<chapter_info>& chapter_table();
const chapter_info* find_chapter(std::string_view prefix);

// Writes a chapter's built text where the chapter forms keep it. With `vnyomt` true it
// appends exactly one row to `csopfej` (`cskod` = the chapter code, `nylist` = the text) and
// leaves `csopfej` selected; with `vnyomt` false it appends the text to the end of the
// chapter's screen-text memo (a preview table that lost its row gets one back, so the text
// is not lost) and leaves the preview table selected. The rebuilds (rebuild.h) justify what
// it wrote. Errors of the table engine are thrown as xbase::error.
void deliver(xbase::session& s, std::string_view prefix, bool vnyomt, std::string_view text);

}  // namespace chapters
