#pragma once
// The fixed headings, labels, list items and sentences of the later chapters: general rules
// /3 (chapter 21), general rules /4 (chapter 31) and the cash traffic of the bank accounts
// (chapter 41). Included by chapters/texts.h; defined in texts_later.cpp. Byte for byte as
// printed, leading and trailing blanks included; list items carry their " - ".

#include <string_view>

// The introduction's sentences this header reuses are declared there.
#include "chapters/texts.h"

namespace chapters::texts {

// General rules /3 (chapter 21): carriers, closing balances, shop tills.
namespace rules3 {
extern const std::string_view carriers_heading_1;  // letter-spaced, one blank at its end
extern const std::string_view carriers_heading_2;
extern const std::string_view closing_heading;  // centred by the builder with width 32
// Where the cash desks work, by the sites of the introduction: the introduction's own
// sentences, and a listed variant of this chapter's.
using intro::desk_at_seat;
using intro::desk_at_seat_and_site;
using intro::desk_at_site;
using intro::main_seat_sub_site;
using intro::main_site_sub_seat;
using intro::main_seat_sub_sites;
extern const std::string_view main_seat_sub_sites_listed;
// Labels of the maximum closing balances; an amount and " Ft" follow the last ones.
extern const std::string_view label_daily_max;          // "Napi pénztárzárás … értéke:"
extern const std::string_view label_seat_desk_max;      // "A székhelyen levő házipénztár … értéke:"
extern const std::string_view label_site_desk_max;      // "A telephelyen levő házipénztár … értéke:"
extern const std::string_view label_main_desk;          // "A főpénztár"
extern const std::string_view label_sub_desk;           // "Az alpéntár", spelled so
extern const std::string_view label_after_closing_max;  // "pénztárzárás utáni … értéke:"
extern const std::string_view label_main_desk_stock;  // "A főpénztár pénztárzárás utáni záró pénzkészletének"
extern const std::string_view label_max;  // "maximális értéke:"
extern const std::string_view sites_title;
extern const std::string_view forint;        // " Ft"
extern const std::string_view shop_heading;  // letter-spaced
extern const std::string_view change_money_title;
extern const std::string_view change_money_till;  // " pénztár:"
extern const std::string_view card_reader_title;
}  // namespace rules3

// General rules /4 (chapter 31): advances, cash movements, control.
namespace rules4 {
extern const std::string_view advances_heading;  // centred with width 42
extern const std::string_view advance_limit;     // %1 the trimmed amount
extern const std::string_view advance_titles_title;
extern const std::string_view advance_business_trip;
extern const std::string_view advance_material;
extern const std::string_view advance_other_expenses;
extern const std::string_view advance_simplified_wages;
extern const std::string_view advance_entertainment;
extern const std::string_view advance_postage;
extern const std::string_view settlement_title;
extern const std::string_view settlement_travel_order;
extern const std::string_view settlement_material_invoice;
extern const std::string_view settlement_cash_invoice;
extern const std::string_view settlement_delivery_note;
extern const std::string_view settlement_other_voucher;
extern const std::string_view movements_heading;  // centred with width 67
extern const std::string_view increases_title;
extern const std::string_view increase_direct_takings;
extern const std::string_view increase_bank_withdrawal;
extern const std::string_view increase_card_withdrawal;
extern const std::string_view withdrawals_title;
extern const std::string_view withdrawal_fixed_assets;
extern const std::string_view withdrawal_other_purchases;
extern const std::string_view withdrawal_services;
extern const std::string_view withdrawal_wages_dividends;
extern const std::string_view withdrawal_subcontractors;
extern const std::string_view withdrawal_members_loans;
extern const std::string_view withdrawal_advances;
extern const std::string_view withdrawal_other_titles;     // only the managing director allows others
extern const std::string_view title_in_cash_report;        // `jogcimad` 1
extern const std::string_view title_on_cheque_stub;        // `jogcimad` other
extern const std::string_view control_heading;             // centred with width 39
extern const std::string_view inspected_regularly;         // `kiell` 1
extern const std::string_view inspected_by_outside_agent;  // `kiell` other
extern const std::string_view check_monthly;               // `mikore` 1
extern const std::string_view check_by_signature;          // `mikore` other
}  // namespace rules4

// Cash traffic of the bank accounts (chapter 41).
namespace bank {
extern const std::string_view cash_bank_heading_1;  // letter-spaced, centred with width 71
extern const std::string_view cash_bank_heading_2;  // centred with width 58
extern const std::string_view account_heading;      // centred with width 66
extern const std::string_view disposal_title;
extern const std::string_view disposal_in_writing;
extern const std::string_view disposal_orally;
extern const std::string_view disposal_telecom_electronic;
extern const std::string_view disposal_computer;
extern const std::string_view withdrawal_title;
extern const std::string_view withdrawal_cheque;
extern const std::string_view withdrawal_card;
extern const std::string_view withdrawal_branch;
extern const std::string_view signatories_title;
extern const std::string_view operators_title;
extern const std::string_view card_check_director;     // `elszell` 1
extern const std::string_view card_check_accountant;   // `elszell` 2
extern const std::string_view card_check_cashier;      // `elszell` 3
extern const std::string_view cards_title;             // "Bankkártyát használnak:"
extern const std::string_view cards_header;            // column headers of the card list
extern const std::string_view responsibility_heading;  // centred with width 70
}  // namespace bank

}  // namespace chapters::texts
