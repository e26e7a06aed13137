// Fixed sentences and headings of the general rules /1 and /2. Headings are letter-spaced
// (one blank between letters, three between words) as the printed policy shows them.
#include "chapters/texts/texts.h"

namespace chapters::texts::rules1 {

// 47 characters in 52 bytes because of the five accented letters, so centring must work with the
// character count.
const std::string_view title = "H Á Z I P É N Z T Á R I   P É N Z K E Z E L É S";
const std::string_view subtitle = "ÁLTALÁNOS PÉNZKEZELÉSI SZABÁLYOK";
const std::string_view section1_heading = "1. A   h á z i p é n z t á r   f e l a d a t a ";
// The four task sentences are alternatives: cash only, securities too, securities and other
// values, other values only. Each is complete in itself, so exactly one fits a given cash desk.
const std::string_view task_cash_only =
    "A házipénztár kizárólag a társaság működéséhez szükséges készpénzforgalom lebonyolítására "
    "szolgál.";
const std::string_view task_securities =
    "A házipénztár a társaság működéséhez szükséges készpénzforgalom lebonyolítására szolgál, "
    "emellett a házipénztárban értékpapírok kezelése is történik.";
const std::string_view task_securities_and_other =
    "A házipénztár a társaság működéséhez szükséges készpénzforgalom lebonyolítására szolgál, "
    "emellett a házipénztárban értékpapírok és egyéb értékek kezelése is történik.";
const std::string_view task_other =
    "A házipénztár a társaság működéséhez szükséges készpénzforgalom lebonyolítására szolgál, "
    "emellett a házipénztárban egyéb értékek kezelése is történik.";
// Starts with a blank so that it can follow the task sentence directly. The items have no edge
// blanks and are joined by other_values_separator: " Egyéb értékek a következők: postai bélyeg,
// illetékbélyeg". No item brings the closing point of the sentence.
const std::string_view other_values_intro = " Egyéb értékek a következők: ";
const std::string_view other_values_separator = ", ";
// Has a comma and a blank inside its brackets, so a finished list cannot be split back into items
// at other_values_separator.
const std::string_view other_vouchers = "utalványok (étkezési utalvány, Erzsébet utalvány stb.)";
const std::string_view other_postage_stamps = "postai bélyeg";
const std::string_view other_duty_stamps = "illetékbélyeg";
const std::string_view other_cheque_book = "csekkfüzet készpénz felvételhez";
const std::string_view other_strict_forms = "szigorú számadású bizonylatok";
const std::string_view other_securities = "értékpapírok";
const std::string_view section2_heading_1 = "2. P é n z k e z e l é s   s z e m é l y i   é s   t á r g y i";
// The three leading blanks are the gap between words, should this part be joined to the first one.
const std::string_view section2_heading_2 = "   f e l t é t e l e i";
const std::string_view sub_cashier = "P é n z t á r o s";
// The posting pieces are made for joining without separators. The opening ends in a blank and
// posting_cashier starts without one, while the other two names, "és" and the close bring their
// own leading blank. Opening, cashier, comma, checker, and, authoriser, close give "ki kell
// függeszteni a pénztáros, a pénztárellenőr és az utalványozó nevét. ". The blanks come out right
// only with the cashier in first place.
const std::string_view posting_opening =
    "A társaság pénzkezelésére szolgáló helyiségben ki kell függeszteni ";
const std::string_view posting_cashier = "a pénztáros";
const std::string_view posting_checker = " a pénztárellenőr";
const std::string_view posting_authoriser = " az utalványozó";
const std::string_view posting_comma = ",";
const std::string_view posting_and = " és";
const std::string_view posting_close = " nevét. ";
// Refers back to the posted notice, so it makes sense only after the sentence with the names.
// posting_hours_only stands alone.
const std::string_view posting_hours_too =
    "A kifüggesztett tájékoztató a pénztár nyitvatartási idejét is tartalmazza.";
const std::string_view posting_hours_only =
    "A társaság pénzkezelésére szolgáló helyiség ajtaján ki kell függeszteni a pénztár nyitvatartási "
    "idejét.";
const std::string_view sub_entrusted = "P é n z k e z e l é s s e l   m e g b í z o t t   s z e m é l y e k";
const std::string_view entrusted_intro =
    "A társaságnál a készpénz kezelésével az alábbi személyek vannak megbízva:";
// The punctuation fixes the order of the roles: the first two lines end in a comma and the
// checker's line in a point, so leaving out or moving a role means changing these endings.
const std::string_view entrusted_cashier = "- pénztáros,";
const std::string_view entrusted_deputy = "- pénztárhelyettes,";
const std::string_view entrusted_checker = "- pénztárellenőr.";
// Shares its first sentence with no_deputy_traffic_pauses; the two are alternatives, depending on
// whether the director stands in or cash traffic stops while the cashier is away.
const std::string_view no_deputy_director_stands_in =
    "A társaságnak kinevezett pénztárosa van, pénztárhelyettes kinevezése nélkül. A pénztáros "
    "szabadsága vagy távolléte idején a pénztárosi feladatokat az ügyvezető látja el.";
const std::string_view no_deputy_checker_co_owner =
    "Mivel az ügyvezető időnként maga is kezel pénzt, a taggyűlés határozata alapján egy másik "
    "tulajdonostárs a pénztárellenőr.";
// "Ugyanezen okból" points to a reason given earlier, namely that the director handles cash at
// times, so this sentence cannot open a paragraph.
const std::string_view no_deputy_checker_accountant =
    "Ugyanezen okból a pénztárellenőri feladatok ellátásával a társaság könyvvezetését végző "
    "szervezet tagja vagy alkalmazottja van megbízva.";
const std::string_view no_deputy_traffic_pauses =
    "A társaságnak kinevezett pénztárosa van, pénztárhelyettes kinevezése nélkül. A pénztáros "
    "szabadsága vagy távolléte idején a készpénzforgalom szünetel.";
const std::string_view director_handles_cash =
    "A társaságnál a készpénz kezelésével az ügyvezető van megbízva.";
// Names the same checker as no_deputy_checker_co_owner but without the reason, as here the
// director handles the cash permanently. The accountant's sentence below differs from its
// counterpart in the same way.
const std::string_view director_checker_co_owner =
    "A pénztárellenőri feladatok ellátásával a taggyűlés határozata alapján egy másik "
    "tulajdonostárs van megbízva.";
const std::string_view director_checker_accountant =
    "A pénztárellenőri feladatok ellátásával a társaság könyvvezetését végző szervezet tagja vagy "
    "alkalmazottja van megbízva.";
const std::string_view persons_list_heading = "Pénztár kezelésével megbízottak:";
const std::string_view sub_place = "H á z i p é n z t á r   e l h e l y e z é s e";
const std::string_view devices_intro =
    "Az értékek biztonságos őrzésére a pénztár az alábbi vagyonvédelmi eszközökkel rendelkezik:";
const std::string_view device_label = "eszköz: ";
const std::string_view device_limit_label = "értékhatár: ";
const std::string_view device_bullet = " - ";
const std::string_view sub_transport = "A   p é n z   s z á l l í t á s a";
const std::string_view transport_sparing =
    "A pénzforgalom szervezése során a készpénzkímélő megoldásokra kell törekedni.";
const std::string_view transport_by_financial_manager =
    "A ténylegesen szükséges készpénz szállításának megszervezése a gazdasági vezető feladata.";
const std::string_view transport_by_director =
    "A ténylegesen szükséges készpénz szállításának megszervezése az ügyvezető feladata.";
// Unlike the two sentences above it has no predicate: the words put after it must bring the
// person, the rest of the statement and the closing point.
const std::string_view transport_by_other = "A ténylegesen szükséges készpénz szállításának megszervezése ";
const std::string_view transport_conditions =
    "Pénzt szállítani csak az alábbi biztonsági feltételek betartásával lehet:";
// The three lines cover adjoining ranges, and each template counts its slots from %1. With limits
// of 500 000 and 1 000 000 the first takes 500 000, the second both in rising order, and the third
// 1 000 000 as its %1. The unit is in the templates.
const std::string_view transport_one_person = "- %1 Ft összegig egy személy szállíthatja.";
const std::string_view transport_two_persons = "- %1 Ft és %2 Ft között két személy szállíthatja.";
const std::string_view transport_by_car =
    "- %1 Ft felett gépkocsival, két személy kíséretében kell szállítani.";
const std::string_view sub_opening_hours = "P é n z t á r   n y i t v a t a r t á s a";
// The days are separate constants, not an array, so a weekday number has to be mapped to them by
// the caller. There is no entry for Sunday.
const std::string_view day_monday = "Hétfő";
const std::string_view day_tuesday = "Kedd";
const std::string_view day_wednesday = "Szerda";
const std::string_view day_thursday = "Csütörtök";
const std::string_view day_friday = "Péntek";
const std::string_view day_saturday = "Szombat";
const std::string_view monthly_opening = "A pénztár havonta egy napon tart nyitva: ";
// "óra között" needs a span before it, such as "8-12"; a single hour would not make a sentence.
const std::string_view monthly_hours_close = " óra között.";
const std::string_view opening_as_needed = "A pénztár szükség szerint, az ügyvezető utasítására tart nyitva.";

}  // namespace chapters::texts::rules1

