#pragma once
// The catalogue of the policy's fixed sentences and headings. The chapter text builders, the
// RTF writer and the Word writer all take their wording from here, so the three outputs say
// the same; the upgrade of old data sets takes the introduction's date sentences from here
// too, which is why the catalogue is a library of its own below `store`. Every entry is
// UTF-8, byte for byte as printed: leading and trailing blanks are part of the text. Entries
// with slots carry "%1", "%2" … for the values put in by `fill`.
//
// Pattern: one namespace per chapter under `chapters::texts`, one `extern const
// std::string_view` per sentence, defined in the .cpp file of this folder named after the
// chapter.

#include <initializer_list>
#include <string>
#include <string_view>

namespace xbase {
struct date;
}

namespace chapters::texts {

// The template with "%1" … "%9" replaced by the values in order; a slot without a value
// and a "%" not followed by a digit stay as they are.
std::string fill(std::string_view tmpl, std::initializer_list<std::string_view> values);

// Introduction (chapter 11).
namespace intro {
extern const std::string_view scope_opening;      // first words of the scope sentence, ends in a blank
extern const std::string_view label_name;         // "  cégnév: "
extern const std::string_view label_tax_number;   // "  adószám: "
extern const std::string_view label_seat;         // "  székhely címe: "
extern const std::string_view label_site;         // "  telephely címe: "
extern const std::string_view label_sites;        // "  telephelyek címei: " (21 characters)
extern const std::string_view scope_rest;         // rest of the scope sentence, without its point
extern const std::string_view scope_shop_clause;  // ", …" naming the shop tills
extern const std::string_view scope_close;        // ". "
extern const std::string_view covers_currency_and_cards;
extern const std::string_view covers_currency;
extern const std::string_view covers_cards;
extern const std::string_view domestic_accounts;  // introduces the domestic account list
extern const std::string_view foreign_accounts;   // introduces the foreign account list
extern const std::string_view desk_at_seat;
extern const std::string_view desk_at_seat_and_site;
extern const std::string_view desk_at_site;
extern const std::string_view main_seat_sub_site;
extern const std::string_view main_site_sub_seat;
extern const std::string_view main_seat_sub_sites;
extern const std::string_view main_seat_sub_sites_listed;  // ends in ":", the sites follow
extern const std::string_view currency_desks;              // introduces the currency list
extern const std::string_view shop_independent;            // shop-till takings, by `boltforg` 1 … 4
extern const std::string_view shop_into_house_desk;
extern const std::string_view shop_into_main_desk;
extern const std::string_view shop_into_sub_desk;
// When the policy and its last amendment take effect: %1 the date as "2007.02.15".
extern const std::string_view effective_date;  // closed by a point and a blank
extern const std::string_view amendment;       // closed by a point
std::string effective_date_sentence(const xbase::date& hatdat);
std::string amendment_sentence(const xbase::date& moddat);
}  // namespace intro

// General rules /1 (chapter 12).
namespace rules1 {
extern const std::string_view title;  // centred by the builder
extern const std::string_view subtitle;
extern const std::string_view section1_heading;  // with its trailing blank
extern const std::string_view task_cash_only;
extern const std::string_view task_securities;
extern const std::string_view task_securities_and_other;
extern const std::string_view task_other;
extern const std::string_view other_values_intro;      // " Egyéb értékek a következők: "
extern const std::string_view other_values_separator;  // ", "
extern const std::string_view other_vouchers;
extern const std::string_view other_postage_stamps;
extern const std::string_view other_duty_stamps;
extern const std::string_view other_cheque_book;
extern const std::string_view other_strict_forms;
extern const std::string_view other_securities;
extern const std::string_view section2_heading_1;
extern const std::string_view section2_heading_2;  // with its leading blanks
extern const std::string_view sub_cashier;
extern const std::string_view posting_opening;     // ends in a blank
extern const std::string_view posting_cashier;     // "a pénztáros"
extern const std::string_view posting_checker;     // " a pénztárellenőr"
extern const std::string_view posting_authoriser;  // " az utalványozó"
extern const std::string_view posting_comma;       // ","
extern const std::string_view posting_and;         // " és"
extern const std::string_view posting_close;       // " … ." with a blank after the point
extern const std::string_view posting_hours_too;   // second sentence when the hours are posted too
extern const std::string_view posting_hours_only;
extern const std::string_view sub_entrusted;
extern const std::string_view entrusted_intro;  // the four-line list of roles
extern const std::string_view entrusted_cashier;
extern const std::string_view entrusted_deputy;
extern const std::string_view entrusted_checker;
extern const std::string_view no_deputy_director_stands_in;
extern const std::string_view no_deputy_checker_co_owner;
extern const std::string_view no_deputy_checker_accountant;
extern const std::string_view no_deputy_traffic_pauses;
extern const std::string_view director_handles_cash;
extern const std::string_view director_checker_co_owner;
extern const std::string_view director_checker_accountant;
extern const std::string_view persons_list_heading;  // "Pénztár kezelésével megbízottak:"
extern const std::string_view sub_place;
extern const std::string_view devices_intro;
extern const std::string_view device_label;        // "eszköz: "
extern const std::string_view device_limit_label;  // "értékhatár: "
extern const std::string_view device_bullet;       // " - "
extern const std::string_view sub_transport;
extern const std::string_view transport_sparing;  // first sentence of the transport paragraph
extern const std::string_view transport_by_financial_manager;
extern const std::string_view transport_by_director;
extern const std::string_view transport_by_other;  // subject, completed by the user's words
extern const std::string_view transport_conditions;
extern const std::string_view transport_one_person;   // %1 amount
extern const std::string_view transport_two_persons;  // %1, %2 amounts
extern const std::string_view transport_by_car;       // %1 amount
extern const std::string_view sub_opening_hours;
extern const std::string_view day_monday;
extern const std::string_view day_tuesday;
extern const std::string_view day_wednesday;
extern const std::string_view day_thursday;
extern const std::string_view day_friday;
extern const std::string_view day_saturday;
extern const std::string_view monthly_opening;      // followed by the day and the hours
extern const std::string_view monthly_hours_close;  // after the hours
extern const std::string_view opening_as_needed;
}  // namespace rules1

// General rules /2 (chapter 13).
namespace rules2 {
extern const std::string_view section3_heading_1;  // with its trailing blank
extern const std::string_view section3_heading_2;  // with its leading and trailing blanks
extern const std::string_view sub_cashier_tasks;
extern const std::string_view device_has;         // sentences end in a blank
extern const std::string_view device_check_from;  // %1 amount
extern const std::string_view device_check_all;
extern const std::string_view device_check_currency;  // %1 amount
extern const std::string_view sub_deputy_tasks;
extern const std::string_view sub_checker_tasks;
extern const std::string_view sub_records;
extern const std::string_view rounding_line;  // "Kerekítés elszámolása:"
}  // namespace rules2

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
using intro::main_seat_sub_sites;
using intro::main_site_sub_seat;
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
// What becomes of the amount above the daily maximum closing stock: the chapter form composes
// `pszab.zaro3` from these. Where sub-desks work, their sentence comes first (followed by
// CR LF) and the surplus sentence names the main desk; else it names the house desk.
extern const std::string_view sub_desks_pay_in;
extern const std::string_view surplus_to_bank_main;   // `bef` 1
extern const std::string_view surplus_by_sack_main;   // `bef` 2
extern const std::string_view surplus_to_bank_house;  // `bef` 1
extern const std::string_view surplus_by_sack_house;  // `bef` 2
// The composed text; empty for a `bef` outside its options.
std::string surplus_text(bool sub_desks, int bef);
// How the shop tills' takings are collected: the chapter form puts this sentence into
// `fuvbolt.tm1`. %1 the time by `tbev`, %2 the place by `tbh`; it ends in a point and a blank.
extern const std::string_view takings_sentence;
extern const std::string_view takings_after_shop_closing;  // `tbev` 1
extern const std::string_view takings_after_night_shift;   // `tbev` 2
extern const std::string_view takings_after_each_shift;    // `tbev` 3
extern const std::string_view takings_after_placeholder;   // `tbev` 4: seventeen asterisks to overwrite
extern const std::string_view takings_to_central_desk;     // `tbh` 1
extern const std::string_view takings_to_house_desk;       // `tbh` 2
extern const std::string_view takings_to_main_desk;        // `tbh` 3
extern const std::string_view takings_to_cash_desk;        // `tbh` 4
// The sentence of one of the sixteen pairs; empty when either answer is outside 1 … 4.
std::string takings(int tbev, int tbh);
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

// What only the documents (RTF and Word) write: the cover, the page header and footer, the
// numbered headings, the column headers of their tables, and the few sentences whose wording
// differs from the plain text around an amount.
namespace document {
extern const std::string_view title;               // "Pénzkezelési szabályzat"
extern const std::string_view cover_title;         // the title in capitals
extern const std::string_view tax_number_label;    // "Adószám: "
extern const std::string_view registration_label;  // "Cégjegyzékszám: "
extern const std::string_view statistical_label;   // "KSH-szám: "
extern const std::string_view signature_line;      // 26 underscores
extern const std::string_view made_by;             // "Készítette: "
// Column headers.
extern const std::string_view col_bank_name;
extern const std::string_view col_account_number;
extern const std::string_view col_currency;
extern const std::string_view col_currency_desk_address;
extern const std::string_view col_role;
extern const std::string_view col_name;
extern const std::string_view col_address;
extern const std::string_view col_device;
extern const std::string_view col_limit;
extern const std::string_view col_site_address;
extern const std::string_view col_site_limit;  // spelled "Zárár", as the documents print it
extern const std::string_view col_till;
extern const std::string_view col_change_money;
extern const std::string_view col_bank_account;
extern const std::string_view col_entitled_name;
extern const std::string_view col_rights;
extern const std::string_view col_card_number;
// General rules /1 and /2.
extern const std::string_view house_cash_heading;  // "Házipénztári pénzkezelés"
extern const std::string_view general_rules_heading;
extern const std::string_view task_heading;
extern const std::string_view conditions_heading;
extern const std::string_view cashier_heading;
extern const std::string_view entrusted_heading;
extern const std::string_view place_heading;
extern const std::string_view transport_heading;
extern const std::string_view opening_hours_heading;
extern const std::string_view transport_one_person;   // %1 amount
extern const std::string_view transport_two_persons;  // %1, %2 amounts
extern const std::string_view transport_by_car;       // %1 amount
extern const std::string_view duties_heading;
extern const std::string_view cashier_duties_heading;
extern const std::string_view deputy_duties_heading;
extern const std::string_view checker_duties_heading;
extern const std::string_view records_heading;
extern const std::string_view device_check_currency;  // %1 amount, ends in " Ft-ot. "
// General rules /3 and /4.
extern const std::string_view carriers_heading;
extern const std::string_view closing_heading;
extern const std::string_view shop_heading;
extern const std::string_view main_desk_max;  // the two-line labels of the plain text on one line
extern const std::string_view sub_desk_max;
extern const std::string_view advances_heading;
extern const std::string_view movements_heading;
extern const std::string_view control_heading;
// Bank-account cash traffic.
extern const std::string_view cash_bank_heading;
extern const std::string_view account_heading;
extern const std::string_view entitled_title;
extern const std::string_view right_both;
extern const std::string_view right_signature;
extern const std::string_view right_electronic;
extern const std::string_view responsibility_heading;
}  // namespace document

}  // namespace chapters::texts
