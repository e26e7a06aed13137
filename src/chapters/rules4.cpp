// Text builder of the general rules /4 (chapter 31): cash handed out for later settlement,
// the titles and procedure of the cash movements, and the control of the house cash desk.
#include <string>

#include "chapters/builders.h"
#include "chapters/compose.h"
#include "chapters/texts/texts.h"

namespace chapters {

namespace {
namespace t = texts::rules4;
constexpr int advances_heading_width = 42;
constexpr int movements_heading_width = 67;
constexpr int control_heading_width = 39;
}  // namespace

std::string nyszab3(xbase::session& s, const builder_context& ctx) {
  compose::row p(s, "pszab2");
  compose::chapter_text out;

  if (p.option("evan") == 1) {
    out.end();
    compose::line(out, compose::centred(t::advances_heading, advances_heading_width, ctx.lapsz));
    out.end(2);
    out.memo(p.memo("elo1"));
    double limit = p.number("eloossz");
    if (limit > 0) {
      compose::line(out, texts::fill(t::advance_limit, {compose::amount(limit)}));
      out.end();
    }
    out.memo(p.memo("elo2"));
    out.memo(p.memo("elo3"));
    compose::tick_list(
        out, s, t::advance_titles_title,
        {compose::item(p.tick("ej1"), t::advance_business_trip),
         compose::item(p.tick("ej2"), t::advance_material),
         compose::item(p.tick("ej3"), t::advance_other_expenses),
         compose::item(p.tick("ej4"), t::advance_simplified_wages),
         compose::item(p.tick("ej5"), t::advance_entertainment),
         compose::item(p.tick("ej6"), t::advance_postage), compose::own_items(p.tick("ej7"), "elojog")});
    compose::tick_list(out, s, t::settlement_title,
                       {compose::item(p.tick("el1"), t::settlement_travel_order),
                        compose::item(p.tick("el2"), t::settlement_material_invoice),
                        compose::item(p.tick("el3"), t::settlement_cash_invoice),
                        compose::item(p.tick("el4"), t::settlement_delivery_note),
                        compose::item(p.tick("el5"), t::settlement_other_voucher),
                        compose::own_items(p.tick("el6"), "elism")});
    if (p.tick("ej1")) out.memo(p.memo("elo4"));
    out.memo(p.memo("elo5"));
    out.memo(p.memo("elo6"));
  }

  out.end();
  compose::line(out, compose::centred(t::movements_heading, movements_heading_width, ctx.lapsz));
  out.end(2);
  out.memo(p.memo("pm1"));
  compose::tick_list(
      out, s, t::increases_title,
      {compose::item(p.tick("np1"), t::increase_direct_takings),
       compose::item(p.tick("np2"), t::increase_bank_withdrawal),
       compose::item(p.tick("np3"), t::increase_card_withdrawal), compose::own_items(p.tick("np4"), "pnov")});
  compose::tick_list(
      out, s, t::withdrawals_title,
      {compose::item(p.tick("pcs1"), t::withdrawal_fixed_assets),
       compose::item(p.tick("pcs2"), t::withdrawal_other_purchases),
       compose::item(p.tick("pcs3"), t::withdrawal_services),
       compose::item(p.tick("pcs4"), t::withdrawal_wages_dividends),
       compose::item(p.tick("pcs5"), t::withdrawal_subcontractors),
       compose::item(p.tick("pcs6"), t::withdrawal_members_loans),
       compose::item(p.tick("pcs7"), t::withdrawal_advances), compose::own_items(p.tick("pcs8"), "pcsok")},
      t::withdrawal_other_titles);
  compose::line(out, p.option("jogcimad") == 1 ? t::title_in_cash_report : t::title_on_cheque_stub);

  out.end(2);
  compose::line(out, compose::centred(t::control_heading, control_heading_width, ctx.lapsz));
  out.end(2);
  compose::line(out, p.option("kiell") == 1 ? t::inspected_regularly : t::inspected_by_outside_agent);
  out.end();
  out.memo(p.memo("ell1"));
  compose::line(out, p.option("mikore") == 1 ? t::check_monthly : t::check_by_signature);
  out.end();
  out.memo(p.memo("ell2"));
  out.memo(p.memo("egyebm"));

  return out.take();
}

}  // namespace chapters
