// Text builder of the general rules /4 (chapter 31): cash handed out for later settlement,
// the titles and procedure of the cash movements, and the control of the house cash desk.
#include <string>

#include "chapters/builders.h"
#include "chapters/builders_internal.h"
#include "chapters/later_compose.h"
#include "chapters/texts.h"

namespace chapters {

namespace {
namespace t = texts::rules4;
constexpr int advances_heading_width = 42;
constexpr int movements_heading_width = 67;
constexpr int control_heading_width = 39;
}  // namespace

void nyszab3(xbase::session& s, const builder_context& ctx, bool vnyomt) {
  detail::row p(s, "pszab2");
  detail::chapter_text out;

  if (p.option("evan") == 1) {
    out.end();
    later::line(out, later::centred(t::advances_heading, advances_heading_width, ctx.lapsz));
    out.end(2);
    out.memo(p.memo("elo1"));
    double limit = p.number("eloossz");
    if (limit > 0) {
      later::line(out, texts::fill(t::advance_limit, {detail::amount(limit)}));
      out.end();
    }
    out.memo(p.memo("elo2"));
    out.memo(p.memo("elo3"));
    later::tick_list(
        out, s, t::advance_titles_title,
        {later::item(p.tick("ej1"), t::advance_business_trip),
         later::item(p.tick("ej2"), t::advance_material),
         later::item(p.tick("ej3"), t::advance_other_expenses),
         later::item(p.tick("ej4"), t::advance_simplified_wages),
         later::item(p.tick("ej5"), t::advance_entertainment), later::item(p.tick("ej6"), t::advance_postage),
         later::own_items(p.tick("ej7"), "elojog")});
    later::tick_list(
        out, s, t::settlement_title,
        {later::item(p.tick("el1"), t::settlement_travel_order),
         later::item(p.tick("el2"), t::settlement_material_invoice),
         later::item(p.tick("el3"), t::settlement_cash_invoice),
         later::item(p.tick("el4"), t::settlement_delivery_note),
         later::item(p.tick("el5"), t::settlement_other_voucher), later::own_items(p.tick("el6"), "elism")});
    if (p.tick("ej1")) out.memo(p.memo("elo4"));
    out.memo(p.memo("elo5"));
    out.memo(p.memo("elo6"));
  }

  out.end();
  later::line(out, later::centred(t::movements_heading, movements_heading_width, ctx.lapsz));
  out.end(2);
  out.memo(p.memo("pm1"));
  later::tick_list(
      out, s, t::increases_title,
      {later::item(p.tick("np1"), t::increase_direct_takings),
       later::item(p.tick("np2"), t::increase_bank_withdrawal),
       later::item(p.tick("np3"), t::increase_card_withdrawal), later::own_items(p.tick("np4"), "pnov")});
  later::tick_list(
      out, s, t::withdrawals_title,
      {later::item(p.tick("pcs1"), t::withdrawal_fixed_assets),
       later::item(p.tick("pcs2"), t::withdrawal_other_purchases),
       later::item(p.tick("pcs3"), t::withdrawal_services),
       later::item(p.tick("pcs4"), t::withdrawal_wages_dividends),
       later::item(p.tick("pcs5"), t::withdrawal_subcontractors),
       later::item(p.tick("pcs6"), t::withdrawal_members_loans),
       later::item(p.tick("pcs7"), t::withdrawal_advances), later::own_items(p.tick("pcs8"), "pcsok")},
      t::withdrawal_other_titles);
  later::line(out, p.option("jogcimad") == 1 ? t::title_in_cash_report : t::title_on_cheque_stub);

  out.end(2);
  later::line(out, later::centred(t::control_heading, control_heading_width, ctx.lapsz));
  out.end(2);
  later::line(out, p.option("kiell") == 1 ? t::inspected_regularly : t::inspected_by_outside_agent);
  out.end();
  out.memo(p.memo("ell1"));
  later::line(out, p.option("mikore") == 1 ? t::check_monthly : t::check_by_signature);
  out.end();
  out.memo(p.memo("ell2"));
  out.memo(p.memo("egyebm"));

  detail::deliver(s, "31", vnyomt, out.str());
}

}  // namespace chapters
