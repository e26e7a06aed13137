// Wording that only the RTF and Word documents use.
#include "chapters/texts/texts.h"

namespace chapters::texts::document {

// A const at namespace scope has internal linkage unless it was declared extern before, so this
// definition is seen elsewhere only through its declaration in texts.h; a new entry needs both.
// The capitals of cover_title are stored rather than computed, since upper-casing byte by byte
// would miss the two-byte "é" and "á". A change of the title has to be made in both.
const std::string_view title = "Pénzkezelési szabályzat";
const std::string_view cover_title = "PÉNZKEZELÉSI SZABÁLYZAT";
const std::string_view tax_number_label = "Adószám: ";
const std::string_view registration_label = "Cégjegyzékszám: ";
const std::string_view statistical_label = "KSH-szám: ";
const std::string_view signature_line = "__________________________";
const std::string_view made_by = "Készítette: ";

// Unlike the labels above, which end in a colon and a blank so that a value can follow directly,
// the column headers carry no punctuation or edge blanks.
const std::string_view col_bank_name = "Bank neve";
const std::string_view col_account_number = "Számlaszám";
const std::string_view col_currency = "Valutanem";
const std::string_view col_currency_desk_address = "Valutapénztár címe";
const std::string_view col_role = "Beosztás";
const std::string_view col_name = "Név";
const std::string_view col_address = "Cím";
const std::string_view col_device = "Eszköz";
const std::string_view col_limit = "Értékhatár";
const std::string_view col_site_address = "Telephely címe";
const std::string_view col_site_limit = "Zárár utáni pénzkészlet maximális értéke";
const std::string_view col_till = "Pénztár";
const std::string_view col_change_money = "Váltópénz";
const std::string_view col_bank_account = "Bankszámlaszám";
const std::string_view col_entitled_name = "Jogosult neve";
const std::string_view col_rights = "Jogosultság";
const std::string_view col_card_number = "Kártyaszám";

const std::string_view house_cash_heading = "Házipénztári pénzkezelés";
// The section numbers are plain characters of the headings, from here to control_heading. Adding,
// dropping or moving a section means renumbering the later literals by hand.
const std::string_view general_rules_heading = "1. Általános pénzkezelési szabályok";
const std::string_view task_heading = "1.1. A házipénztár feladata";
const std::string_view conditions_heading = "1.2. Pénzkezelés személyi és tárgyi feltételei";
const std::string_view cashier_heading = "Pénztáros";
const std::string_view entrusted_heading = "Pénzkezeléssel megbízott személyek";
const std::string_view place_heading = "A házipénztár elhelyezése";
const std::string_view transport_heading = "A pénz szállítása";
const std::string_view opening_hours_heading = "Pénztár nyitvatartása";
const std::string_view transport_one_person = "Egy fő szállítja %1 Ft-ig. ";
// %1 is the lower and %2 the upper bound, and "Ft" is already in the template, so the values are
// bare amounts. With "500 000" and "1 000 000" it reads "Két fő szállítja 500 000 Ft - 1 000 000
// Ft között."; the sentence for the car then takes the upper bound as its own %1.
const std::string_view transport_two_persons = "Két fő szállítja %1 Ft - %2 Ft között.";
const std::string_view transport_by_car = "Gépkocsival (2 fő) szállítják %1 Ft felett.";
const std::string_view duties_heading = "1.3. A pénztár kezelésével megbízottak feladatai";
const std::string_view cashier_duties_heading = "Pénztáros feladatai";
const std::string_view deputy_duties_heading = "Pénztár helyettes feladatai";
const std::string_view checker_duties_heading = "Pénztár ellenőr feladata";
const std::string_view records_heading = "Pénztári nyilvántartások vezetése";
// Adjacent literals are joined without a separator, so the blank before the closing quote is what
// keeps "az" and "előző" apart.
const std::string_view device_check_currency =
    "Az ellenőrzés kötelező azon külföldi pénznemű bankjegyek esetében is, amelyek címletének az "
    "előző év december 31-én érvényes MNB-árfolyamon forintra átszámított értéke meghaladja a %1 Ft-ot. ";

const std::string_view carriers_heading = "Pénzkezeléssel megbízott terítő fuvarok elszámoltatása";
const std::string_view closing_heading = "2. Házipénztári záróállomány mértéke";
const std::string_view shop_heading = "Bolti pénztár";
// Same words as rules3::label_main_desk_stock, a blank and rules3::label_max. sub_desk_max
// likewise equals label_sub_desk, a blank and label_after_closing_max, so a change of wording
// touches both namespaces.
const std::string_view main_desk_max =
    "A főpénztár pénztárzárás utáni záró pénzkészletének maximális értéke:";
const std::string_view sub_desk_max = "Az alpéntár pénztárzárás utáni záró pénzkészletének maximális értéke:";
const std::string_view advances_heading = "3. Elszámolásra kiadott pénzeszközök kezelése";
// Not just rules4::movements_heading in small letters: this one has "és annak eljárási rendje",
// that one "ÉS ELJÁRÁSI RENDJE".
const std::string_view movements_heading =
    "4. A készpénzállományt érintő pénzmozgások jogcímei és annak eljárási rendje";
const std::string_view control_heading = "5. A házipénztári pénzkezelés ellenőrzése";

const std::string_view cash_bank_heading =
    "A készpénzben és bankszámlán tartott pénzeszközök közötti forgalom";
const std::string_view account_heading = "A bankszámlán történő pénzforgalom";
const std::string_view entitled_title = "A bankszámlák felett rendelkezési jogosultak:";
// Equals right_signature, a comma with a blank, and right_electronic, but is stored whole; keep
// the three in step.
const std::string_view right_both = "aláírás, elektronikus számlakezelés";
const std::string_view right_signature = "aláírás";
const std::string_view right_electronic = "elektronikus számlakezelés";
const std::string_view responsibility_heading = "A pénzkezelés felelősségi szabályai";

}  // namespace chapters::texts::document
