// Fixed sentences of the introduction. Plurals stand in brackets after the singular, as the
// policy writes them, so one sentence serves a company with one or several cash desks.
#include "chapters/texts/texts.h"

#include "xbase/value.h"

namespace chapters::texts::intro {

const std::string_view scope_opening = "Jelen pénzkezelési szabályzat az alábbi gazdálkodó szervezet ";
const std::string_view label_name = "  cégnév: ";
const std::string_view label_tax_number = "  adószám: ";
const std::string_view label_seat = "  székhely címe: ";
const std::string_view label_site = "  telephely címe: ";
// The "í" takes two bytes, so size() is 22 for these 21 characters. An indent that lines up
// further sites under the first one has to be counted in characters.
const std::string_view label_sites = "  telephelyek címei: ";
const std::string_view scope_rest =
    "valamennyi bankszámláján és házipénztárában (házipénztáraiban) történő pénzkezelés rendjét "
    "szabályozza";
// scope_rest stops before its point so that this clause can go between it and scope_close. With
// the clause the sentence ends "szabályozza, ideértve a bolti pénztárat (pénztárakat) is. ",
// without it "szabályozza. ".
const std::string_view scope_shop_clause = ", ideértve a bolti pénztárat (pénztárakat) is";
const std::string_view scope_close = ". ";
// One of three alternatives, not the sum of the next two: printing those one after the other would
// repeat "A szabályzat kiterjed".
const std::string_view covers_currency_and_cards =
    "A szabályzat kiterjed a valutapénztár (valutapénztárak) kezelésére, valamint a "
    "készpénz-helyettesítő fizetési eszközökkel való gazdálkodás rendjére is.";
const std::string_view covers_currency =
    "A szabályzat kiterjed a valutapénztár (valutapénztárak) kezelésére is.";
const std::string_view covers_cards =
    "A szabályzat kiterjed a készpénz-helyettesítő fizetési eszközökkel való gazdálkodás rendjére is.";
const std::string_view domestic_accounts = "A társaság pénzforgalmi bankszámlái a következők:";
const std::string_view foreign_accounts = "A társaság külföldön vezetett bankszámlái a következők:";
const std::string_view desk_at_seat = "A társaság házipénztára a székhelyén működik.";
const std::string_view desk_at_seat_and_site =
    "A társaság székhelyén és telephelyén egyaránt azonos jogkörű házipénztár működik.";
const std::string_view desk_at_site = "A társaság házipénztára a telephelyén működik.";
const std::string_view main_seat_sub_site = "A társaság székhelyén főpénztár, telephelyén alpénztár működik.";
const std::string_view main_site_sub_seat = "A társaság telephelyén főpénztár, székhelyén alpénztár működik.";
const std::string_view main_seat_sub_sites =
    "A társaság székhelyén főpénztár, telephelyein alpénztárak működnek.";
// rules3 has an entry of the same name with other wording, which ends in a point instead of the
// colon; the two are separate objects and are changed separately.
const std::string_view main_seat_sub_sites_listed =
    "A társaság székhelyén főpénztár, az alábbi telephelyein alpénztárak működnek:";
const std::string_view currency_desks =
    "Valutapénztár (valutapénztárak) a következő pénznemekben és helyeken működik (működnek):";
const std::string_view shop_independent =
    "A bolti pénztár (pénztárak) bevételét önálló pénztárként kell kezelni.";
const std::string_view shop_into_house_desk =
    "A bolti pénztár (pénztárak) bevételét a házipénztárba kell befizetni.";
const std::string_view shop_into_main_desk =
    "A bolti pénztár (pénztárak) bevételét a főpénztárba kell befizetni.";
const std::string_view shop_into_sub_desk =
    "A bolti pénztár (pénztárak) bevételét valamelyik alpénztárba kell befizetni.";

// The point after %1 belongs to the template, so the date must come without one: "2007.02.15"
// gives "2007.02.15. napján". The closing blank lets the amendment sentence follow directly.
const std::string_view effective_date = "Jelen pénzkezelési szabályzat %1. napján lép hatályba. ";
const std::string_view amendment =
    "A jogszabályok és egyéb körülmények változása miatt a szabályzat módosítása vált szükségessé; "
    "a módosított szabályzat %1. napján lép hatályba.";

// Calling hungarian() needs the complete date type, which texts.h only forward-declares. A
// temporary it returns lives until the call to fill is over, and fill copies the characters, so
// the returned string does not depend on it. The date itself is not checked here.
std::string effective_date_sentence(const xbase::date& hatdat) {
  return fill(effective_date, {hatdat.hungarian()});
}
// Works like effective_date_sentence, but the result has no closing blank, so text put after it
// needs its own separator.
std::string amendment_sentence(const xbase::date& moddat) { return fill(amendment, {moddat.hungarian()}); }

}  // namespace chapters::texts::intro
