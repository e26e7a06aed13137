/*
 * Turns numeric answers and ticks into sentences, labels and item lists, leaving layout to the
 * callers. Most functions are pure readings of the `row` they are given: an option code picks a
 * text constant, and a code with no branch, including the 0 read from an absent row, usually
 * yields an empty result. Tick lists work in two steps: functions such as `advance_titles` pair
 * ticks with lines or table aliases, and `tick_list_lines` later expands them, opening no table
 * but moving the position of the own lists it reads.
 */
#include "chapters/decisions.h"

#include <array>
#include <utility>

#include "chapters/texts/texts.h"

namespace chapters::decide {

using compose::amount;
using compose::amount_untrimmed;
using compose::item;
using compose::own_items;

// Both answers use 2 for yes. The combined sentence has to be tested first, since either single
// test would also match when both are set.
std::string_view coverage_sentence(const row& kerd) {
  namespace t = texts::intro;
  bool currency = kerd.option("valutap") == 2;
  bool cards = kerd.option("bankkartya") == 2;
  if (currency && cards) return t::covers_currency_and_cards;
  if (currency) return t::covers_currency;
  if (cards) return t::covers_cards;
  return {};
}

// `telhely` decides which follow-up answer counts: `egytel` is read for 2 and `tobbtel` for 3, so
// a leftover value in the other one has no effect. The three ways of keeping the cash at the seat
// alone share one sentence. For example, `telhely` 3 with `tobbtel` 3 gives the listed-sites
// sentence and sets `list_sites`, while `tobbtel` 1 gives its sentence without the list. The
// conditions match those of `desk_case_of`, so a change to one belongs in the other as well.
desk_place desk_place_of(const row& kerd) {
  namespace t = texts::intro;
  int telhely = kerd.option("telhely");
  int egytel = kerd.option("egytel");
  int tobbtel = kerd.option("tobbtel");
  if (telhely == 1 || (telhely == 2 && egytel == 2) || (telhely == 3 && tobbtel == 2))
    return {t::desk_at_seat};
  if (telhely == 2) {
    switch (egytel) {
      case 1:
        return {t::desk_at_seat_and_site};
      case 3:
        return {t::desk_at_site};
      case 4:
        return {t::main_seat_sub_site};
      case 5:
        return {t::main_site_sub_seat};
      default:
        return {};
    }
  }
  if (telhely == 3 && tobbtel == 1) return {t::main_seat_sub_sites};
  if (telhely == 3 && tobbtel == 3) return {t::main_seat_sub_sites_listed, true};
  return {};
}

std::string_view shop_sentence(const row& kerd) {
  namespace t = texts::intro;
  switch (kerd.option("boltforg")) {
    case 1:
      return t::shop_independent;
    case 2:
      return t::shop_into_house_desk;
    case 3:
      return t::shop_into_main_desk;
    case 4:
      return t::shop_into_sub_desk;
    default:
      return {};
  }
}

cash_desk_task task_of(const row& kerd) {
  namespace t = texts::rules1;
  // This answer wins over `egyeb`, whose value is then ignored even if it was filled in.
  if (kerd.option("egyebvane") == 1) return {t::task_cash_only};
  switch (kerd.option("egyeb")) {
    case 1:
      return {t::task_securities};
    case 2:
      return {t::task_securities_and_other, true};
    case 3:
      return {t::task_other, true};
    default:
      return {};
  }
}

std::vector<std::string> other_values(const row& pszab) {
  namespace t = texts::rules1;
  std::vector<std::string> items;
  // The array order is the order of the printed list; moving an entry moves its line.
  const std::array<std::pair<std::string_view, std::string_view>, 6> ticks{{
      {"etkut", t::other_vouchers},
      {"belyeg", t::other_postage_stamps},
      {"illetek", t::other_duty_stamps},
      {"csekk", t::other_cheque_book},
      {"bizonylat", t::other_strict_forms},
      {"ertekpapir", t::other_securities},
  }};
  for (const auto& [field, value] : ticks) {
    if (pszab.tick(field)) items.emplace_back(value);
  }
  // The user's own entry needs both the tick and a memo with content, so a tick over a blank memo
  // adds no empty item.
  if (pszab.tick("egyeb")) {
    std::string own = pszab.memo("egyebm");
    if (!own.empty()) items.push_back(own);
  }
  return items;
}

// Builds one sentence from up to three people, then deals with the hours. With all three ticked
// the pieces run opening, cashier, comma, checker, "and", authoriser, close; with cashier and
// checker alone the comma gives way to "and". The hours have two wordings, one that follows the
// sentence about people and one that stands by itself. No tick at all gives an empty string.
std::string posting_sentences(const row& pszab) {
  namespace t = texts::rules1;
  bool cashier = pszab.tick("kf1");
  bool checker = pszab.tick("kf2");
  bool authoriser = pszab.tick("kf3");
  bool hours = pszab.tick("kf4");
  std::string out;
  if (cashier || checker || authoriser) {
    out += t::posting_opening;
    if (cashier) out += t::posting_cashier;
    if (checker) {
      // The joint before the checker depends on whether the authoriser still follows, as "and"
      // belongs before the last person only.
      if (cashier) out += authoriser ? t::posting_comma : t::posting_and;
      out += t::posting_checker;
    }
    if (authoriser) {
      if (cashier || checker) out += t::posting_and;
      out += t::posting_authoriser;
    }
    out += t::posting_close;
    if (hours) out += t::posting_hours_too;
  } else if (hours) {
    out += t::posting_hours_only;
  }
  return out;
}

// `megbizott` picks the branch and `ellenor` may add a second sentence, joined by a blank. In
// branch 2 the checker's sentence is added only when `helyettes` is 1; otherwise the paragraph
// says only that traffic pauses, whatever `ellenor` holds. An `ellenor` other than 1 or 2 adds
// nothing.
std::string entrusted_paragraph(const row& kerd) {
  namespace t = texts::rules1;
  int ellenor = kerd.option("ellenor");
  std::string out;
  switch (kerd.option("megbizott")) {
    case 2:
      if (kerd.option("helyettes") == 1) {
        out += t::no_deputy_director_stands_in;
        if (ellenor == 1) out += " " + std::string(t::no_deputy_checker_co_owner);
        if (ellenor == 2) out += " " + std::string(t::no_deputy_checker_accountant);
      } else {
        out += t::no_deputy_traffic_pauses;
      }
      break;
    case 3:
      out += t::director_handles_cash;
      if (ellenor == 1) out += " " + std::string(t::director_checker_co_owner);
      if (ellenor == 2) out += " " + std::string(t::director_checker_accountant);
      break;
    default:
      break;
  }
  return out;
}

std::string transport_sentence(const row& kerd, const row& pszab) {
  namespace t = texts::rules1;
  std::string sparing = std::string(t::transport_sparing) + " ";
  switch (kerd.option("szallitas")) {
    case 1:
      return sparing + std::string(t::transport_by_financial_manager);
    case 2:
      return sparing + std::string(t::transport_by_director);
    case 3:
      // The name comes from free text, so it is trimmed to keep the field's padding out of the end
      // of the sentence.
      return sparing + std::string(t::transport_by_other) + pszab.trimmed("egyszall");
    default:
      return {};
  }
}

const std::array<opening_day, 6>& opening_days() {
  namespace t = texts::rules1;
  static const std::array<opening_day, 6> days{{
      {"h", t::day_monday},
      {"k", t::day_tuesday},
      {"sz", t::day_wednesday},
      {"cs", t::day_thursday},
      {"p", t::day_friday},
      {"s", t::day_saturday},
  }};
  // The array is static, so the returned reference stays valid for the whole run and callers may
  // keep it.
  return days;
}

std::string checking_device_paragraph(const row& kerd, const row& pszab, std::string_view currency_template) {
  namespace t = texts::rules2;
  // Only answer 2 means there is a device; otherwise both limits are ignored.
  if (pszab.option("jegyell") != 2) return {};
  double ertek = pszab.number("ertek");
  double ertek2 = pszab.number("ertek2");
  std::string out(t::device_has);
  // A limit of 0 or less selects the sentence for checking all notes; a limit of 5000 fills the
  // "from" sentence with the trimmed amount. The foreign sentence has no such fallback: it needs
  // currency desks (`valutap` 2) and a positive `ertek2`, or it is left out.
  out += ertek > 0 ? texts::fill(t::device_check_from, {amount(ertek)}) : std::string(t::device_check_all);
  if (kerd.option("valutap") == 2 && ertek2 > 0) out += texts::fill(currency_template, {amount(ertek2)});
  return out;
}

namespace {
std::string amount_line(std::string_view label, double value) {
  // The amount keeps its leading blanks, so figures under labels of equal length line up on the
  // right.
  return std::string(label) + amount_untrimmed(value) + std::string(texts::rules3::forint);
}
}  // namespace

// Uses the same answer tests as `desk_place_of`, but also names the case and its labels. The
// labels and `sites` drive `location_lines` and the limits list: an empty `max2_label` means there
// is no second maximum, and `sites` is true only for 'F' and 'G'. An unmatched combination, such
// as `telhely` 2 with `egytel` 0, returns the defaults with `id` 0.
desk_case desk_case_of(const row& kerd) {
  namespace t = texts::rules3;
  namespace d = texts::document;
  const int telhely = kerd.option("telhely");
  const int egytel = kerd.option("egytel");
  const int tobbtel = kerd.option("tobbtel");
  if (telhely == 1 || (telhely == 2 && egytel == 2) || (telhely == 3 && tobbtel == 2))
    return {'A', t::desk_at_seat, t::label_daily_max, {}, false};
  if (telhely == 2) {
    switch (egytel) {
      case 1:
        return {'B', t::desk_at_seat_and_site, t::label_seat_desk_max, t::label_site_desk_max, false};
      case 3:
        return {'C', t::desk_at_site, t::label_daily_max, {}, false};
      case 4:
        return {'D', t::main_seat_sub_site, d::main_desk_max, d::sub_desk_max, false};
      case 5:
        return {'E', t::main_site_sub_seat, d::main_desk_max, d::sub_desk_max, false};
      default:
        return {};
    }
  }
  if (telhely == 3 && tobbtel == 1) return {'F', t::main_seat_sub_sites, d::main_desk_max, {}, true};
  if (telhely == 3 && tobbtel == 3) return {'G', t::main_seat_sub_sites_listed, d::main_desk_max, {}, true};
  return {};
}

// For a single further site, `egytel` 4 and 5 are the two main-and-sub arrangements, cases 'D' and
// 'E' of `desk_case_of`. Separate desks at both places (`egytel` 1) do not count, because neither
// pays into the other.
bool has_sub_desks(const row& kerd) {
  const int telhely = kerd.option("telhely");
  const int egytel = kerd.option("egytel");
  return (telhely == 2 && (egytel == 4 || egytel == 5)) || (telhely == 3 && kerd.option("tobbtel") != 2);
}

std::vector<std::string> location_lines(const row& kerd, const row& pszab, bool one_line_labels) {
  namespace t = texts::rules3;
  const desk_case c = desk_case_of(kerd);
  const double max1 = pszab.number("max1");
  const double max2 = pszab.number("max2");
  // The place sentence goes in first for every case; the default branch returns a fresh empty
  // vector, so an unmatched case does not leave an empty line behind.
  std::vector<std::string> lines{std::string(c.place)};
  switch (c.id) {
    case 'A':
    case 'B':
    case 'C':
      lines.push_back(amount_line(c.max1_label, max1));
      // Of these three cases only 'B' has a second label, so 'A' and 'C' give two lines and 'B'
      // three.
      if (!c.max2_label.empty()) lines.push_back(amount_line(c.max2_label, max2));
      return lines;
    case 'D':
    case 'E':
      if (one_line_labels) {
        lines.push_back(amount_line(c.max1_label, max1));
        lines.push_back(amount_line(c.max2_label, max2));
      } else {
        // In the split form the desk's name takes a line and its maximum the next, so 'D' and 'E'
        // give five lines here against three with one-line labels. 'F' and 'G' below give three
        // against two.
        lines.insert(lines.end(),
                     {std::string(t::label_main_desk), amount_line(t::label_after_closing_max, max1),
                      std::string(t::label_sub_desk), amount_line(t::label_after_closing_max, max2)});
      }
      return lines;
    case 'F':
    case 'G':
      if (one_line_labels)
        lines.push_back(amount_line(c.max1_label, max1));
      else
        lines.insert(lines.end(), {std::string(t::label_main_desk_stock), amount_line(t::label_max, max1)});
      return lines;
    default:
      return {};
  }
}

// True for the same answers that give cases 'F' and 'G', so it agrees with `desk_case::sites`.
bool sites_listed(const row& kerd) {
  int tobbtel = kerd.option("tobbtel");
  return kerd.option("telhely") == 3 && (tobbtel == 1 || tobbtel == 3);
}

// Only sites with a sub-desk count: the chapter form and the writers open the table
// filtered so, and the mark is tested here as well, so an unfiltered table gives the same.
bool site_listed(const row& site) { return site.tick("alpenzt") && site.number("zaro") != 0; }

// The first pass looks for any set tick, so that the title is never written over a list without
// ticks. The second keeps the order of `items`. A ticked own list whose table has no rows adds no
// lines, so the title can then stand alone.
std::vector<std::string> tick_list_lines(xbase::session& s, std::string_view title,
                                         const std::vector<tick_item>& items, std::string_view closing) {
  std::vector<std::string> lines;
  bool any = false;
  for (const tick_item& it : items) any = any || it.set;
  if (!any) return lines;
  lines.emplace_back(title);
  for (const tick_item& it : items) {
    if (!it.set) continue;
    if (it.own_list.empty()) {
      lines.emplace_back(it.line);
    } else {
      // The table is looked up only for a ticked own list, so an unticked one need not be open. If
      // a ticked one is not open, `need` throws. The walk leaves the table at its end.
      compose::for_each_row(compose::need(s, it.own_list),
                            [&](const row& r) { lines.push_back(" - " + r.stored("nev")); });
    }
  }
  if (!closing.empty()) lines.emplace_back(closing);
  return lines;
}

// The order here is the printed order. The last entry carries a table alias instead of a line, and
// the table itself is first touched in `tick_list_lines`. The alias is a string literal, so the
// view kept in the item stays valid. The three lists after this one are built the same way.
std::vector<tick_item> advance_titles(const row& p) {
  namespace t = texts::rules4;
  return {item(p.tick("ej1"), t::advance_business_trip),
          item(p.tick("ej2"), t::advance_material),
          item(p.tick("ej3"), t::advance_other_expenses),
          item(p.tick("ej4"), t::advance_simplified_wages),
          item(p.tick("ej5"), t::advance_entertainment),
          item(p.tick("ej6"), t::advance_postage),
          own_items(p.tick("ej7"), "elojog")};
}

std::vector<tick_item> settlements(const row& p) {
  namespace t = texts::rules4;
  return {
      item(p.tick("el1"), t::settlement_travel_order),  item(p.tick("el2"), t::settlement_material_invoice),
      item(p.tick("el3"), t::settlement_cash_invoice),  item(p.tick("el4"), t::settlement_delivery_note),
      item(p.tick("el5"), t::settlement_other_voucher), own_items(p.tick("el6"), "elism")};
}

std::vector<tick_item> increases(const row& p) {
  namespace t = texts::rules4;
  return {item(p.tick("np1"), t::increase_direct_takings), item(p.tick("np2"), t::increase_bank_withdrawal),
          item(p.tick("np3"), t::increase_card_withdrawal), own_items(p.tick("np4"), "pnov")};
}

std::vector<tick_item> withdrawals(const row& p) {
  namespace t = texts::rules4;
  return {
      item(p.tick("pcs1"), t::withdrawal_fixed_assets),   item(p.tick("pcs2"), t::withdrawal_other_purchases),
      item(p.tick("pcs3"), t::withdrawal_services),       item(p.tick("pcs4"), t::withdrawal_wages_dividends),
      item(p.tick("pcs5"), t::withdrawal_subcontractors), item(p.tick("pcs6"), t::withdrawal_members_loans),
      item(p.tick("pcs7"), t::withdrawal_advances),       own_items(p.tick("pcs8"), "pcsok")};
}

// A two-way choice with no empty result: anything but 1, including the 0 of an absent row, takes
// the cheque-stub sentence. `inspection_sentence` and `check_sentence` also fall to their second
// sentence this way.
std::string_view movement_title_sentence(const row& p) {
  return p.option("jogcimad") == 1 ? texts::rules4::title_in_cash_report
                                   : texts::rules4::title_on_cheque_stub;
}

std::string_view inspection_sentence(const row& p) {
  return p.option("kiell") == 1 ? texts::rules4::inspected_regularly
                                : texts::rules4::inspected_by_outside_agent;
}

std::string_view check_sentence(const row& p) {
  return p.option("mikore") == 1 ? texts::rules4::check_monthly : texts::rules4::check_by_signature;
}

// Ticks r1 to r4 are fixed lines; r5 brings in the rows of `rendk`, which must be open when it is
// set.
std::vector<tick_item> disposal_ways(const row& b) {
  namespace t = texts::bank;
  return {item(b.tick("r1"), t::disposal_in_writing), item(b.tick("r2"), t::disposal_orally),
          item(b.tick("r3"), t::disposal_telecom_electronic), item(b.tick("r4"), t::disposal_computer),
          own_items(b.tick("r5"), "rendk")};
}

// The branch comes before the own ways of withdrawal.
std::vector<tick_item> withdrawal_ways(const row& b) {
  namespace t = texts::bank;
  return {item(b.tick("f1"), t::withdrawal_cheque), item(b.tick("f2"), t::withdrawal_card),
          item(b.tick("f4"), t::withdrawal_branch), own_items(b.tick("f3"), "kpfel")};
}

// Unlike the two-way choices above, an unanswered question yields an empty view here, so callers
// can tell it apart and leave the sentence out.
std::string_view card_check_sentence(const row& kerd) {
  namespace t = texts::bank;
  switch (kerd.option("elszell")) {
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

}  // namespace chapters::decide
