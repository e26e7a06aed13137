// The introduction's text: the policy's scope with the company block, the bank accounts at
// home and abroad, where the cash desks work, card readers, currency cash desks, shop tills
// and the two opening texts.
#include <algorithm>
#include <string>

#include "chapters/builders.h"
#include "chapters/compose.h"
#include "chapters/decisions.h"
#include "chapters/text_util.h"
#include "chapters/texts/texts.h"

namespace chapters {

namespace {

using compose::chapter_text;
using compose::for_each_row;
using compose::row;
namespace t = texts::intro;

void company_block(xbase::session& s, const row& kerd, const row& bevezet, chapter_text& out) {
  // The register stands on the current client; a client missing from it (or a register
  // that is not open) leaves the name and the tax number empty.
  std::string name;
  std::string adoszam;
  if (xbase::table* register_table = s.find("ceg")) {
    row ceg(*register_table, true);
    if (ceg.present()) {
      name = ceg.trimmed("vnev");
      adoszam = ceg.stored("adoszam");
    }
  }
  out << t::label_name << name;
  out.end();
  out << t::label_tax_number << compose::tax_number(adoszam);
  out.end();
  out << t::label_seat << bevezet.stored("szekhely");
  out.end();
  if (kerd.option("telhely") == 2 && !bevezet.blank("telhely")) {
    out << t::label_site << bevezet.stored("telhely");
    out.end();
  }
  if (kerd.option("telhely") == 3) {
    bool first = true;
    for_each_row(compose::need(s, "telhely"), [&](const row& site) {
      out << (first ? std::string(t::label_sites) : text::blanks(text::char_count(t::label_sites)))
          << site.stored("cim");
      out.end();
      first = false;
    });
  }
}

void scope_rest(const row& kerd, chapter_text& out) {
  out << t::scope_rest;
  if (kerd.option("boltip") == 2) out << t::scope_shop_clause;
  out << t::scope_close;
  out << decide::coverage_sentence(kerd);
  out.end(2);
}

void domestic_accounts(xbase::session& s, chapter_text& out) {
  xbase::table& bankok = compose::need(s, "bankok");
  std::size_t width = 0;
  for_each_row(bankok, [&](const row& r) { width = std::max(width, text::char_count(r.trimmed("nev"))); });
  width = std::min<std::size_t>(width, 40);
  out << t::domestic_accounts;
  out.end();
  for_each_row(bankok, [&](const row& r) {
    out << "  " << text::fit(r.trimmed("nev"), width) << text::pad_left(r.trimmed("iban"), 6) << "  "
        << compose::account_number(r.stored("szszam"));
    out.end();
  });
  out.end();
}

// Foreign account numbers are free text; when one is longer than 30 characters the bank
// names give up room (at most 30) so that the line still fits the page.
void foreign_accounts(xbase::session& s, chapter_text& out) {
  xbase::table& bankkulf = compose::need(s, "bankkulf");
  std::size_t width = 0;
  std::size_t longest_number = 0;
  std::size_t rows = 0;
  for_each_row(bankkulf, [&](const row& r) {
    width = std::max(width, text::char_count(r.trimmed("nev")));
    longest_number = std::max(longest_number, text::char_count(r.trimmed("szszam")));
    ++rows;
  });
  if (rows == 0) return;
  width = std::min<std::size_t>(width, longest_number > 30 ? 30 : 40);
  out << t::foreign_accounts;
  out.end();
  for_each_row(bankkulf, [&](const row& r) {
    out << "  " << text::fit(r.trimmed("nev"), width) << text::pad_left(r.trimmed("iban"), 6) << "  "
        << r.stored("szszam");
    out.end();
  });
  out.end();
}

void cash_desk_places(xbase::session& s, const row& kerd, chapter_text& out) {
  auto [sentence, list_sites] = decide::desk_place_of(kerd);
  if (sentence.empty()) return;  // an answer outside its options names no place
  out << sentence;
  out.end();
  if (list_sites) {
    for_each_row(compose::need(s, "telhely"), [&](const row& site) {
      if (!site.tick("alpenzt")) return;
      out << "  " << site.trimmed("cim");
      out.end();
    });
  }
  out.end();
}

void currency_desks(xbase::session& s, chapter_text& out) {
  out << t::currency_desks;
  out.end();
  for_each_row(compose::need(s, "valutap"), [&](const row& r) {
    out << "  " << text::pad_right(r.trimmed("vnem"), 5) << "  " << r.stored("cim");
    out.end();
  });
  out.end();
}

void shop_tills(const row& kerd, const row& bevezet, chapter_text& out) {
  std::string_view sentence = decide::shop_sentence(kerd);
  if (!sentence.empty()) {
    out << sentence;
    out.end();
  }
  out.memo(bevezet.memo("boltok"), 1);
  out.end();
}

}  // namespace

std::string nybev(xbase::session& s, const builder_context& /*ctx*/) {
  row kerd(s, "kerd");
  row bevezet(s, "bevezet");
  chapter_text out;
  out.end();
  out << t::scope_opening;
  out.end();
  company_block(s, kerd, bevezet, out);
  scope_rest(kerd, out);
  domestic_accounts(s, out);
  foreign_accounts(s, out);
  cash_desk_places(s, kerd, out);
  if (bevezet.option("kartyao") == 2) out.memo(bevezet.memo("kartyaom"));
  if (kerd.option("valutap") == 2) currency_desks(s, out);
  if (kerd.option("boltip") == 2) shop_tills(kerd, bevezet, out);
  std::string bev = bevezet.memo("bev");
  if (!bev.empty()) {
    out.end();
    out.memo(bev);
  }
  out.memo(bevezet.memo("rovedid"));
  return out.take();
}

}  // namespace chapters
