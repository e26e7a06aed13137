/*
 * Turns the answers in the open tables into the chapters of the policy, one function per chapter.
 * Each function reads its rows, feeds a local chapter object and hands over the finished blocks,
 * so the chapters share no state and the order of the calls is the order of the document. Fixed
 * wording comes from the text catalogue, choices and composed sentences from the decision helpers,
 * and the user's own wording from memo fields. Numbered options switch passages on and off, and
 * `c.word` moves breaks and paragraph ends between the two layouts.
 */
#include "output/rtf/content.h"

#include <array>
#include <string>
#include <utility>

#include "chapters/compose.h"
#include "chapters/decisions.h"
#include "chapters/text_util.h"
#include "chapters/texts/texts.h"
#include "xbase/session.h"
#include "xbase/table.h"

namespace output::doc {

namespace {

using chapters::compose::for_each_row;
using chapters::compose::has_rows;
using chapters::compose::need;
using chapters::compose::row;
namespace text = chapters::text;
namespace decide = chapters::decide;
namespace d = chapters::texts::document;

// Leaves `equal` at its default of true, so the columns share the width evenly: with a `lapszel`
// of 9600, three columns get 3200 twips each.
table equal_table(std::string name, const content_context& c, int columns,
                  std::vector<std::string_view> heading) {
  table t;
  t.name = std::move(name);
  t.geometry.width = c.lapszel;
  t.geometry.columns = columns;
  for (std::string_view h : heading) t.heading.emplace_back(h);
  return t;
}

// The edges are positions, not widths: with left 1000 and edges 6000 and 8000 the columns are 5000
// and 2000 twips wide.
table edged_table(std::string name, int left, std::vector<int> edges, std::vector<std::string_view> heading) {
  table t;
  t.name = std::move(name);
  t.geometry.left = left;
  t.geometry.equal = false;
  // Has to be read before the next line moves the vector away, after which its size could no
  // longer be relied on.
  t.geometry.columns = static_cast<int>(edges.size());
  t.geometry.edges = std::move(edges);
  for (std::string_view h : heading) t.heading.emplace_back(h);
  return t;
}

// Unlike the body and bold formats this one names no style; the empty word is not written.
format weight_only(const char* weight) { return {"", "qj", "", 12, weight}; }

// A list without lines adds nothing, not even the paragraph end that separates it from what
// follows. Otherwise each line closes its own paragraph and one more end leaves a gap.
void tick_list(chapter& out, xbase::session& s, std::string_view title,
               const std::vector<chapters::compose::tick_item>& items, std::string_view closing = {}) {
  std::vector<std::string> lines = decide::tick_list_lines(s, title, items, closing);
  if (lines.empty()) return;
  for (const std::string& l : lines) out.text(l).par();
  out.par();
}

std::string account_cell(std::string_view szszam) {
  return text::trim(chapters::compose::account_number(szszam));
}

}  // namespace

// The list is built on the first call and kept, so the returned reference stays good.
// open_document_tables() opens these names after `ceg` and `kerd`, so a chapter that starts
// reading a further table needs it added here.
const std::vector<const char*>& chapter_tables() {
  static const std::vector<const char*> tables{
      "bevezet", "telhely", "bankok",   "bankkulf", "valutap", "pszab",  "pkez",
      "vagyonv", "fuvbolt", "valtop",   "kartyao",  "pszab2",  "elojog", "elism",
      "pnov",    "pcsok",   "bankforg", "bankok2",  "rendk",   "kpfel",  "bkartya"};
  return tables;
}

// Goes from the client's data through sites, scope, bank accounts, place of the cash desk and
// currency desks to the shop part and the closing memos. Most parts test an option or the rows of
// a table first, so a part without data writes neither title nor table.
std::vector<block> introduction(xbase::session& s, const content_context& c) {
  namespace t = chapters::texts::intro;
  row kerd(s, "kerd");
  row bevezet(s, "bevezet");
  chapter out;

  std::string name;
  // Eleven blanks take the place of the tax number when there is no client row, so tax_number()
  // below still gets eleven characters.
  std::string adoszam = text::blanks(11);
  if (xbase::table* register_table = s.find("ceg")) {
    row ceg(*register_table, true);
    if (ceg.present()) {
      name = ceg.trimmed("vnev");
      adoszam = ceg.stored("adoszam");
    }
  }
  if (c.word) out.breaks(1);
  out.apply(body_format()).text(t::scope_opening).par(2).text(t::label_name);
  out.apply(bold_format()).text(name).breaks(2);
  out.apply(body_format()).text(t::label_tax_number);
  out.apply(weight_only("b")).text(chapters::compose::tax_number(adoszam)).breaks(1);
  out.apply(weight_only("b0")).text(std::string(t::label_seat) + bevezet.stored("szekhely")).par();
  // Value 2 takes a single site from the field of this name in `bevezet`, value 3 takes the rows
  // of the `telhely` table. With other values, or an empty source, no site is written.
  int telhely = kerd.option("telhely");
  if (telhely == 2 && !bevezet.blank("telhely"))
    out.text(std::string(t::label_site) + bevezet.stored("telhely")).par();
  if (telhely == 3 && has_rows(need(s, "telhely"))) {
    if (c.word) {
      // The word processor lines the addresses up in a table without lines.
      table sites;
      sites.name = "sites_list";
      sites.geometry.columns = 2;
      for_each_row(need(s, "telhely"), [&](const row& site) {
        // The label belongs to the first row only: `rows` is still empty while that row is being
        // built, and later rows get an empty cell in its place.
        sites.rows.push_back({{cell_kind::left, sites.rows.empty() ? std::string(t::label_sites) : ""},
                              {cell_kind::left, site.trimmed("cim")}});
      });
      out.add(std::move(sites)).breaks(1);
    } else {
      out.text(t::label_sites).par();
      for_each_row(need(s, "telhely"),
                   [&](const row& site) { out.text("    " + site.trimmed("cim")).par(); });
      out.breaks(1);
    }
  }

  // Collected in one string so that the clauses form a single paragraph. The shop clause has to go
  // in before the closing words, and the coverage sentence follows them.
  std::string rest(t::scope_rest);
  if (kerd.option("boltip") == 2) rest += t::scope_shop_clause;
  rest += t::scope_close;
  rest += decide::coverage_sentence(kerd);
  out.text(rest).par();

  xbase::table& bankok = need(s, "bankok");
  if (has_rows(bankok)) {
    out.par().text(t::domestic_accounts).par();
    table accounts = equal_table("domestic_accounts", c, 2, {d::col_bank_name, d::col_account_number});
    for_each_row(bankok, [&](const row& r) {
      // Two blanks part the IBAN from the account number. When the IBAN is blank, the outer trim
      // removes them together with it, and the cell starts with the number.
      accounts.rows.push_back(
          {{cell_kind::centre, r.trimmed("nev")},
           {cell_kind::centre,
            text::trim(r.stored("iban") + "  " + chapters::compose::account_number(r.stored("szszam")))}});
    });
    out.add(std::move(accounts));
    if (!c.word) out.breaks(1);
  }
  // Runs in the Word layout whether or not the table above was written, so the body format is set
  // again in both cases.
  if (c.word) out.breaks(1).apply(body_format());
  xbase::table& bankkulf = need(s, "bankkulf");
  if (has_rows(bankkulf)) {
    out.text(t::foreign_accounts).par();
    table accounts = equal_table("foreign_accounts", c, 2, {d::col_bank_name, d::col_account_number});
    for_each_row(bankkulf, [&](const row& r) {
      // Unlike the domestic list, the number skips account_number() here and is shown as stored.
      accounts.rows.push_back(
          {{cell_kind::centre, r.trimmed("nev")},
           {cell_kind::centre, text::trim(r.stored("iban") + "  " + r.stored("szszam"))}});
    });
    out.add(std::move(accounts)).breaks(1);
  }

  // The helper returns the sentence together with whether sites must follow it. The sites are
  // listed only under a sentence, and only those ticked in `alpenzt`.
  auto [sentence, list_sites] = decide::desk_place_of(kerd);
  if (!sentence.empty()) {
    out.text(sentence).par();
    if (list_sites) {
      for_each_row(need(s, "telhely"), [&](const row& site) {
        if (site.tick("alpenzt")) out.text("  " + site.trimmed("cim")).par();
      });
    }
  }
  out.par();
  // memo() writes as it tests, so it has to stand last: the option check before it keeps the memo
  // out unless the value is 2.
  if (bevezet.option("kartyao") == 2 && out.memo(bevezet.memo("kartyaom"))) out.par(2);

  xbase::table& valutap = need(s, "valutap");
  if (kerd.option("valutap") == 2 && has_rows(valutap)) {
    out.text(t::currency_desks).par();
    table desks = equal_table("currency_desks", c, 2, {d::col_currency, d::col_currency_desk_address});
    for_each_row(valutap, [&](const row& r) {
      desks.rows.push_back({{cell_kind::centre, r.trimmed("vnem")}, {cell_kind::centre, r.trimmed("cim")}});
    });
    out.add(std::move(desks)).breaks(1);
  }

  if (kerd.option("boltip") == 2) {
    std::string_view shop = decide::shop_sentence(kerd);
    if (!shop.empty()) out.text(shop).par();
    if (out.memo(bevezet.memo("boltok"))) out.par();
    out.par();
  }
  // A paragraph end goes before this memo, so the field must be tested first; the answer of memo()
  // would come too late for that.
  std::string bev = bevezet.memo("bev");
  if (!bev.empty()) {
    out.par();
    out.memo(bev);
    out.par(2);
  }
  out.memo_block(bevezet.memo("rovedid"));
  return out.take();
}

namespace {

// A heading of the general rules: the bold line, the paragraph ends before it written after
// the format, then the body format and the paragraph ends after it.
void heading(chapter& out, int before, std::string_view text, int after, bool body_after = true) {
  out.apply(bold_format());
  if (before > 0) out.par(before);
  out.text(text);
  // Without the body format the bold one stays in force, which lets the caller add a second bold
  // line, as the cashier heading does below the conditions heading.
  if (body_after) out.apply(body_format());
  if (after > 0) out.par(after);
}

// Goes over the days twice. The first pass finds out whether any day has a second interval,
// because that fixes the width and the column count of the whole table; the second builds the
// rows. Returns false, with nothing added, when no day has times.
bool opening_hours_table(chapter& out, const row& pszab) {
  const auto& days = decide::opening_days();
  // The field name is the day's key with a digit: 1 and 2 bound the first interval, 3 and 4 the
  // second.
  auto field = [&](std::string_view day, int n) {
    return pszab.trimmed(std::string(day) + std::to_string(n));
  };
  bool second = false;
  for (const auto& [day, name] : days) second = second || !field(day, 3).empty() || !field(day, 4).empty();
  table hours;
  hours.name = "opening_hours";
  hours.geometry.width = second ? 7000 : 3500;
  hours.geometry.columns = second ? 3 : 2;
  auto interval = [&](std::string_view day, int from) {
    std::string a = field(day, from), b = field(day, from + 1);
    // Only two empty ends give an empty cell. With a start of "8:00" and no end the result is
    // "8:00 - ", so a half-filled interval stays visible.
    return a.empty() && b.empty() ? std::string() : a + " - " + b;
  };
  for (const auto& [day, name] : days) {
    bool times = false;
    for (int n = 1; n <= 4; ++n) times = times || !field(day, n).empty();
    if (!times) continue;
    std::vector<cell> r{{cell_kind::centre, std::string(name)}, {cell_kind::centre, interval(day, 1)}};
    // Each row needs as many cells as there are columns, so a day with one interval gets an empty
    // third cell as soon as another day has two.
    if (second) r.push_back({cell_kind::centre, interval(day, 3)});
    hours.rows.push_back(std::move(r));
  }
  if (hours.rows.empty()) return false;
  out.add(std::move(hours));
  return true;
}

}  // namespace

// Runs from the chapter heading through the task, the conditions, the entrusted persons, the place
// and the transport of money to the opening hours. Several headings get a different count of
// leading paragraph ends in the Word layout, because there the part before them has already
// written its own spacing.
std::vector<block> general_rules1(xbase::session& s, const content_context& c) {
  namespace t = chapters::texts::rules1;
  row kerd(s, "kerd");
  row pszab(s, "pszab");
  chapter out;

  out.par(2).apply(chapter_heading_format()).text(d::house_cash_heading).par();
  out.apply(section_heading_format()).par(2).text(d::general_rules_heading).par();
  heading(out, 2, d::task_heading, 2);

  auto [sentence, with_values] = decide::task_of(kerd);
  out.text(sentence);
  if (with_values) {
    std::string list(t::other_values_intro);
    std::vector<std::string> items = decide::other_values(pszab);
    for (std::size_t i = 0; i < items.size(); ++i) {
      // The separator goes before the second and later items: a, b and c become a, separator, b,
      // separator, c, and the full stop follows the last one.
      if (i > 0) list += t::other_values_separator;
      list += items[i];
    }
    list += ".";
    // The user's own values may hold line ends: they break the paragraph there.
    out.memo(list);
  } else if (!sentence.empty()) {
    out.par();
  }

  heading(out, 2, d::conditions_heading, 2, false);
  out.text(d::cashier_heading).apply(body_format()).par(2);
  out.memo_block(pszab.memo("pszem1"));
  out.text(decide::posting_sentences(pszab));
  if (c.word) out.par(2);

  // The Word layout has written its two paragraph ends just above, still in the body format. The
  // other layout gets them here, after the switch to bold.
  heading(out, c.word ? 0 : 2, d::entrusted_heading, 2);
  // Value 1 gives four fixed lines, each a paragraph of its own. For other values the helper
  // composes one paragraph, which may be empty and is then left out.
  if (kerd.option("megbizott") == 1) {
    for (std::string_view l :
         {t::entrusted_intro, t::entrusted_cashier, t::entrusted_deputy, t::entrusted_checker})
      out.text(l).par();
  } else if (std::string paragraph = decide::entrusted_paragraph(kerd); !paragraph.empty()) {
    out.text(paragraph).par();
  }
  out.par();
  out.memo_block(pszab.memo("pszem3"));
  out.memo_block(pszab.memo("osszeferh"));

  xbase::table& pkez = need(s, "pkez");
  // Looks ahead for at least one named person, so that no title stands over an empty table. The
  // loop that fills the table skips unnamed rows by the same test, and the two have to stay alike.
  bool named = false;
  for_each_row(pkez, [&](const row& r) { named = named || !r.blank("nev"); });
  if (named) {
    out.text(t::persons_list_heading).par(2);
    table persons = equal_table("entrusted_persons", c, 3, {d::col_role, d::col_name, d::col_address});
    for_each_row(pkez, [&](const row& r) {
      if (r.blank("nev")) return;
      persons.rows.push_back({{cell_kind::left, r.trimmed("beo")},
                              {cell_kind::centre, r.trimmed("nev")},
                              {cell_kind::centre, r.trimmed("cim")}});
    });
    out.add(std::move(persons));
    if (c.word) out.breaks(2).apply(body_format());
  }

  heading(out, c.word ? 0 : 1, d::place_heading, 2);
  if (out.memo(pszab.memo("helyseg1"))) out.par(c.word ? 2 : 1);
  if (out.memo(pszab.memo("helyseg2"))) out.par(c.word ? 2 : 1);
  if (pszab.option("vved") == 2) {
    xbase::table& vagyonv = need(s, "vagyonv");
    // The two flags choose the form: no device writes nothing, devices with at least one limit
    // make a two-column table, and devices without limits become a plain list.
    bool devices = false, limits = false;
    for_each_row(vagyonv, [&](const row& r) {
      devices = devices || !r.blank("eszkoz");
      limits = limits || !r.blank("erthat");
    });
    if (devices) {
      out.text(t::devices_intro).par();
      if (limits) {
        table list = equal_table("devices", c, 2, {d::col_device, d::col_limit});
        for_each_row(vagyonv, [&](const row& r) {
          list.rows.push_back(
              {{cell_kind::centre, r.trimmed("eszkoz")}, {cell_kind::centre, r.trimmed("erthat")}});
        });
        out.add(std::move(list));
        if (c.word) out.breaks(1).apply(body_format());
      } else {
        for_each_row(vagyonv, [&](const row& r) {
          out.text(std::string(t::device_bullet) + r.trimmed("eszkoz")).par();
        });
        if (c.word) out.par(2);
      }
    }
  }

  heading(out, c.word ? 0 : 1, d::transport_heading, 2);
  if (std::string transport = decide::transport_sentence(kerd, pszab); !transport.empty())
    out.text(transport).par();
  out.par();
  bool one = pszab.tick("efo"), two = pszab.tick("kfo"), car = pszab.tick("tfo");
  using chapters::compose::amount;
  if (one || two || car) {
    out.text(t::transport_conditions).par();
    if (one) out.text(chapters::texts::fill(d::transport_one_person, {amount(pszab.number("efosz"))})).par();
    if (two) {
      out.text(chapters::texts::fill(d::transport_two_persons,
                                     {amount(pszab.number("kfosz1")), amount(pszab.number("kfosz2"))}))
          .par();
    }
    // This line leaves its paragraph end to the next statement. With only `efo` ticked, the Word
    // layout therefore has two ends after that sentence and the other layout one.
    if (car) out.text(chapters::texts::fill(d::transport_by_car, {amount(pszab.number("tfosz"))}));
    // The word processor closes the limits with one line end, whichever lines they hold.
    if (car || c.word) out.par();
  }
  if (out.memo(pszab.memo("szall"))) out.par();
  if (c.word) out.par();

  heading(out, c.word ? 0 : 1, d::opening_hours_heading, 2);
  // Values 1 and 2 share the weekly table, 3 composes a monthly sentence, 4 writes a fixed one and
  // 5 the user's memo. Any other value leaves the heading without text.
  switch (kerd.option("nyitva")) {
    case 1:
    case 2:
      // The order of the condition matters: the table must be added in both layouts, and only the
      // break after it depends on `c.word`.
      if (opening_hours_table(out, pszab) && c.word) out.breaks(1).apply(body_format());
      break;
    case 3:
      out.text(std::string(t::monthly_opening) + pszab.trimmed("dat") + " " + pszab.trimmed("h3") + " - " +
               pszab.trimmed("h4") + std::string(t::monthly_hours_close))
          .par();
      break;
    case 4:
      out.text(t::opening_as_needed).par();
      break;
    case 5:
      if (out.memo(pszab.memo("egyebny"))) out.par();
      break;
    default:
      break;
  }
  // Closes the open group whichever case ran, so the memos below start in a new one.
  out.breaks(1);
  out.memo_block(pszab.memo("rendkny"));
  out.memo_block(pszab.memo("pmosm"));
  if (kerd.option("bankkartya") == 2) out.memo_block(pszab.memo("bankel"));
  out.memo_block(pszab.memo("korlatm"));
  out.memo_block(pszab.memo("art17"));
  return out.take();
}

// Mostly a run of memos whose order here is their order in the document. memo_block() drops the
// empty ones along with their spacing, so they need no test of their own.
std::vector<block> general_rules2(xbase::session& s, const content_context& c) {
  row kerd(s, "kerd");
  row pszab(s, "pszab");
  chapter out;
  // In the Word layout the count is 0, which writes no paragraph end but still opens the group
  // that takes the heading.
  out.apply(bold_format()).par(c.word ? 0 : 1).text(d::duties_heading).par(2).text(d::cashier_duties_heading);
  out.apply(body_format()).par(2);
  out.memo_block(pszab.memo("pe1"));
  out.memo_block(pszab.memo("pe2"));
  if (kerd.option("egyebvane") == 2) out.memo_block(pszab.memo("pe3"));
  out.memo_block(pszab.memo("pe4"));
  out.memo_block(pszab.memo("pe5"));
  if (std::string device = decide::checking_device_paragraph(kerd, pszab, d::device_check_currency);
      !device.empty())
    out.text(device).par(2);
  // The same value makes general_rules1() write its four entrusted lines, so a change to its
  // meaning has to reach both chapters.
  if (kerd.option("megbizott") == 1) {
    heading(out, 0, d::deputy_duties_heading, 2);
    out.memo_block(pszab.memo("ph"));
    heading(out, 0, d::checker_duties_heading, 2);
    out.memo_block(pszab.memo("pe"));
  }
  heading(out, 0, d::records_heading, 2);
  for (const char* m : {"pn1", "pn2", "pn3"}) out.memo_block(pszab.memo(m));
  // Both memos are read ahead because the rounding line introduces them together and must appear
  // when either one has text.
  std::string pker1 = pszab.memo("pker1"), pker3 = pszab.memo("pker3");
  if (!pker1.empty() || !pker3.empty()) {
    out.text(chapters::texts::rules2::rounding_line).par();
    out.memo_block(pker1);
    out.memo_block(pker3);
    if (c.word) out.par(2);
  }
  out.memo_block(pszab.memo("pn4"));
  // Only these two memos depend on `pkb`; `pk3` below is written regardless of it.
  if (pszab.option("pkb") == 2) {
    out.memo_block(pszab.memo("pk1"));
    out.memo_block(pszab.memo("pk2"));
  }
  for (const char* m : {"pk3", "pz1", "pz2", "pj", "po"}) out.memo_block(pszab.memo(m));
  if (kerd.option("bizonylat") == 2) out.memo_block(pszab.memo("pm"));
  return out.take();
}

// Calls group() at the start of its parts, so each begins a text group of its own and does not run
// on in the one before. The carriers part and the shop part are optional; the closing of the cash
// desk between them is not.
std::vector<block> general_rules3(xbase::session& s, const content_context& c) {
  namespace t = chapters::texts::rules3;
  row kerd(s, "kerd");
  row fuvbolt(s, "fuvbolt");
  row pszab(s, "pszab");
  chapter out;
  using chapters::compose::amount;

  if (c.word) out.apply(body_format());
  if (fuvbolt.option("fuvvan") == 2) {
    if (c.word) out.breaks(1);
    out.apply(bold_format()).group().text(d::carriers_heading);
    out.apply(body_format()).breaks(2).group();
    for (const char* m : {"szmod", "elsz1", "elsz2", "elszfm"}) out.memo_block(fuvbolt.memo(m));
  }
  out.breaks(2).apply(section_heading_format()).group().text(d::closing_heading);
  out.breaks(3).apply(body_format());
  std::string zaro1 = pszab.memo("zaro1");
  // The group is opened only for a memo with content, and one paragraph end follows it instead of
  // the two that memo_block() would write.
  if (!zaro1.empty()) {
    out.group().memo(zaro1);
    out.par();
  }
  out.group().par();
  for (const std::string& l : decide::location_lines(kerd, pszab, true)) out.text(l).par();

  xbase::table& telhely = need(s, "telhely");
  // sites_listed() says whether sites are listed at all, site_listed() whether a given row is. The
  // table loop repeats the row test, so the title appears only when at least one row will follow.
  bool any_site = false;
  if (decide::sites_listed(kerd)) {
    for_each_row(telhely, [&](const row& site) { any_site = any_site || decide::site_listed(site); });
  }
  if (any_site) {
    if (!c.word) out.breaks(1);
    out.group().text(t::sites_title).par();
    table sites = equal_table("sites", c, 2, {d::col_site_address, d::col_site_limit});
    for_each_row(telhely, [&](const row& site) {
      if (!decide::site_listed(site)) return;
      sites.rows.push_back(
          {{cell_kind::centre, site.trimmed("cim")}, {cell_kind::right, amount(site.number("zaro"))}});
    });
    out.add(std::move(sites));
    if (c.word) out.breaks(1);
  }
  out.group().par();
  out.memo_block(pszab.memo("zaro2"));
  out.memo_block(pszab.memo("zaro3"));

  if (kerd.option("boltip") == 2) {
    out.breaks(c.word ? 2 : 1).apply(bold_format()).group().text(d::shop_heading);
    out.breaks(2).apply(body_format());
    // Read once because both ways of running the shop tills use it: value 1 of `psz` for the last
    // memo, value 2 for the table of readers and its memo.
    bool card_readers = fuvbolt.option("ko") == 2;
    switch (fuvbolt.option("psz")) {
      case 1:
        out.group();
        out.memo_block(fuvbolt.memo("em1"));
        out.memo_block(fuvbolt.memo("em2"));
        if (card_readers) out.memo_block(fuvbolt.memo("kom"));
        break;
      // The braces give `valtop` a scope of its own; without them the jump to `default` would pass
      // its initialisation, which C++ does not allow.
      case 2: {
        out.group();
        out.memo_block(fuvbolt.memo("tm1"));
        xbase::table& valtop = need(s, "valtop");
        if (has_rows(valtop)) {
          out.group().text(t::change_money_title).par();
          table tills = edged_table("change_money", 1000, {6000, 8000}, {d::col_till, d::col_change_money});
          for_each_row(valtop, [&](const row& till) {
            tills.rows.push_back({{cell_kind::centre, till.trimmed("penztar")},
                                  {cell_kind::right, amount(till.number("ossz"))}});
          });
          out.add(std::move(tills)).breaks(1);
        }
        out.group();
        out.memo_block(fuvbolt.memo("tm2"));
        out.memo_block(fuvbolt.memo("tm3"));
        if (card_readers) {
          xbase::table& kartyao = need(s, "kartyao");
          if (has_rows(kartyao)) {
            out.group().text(t::card_reader_title).par();
            table readers = edged_table("card_readers", 2000, {7000}, {d::col_till});
            for_each_row(kartyao, [&](const row& till) {
              readers.rows.push_back({{cell_kind::centre, till.trimmed("penztar")}});
            });
            out.add(std::move(readers)).breaks(1);
          }
          // The memo on card readers is written even when no till is listed, so it gets its group
          // outside the test for rows.
          out.group();
          out.memo_block(fuvbolt.memo("kom"));
        }
        break;
      }
      default:
        break;
    }
  }
  return out.take();
}

// The advances part depends on `evan`; the parts on movements and control do not. Each part has
// the same frame: breaks, a centred heading in a group of its own, three more breaks, then the
// body format and a new group.
std::vector<block> general_rules4(xbase::session& s, const content_context& c) {
  namespace t = chapters::texts::rules4;
  row p(s, "pszab2");
  chapter out;
  if (p.option("evan") == 1) {
    out.breaks(c.word ? 3 : 1).apply(section_heading_format()).group().text(d::advances_heading);
    out.breaks(3).apply(body_format()).group();
    out.memo_block(p.memo("elo1"));
    double limit = p.number("eloossz");
    // A limit of zero or less counts as none, and the sentence is left out instead of naming 0.
    if (limit > 0)
      out.text(chapters::texts::fill(t::advance_limit, {chapters::compose::amount(limit)})).par(2);
    out.memo_block(p.memo("elo2"));
    out.memo_block(p.memo("elo3"));
    tick_list(out, s, t::advance_titles_title, decide::advance_titles(p));
    tick_list(out, s, t::settlement_title, decide::settlements(p));
    if (p.tick("ej1")) out.memo_block(p.memo("elo4"));
    out.memo_block(p.memo("elo5"));
    out.memo_block(p.memo("elo6"));
  }
  out.breaks(c.word ? 3 : 1).apply(section_heading_format()).group().text(d::movements_heading);
  out.breaks(3).apply(body_format()).group();
  out.memo_block(p.memo("pm1"));
  tick_list(out, s, t::increases_title, decide::increases(p));
  // The only list in this chapter that passes a closing text; the others leave that argument
  // empty.
  tick_list(out, s, t::withdrawals_title, decide::withdrawals(p), t::withdrawal_other_titles);
  out.text(decide::movement_title_sentence(p)).par();

  out.breaks(c.word ? 3 : 2).apply(section_heading_format()).group().text(d::control_heading);
  out.breaks(3).apply(body_format()).group();
  out.text(decide::inspection_sentence(p)).par(2);
  out.memo_block(p.memo("ell1"));
  out.text(decide::check_sentence(p)).par(2);
  out.memo_block(p.memo("ell2"));
  out.memo_block(p.memo("egyebm"));
  return out.take();
}

// The account heading and the responsibility heading are written unconditionally. The cash and
// bank part before them needs its memo, and the card part needs its option.
std::vector<block> bank_accounts(xbase::session& s, const content_context& c) {
  namespace t = chapters::texts::bank;
  row bankforg(s, "bankforg");
  row kerd(s, "kerd");
  chapter out;
  // Ends on a format, which leaves no group open, so the callers start one for the text that
  // follows.
  auto chapter_heading = [&](std::string_view text) {
    out.breaks(2).apply(chapter_heading_format()).group().text(text);
    out.breaks(3).apply(body_format());
  };

  std::string kpbank = bankforg.memo("kpbank");
  if (!kpbank.empty()) {
    chapter_heading(d::cash_bank_heading);
    out.group();
    out.memo_block(kpbank);
  }
  chapter_heading(d::account_heading);
  std::string bank = bankforg.memo("bank");
  if (!bank.empty()) {
    out.group();
    out.memo_block(bank);
  }
  // This group is written even when both lists turn out empty.
  out.group();
  tick_list(out, s, t::disposal_title, decide::disposal_ways(bankforg));
  tick_list(out, s, t::withdrawal_title, decide::withdrawal_ways(bankforg));

  xbase::table& bankok2 = need(s, "bankok2");
  if (has_rows(bankok2)) {
    out.group().text(d::entitled_title).par();
    table persons =
        equal_table("entitled_persons", c, 3, {d::col_bank_account, d::col_entitled_name, d::col_rights});
    for_each_row(bankok2, [&](const row& person) {
      bool sign = person.tick("alair"), electronic = person.tick("elektro");
      // Both ticks are tested first, as the signature case would otherwise catch a person who has
      // both rights. With neither tick the cell stays empty.
      std::string_view rights = sign && electronic ? d::right_both
                                : sign             ? d::right_signature
                                : electronic       ? d::right_electronic
                                                   : std::string_view();
      persons.rows.push_back({{cell_kind::left, account_cell(person.stored("szszam"))},
                              {cell_kind::centre, person.trimmed("nev")},
                              {cell_kind::centre, std::string(rights)}});
    });
    out.add(std::move(persons)).breaks(1);
  }

  if (kerd.option("bankkartya") == 2) {
    out.group();
    if (out.memo(bankforg.memo("bankk"))) out.par();
    std::string_view check = decide::card_check_sentence(kerd);
    if (!check.empty()) out.text(check).par();
    out.par();
    xbase::table& bkartya = need(s, "bkartya");
    if (has_rows(bkartya)) {
      out.group().text(t::cards_title).par();
      table cards = equal_table("cards", c, 3, {d::col_bank_account, d::col_card_number, d::col_name});
      for_each_row(bkartya, [&](const row& card) {
        cards.rows.push_back({{cell_kind::left, account_cell(card.stored("szszam"))},
                              {cell_kind::centre, card.trimmed("kartyasz")},
                              {cell_kind::centre, card.trimmed("nev")}});
      });
      out.add(std::move(cards));
      if (c.word) out.breaks(1);
    }
    // In the Word document the mark after the card part is the card table's own.
    if (!c.word) out.breaks(1);
  }

  chapter_heading(d::responsibility_heading);
  out.group();
  out.memo_block(bankforg.memo("fel1"));
  // `fel2` is added to `fel1`, not put in its place, when the value is 3.
  if (kerd.option("megbizott") == 3) out.memo_block(bankforg.memo("fel2"));
  return out.take();
}

}  // namespace output::doc
