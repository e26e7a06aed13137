#pragma once
// The decisions the chapter texts take from the answers: which sentence stands where, which
// list items are written, where the desks work. The text builders and the document writers
// (RTF and Word) call the same functions, so the three outputs take the same decisions;
// only the layout around them differs.

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "chapters/compose.h"

namespace chapters::decide {

using compose::row;
using compose::tick_item;

// --- introduction ---

// The sentence on currency desks and cash-substitute instruments; empty when neither.
std::string_view coverage_sentence(const row& kerd);

// Where the cash desks work; `list_sites` when the sites with a sub-desk follow the
// sentence. An answer outside its options names no place (empty sentence).
struct desk_place {
  std::string_view sentence;
  bool list_sites = false;
};
desk_place desk_place_of(const row& kerd);

// How the shop tills' takings are handled; empty for "other".
std::string_view shop_sentence(const row& kerd);

// --- general rules /1 ---

// What the house cash desk is for; `other_values` when the list of other values follows.
struct cash_desk_task {
  std::string_view sentence;
  bool other_values = false;
};
cash_desk_task task_of(const row& kerd);
// The other values ticked in `pszab`, in their order, the user's own last.
std::vector<std::string> other_values(const row& pszab);
// The sentences on what is posted up in the cash room; empty when nothing is.
std::string posting_sentences(const row& pszab);
// Who handles the cash when it is not the cashier, deputy and checker (`megbizott` 2 or 3):
// one paragraph; empty otherwise.
std::string entrusted_paragraph(const row& kerd);
// Who organises the transport of cash; empty for an answer outside its options.
std::string transport_sentence(const row& kerd, const row& pszab);

// The six days of the opening hours, Monday to Saturday: the prefix of their four time
// fields in `pszab` ("h" gives h1 … h4) and the day's name.
struct opening_day {
  std::string_view field;
  std::string_view name;
};
const std::array<opening_day, 6>& opening_days();

// --- general rules /2 ---

// The banknote-checking paragraph, each sentence closed by a blank; empty without a device.
// `currency_template` is the sentence on foreign banknotes (%1 the amount).
std::string checking_device_paragraph(const row& kerd, const row& pszab, std::string_view currency_template);

// --- general rules /3 ---

// Where the cash desks work by the sites' answers, as the chapter form shows it: the place
// sentence, the one-line labels of the maximum closing stocks (the second empty when there is
// no second maximum) and whether the sites' limits follow. `id` is 'A' … 'G', 0 when the
// answers match no case.
struct desk_case {
  char id = 0;
  std::string_view place;
  std::string_view max1_label;
  std::string_view max2_label;
  bool sites = false;
};
desk_case desk_case_of(const row& kerd);
// Whether sub-desks pay into a main desk (a second site with a sub-desk at either place, or
// several sites unless the seat alone keeps the cash).
bool has_sub_desks(const row& kerd);

// The lines on where the desks work and their maximum closing balances (amounts untrimmed,
// with " Ft"). With `one_line_labels` the labels the plain text splits over two lines stand
// on one. Answers that match no case give no lines.
std::vector<std::string> location_lines(const row& kerd, const row& pszab, bool one_line_labels);
// Whether the sites' limits are listed at all, and whether one site is listed.
bool sites_listed(const row& kerd);
bool site_listed(const row& site);

// --- tick lists (general rules /4, bank-account chapter) ---

// The lines of a tick list: nothing when no tick is set; else the title, one line per set
// item in the given order (own lists expanded from the table under their alias, " - " and
// `nev` as stored), then the closing line when given.
std::vector<std::string> tick_list_lines(xbase::session& s, std::string_view title,
                                         const std::vector<tick_item>& items, std::string_view closing = {});

std::vector<tick_item> advance_titles(const row& pszab2);
std::vector<tick_item> settlements(const row& pszab2);
std::vector<tick_item> increases(const row& pszab2);
std::vector<tick_item> withdrawals(const row& pszab2);
std::string_view movement_title_sentence(const row& pszab2);
std::string_view inspection_sentence(const row& pszab2);
std::string_view check_sentence(const row& pszab2);
std::vector<tick_item> disposal_ways(const row& bankforg);
std::vector<tick_item> withdrawal_ways(const row& bankforg);

// --- bank-account chapter ---

// Who checks the use of the bank cards; empty for an answer outside its options.
std::string_view card_check_sentence(const row& kerd);

}  // namespace chapters::decide
