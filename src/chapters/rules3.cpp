// Text builder of the general rules /3 (chapter 21): carriers who collect cash, the maximum
// closing balance of the house cash desk or desks, and the shop tills.
#include <algorithm>
#include <cstddef>
#include <string>

#include "chapters/builders.h"
#include "chapters/compose.h"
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

// Where the desks work and their maximum closing balances, by the sites of the introduction;
// answers that match no case write nothing.
void location_lines(chapter_text& out, const row& kerd, const row& pszab) {
  int telhely = kerd.option("telhely");
  int egytel = kerd.option("egytel");
  int tobbtel = kerd.option("tobbtel");
  double max1 = pszab.number("max1");
  double max2 = pszab.number("max2");

  if (telhely == 1 || (telhely == 2 && egytel == 2) || (telhely == 3 && tobbtel == 2)) {
    line(out, t::desk_at_seat);
    line(out, amount_line(t::label_daily_max, max1));
  } else if (telhely == 2 && egytel == 1) {
    line(out, t::desk_at_seat_and_site);
    line(out, amount_line(t::label_seat_desk_max, max1));
    line(out, amount_line(t::label_site_desk_max, max2));
  } else if (telhely == 2 && egytel == 3) {
    line(out, t::desk_at_site);
    line(out, amount_line(t::label_daily_max, max1));
  } else if (telhely == 2 && (egytel == 4 || egytel == 5)) {
    line(out, egytel == 4 ? t::main_seat_sub_site : t::main_site_sub_seat);
    line(out, t::label_main_desk);
    line(out, amount_line(t::label_after_closing_max, max1));
    line(out, t::label_sub_desk);
    line(out, amount_line(t::label_after_closing_max, max2));
  } else if (telhely == 3 && (tobbtel == 1 || tobbtel == 3)) {
    line(out, tobbtel == 1 ? t::main_seat_sub_sites : t::main_seat_sub_sites_listed);
    line(out, t::label_main_desk_stock);
    line(out, amount_line(t::label_max, max1));
  }
}

// The limits of the sites' sub-desks. Only sites with a sub-desk count: the chapter form
// opens the table filtered so, and the builder tests the mark itself as well, so an
// unfiltered table gives the same text. A limit of 0 leaves its site out.
void sites_list(chapter_text& out, const row& kerd, xbase::table& telhely) {
  int tobbtel = kerd.option("tobbtel");
  if (kerd.option("telhely") != 3 || (tobbtel != 1 && tobbtel != 3)) return;
  auto listed = [](const row& site) { return site.tick("alpenzt") && site.number("zaro") != 0; };
  bool any = false;
  compose::for_each_row(telhely, [&](const row& site) { any = any || listed(site); });
  if (!any) return;
  line(out, t::sites_title);
  compose::for_each_row(telhely, [&](const row& site) {
    if (!listed(site)) return;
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
  location_lines(out, kerd, pszab);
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
