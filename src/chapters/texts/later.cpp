// Wording of the later chapters' fixed texts (general rules /3, /4 and the bank-account chapter).
#include "chapters/texts/texts.h"

namespace chapters::texts {

namespace rules3 {
// The letter spacing is part of the literal, so a search for the plain word does not find this
// heading. Centring has to count characters, since each accented letter takes two bytes.
const std::string_view carriers_heading_1 =
    "P é n z k e z e l é s s e l   m e g b í z o t t   t e r í t ő  f u v a r o k ";
const std::string_view carriers_heading_2 = "e l s z á m o l t a t á s a";
const std::string_view closing_heading = "HÁZIPÉNZTÁRI ZÁRÓÁLLOMÁNY MÉRTÉKE";
// The introduction's other desk sentences reach this namespace through using-declarations and
// change along with intro. This one is an object of its own, with "az alább felsorolt" and a
// closing point, and inside rules3 the unqualified name means this one.
const std::string_view main_seat_sub_sites_listed =
    "A társaság székhelyén főpénztár, az alább felsorolt telephelyein alpénztárak működnek.";
const std::string_view label_daily_max = "Napi pénztárzárás utáni záró pénzkészletének maximális értéke:";
const std::string_view label_seat_desk_max =
    "A székhelyen levő házipénztár pénztárzárás utáni záró pénzkészletének maximális értéke:";
const std::string_view label_site_desk_max =
    "A telephelyen levő házipénztár pénztárzárás utáni záró pénzkészletének maximális értéke:";
// The main desk's label exists in two splits. label_main_desk with label_after_closing_max breaks
// after "A főpénztár"; label_main_desk_stock with label_max breaks before "maximális". Joined by a
// blank, both give the same sentence. None of the pieces has a blank at its edges, so whatever
// joins them must supply the blank or the line break.
const std::string_view label_main_desk = "A főpénztár";
const std::string_view label_sub_desk = "Az alpéntár";
const std::string_view label_after_closing_max = "pénztárzárás utáni záró pénzkészletének maximális értéke:";
const std::string_view label_main_desk_stock = "A főpénztár pénztárzárás utáni záró pénzkészletének";
const std::string_view label_max = "maximális értéke:";
const std::string_view sites_title = "Telephelyek pénztárzárás utáni záró pénzkészletének maximális értéke:";
// The leading blank lets the unit be appended straight to an amount: "50 000" becomes "50 000 Ft".
const std::string_view forint = " Ft";
const std::string_view shop_heading = "B o l t i   p é n z t á r";
const std::string_view change_money_title = "A váltópénz összege pénztáranként:";
const std::string_view change_money_till = " pénztár:";
const std::string_view card_reader_title = "Az alábbi pénztárakhoz tartozik bankkártyaleolvasó:";
const std::string_view sub_desks_pay_in =
    "Az alpénztárak a napi pénztárzárást követően záró pénzkészletüket kötelesek a főpénztárba "
    "befizetni.";
// The four surplus sentences cross two choices: main desk or house desk, and paying in at the bank
// or sending by postal sack. Within a pair for the same way of paying only the subject differs, so
// a change of wording belongs in both.
const std::string_view surplus_to_bank_main =
    "A főpénztár a napi maximális záró pénzkészletét meghaladó összeget köteles a bankszámlára "
    "befizetni.";
const std::string_view surplus_by_sack_main =
    "A főpénztár a napi maximális záró pénzkészletét meghaladó összeget köteles postai zsákos "
    "feladással a bankszámlára juttatni.";
const std::string_view surplus_to_bank_house =
    "A házipénztár a napi maximális záró pénzkészletét meghaladó összeget köteles a bankszámlára "
    "befizetni.";
const std::string_view surplus_by_sack_house =
    "A házipénztár a napi maximális záró pénzkészletét meghaladó összeget köteles postai zsákos "
    "feladással a bankszámlára juttatni.";

// Picks one surplus sentence by bef and by whether sub-desks exist. surplus_text(true, 2) gives
// sub_desks_pay_in, CR LF and surplus_by_sack_main; surplus_text(false, 1) gives
// surplus_to_bank_house alone, without a line break.
std::string surplus_text(bool sub_desks, int bef) {
  // The choices below test only for 1 and take anything else as 2, so without this check a bef of
  // 0 or 3 would yield the postal-sack sentence. It comes before the sub-desk sentence is added,
  // so an unanswered question gives an empty text even where sub-desks work.
  if (bef != 1 && bef != 2) return {};
  std::string out;
  // The conversion to std::string is needed because a string_view has no operator+ with a literal.
  if (sub_desks) out = std::string(sub_desks_pay_in) + "\r\n";
  // The conditional binds as the right side of +=, so exactly one whole sentence is appended,
  // after the sub-desk line if there is one.
  if (sub_desks)
    out += bef == 1 ? surplus_to_bank_main : surplus_by_sack_main;
  else
    out += bef == 1 ? surplus_to_bank_house : surplus_by_sack_house;
  return out;
}

// The blank between the slots and the one after %2 are in the template, so the phrases for time
// and place have no blanks at their edges.
const std::string_view takings_sentence =
    "A társaság minden bolti pénztárából a bevételt %1 %2 kell átadni. ";
const std::string_view takings_after_shop_closing = "legalább a napi üzletzárást követően";
const std::string_view takings_after_night_shift = "legalább az éjfél előtti műszakváltást követően";
const std::string_view takings_after_each_shift = "a délelőttös és a délutános műszakváltást követően";
// takings treats this like the other times, so for tbev 4 the asterisks stand in the returned
// sentence, followed by "követően".
const std::string_view takings_after_placeholder = "***************** követően";
const std::string_view takings_to_central_desk = "a központi pénztárba";
const std::string_view takings_to_house_desk = "a házipénztárba";
const std::string_view takings_to_main_desk = "a főpénztárba";
const std::string_view takings_to_cash_desk = "a pénztárba";

std::string takings(int tbev, int tbh) {
  // The position in the table is the code: tbev 1 is entry 0. Reordering the rows would change the
  // sentence an existing answer yields. The table holds addresses because the catalogue entries
  // are const but not constexpr: their addresses are constant expressions, their values are not.
  static constexpr const std::string_view* times[] = {&takings_after_shop_closing, &takings_after_night_shift,
                                                      &takings_after_each_shift, &takings_after_placeholder};
  static constexpr const std::string_view* places[] = {&takings_to_central_desk, &takings_to_house_desk,
                                                       &takings_to_main_desk, &takings_to_cash_desk};
  // Has to run before the tables are indexed: 0 would read in front of an array and 5 past its
  // end. One answer out of range empties the whole sentence rather than leaving a slot open.
  if (tbev < 1 || tbev > 4 || tbh < 1 || tbh > 4) return {};
  // takings(1, 2) picks entries 0 and 1 and gives "A társaság minden bolti pénztárából a bevételt
  // legalább a napi üzletzárást követően a házipénztárba kell átadni. ".
  return fill(takings_sentence, {*times[tbev - 1], *places[tbh - 1]});
}
}  // namespace rules3

namespace rules4 {
// The documents have this heading in small letters with the number "3." in
// document::advances_heading; a change of wording has to be made in both.
const std::string_view advances_heading = "ELSZÁMOLÁSRA KIADOTT PÉNZESZKÖZÖK KEZELÉSE";
// The value is the bare amount: "100 000" gives "maximum 100 000 Ft."
const std::string_view advance_limit = "Az elszámolásra kiadott készpénz összeghatára maximum %1 Ft.";
const std::string_view advance_titles_title = "Az elszámolási előleg jogcímei:";
// Each item of the lists in this namespace brings its own " - ", so a builder adds only the line
// ends.
const std::string_view advance_business_trip = " - kiküldetés";
const std::string_view advance_material = " - anyagvásárlás";
const std::string_view advance_other_expenses = " - egyéb kiadások";
const std::string_view advance_simplified_wages = " - egyszerűsített foglalkoztatottak bérének kifizetése";
const std::string_view advance_entertainment = " - reprezentáció";
const std::string_view advance_postage = " - postaköltség";
const std::string_view settlement_title = "Az előleg utólagos elszámolása történhet:";
// The settlement items end in "-val" or "-vel" because they complete "történhet:" in the title.
// The items for the advance's purposes are in the nominative, so the two lists cannot share
// entries, even where they speak of the same thing.
const std::string_view settlement_travel_order = " - kiküldetési rendelvénnyel";
const std::string_view settlement_material_invoice = " - vásárolt anyagról szóló számlával";
const std::string_view settlement_cash_invoice = " - készpénzfizetési számlával";
const std::string_view settlement_delivery_note = " - szállítólevélen történő elismervénnyel";
const std::string_view settlement_other_voucher = " - egyéb kiadást igazoló bizonylattal";
const std::string_view movements_heading =
    "A KÉSZPÉNZÁLLOMÁNYT ÉRINTŐ PÉNZMOZGÁSOK JOGCÍMEI ÉS ELJÁRÁSI RENDJE";
const std::string_view increases_title = "A készpénzállományt növelő pénzmozgások eredhetnek:";
// These items end in "-ból" or "-ből" to complete "eredhetnek:" in the title; a new one needs the
// same ending.
const std::string_view increase_direct_takings =
    " - közvetlenül a házipénztárba fizetett értékesítési és egyéb bevételből";
const std::string_view increase_bank_withdrawal = " - bankból történő készpénzfelvételből";
const std::string_view increase_card_withdrawal = " - bankkártyával való készpénzfelvételből";
const std::string_view withdrawals_title = "A banki készpénzfelvétel jogcímei a következők lehetnek:";
const std::string_view withdrawal_fixed_assets = " - tárgyi eszköz beszerzés";
const std::string_view withdrawal_other_purchases = " - egyéb beszerzés";
const std::string_view withdrawal_services = " - szolgáltatások (pl. közüzemi, telefon stb.) kifizetése";
const std::string_view withdrawal_wages_dividends = " - munkabér, osztalék kifizetés";
const std::string_view withdrawal_subcontractors = " - alvállalkozói kifizetés";
const std::string_view withdrawal_members_loans = " - tagi kölcsön visszafizetés";
const std::string_view withdrawal_advances = " - elszámolási előleg";
// A full sentence without a dash: it closes the list of withdrawal purposes and is not one of its
// items.
const std::string_view withdrawal_other_titles =
    "Egyéb jogcímen történő készpénzfelvételt kizárólag az ügyvezető engedélyezhet.";
const std::string_view title_in_cash_report =
    "A készpénzfelvétel jogcímét a pénztárjelentésben fel kell tüntetni.";
// Says the opposite of title_in_cash_report, so only one of the two may appear in a policy.
const std::string_view title_on_cheque_stub =
    "A készpénzfelvétel jogcímét a pénztárjelentésben nem szükséges feltüntetni, mivel elegendő, ha "
    "azt a készpénzfelvételi csekk tőszelvényén rögzítették.";
const std::string_view control_heading = "A HÁZIPÉNZTÁRI PÉNZKEZELÉS ELLENŐRZÉSE";
const std::string_view inspected_regularly = "A házipénztár pénzkezelését rendszeresen ellenőrizni kell.";
const std::string_view inspected_by_outside_agent =
    "A házipénztár pénzkezelését rendszeresen, külső megbízott útján kell ellenőrizni.";
const std::string_view check_monthly =
    "A pénztárellenőrzést legalább havonta el kell végezni, és azt dokumentálni kell.";
const std::string_view check_by_signature =
    "A pénztárellenőrzés megtörténtét a pénztárjelentés hó végi aláírása igazolja.";
}  // namespace rules4

namespace bank {
// 71 characters in 76 bytes, as five of the letters are accented. Centring by size() would
// therefore shift the line; text::char_count gives the right length.
const std::string_view cash_bank_heading_1 =
    "A   K É S Z P É N Z B E N   É S   B A N K S Z Á M L Á N   T A R T O T T";
const std::string_view cash_bank_heading_2 = "P É N Z E S Z K Ö Z Ö K   K Ö Z Ö T T I   F O R G A L O M";
const std::string_view account_heading =
    "A   B A N K S Z Á M L Á N   T Ö R T É N Ő   P É N Z F O R G A L O M";
const std::string_view disposal_title =
    "A bankszámla feletti rendelkezés a hitelintézettel kötött megállapodás szerint történik:";
// The items complete "történik:" in the title and carry their own dash, like the lists of rules4.
const std::string_view disposal_in_writing = " - írásban, átutalási megbízás kitöltésével";
const std::string_view disposal_orally = " - távközlési eszközön keresztül szóban";
const std::string_view disposal_telecom_electronic = " - távközlési eszközön keresztül elektronikusan";
const std::string_view disposal_computer = " - számítógép útján elektronikusan";
const std::string_view withdrawal_title = "A bankszámláról készpénzfelvétel történhet:";
const std::string_view withdrawal_cheque = " - készpénzfelvételi csekk útján";
const std::string_view withdrawal_card = " - bankkártyával";
const std::string_view withdrawal_branch = " - személyesen a bankfiókban";
const std::string_view signatories_title = "A bankszámlák felett aláírásra jogosultak:";
const std::string_view operators_title = "A bankszámla elektronikus kezelésére jogosultak:";
const std::string_view card_check_director = "A bankkártyák elszámolását az ügyvezető ellenőrzi.";
const std::string_view card_check_accountant = "A bankkártyák elszámolását a könyvelő ellenőrzi.";
const std::string_view card_check_cashier = "A bankkártyák elszámolását a pénztáros ellenőrzi.";
const std::string_view cards_title = "Bankkártyát használnak:";
// The blanks inside the literal set where the columns begin. Five letters take two bytes each, so
// rows have to be padded by characters, as text::pad_right does, to stay under their headers.
const std::string_view cards_header = "       Bankszámlaszám        Bankkártya száma            Név  ";
const std::string_view responsibility_heading =
    "A  P É N Z K E Z E L É S   F E L E L Ő S S É G I   S Z A B Á L Y A I";
}  // namespace bank

}  // namespace chapters::texts
