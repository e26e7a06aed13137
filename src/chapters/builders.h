#pragma once
// The six chapter text builders and the table that ties each chapter prefix to its codes,
// builder and screen-text memo.
//
// Contract of every builder: with `vnyomt` true it appends exactly one row to `csopfej`
// (`cskod` = the chapter code, `nylist` = the whole chapter text); with `vnyomt` false it
// appends the text to the end of the chapter's screen-text memo in its preview table. It
// reads the current rows of `kerd`, `ceg` and the chapter's tables, all open in `s` under
// their names as aliases; afterwards another area may be selected.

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

using builder_fn = void (*)(xbase::session& s, const builder_context& ctx, bool vnyomt);

void nybev(xbase::session& s, const builder_context& ctx, bool vnyomt);    // 11 introduction
void nyszab1(xbase::session& s, const builder_context& ctx, bool vnyomt);  // 12 general rules /1
void nyszab2(xbase::session& s, const builder_context& ctx, bool vnyomt);  // 13 general rules /2
void nyfb(xbase::session& s, const builder_context& ctx, bool vnyomt);     // 21 general rules /3
void nyszab3(xbase::session& s, const builder_context& ctx, bool vnyomt);  // 31 general rules /4
void nyszab4(xbase::session& s, const builder_context& ctx, bool vnyomt);  // 41 bank-account cash traffic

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

}  // namespace chapters