namespace chapters::texts::rules2 {

const std::string_view section3_heading_1 =
    "3. A   p é n z t á r   k e z e l é s é v e l   m e g b í z o t t a k ";
const std::string_view section3_heading_2 = "   f e l a d a t a i ";
const std::string_view sub_cashier_tasks = "P é n z t á r o s   f e l a d a t a i";
// The device sentences end in a blank so that they can be strung together: this one, then either
// device_check_from or device_check_all, then device_check_currency where foreign notes are
// handled.
const std::string_view device_has = "A pénztár bankjegyvizsgáló készülékkel rendelkezik. ";
// The limit is included: with "10 000" a note of exactly 10 000 Ft must be checked.
const std::string_view device_check_from =
    "A pénztáros köteles a készüléken ellenőrizni minden %1 Ft-os és annál nagyobb címletű bankjegy "
    "valódiságát. ";
const std::string_view device_check_all =
    "A pénztáros köteles a bankjegyek valódiságát a készüléken ellenőrizni. ";
// Here the limit is excluded: with "10 000" only a foreign note worth more than 10 000 Ft falls
// under it. "Az ellenőrzés" refers back to the check named before, so one of the two sentences
// above has to precede it.
const std::string_view device_check_currency =
    "Az ellenőrzés kötelező azon külföldi pénznemű bankjegyek esetében is, amelyek címletének az "
    "előző év december 31-én érvényes MNB-árfolyamon forintra átszámított értéke %1 Ft felett van. ";
const std::string_view sub_deputy_tasks = "P é n z t á r   h e l y e t t e s   f e l a d a t a i";
const std::string_view sub_checker_tasks = "P é n z t á r   e l l e n ő r   f e l a d a t a i";
const std::string_view sub_records = "P é n z t á r i   n y i l v á n t a r t á s o k   v e z e t é s e";
const std::string_view rounding_line = "Kerekítés elszámolása:";

}  // namespace chapters::texts::rules2
