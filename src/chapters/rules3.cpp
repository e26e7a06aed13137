// Text builder of the general rules /3 (chapter 21): carriers who collect cash, the maximum
// closing balance of the house cash desk or desks, and the shop tills.
#include <algorithm>
#include <cstddef>
#include <string>

#include "chapters/builders.h"
#include "chapters/compose.h"
#include "chapters/decisions.h"
#include "chapters/text_util.h"
#include "chapters/texts/texts.h"

namespace chapters {

namespace {

namespace t = texts::rules3;
using compose::chapter_text;
using compose::line;
using compose::row;

constexpr int closing_heading_width = 32;

// The label directly followed by the untrimmed amount (its leading blanks kept) and " Ft".
std::string amount_line(std::string_view label, double value) {
  return std::string(label) + compose::amount_untrimmed(value) + std::string(t::forint);
}

// The limits of the sites' sub-desks; a limit of 0 leaves its site out.
void sites_list(chapter_text& out, const row& kerd, xbase::table& telhely) {
  if (!decide::sites_listed(kerd)) return;
  bool any = false;
  compose::for_each_row(telhely, [&](const row& site) { any = any || decide::site_listed(site); });
  if (!any) return;
  line(out, t::sites_title);
  compose::for_each_row(telhely, [&](const row& site) {
    if (!decide::site_listed(site)) return;
    line(out, text::pad_left(site.trimmed("cim"), 60) + amount_line("", site.number("zaro")));
  });
}

// Each till's change money, the names right-aligned in a column as wide as the longest
// name plus 2.
void change_money_list(chapter_text& out, xbase::table& valtop) {
  if (!compose::has_rows(valtop)) return;
  std::size_t width = 0;
  compose::for_each_row(
      valtop, [&](const row& till) { width = std::max(width, text::char_count(till.trimmed("penztar"))); });
  width += 2;
  line(out, t::change_money_title);
  compose::for_each_row(valtop, [&](const row& till) {
    line(out, text::pad_left(till.trimmed("penztar"), width) + std::string(t::change_money_till) +
                  compose::amount_untrimmed(till.number("ossz")));
  });
  out.end();
}

void card_reader_list(chapter_text& out, xbase::table& kartyao) {
  if (!compose::has_rows(kartyao)) return;
  line(out, t::card_reader_title);
  compose::for_each_row(kartyao, [&](const row& till) { line(out, "  " + till.stored("penztar")); });
  out.end();
}

}  // namespace

std::string nyfb(xbase::session& s, const builder_context& ctx) {
  row kerd(s, "kerd");
  row fuvbolt(s, "fuvbolt");
  row pszab(s, "pszab");
  chapter_text out;

  if (fuvbolt.option("fuvvan") == 2) {
    out.end();
    line(out, t::carriers_heading_1);
    line(out, t::carriers_heading_2);
    out.end();
    for (const char* memo : {"szmod", "elsz1", "elsz2", "elszfm"}) out.memo(fuvbolt.memo(memo));
  }

  out.end();
  line(out, compose::centred(t::closing_heading, closing_heading_width, ctx.lapsz));
  out.end(2);
  out.memo(pszab.memo("zaro1"), 1);
  out.end();
  for (const std::string& l : decide::location_lines(kerd, pszab, false)) line(out, l);
  sites_list(out, kerd, compose::need(s, "telhely"));
  out.end();
  for (const char* memo : {"zaro2", "zaro3", "zaro4"}) out.memo(pszab.memo(memo));

  if (kerd.option("boltip") == 2) {
    out.end();
    line(out, t::shop_heading);
    out.end();
    int psz = fuvbolt.option("psz");
    bool card_readers = fuvbolt.option("ko") == 2;
    if (psz == 1) {
      out.memo(fuvbolt.memo("em1"));
      out.memo(fuvbolt.memo("em2"));
      if (card_readers) out.memo(fuvbolt.memo("kom"));
    } else if (psz == 2) {
      out.memo(fuvbolt.memo("tm1"));
      change_money_list(out, compose::need(s, "valtop"));
      out.memo(fuvbolt.memo("tm2"));
      out.memo(fuvbolt.memo("tm3"));
      if (card_readers) {
        card_reader_list(out, compose::need(s, "kartyao"));
        out.memo(fuvbolt.memo("kom"));
      }
    }
  }

  return out.take();
}

}  // namespace chapters
