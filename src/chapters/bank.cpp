// Text builder of the cash traffic of the bank accounts (chapter 41): the traffic between
// cash and bank account, the traffic on the accounts with the entitled persons and the bank
// cards, and the rules of responsibility for cash handling.
#include <string>

#include "chapters/builders.h"
#include "chapters/compose.h"
#include "chapters/decisions.h"
#include "chapters/texts/texts.h"

namespace chapters {

namespace {
namespace t = texts::bank;
using compose::chapter_text;
using compose::line;
using compose::row;

constexpr int cash_bank_heading_1_width = 71;
constexpr int cash_bank_heading_2_width = 58;
constexpr int account_heading_width = 66;
constexpr int responsibility_heading_width = 70;

// The persons of `bankok2` whose right `flag` is set: two blanks, the account number, four
// blanks and the name as stored; nothing at all when nobody has that right.
void entitled_list(chapter_text& out, xbase::table& bankok2, std::string_view title, std::string_view flag) {
  bool any = false;
  compose::for_each_row(bankok2, [&](const row& person) { any = any || person.tick(flag); });
  if (!any) return;
  line(out, title);
  compose::for_each_row(bankok2, [&](const row& person) {
    if (person.tick(flag)) {
      line(out, "  " + compose::account_number(person.stored("szszam")) + "    " + person.stored("nev"));
    }
  });
  out.end();
}

void card_list(chapter_text& out, xbase::table& bkartya) {
  if (!compose::has_rows(bkartya)) return;
  line(out, t::cards_title);
  out.end();
  line(out, t::cards_header);
  line(out, " " + std::string(78, '='));
  compose::for_each_row(bkartya, [&](const row& card) {
    line(out, " " + compose::account_number(card.stored("szszam")) + " " + card.stored("kartyasz") + " " +
                  card.stored("nev"));
  });
  out.end();
}

}  // namespace

std::string nyszab4(xbase::session& s, const builder_context& ctx) {
  row bankforg(s, "bankforg");
  row kerd(s, "kerd");
  chapter_text out;

  if (!bankforg.memo("kpbank").empty()) {
    out.end();
    line(out, compose::centred(t::cash_bank_heading_1, cash_bank_heading_1_width, ctx.lapsz));
    line(out, compose::centred(t::cash_bank_heading_2, cash_bank_heading_2_width, ctx.lapsz));
    out.end();
    out.memo(bankforg.memo("kpbank"));
  }

  out.end();
  line(out, compose::centred(t::account_heading, account_heading_width, ctx.lapsz));
  out.end();
  out.memo(bankforg.memo("bank"));
  compose::tick_list(out, s, t::disposal_title, decide::disposal_ways(bankforg));
  compose::tick_list(out, s, t::withdrawal_title, decide::withdrawal_ways(bankforg));
  xbase::table& bankok2 = compose::need(s, "bankok2");
  entitled_list(out, bankok2, t::signatories_title, "alair");
  entitled_list(out, bankok2, t::operators_title, "elektro");

  if (kerd.option("bankkartya") == 2) {
    out.memo(bankforg.memo("bankk"), 1);
    std::string_view sentence = decide::card_check_sentence(kerd);
    if (!sentence.empty()) line(out, sentence);
    out.end();
    card_list(out, compose::need(s, "bkartya"));
  }

  out.end();
  line(out, compose::centred(t::responsibility_heading, responsibility_heading_width, ctx.lapsz));
  out.end();
  out.memo(bankforg.memo("fel1"));
  if (kerd.option("megbizott") == 3) out.memo(bankforg.memo("fel2"));

  return out.take();
}

}  // namespace chapters
