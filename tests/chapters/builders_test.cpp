// The text builders of the introduction and the general rules /1 and /2 over a new data set
// and a few answer combinations; golden texts under golden/ (each line closed by "|").
#include <gtest/gtest.h>

#include <string>

#include "chapters/builders.h"
#include "chapters/text_helpers.h"
#include "chapters/texts/texts.h"
#include "fixture.h"

namespace chapters_test {
namespace {

using chapters::nybev;
using chapters::nyszab1;
using chapters::nyszab2;
namespace intro = chapters::texts::intro;
namespace rules1 = chapters::texts::rules1;

// An empty part is found at position 0 and would pass every check, so expected texts here must
// hold something. The test for absence is the same call under EXPECT_FALSE.
bool contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// --- a new data set ---

class NewDataSet : public data_set {};

// The three golden tests change no data first, so they pin each text as it comes from the
// fixture's starting answers.
TEST_F(NewDataSet, IntroductionGolden) { expect_golden("intro_new.txt", built(nybev)); }
TEST_F(NewDataSet, GeneralRules1Golden) { expect_golden("rules1_new.txt", built(nyszab1)); }
TEST_F(NewDataSet, GeneralRules2Golden) { expect_golden("rules2_new.txt", built(nyszab2)); }

// Each chapter is delivered to print, then to screen, then to screen again, and each result is
// read back from its table. The order matters: the last check expects exactly two copies in the
// memo, so one more screen delivery before it would break the test.
TEST_F(NewDataSet, BothDeliveriesWriteTheSameText) {
  // Prefixes 12 and 13 share the table szszab but not the memo. The second case therefore reads
  // the same top row in another field, and the text left in ny1 does not disturb the check on ny2.
  struct tc {
    const char* prefix;
    const char* table;
    const char* memo;
  } cases[] = {{"11", "szbevez", "ny1"}, {"12", "szszab", "ny1"}, {"13", "szszab", "ny2"}};
  for (const auto& c : cases) {
    // The result is dereferenced at once, so every prefix in the cases must be one that
    // find_chapter knows.
    const chapters::chapter_info& info = *chapters::find_chapter(c.prefix);
    std::string text = built(info.builder);
    chapters::deliver(s(), c.prefix, true, text);
    EXPECT_EQ(s().selected_alias(), "csopfej") << "print delivery leaves csopfej current";
    (void)t("csopfej").set_order("");
    // The delivered row is expected at the bottom of csopfej. Both its code and its text are
    // compared, so a row left by the previous case would not match.
    check(t("csopfej").go_bottom());
    EXPECT_EQ(t("csopfej").str("cskod"), info.code);
    EXPECT_EQ(t("csopfej").str("nylist"), text);
    chapters::deliver(s(), c.prefix, false, text);
    EXPECT_EQ(s().selected_alias(), c.table) << "screen delivery leaves the preview table current";
    check(t(c.table).go_top());
    EXPECT_EQ(t(c.table).str(c.memo), text) << c.table << "." << c.memo;
    // Screen delivery appends: a second one without emptying the memo holds the text twice.
    chapters::deliver(s(), c.prefix, false, built(info.builder));
    // This comparison also shows that building is repeatable: the second text is built after
    // deliveries have written to the tables, and it must still equal the first one.
    check(t(c.table).go_top());
    EXPECT_EQ(t(c.table).str(c.memo), text + text);
  }
}

TEST_F(NewDataSet, EveryChapterBeginsWithAnEmptyLine) {
  // For a text shorter than two characters substr returns what there is instead of throwing, so an
  // empty chapter fails the comparison and does not abort the test.
  for (auto b : {nybev, nyszab1, nyszab2}) EXPECT_EQ(built(b).substr(0, 2), "\r\n");
}

// --- introduction ---

class Introduction : public data_set {};

// Answers and lists are filled together because a block may need both. The golden file then pins
// the order and spacing of the blocks when many of them appear at once.
TEST_F(Introduction, SitesAccountsCurrencyAndShopsGolden) {
  set("kerd", "telhely", 3);
  set("kerd", "tobbtel", 3);
  set("kerd", "valutap", 2);
  set("kerd", "bankkartya", 2);
  set("kerd", "boltip", 2);
  set("kerd", "boltforg", 2);
  set("bevezet", "szekhely", "1111 Budapest, Fő utca 1.");
  set("bevezet", "kartyao", 2);
  set("bevezet", "kartyaom", "A főpénztárban bankkártya-elfogadó terminál működik.  \r\n");
  set("bevezet", "boltok", "A bolt a székhelyen van.");
  // Only the second of the three sites has alpenzt set, so the golden text covers a flagged site
  // standing between two that are not.
  add("telhely", {{"cim", txt("2000 Szentendre, Kert utca 2.")}, {"alpenzt", flag(false)}});
  add("telhely", {{"cim", txt("3000 Hatvan, Híd utca 3.")}, {"alpenzt", flag(true)}});
  add("telhely", {{"cim", txt("4000 Debrecen, Piac utca 4.")}, {"alpenzt", flag(false)}});
  // Both domestic numbers have the full 24 digits here; the shorter form with 16 digits is covered
  // by DomesticNamesShareOneWidth.
  add("bankok", {{"nev", txt("OTP")}, {"iban", txt("HU42")}, {"szszam", txt("117730161111111800000000")}});
  add("bankok",
      {{"nev", txt("Erste Bank Zrt.")}, {"iban", txt("HU12")}, {"szszam", txt("116000060000000012345678")}});
  // The number with its note is 31 characters long, one over the limit of 30, so this 37-character
  // name falls under the cut to 30 that LongForeignNumberCutsTheNames checks.
  add("bankkulf", {{"nev", txt("Raiffeisen Bank International AG Wien")},
                   {"iban", txt("AT61")},
                   {"szszam", txt("AT611904300234573201 EUR számla")}});
  add("bankkulf", {{"nev", txt("Sparkasse")}, {"iban", txt("DE89")}, {"szszam", txt("370400440532013000")}});
  // The two currency addresses repeat the seat and the second site exactly, so the list is tested
  // with places that the text already knows.
  add("valutap", {{"vnem", txt("EUR")}, {"cim", txt("1111 Budapest, Fő utca 1.")}});
  add("valutap", {{"vnem", txt("USD")}, {"cim", txt("3000 Hatvan, Híd utca 3.")}});
  expect_golden("intro_sites_accounts.txt", built(nybev));
}

// The answers ask for blocks whose lists or descriptions are empty. The opening texts are blank in
// two ways, one with only blanks and a line break, the other with no characters at all.
TEST_F(Introduction, OneSiteWithoutListsGolden) {
  set("kerd", "telhely", 2);
  set("kerd", "egytel", 4);
  set("kerd", "valutap", 2);  // with an empty currency list
  set("kerd", "boltip", 2);
  set("kerd", "boltforg", 5);  // no sentence, and an empty boltok
  set("bevezet", "telhely", "2000 Szentendre, Kert utca 2.");
  set("bevezet", "kartyao", 2);  // with an empty description
  set("bevezet", "bev", " \r\n ");
  set("bevezet", "rovedid", "");
  expect_golden("intro_one_site.txt", built(nybev));
}

TEST_F(Introduction, CompanyBlock) {
  std::string text = built(nybev);
  EXPECT_TRUE(contains(text, "  adószám: 12345678-2-42\r\n"));
  // The word must be missing from the whole text, not just from the company block, so the starting
  // answers may not bring in any sentence about a site.
  EXPECT_FALSE(contains(text, "telephely"));
  // An empty tax number keeps the dashes in their columns.
  check(t("ceg").replace("adoszam", std::string_view("")));
  // The number is laid out as 8, 1 and 2 characters between dashes. With nothing stored, the
  // label's own blank is followed by 8 blanks, a dash, 1 blank, a dash and 2 blanks.
  EXPECT_TRUE(contains(built(nybev), "\r\n  adószám:         - -  \r\n"));
}

TEST_F(Introduction, ClientMissingFromTheRegisterLeavesTheCompanyLinesEmpty) {
  // Stepping once past the last record leaves the table open but without a current record, which
  // stands for a client that was not found.
  check(t("ceg").go_bottom());
  check(t("ceg").skip(1));
  // The test stops here if the position is wrong, because the later checks would then read a real
  // company and say nothing about the missing one.
  ASSERT_TRUE(t("ceg").eof());
  std::string text = built(nybev);
  EXPECT_TRUE(contains(text, "\r\n  cégnév: \r\n  adószám:         - -  \r\n  székhely címe: "));
  check(s().close("ceg"));
  // The text built at the end of the table serves as the expected value, so both ways of having no
  // company must agree in every character, not only in the company lines.
  EXPECT_EQ(built(nybev), text) << "a register that is not open reads the same";
}

// With telhely 2 the sentence follows egytel, with telhely 3 it follows tobbtel. The row 3, 1, 1
// shows this: egytel 1 would give desk_at_seat_and_site, but main_seat_sub_sites is expected.
TEST_F(Introduction, SiteAnswers) {
  struct tc {
    int telhely, egytel, tobbtel;
    const char* site;
    std::string_view sentence;
    // The site line needs both telhely 2 and a written address: the first row has an empty
    // address, and the last two have the address "x" but telhely 3.
    bool site_line;
  } cases[] = {
      {2, 3, 1, "", intro::desk_at_site, false},
      {2, 3, 1, "  Kert utca 2.", intro::desk_at_site, true},
      {2, 1, 1, "x", intro::desk_at_seat_and_site, true},
      {2, 2, 1, "x", intro::desk_at_seat, true},
      {2, 5, 1, "x", intro::main_site_sub_seat, true},
      {3, 1, 1, "x", intro::main_seat_sub_sites, false},
      {3, 1, 2, "x", intro::desk_at_seat, false},
  };
  // The rows run over the same data, so each one sets all four inputs; a value left out would be
  // inherited from the row before.
  for (const auto& c : cases) {
    set("kerd", "telhely", c.telhely);
    set("kerd", "egytel", c.egytel);
    set("kerd", "tobbtel", c.tobbtel);
    set("bevezet", "telhely", c.site);
    std::string text = built(nybev);
    // The line breaks around the sentence make sure that it stands alone as a paragraph. Without
    // them a longer sentence containing the same words would pass too.
    EXPECT_TRUE(contains(text, "\r\n" + std::string(c.sentence) + "\r\n\r\n"))
        << c.telhely << c.egytel << c.tobbtel;
    // Comparing the two booleans checks presence and absence with one line, so a label that
    // appears where it should not also fails.
    EXPECT_EQ(contains(text, std::string(intro::label_site)), c.site_line) << c.telhely << c.egytel << c.site;
  }
}

TEST_F(Introduction, DomesticNamesShareOneWidth) {
  add("bankok", {{"nev", txt("OTP")}, {"iban", txt("HU42")}, {"szszam", txt("117730161111111800000000")}});
  add("bankok",
      {{"nev", txt("   Erste Bank Zrt.")}, {"iban", txt("HU12")}, {"szszam", txt("1160000600000000")}});
  std::string text = built(nybev);
  // The longest trimmed name, "Erste Bank Zrt.", has 15 characters and two blanks follow the
  // column. "OTP" has 3, so 14 blanks bring it to the same 17.
  EXPECT_TRUE(contains(text, "\r\n  OTP" + std::string(14, ' ') + "HU42  11773016-11111118-00000000\r\n"));
  // The leading blanks of the stored name are dropped before the width is taken. The 16 digits
  // fill two groups of eight, and the missing third group is kept as 8 blanks after its dash.
  EXPECT_TRUE(contains(text, "\r\n  Erste Bank Zrt.  HU12  11600006-00000000-        \r\n"));
}

TEST_F(Introduction, LongForeignNumberCutsTheNames) {
  const std::string name35 = "Nagyon Hosszú Nevű Külföldi Bank AG";  // 35 characters
  add("bankkulf", {{"nev", txt(name35)}, {"iban", txt("AT61")}, {"szszam", txt(std::string(31, '9'))}});
  std::string text = built(nybev);
  // The cut counts accented letters as one character each, so it falls inside the word Bank, after
  // "Ba".
  std::string cut = "Nagyon Hosszú Nevű Külföldi Ba";  // the first 30 characters
  // The number column is 40 wide here: 31 digits and 9 blanks.
  EXPECT_TRUE(
      contains(text, "\r\n  " + cut + "  AT61  " + std::string(31, '9') + std::string(9, ' ') + "\r\n"));
  // With numbers of at most 30 characters the names keep up to 40 characters.
  check(t("bankkulf").go_top());
  check(t("bankkulf").replace("szszam", std::string_view("123")));
  // The same name of 35 characters now fits below 40 and stays whole. The expected part ends at
  // the number, so the blanks after it are not checked.
  EXPECT_TRUE(contains(built(nybev), "\r\n  " + name35 + "  AT61  123"));
}

TEST_F(Introduction, CardReadersNeedBothTheAnswerAndTheText) {
  set("bevezet", "kartyaom", "Kártyaolvasó.");
  set("bevezet", "kartyao", 1);
  // The text is already filled in here, so only the answer 1 can keep it out.
  EXPECT_FALSE(contains(built(nybev), "Kártyaolvasó."));
  set("bevezet", "kartyao", 2);
  EXPECT_TRUE(contains(built(nybev), "\r\nKártyaolvasó.\r\n\r\n"));
}

TEST_F(Introduction, TextEndsAfterTheLastBlockWithoutTheOpeningTexts) {
  set("bevezet", "bev", "");
  set("bevezet", "rovedid", "\r\n");
  std::string text = built(nybev);
  // A memo holding only a line break counts as empty, like the one with no characters. Checking
  // the very end of the text shows that neither leaves a heading or a stray empty line behind.
  EXPECT_TRUE(text.ends_with("A társaság házipénztára a székhelyén működik.\r\n\r\n")) << text;
}

// --- general rules /1 ---

class GeneralRules1 : public data_set {};

TEST_F(GeneralRules1, OtherValuesPersonsDevicesTransportAndHoursGolden) {
  set("kerd", "egyebvane", 2);
  set("kerd", "egyeb", 2);
  set_flag("pszab", "belyeg", true);
  set_flag("pszab", "csekk", true);
  set_flag("pszab", "kf1", false);
  set_flag("pszab", "kf4", false);
  set("kerd", "megbizott", 2);
  set("kerd", "helyettes", 1);
  set("kerd", "ellenor", 1);
  set("pszab", "pszem3", "Kiegészítés a megbízottakról.");
  // A row with a role but no name comes before the complete ones, and the last row has a name but
  // no address, so the golden text pins how partly filled rows are written.
  add("pkez", {{"beo", txt("pénztáros")}, {"nev", txt("")}});
  add("pkez",
      {{"beo", txt("pénztáros")}, {"nev", txt("Kovács Éva")}, {"cim", txt("1111 Budapest, Kő utca 5.")}});
  add("pkez", {{"beo", txt("pénztárellenőr")}, {"nev", txt("Nagy Péter")}});
  set("pszab", "vved", 2);
  // The first device has leading blanks and a value limit, the second has neither, so both row
  // forms stand in one list.
  add("vagyonv", {{"eszkoz", txt("  páncélszekrény")}, {"erthat", txt("5 millió Ft")}});
  add("vagyonv", {{"eszkoz", txt("lemezkazetta")}});
  set("kerd", "szallitas", 3);
  set("pszab", "egyszall", "  a pénzügyi előadó feladata.");
  // All three transport limits are on together, which pins their order and line ends;
  // TransportLimits looks at single ones.
  set_flag("pszab", "efo", true);
  set_flag("pszab", "kfo", true);
  set_flag("pszab", "tfo", true);
  set("kerd", "nyitva", 2);
  set("pszab", "h1", "8:00");
  set("pszab", "h2", "12:00");
  set("pszab", "h3", "13:00");
  set("pszab", "h4", "16:00");
  set("pszab", "p1", "8:00");
  set("pszab", "p2", "12:00");
  set("kerd", "bankkartya", 2);
  expect_golden("rules1_combination.txt", built(nyszab1));
}

TEST_F(GeneralRules1, DirectorOnlyHoursPostedMonthlyOpeningGolden) {
  set("kerd", "egyebvane", 2);
  set("kerd", "egyeb", 3);  // nothing ticked
  // With these three off no role is left to be named in the posting sentence; kf4 keeps its
  // starting value.
  set_flag("pszab", "kf1", false);
  set_flag("pszab", "kf2", false);
  set_flag("pszab", "kf3", false);
  set("kerd", "megbizott", 3);
  set("kerd", "ellenor", 2);
  set("pszab", "vved", 2);
  // Neither device has a value limit, unlike the first row of the combination test.
  add("vagyonv", {{"eszkoz", txt("páncélszekrény")}});
  add("vagyonv", {{"eszkoz", txt("riasztó")}});
  set("kerd", "szallitas", 2);
  set_flag("pszab", "tfo", true);
  set("pszab", "szall", "");
  set("kerd", "nyitva", 3);
  set("pszab", "h3", "9:00");
  set("pszab", "h4", "11:00");
  expect_golden("rules1_director.txt", built(nyszab1));
}

// The cases are all seven ways to tick at least one of three roles. The last two names are joined
// by "és" and an earlier one is set off by a comma; the case with none ticked follows the loop.
TEST_F(GeneralRules1, PostingSentenceNamesTheTickedRoles) {
  const std::string opening(rules1::posting_opening);
  struct tc {
    bool kf1, kf2, kf3;
    // Lists without the pénztáros begin with a blank that belongs to the expected output, so these
    // strings must not be tidied.
    std::string names;
  } cases[] = {
      {true, true, true, "a pénztáros, a pénztárellenőr és az utalványozó"},
      {true, true, false, "a pénztáros és a pénztárellenőr"},
      {true, false, true, "a pénztáros és az utalványozó"},
      {false, true, true, " a pénztárellenőr és az utalványozó"},
      {true, false, false, "a pénztáros"},
      {false, true, false, " a pénztárellenőr"},
      {false, false, true, " az utalványozó"},
  };
  for (const auto& c : cases) {
    set_flag("pszab", "kf1", c.kf1);
    set_flag("pszab", "kf2", c.kf2);
    set_flag("pszab", "kf3", c.kf3);
    // kf4 stays off throughout the loop, so the sentence ends after the names and the opening
    // hours do not enter it.
    set_flag("pszab", "kf4", false);
    EXPECT_TRUE(contains(built(nyszab1), "\r\n" + opening + c.names + " nevét. \r\n\r\n")) << c.names;
  }
  set_flag("pszab", "kf1", false);
  set_flag("pszab", "kf2", false);
  set_flag("pszab", "kf3", false);
  std::string text = built(nyszab1);
  EXPECT_FALSE(contains(text, "függeszteni"));
  // With all four flags off the next heading follows the marker after a single empty line, which
  // shows that the paragraph is left out with its line ends.
  EXPECT_TRUE(contains(text, "<p02sz 01 sz1>\r\n\r\nP é n z k e z e l é s s e l")) << "no posting paragraph";
  set_flag("pszab", "kf4", true);
  EXPECT_TRUE(
      contains(built(nyszab1),
               "\r\nA társaság pénzkezelésére szolgáló helyiség ajtaján ki kell függeszteni a pénztár "
               "nyitvatartási idejét.\r\n\r\n"));
}

TEST_F(GeneralRules1, OtherValuesList) {
  set("kerd", "egyebvane", 2);
  set("kerd", "egyeb", 2);
  set_flag("pszab", "egyeb", true);  // ticked, but nothing written in egyebm
  std::string text = built(nyszab1);
  // The list sentence is written even with no items: the colon is followed by a blank and the
  // closing full stop.
  EXPECT_TRUE(
      contains(text, "egyéb értékek kezelése is történik. Egyéb értékek a következők: .\r\n\r\n2. P"));
  set("pszab", "egyebm", "bérletek  \r\n");
  set_flag("pszab", "etkut", true);
  set_flag("pszab", "ertekpapir", true);
  // Ticked kinds come first and the written text last, joined by commas. The blanks and line break
  // at the end of egyebm are removed, or the full stop would land on a new line.
  EXPECT_TRUE(contains(built(nyszab1),
                       "a következők: utalványok (étkezési utalvány, Erzsébet utalvány stb.), értékpapírok, "
                       "bérletek.\r\n\r\n2. P"));
  set("kerd", "egyeb", 1);
  // The ticks and the written text are still there, but answer 1 gives the short sentence without
  // the list. It is followed by one more empty line than the list form.
  EXPECT_TRUE(contains(built(nyszab1), "értékpapírok kezelése is történik.\r\n\r\n\r\n2. P"));
  set("kerd", "egyeb", 0);  // no answer: the heading's empty line is followed by two more
  EXPECT_TRUE(contains(built(nyszab1), "f e l a d a t a \r\n\r\n\r\n\r\n2. P"));
}

// Each paragraph includes its closing empty line, so a sentence wrongly added at the end breaks
// the match. This is how the rows with ellenor 3 prove that no sentence about the checker follows.
TEST_F(GeneralRules1, EntrustedPersonsByAnswer) {
  struct tc {
    int megbizott, helyettes, ellenor;
    std::string paragraph;
  } cases[] = {
      {2, 1, 3, std::string(rules1::no_deputy_director_stands_in) + "\r\n\r\n"},
      {2, 1, 2,
       std::string(rules1::no_deputy_director_stands_in) + " " +
           std::string(rules1::no_deputy_checker_accountant) + "\r\n\r\n"},
      {2, 2, 1, std::string(rules1::no_deputy_traffic_pauses) + "\r\n\r\n"},
      {3, 1, 1,
       std::string(rules1::director_handles_cash) + " " + std::string(rules1::director_checker_co_owner) +
           "\r\n\r\n"},
      {3, 1, 3, "\r\n" + std::string(rules1::director_handles_cash) + "\r\n\r\n"},
  };
  for (const auto& c : cases) {
    set("kerd", "megbizott", c.megbizott);
    set("kerd", "helyettes", c.helyettes);
    set("kerd", "ellenor", c.ellenor);
    EXPECT_TRUE(contains(built(nyszab1), c.paragraph)) << c.megbizott << c.helyettes << c.ellenor;
  }
}

TEST_F(GeneralRules1, DevicesOnlyWhenAnswered) {
  add("vagyonv", {{"eszkoz", txt("páncélszekrény")}, {"erthat", txt("1 millió Ft")}});
  // The device row is already in the table, so this passes only while the fixture starts with vved
  // at 1; the answer alone decides whether the list is written.
  EXPECT_FALSE(contains(built(nyszab1), "páncélszekrény")) << "vved 1";
  set("pszab", "vved", 2);
  EXPECT_TRUE(contains(built(nyszab1), "\r\neszköz: páncélszekrény  értékhatár: 1 millió Ft\r\n\r\n"));
}

TEST_F(GeneralRules1, TransportLimits) {
  set_flag("pszab", "tfo", true);
  std::string text = built(nyszab1);
  // The by-car line follows the security sentence and takes the block's line end.
  EXPECT_TRUE(
      contains(text,
               "betartásával lehet:\r\n- 3.000.000 Ft felett gépkocsival, két személy kíséretében kell "
               "szállítani.\r\n<p02sz 06 sz1>\r\n\r\n"));
  set_flag("pszab", "tfo", false);
  set_flag("pszab", "efo", true);
  set("pszab", "efosz", 1000000);
  // The amount is stored as a plain number and written with dots between the thousands, 1000000 as
  // 1.000.000. After this line an empty line does come before the marker.
  EXPECT_TRUE(contains(built(nyszab1),
                       "- 1.000.000 Ft összegig egy személy szállíthatja.\r\n\r\n<p02sz 06 sz1>\r\n\r\n"));
}

TEST_F(GeneralRules1, OpeningHoursByAnswer) {
  set("kerd", "nyitva", 3);  // an empty day keeps its blank
  set("pszab", "h3", "8:00");
  set("pszab", "h4", "10:00");
  EXPECT_TRUE(contains(built(nyszab1),
                       "\r\nA pénztár havonta egy napon tart nyitva:  8:00 - 10:00 óra között.\r\n\r\n"));
  set("kerd", "nyitva", 4);
  EXPECT_TRUE(contains(
      built(nyszab1),
      "á s a\r\n\r\nA pénztár szükség szerint, az ügyvezető utasítására tart nyitva.\r\n\r\n<p02sz"));
  set("kerd", "nyitva", 5);
  set("pszab", "egyebny", "Kedden és csütörtökön.\r\n\r\n");
  // The memo ends with two line breaks of its own, yet only one empty line follows it, so they are
  // not added to those of the paragraph.
  EXPECT_TRUE(contains(built(nyszab1), "á s a\r\n\r\nKedden és csütörtökön.\r\n\r\n<p02sz 07"));
  set("kerd", "nyitva", 1);
  set("pszab", "cs3", "14:00");  // only the second interval of a day
  set("pszab", "cs4", "15:30");
  // The empty first interval keeps its columns: 8 blanks, " - ", the stored 8 blanks.
  EXPECT_TRUE(contains(built(nyszab1), "\r\n    Csütörtök" + std::string(8, ' ') + " - " +
                                           std::string(8, ' ') + "   " + "   14:00 - 15:30   \r\n\r\n"));
}

TEST_F(GeneralRules1, BankCardTextOnlyWithBankCards) {
  EXPECT_FALSE(contains(built(nyszab1), "<p02sz 08 sz1>"));
  set("kerd", "bankkartya", 2);
  // The card text stands between markers 11 and 13, so its place in the chapter does not follow
  // the numbers in the markers.
  EXPECT_TRUE(contains(built(nyszab1), "<p02sz 11 sz1>\r\n\r\n<p02sz 08 sz1>\r\n\r\n<p02sz 13 sz1>"));
}

// --- general rules /2 ---

class GeneralRules2 : public data_set {
 protected:
  // HeadingsOnlyWhenEverythingIsEmpty compares the whole chapter, so a further memo that the
  // builder reads and the fixture fills must be added to this list.
  void empty_all_memos() {
    for (const char* f : {"pe1",   "pe2", "pe3", "pe4", "pe5", "ph",  "pe",  "pn1", "pn2", "pn3", "pker1",
                          "pker3", "pn4", "pk1", "pk2", "pk3", "pz1", "pz2", "pj",  "po",  "pm"}) {
      set("pszab", f, "");
    }
  }
};

TEST_F(GeneralRules2, HeadingsOnlyWhenEverythingIsEmpty) {
  empty_all_memos();
  set("kerd", "megbizott", 2);
  set("pszab", "ph", "helyettes");
  set("pszab", "pe", "ellenőr");
  // ph and pe are filled, but megbizott 2 keeps both out. The full comparison also shows which
  // headings do not depend on any memo.
  EXPECT_EQ(built(nyszab2),
            "\r\n3. A   p é n z t á r   k e z e l é s é v e l   m e g b í z o t t a k \r\n   f e l a d a t a "
            "i \r\n\r\n"
            "P é n z t á r o s   f e l a d a t a i\r\n\r\n"
            "P é n z t á r i   n y i l v á n t a r t á s o k   v e z e t é s e\r\n\r\n");
}

// The two banknote limits differ, 10000 and 50000, so a mix-up between the forint and the currency
// sentence would show in the golden text.
TEST_F(GeneralRules2, DeviceCurrencyOutsideReceiptsBackupGolden) {
  set("pszab", "jegyell", 2);
  set("pszab", "ertek", 10000);
  set("pszab", "ertek2", 50000);
  set("kerd", "valutap", 2);
  set("kerd", "megbizott", 2);
  set("kerd", "egyebvane", 2);
  set("pszab", "pkb", 2);
  set("pszab", "pk2", "A bolti bevételt a boltvezető gyűjti.");
  set("kerd", "bizonylat", 2);
  set("pszab", "pker1", "");
  expect_golden("rules2_combination.txt", built(nyszab2));
}

TEST_F(GeneralRules2, DeviceParagraph) {
  set("pszab", "jegyell", 2);
  // Both sentences end with a blank that stays even before the line break, so the expected strings
  // keep it.
  const std::string has = "\r\nA pénztár bankjegyvizsgáló készülékkel rendelkezik. ";
  const std::string all = "A pénztáros köteles a bankjegyek valódiságát a készüléken ellenőrizni. ";
  // A limit of 0 means that no lowest banknote is named, and the sentence then covers all of them.
  EXPECT_TRUE(contains(built(nyszab2), has + all + "\r\n\r\n")) << "ertek 0";
  set("kerd", "valutap", 2);  // ertek2 0: no currency sentence
  EXPECT_TRUE(contains(built(nyszab2), has + all + "\r\n\r\n"));
  set("kerd", "valutap", 1);
  set("pszab", "ertek2", 1000);  // no currency cash desk: none either
  set("pszab", "ertek", 10000);
  // The currency limit of 1000 must leave no trace here, since valutap is 1; the paragraph ends
  // right after the forint sentence.
  EXPECT_TRUE(contains(
      built(nyszab2), has +
                          "A pénztáros köteles a készüléken ellenőrizni minden 10.000 Ft-os és annál nagyobb "
                          "címletű bankjegy valódiságát. \r\n\r\n"));
  set("pszab", "jegyell", 1);
  // Both limits are still set, so the answer in jegyell alone removes the paragraph.
  EXPECT_FALSE(contains(built(nyszab2), "bankjegyvizsgáló"));
}

// Each row puts a marker text in one memo and changes one answer, so the answer alone explains
// whether the marker appears. pm has two rows because both 1 and 3 must keep it out.
TEST_F(GeneralRules2, ConditionsOfTheTexts) {
  struct tc {
    const char* field;
    const char* answer_table;
    const char* answer;
    int without, with;
  } cases[] = {
      {"pe3", "kerd", "egyebvane", 1, 2}, {"ph", "kerd", "megbizott", 3, 1},
      {"pe", "kerd", "megbizott", 2, 1},  {"pk1", "pszab", "pkb", 1, 2},
      {"pk2", "pszab", "pkb", 1, 2},      {"pm", "kerd", "bizonylat", 1, 2},
      {"pm", "kerd", "bizonylat", 3, 2},
  };
  // The memo is emptied at the end of each round. The marker is the same in all rows, so one left
  // behind would make the next check for absence fail.
  for (const auto& c : cases) {
    set("pszab", c.field, "<saját szöveg>");
    set(c.answer_table, c.answer, c.without);
    EXPECT_FALSE(contains(built(nyszab2), "<saját szöveg>"))
        << c.field << " " << c.answer << "=" << c.without;
    set(c.answer_table, c.answer, c.with);
    EXPECT_TRUE(contains(built(nyszab2), "<saját szöveg>\r\n\r\n"))
        << c.field << " " << c.answer << "=" << c.with;
    set("pszab", c.field, "");
  }
  set("pszab", "pkb", 1);
  // pk1 and pk2 need pkb 2, while pk3 must appear with pkb 1 as well.
  EXPECT_TRUE(contains(built(nyszab2), "<p03sz 11 sz1>")) << "pk3 whatever pkb says";
}

TEST_F(GeneralRules2, RoundingBlockIsFollowedByThreeEmptyLines) {
  set("pszab", "pker1", "");
  // The first line break ends the text's own line and the other three are the empty lines. With
  // pker1 empty, the heading is brought in by pker3 alone.
  EXPECT_TRUE(contains(
      built(nyszab2),
      "<p03sz 08 sz2>\r\n\r\nKerekítés elszámolása:\r\n<p03sz 19 sz2>\r\n\r\n\r\n\r\n<p03sz 09 sz1>"));
  set("pszab", "pker3", "  \r\n");
  // Blanks and a line break count as no text, so with pker1 empty too the heading goes as well.
  EXPECT_FALSE(contains(built(nyszab2), "Kerekítés"));
}

}  // namespace
}  // namespace chapters_test
