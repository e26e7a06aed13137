// Text builder of the cash traffic of the bank accounts (chapter 41): the traffic between
// cash and bank account, the traffic on the accounts with the entitled persons and the bank
// cards, and the rules of responsibility for cash handling.
#include <string>

#include "chapters/builders.h"
#include "chapters/builders_internal.h"
#include "chapters/later_compose.h"
#include "chapters/texts.h"

namespace chapters {

namespace {
namespace t = texts::bank;
using detail::chapter_text;
using detail::row;
using later::line;

constexpr int cash_bank_heading_1_width = 71;
constexpr int cash_bank_heading_2_width = 58;
constexpr int account_heading_width = 66;
constexpr int responsibility_heading_width = 70;

// The persons of `bankok2` whose right `flag` is set: two blanks, the account number, four
// blanks and the name as stored; nothing at all when nobody has that right.
void entitled_list(chapter_text& out, xbase::table& bankok2, std::string_view title, std::string_view flag) {
  bool any = false;
  detail::for_each_row(bankok2, [&](const row& person) { any = any || person.tick(flag); });
  if (!any) return;
  line(out, title);
  detail::for_each_row(bankok2, [&](const row& person) {
    if (person.tick(flag)) {
      line(out, "  " + later::account_number(person.stored("szszam")) + "    " + person.stored("nev"));
    }
  });
  out.end();
}

void card_list(chapter_text& out, xbase::table& bkartya) {
  if (!later::has_rows(bkartya)) return;
  line(out, t::cards_title);
  out.end();
  line(out, t::cards_header);
  line(out, " " + std::string(78, '='));
  detail::for_each_row(bkartya, [&](const row& card) {
    line(out, " " + later::account_number(card.stored("szszam")) + " " + card.stored("kartyasz") + " " +
                  card.stored("nev"));
  });
  out.end();
}

std::string_view card_check_sentence(int elszell) {
  switch (elszell) {
    case 1:
      return t::card_check_director;
    case 2:
      return t::card_check_accountant;
    case 3:
      return t::card_check_cashier;
    default:
      return {};
  }
}
}  // namespace

void nyszab4(xbase::session& s, const builder_context& ctx, bool vnyomt) {
  row bankforg(s, "bankforg");
  row kerd(s, "kerd");
  chapter_text out;

  if (!bankforg.memo("kpbank").empty()) {
    out.end();
    line(out, later::centred(t::cash_bank_heading_1, cash_bank_heading_1_width, ctx.lapsz));
    line(out, later::centred(t::cash_bank_heading_2, cash_bank_heading_2_width, ctx.lapsz));
    out.end();
    out.memo(bankforg.memo("kpbank"));
  }

  out.end();
  line(out, later::centred(t::account_heading, account_heading_width, ctx.lapsz));
  out.end();
  out.memo(bankforg.memo("bank"));
  later::tick_list(out, s, t::disposal_title,
                   {later::item(bankforg.tick("r1"), t::disposal_in_writing),
                    later::item(bankforg.tick("r2"), t::disposal_orally),
                    later::item(bankforg.tick("r3"), t::disposal_telecom_electronic),
                    later::item(bankforg.tick("r4"), t::disposal_computer),
                    later::own_items(bankforg.tick("r5"), "rendk")});
  // The branch comes before the own ways of withdrawal.
  later::tick_list(out, s, t::withdrawal_title,
                   {later::item(bankforg.tick("f1"), t::withdrawal_cheque),
                    later::item(bankforg.tick("f2"), t::withdrawal_card),
                    later::item(bankforg.tick("f4"), t::withdrawal_branch),
                    later::own_items(bankforg.tick("f3"), "kpfel")});
  xbase::table& bankok2 = detail::need(s, "bankok2");
  entitled_list(out, bankok2, t::signatories_title, "alair");
  entitled_list(out, bankok2, t::operators_title, "elektro");

  if (kerd.option("bankkartya") == 2) {
    out.memo(bankforg.memo("bankk"), 1);
    std::string_view sentence = card_check_sentence(kerd.option("elszell"));
    if (!sentence.empty()) line(out, sentence);
    out.end();
    card_list(out, detail::need(s, "bkartya"));
  }

  out.end();
  line(out, later::centred(t::responsibility_heading, responsibility_heading_width, ctx.lapsz));
  out.end();
  out.memo(bankforg.memo("fel1"));
  if (kerd.option("megbizott") == 3) out.memo(bankforg.memo("fel2"));

  detail::deliver(s, "41", vnyomt, out.str());
}

}  // namespace chapters
