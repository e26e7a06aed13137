// The RTF document of the policy over a fresh client-year: golden documents and chapter
// bodies byte for byte for answer cases that reach each block, the document's structure,
// the user's text kept apart from the markup, and the file written whole or not at all.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include "base/messenger.h"
#include "chapters/fixture.h"
#include "chapters/texts/texts.h"
#include "output/rtf/content.h"
#include "output/rtf/document.h"
#include "output/rtf/rtf.h"
#include "rtf_test_support.h"

namespace rtf_test {
namespace {

namespace doc = output::doc;
namespace rtf = output::rtf;
using chapters_test::check;
using chapters_test::flag;
using chapters_test::num;
using chapters_test::txt;

// The writer's temporary file beside `name` ("." + name + "." and six characters) is gone.
void expect_no_temporary_file(const fs::path& folder, const std::string& name) {
  // With start position 0, rfind can match only at the beginning of the name, so this is a prefix
  // test. The finished file has no leading dot and doesn't match.
  for (const auto& e : fs::directory_iterator(folder))
    EXPECT_NE(e.path().filename().string().rfind("." + name + ".", 0), 0u) << "a temporary file was left";
}

// Tests fill the tables through the inherited helpers, then either write the whole document to
// disk or render one chapter into a string. The first way goes through files and closes the
// session; the second reads through the open one.
class RtfDocument : public chapters_test::data_set {
 protected:
  void SetUp() override {
    chapters_test::data_set::SetUp();
    // A fatal failure in the base SetUp returns only from that function, so it has to be checked
    // here before the tables are used.
    if (HasFatalFailure()) return;
    set_cover_details();
  }

  // The whole document as the writer makes it; the fixture's own tables are closed first.
  rtf::outcome write(const fs::path& target) {
    // The request carries paths and options, not the session, so the writer opens the tables
    // itself. Answers must therefore be set before this call.
    s_.reset();
    rtf::document_request r;
    r.program = program_;
    r.client_year = folder_;
    r.code = "001";
    r.target = target;
    // Year and owner are fixed values, so the golden document doesn't depend on the day or the
    // machine.
    r.options.year = 2015;
    r.options.owner_name = "Könyvelő Iroda";
    r.options.owner_town = "Szeged";
    return rtf::write_document(r);
  }

  // Renders the blocks of a single chapter with a default context. The result has no surrounding
  // document group, so it isn't a complete RTF file.
  std::string body(std::vector<doc::block> (*chapter)(xbase::session&, const doc::content_context&)) {
    std::string out;
    rtf::writer w(out);
    w.blocks(chapter(s(), doc::content_context{}));
    return out;
  }
};

TEST_F(RtfDocument, NewDataSetGoldenAndWellFormed) {
  const fs::path target = tmp_.path() / "minta 2015.rtf";
  rtf::outcome o = write(target);
  // Fatal, because the checks that follow read the file just written.
  ASSERT_EQ(o.k, rtf::outcome::kind::written) << o.line1 << " " << o.st.to_string();
  EXPECT_TRUE(o.ok);
  EXPECT_EQ(o.line1, "Az RTF fájl elkészül!");
  EXPECT_EQ(o.line2, "Fájlnév: minta 2015.rtf");
  EXPECT_EQ(o.line3, "Mappa: " + tmp_.path().string() + "/");
  std::string bytes = read_file(target);
  expect_golden("new_data_set.rtf", bytes);
  structure st = parse(bytes);
  EXPECT_TRUE(st.balanced) << st.error;
  EXPECT_FALSE(st.text_after_end);
  // A row counts as good when its cells match its definition. This equality would also hold with
  // no rows at all, which is why a minimum is checked next.
  EXPECT_EQ(st.rows, st.rows_with_their_cells);
  EXPECT_GE(st.rows, 2) << "the page header and footer are table rows";
  EXPECT_EQ(bytes.substr(bytes.size() - 3), "}\r\n");
  // RTF is written as pure ASCII with CR LF line ends. The fatal checks stop at the first bad byte
  // instead of reporting thousands.
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\n') {
      ASSERT_TRUE(i > 0 && bytes[i - 1] == '\r') << "a bare line feed at byte " << i;
    }
    // Where char is signed, a byte such as 0xC3 is negative and would pass as less than 0x80; the
    // cast prevents that.
    ASSERT_LT(static_cast<unsigned char>(bytes[i]), 0x80) << "a raw byte outside ASCII at " << i;
  }
}

// Answer cases that reach the blocks of each chapter; the golden holds the chapter's body.
class RtfChapters;
// The name serves both as the test's name and as part of the golden file's name, so it must be
// unique and hold only letters, digits and underscores. The answers run on the fixture before the
// chapter is rendered.
struct chapter_case {
  const char* name;
  std::vector<doc::block> (*chapter)(xbase::session&, const doc::content_context&);
  std::function<void(RtfChapters&)> answers;
};

// The answer lambdas are not members of the fixture, so the using declarations make these helpers
// public for them.
class RtfChapters : public RtfDocument, public ::testing::WithParamInterface<chapter_case> {
 public:
  using RtfDocument::add;
  using RtfDocument::set;
  using RtfDocument::set_flag;
};

// A case sets only the answers it needs; the rest stay as the fixture's fresh client-year has
// them. A change in those starting values can thus change many goldens at once.
std::vector<chapter_case> chapter_cases() {
  using F = RtfChapters;
  return {
      {"intro_sites_accounts_currency_shops", doc::introduction,
       [](F& f) {
         f.set("kerd", "telhely", 3);
         f.set("kerd", "tobbtel", 3);
         f.set("kerd", "valutap", 2);
         f.set("kerd", "bankkartya", 2);
         f.set("kerd", "boltip", 2);
         f.set("kerd", "boltforg", 3);
         f.set("bevezet", "szekhely", "Fő utca 1.");
         f.set("bevezet", "kartyao", 2);
         f.set("bevezet", "kartyaom", "Kártyaolvasó a főpénztárban.");
         // The CR LF puts an answer of two lines into the golden.
         f.set("bevezet", "boltok", "Bolt a piacon.\r\nMásik bolt.");
         // Two rows that differ in alpenzt, so the golden covers both values of the flag.
         f.add("telhely", {{"cim", txt("Kert utca 2.")}, {"alpenzt", flag(true)}});
         f.add("telhely", {{"cim", txt("Rét utca 3.")}, {"alpenzt", flag(false)}});
         f.add("bankok",
               {{"nev", txt("OTP Bank")}, {"iban", txt("HU")}, {"szszam", txt("1177300512345678")}});
         f.add("bankkulf",
               {{"nev", txt("Bank Austria")}, {"iban", txt("AT61")}, {"szszam", txt("1904300234573201")}});
         f.add("valutap", {{"vnem", txt("EUR")}, {"cim", txt("Fő utca 1.")}});
       }},
      {"intro_one_site_no_lists", doc::introduction,
       [](F& f) {
         f.set("kerd", "telhely", 2);
         f.set("kerd", "egytel", 4);
         f.set("bevezet", "telhely", "Kert utca 2.");
         f.set("kerd", "boltip", 2);
         f.set("kerd", "boltforg", 5);
       }},
      {"rules1_persons_devices_transport_hours", doc::general_rules1,
       [](F& f) {
         f.set("kerd", "egyebvane", 2);
         f.set("kerd", "egyeb", 2);
         f.set_flag("pszab", "etkut", true);
         f.set_flag("pszab", "egyeb", true);
         f.set("pszab", "egyebm", "ajándékutalvány");
         f.set_flag("pszab", "kf1", true);
         f.set_flag("pszab", "kf3", true);
         f.set_flag("pszab", "kf4", true);
         f.set("kerd", "megbizott", 1);
         // The first row is complete and the second has only its beo, so the golden shows how
         // missing nev and cim are printed.
         f.add("pkez", {{"beo", txt("pénztáros")}, {"nev", txt("Kiss Éva")}, {"cim", txt("Szeged")}});
         f.add("pkez", {{"beo", txt("helyettes")}});
         f.set("pszab", "vved", 2);
         f.add("vagyonv", {{"eszkoz", txt("páncélszekrény")}, {"erthat", txt("1 millió Ft")}});
         f.set("kerd", "szallitas", 3);
         f.set("pszab", "egyszall", "a pénzügyi előadó feladata.");
         f.set_flag("pszab", "efo", true);
         f.set_flag("pszab", "kfo", true);
         f.set_flag("pszab", "tfo", true);
         f.set("kerd", "nyitva", 1);
         // Only fields 1 and 2 of h and fields 3 and 4 of sz are filled, which puts half-filled
         // and untouched groups into the same table.
         f.set("pszab", "h1", "8:00");
         f.set("pszab", "h2", "12:00");
         f.set("pszab", "sz3", "13:00");
         f.set("pszab", "sz4", "15:00");
         f.set("kerd", "bankkartya", 2);
       }},
      {"rules1_director_dash_devices_monthly", doc::general_rules1,
       [](F& f) {
         f.set("kerd", "egyebvane", 1);
         f.set("kerd", "megbizott", 3);
         f.set("kerd", "ellenor", 2);
         f.set("pszab", "vved", 2);
         // Neither row gives an erthat, unlike the case above, and the second has an empty eszkoz
         // as well.
         f.add("vagyonv", {{"eszkoz", txt("riasztó")}});
         f.add("vagyonv", {{"eszkoz", txt("")}});
         f.set("kerd", "nyitva", 3);
         f.set("pszab", "dat", "minden hónap 5.");
         f.set("pszab", "h3", "9:00");
         f.set("pszab", "h4", "11:00");
       }},
      {"intro_foreign_accounts_only_desk_at_site", doc::introduction,
       [](F& f) {
         f.set("kerd", "telhely", 2);
         f.set("kerd", "egytel", 3);
         f.set("kerd", "valutap", 2);
         f.add("bankkulf",
               {{"nev", txt("Bank Austria")}, {"iban", txt("AT61")}, {"szszam", txt("1904300234573201")}});
       }},
      {"rules1_no_deputy_hours_posted_two_columns", doc::general_rules1,
       [](F& f) {
         f.set("kerd", "egyebvane", 2);
         f.set("kerd", "egyeb", 3);
         f.set_flag("pszab", "kf4", true);
         f.set("kerd", "megbizott", 2);
         f.set("kerd", "helyettes", 1);
         f.set("kerd", "ellenor", 1);
         f.set("kerd", "szallitas", 1);
         f.set("kerd", "nyitva", 2);
         f.set("pszab", "k1", "8:00");
         f.set("pszab", "k2", "10:00");
       }},
      {"rules1_traffic_pauses_as_needed", doc::general_rules1,
       [](F& f) {
         f.set("kerd", "megbizott", 2);
         f.set("kerd", "helyettes", 2);
         f.set("kerd", "szallitas", 2);
         f.set("kerd", "nyitva", 4);
       }},
      {"rules1_other_opening_text", doc::general_rules1,
       [](F& f) {
         f.set("kerd", "nyitva", 5);
         f.set("pszab", "egyebny", "Kedden és csütörtökön.\r\nMás napokon zárva.");
       }},
      {"rules2_deputy_device_currency_rounding", doc::general_rules2,
       [](F& f) {
         f.set("kerd", "megbizott", 1);
         f.set("kerd", "valutap", 2);
         f.set("kerd", "egyebvane", 2);
         f.set("kerd", "bizonylat", 2);
         f.set("pszab", "jegyell", 2);
         f.set("pszab", "ertek", num(5000));
         f.set("pszab", "ertek2", num(10000));
         f.set("pszab", "pkb", 2);
       }},
      {"rules2_no_deputy_no_device", doc::general_rules2,
       [](F& f) {
         f.set("kerd", "megbizott", 2);
         // Emptied explicitly, so the case doesn't depend on what a fresh client-year holds in
         // these two fields.
         f.set("pszab", "pker1", "");
         f.set("pszab", "pker3", "");
       }},
      {"rules3_all_limits_zero", doc::general_rules3,
       [](F& f) {
         f.set("kerd", "telhely", 3);
         f.set("kerd", "tobbtel", 1);
         // The row is flagged but its zaro is zero, so the chapter has a site to deal with and no
         // amount for it.
         f.add("telhely", {{"cim", txt("Kert utca 2.")}, {"alpenzt", flag(true)}, {"zaro", num(0)}});
       }},
      {"rules3_carriers_sites_one_till", doc::general_rules3,
       [](F& f) {
         f.set("fuvbolt", "fuvvan", 2);
         f.set("kerd", "telhely", 3);
         f.set("kerd", "tobbtel", 3);
         f.set("pszab", "max1", num(500000));
         // One site with an amount and one with zero, to fix how the two look side by side.
         f.add("telhely", {{"cim", txt("Kert utca 2.")}, {"alpenzt", flag(true)}, {"zaro", num(200000)}});
         f.add("telhely", {{"cim", txt("Rét utca 3.")}, {"alpenzt", flag(true)}, {"zaro", num(0)}});
         f.set("kerd", "boltip", 2);
         f.set("fuvbolt", "psz", 1);
         f.set("fuvbolt", "ko", 2);
         // This answer is set but must not appear in the golden;
         // RulesThreeLeavesOutTheOtherSpecialSituations below checks the same omission directly.
         f.set("pszab", "zaro4", "Csak a szövegben.");
       }},
      {"rules3_several_tills_card_readers", doc::general_rules3,
       [](F& f) {
         f.set("kerd", "telhely", 2);
         f.set("kerd", "egytel", 5);
         f.set("kerd", "boltip", 2);
         f.set("fuvbolt", "psz", 2);
         f.set("fuvbolt", "ko", 2);
         // The same penztar stands in both tables, so both lists have a row to print.
         f.add("valtop", {{"penztar", txt("1. kassza")}, {"ossz", num(20000)}});
         f.add("kartyao", {{"penztar", txt("1. kassza")}});
       }},
      {"rules3_several_tills_no_rows", doc::general_rules3,
       [](F& f) {
         // The same psz and ko answers as in the case above, but with valtop and kartyao left
         // without added rows.
         f.set("kerd", "boltip", 2);
         f.set("fuvbolt", "psz", 2);
         f.set("fuvbolt", "ko", 2);
       }},
      {"rules4_no_advances_empty_ticks", doc::general_rules4, [](F& f) { f.set("pszab2", "evan", 2); }},
      {"rules4_advances_and_own_ticks", doc::general_rules4,
       [](F& f) {
         f.set("pszab2", "evan", 1);
         f.set("pszab2", "eloossz", num(100000));
         f.set_flag("pszab2", "ej1", true);
         // A ticked field together with a row added by the user, so that built-in and own entries
         // meet in one list; the pcs8 and pcsok pair below does the same.
         f.set_flag("pszab2", "ej7", true);
         f.add("elojog", {{"nev", txt("saját jogcím")}});
         f.set_flag("pszab2", "pcs8", true);
         f.add("pcsok", {{"nev", txt("egyéb kifizetés")}});
       }},
      {"bank_empty_kpbank_persons_cards", doc::bank_accounts,
       [](F& f) {
         f.set("bankforg", "kpbank", "");
         f.set_flag("bankforg", "f4", true);
         // The two rows are opposites: a 24-digit account number with both flags on, then a
         // 16-digit one with the flags not given.
         f.add("bankok2", {{"szszam", txt("117730051234567812345678")},
                           {"nev", txt("Kiss Éva")},
                           {"alair", flag(true)},
                           {"elektro", flag(true)}});
         f.add("bankok2", {{"szszam", txt("1177300512345678")}, {"nev", txt("Nagy Ádám")}});
         f.set("kerd", "bankkartya", 2);
         f.set("kerd", "elszell", 2);
         f.add("bkartya", {{"szszam", txt("117730051234567812345678")},
                           {"kartyasz", txt("4111 1111")},
                           {"nev", txt("Kiss Éva")}});
         f.set("kerd", "megbizott", 3);
       }},
      {"bank_cards_without_rows", doc::bank_accounts,
       [](F& f) {
         // Cards are answered for, but no bkartya row is added, unlike in the case above.
         f.set("kerd", "bankkartya", 2);
         f.set("kerd", "elszell", 9);
       }},
  };
}

TEST_P(RtfChapters, BodyGolden) {
  const chapter_case& c = GetParam();
  c.answers(*this);
  // The helpers may fail fatally inside the lambda, which ends only the helper. Without this check
  // a half-filled data set would be compared with the golden.
  if (HasFatalFailure()) return;
  std::string bytes = body(c.chapter);
  expect_golden(std::string("chapter_") + c.name + ".rtf", bytes);
  // The body has no group of its own, so braces are put around it to give the parser one complete
  // group.
  structure st = parse("{" + bytes + "}");
  EXPECT_TRUE(st.balanced) << st.error;
  EXPECT_EQ(st.rows, st.rows_with_their_cells);
}

INSTANTIATE_TEST_SUITE_P(Answers, RtfChapters, ::testing::ValuesIn(chapter_cases()),
                         [](const ::testing::TestParamInfo<chapter_case>& i) {
                           return std::string(i.param.name);
                         });

TEST_F(RtfDocument, RulesThreeLeavesOutTheOtherSpecialSituations) {
  set("pszab", "zaro4", "Csak a szövegben marad.");
  EXPECT_EQ(body(doc::general_rules3).find("Csak a sz"), std::string::npos);
  // The other output of the chapter still holds the sentence, which proves the answer was stored
  // and that its absence above is the RTF chapter's doing.
  EXPECT_NE(chapters::nyfb(s(), ctx_).find("Csak a szövegben marad."), std::string::npos);
}

TEST_F(RtfDocument, UserTextNeverBecomesMarkup) {
  // A name and memos with the three markup characters and a letter outside the nineteen.
  check(t("ceg").replace("vnev", txt("Kft. {a} \\b vastag} Čapek")));
  set("bevezet", "bev", "Nyitó {szöveg} \\par vége\r\nč");
  const fs::path target = tmp_.path() / "doc.rtf";
  ASSERT_EQ(write(target).k, rtf::outcome::kind::written);
  std::string bytes = read_file(target);
  EXPECT_NE(bytes.find("Kft. \\{a\\} \\\\b vastag\\} \\u268?apek"), std::string::npos);
  // Typed "\par" comes out with a doubled backslash, while the CR LF in the same memo becomes a
  // real \par: the two must stay distinguishable.
  EXPECT_NE(bytes.find("Nyit\\u243\\'f3 \\{sz\\u246\\'f6veg\\} \\\\par v\\u233\\'e9ge\r\n\\par \\u269?"),
            std::string::npos);
  structure st = parse(bytes);
  EXPECT_TRUE(st.balanced) << st.error;
  EXPECT_FALSE(st.text_after_end);
}

// A child process holds one table while the parent tries to write. The order is: the child opens
// and reports, the parent writes, the child is released and reaped, the results are checked, and
// the parent writes again.
TEST_F(RtfDocument, TableHeldElsewhereWritesNothingAndKeepsTheOlderFile) {
  const fs::path target = tmp_.path() / "doc.rtf";
  { std::ofstream(target, std::ios::binary) << "régi"; }
  // Closed before the fork, so the child doesn't inherit the fixture's open tables and is the only
  // one holding any.
  s_.reset();
  // ready carries the child's report to the parent; done carries the release back.
  int ready[2];
  int done[2];
  ASSERT_EQ(::pipe(ready), 0);
  ASSERT_EQ(::pipe(done), 0);
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Another desk holds a chapter table, as an open chapter form does.
    xbase::session other(folder_);
    bool held = other.use("pszab2", xbase::share_mode::exclusive, "pszab2").is_ok();
    // The child sends its result as a byte because a failed expectation there would not reach the
    // parent's test result. It then blocks until released and leaves with _exit, which skips
    // destructors, so the parent's temporary folder and test state are not cleaned up twice.
    char c = held ? 'y' : 'n';
    (void)!::write(ready[1], &c, 1);
    (void)!::read(done[0], &c, 1);
    ::_exit(0);
  }
  char c = 0;
  // This read blocks until the child has tried its open, so the write below can't run ahead of the
  // lock.
  ASSERT_EQ(::read(ready[0], &c, 1), 1);
  ASSERT_EQ(c, 'y');
  // The outcome is only stored here and checked once the child has been released.
  rtf::outcome o = write(target);
  char go = 'g';
  (void)!::write(done[1], &go, 1);
  // Waiting for the child's end guarantees that its hold on the table is gone before the second
  // write.
  int status = 0;
  ::waitpid(child, &status, 0);
  EXPECT_EQ(o.k, rtf::outcome::kind::tables_not_open);
  EXPECT_FALSE(o.ok);
  EXPECT_EQ(o.line1, base::open_error_text);
  EXPECT_EQ(read_file(target), "régi");
  // An older file with its old bytes isn't enough: a refused write must not leave anything beside
  // it either.
  expect_no_temporary_file(tmp_.path(), "doc.rtf");
  // Once the other desk lets go, the document is written.
  EXPECT_EQ(write(target).k, rtf::outcome::kind::written);
  EXPECT_NE(read_file(target), "régi");
}

// Three ways to fail: a folder that can't be written, a folder that doesn't exist, and a target
// name taken by a folder.
TEST_F(RtfDocument, FailedWriteIsReportedWithThePathAndKeepsTheOlderFile) {
  const fs::path folder = tmp_.path() / "csak olvasható";
  fs::create_directories(folder);
  const fs::path target = folder / "doc.rtf";
  { std::ofstream(target, std::ios::binary) << "régi"; }
  // The rights are taken from the folder, not the file, because the writer creates its temporary
  // file beside the target and then puts it in place. The old file's own mode would not stop that.
  fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
  // With rights that ignore the folder's mode (root) the folder stays writable; the other
  // cases below fail for everyone.
  if (::access(folder.c_str(), W_OK) != 0) {
    rtf::outcome o = write(target);
    EXPECT_EQ(o.k, rtf::outcome::kind::write_failed);
    EXPECT_EQ(o.line1, "File írási hiba!");
    EXPECT_EQ(o.line2, "(" + target.string() + ")");
    EXPECT_EQ(read_file(target), "régi");
  }
  // Restored before the next cases, which need to create entries in this folder.
  fs::permissions(folder, fs::perms::owner_all);

  // The writer doesn't create missing folders; it reports the failure.
  rtf::outcome o = write(folder / "nincs" / "doc.rtf");
  EXPECT_EQ(o.k, rtf::outcome::kind::write_failed) << "a folder that does not exist";

  // The complete file cannot be put in place (a folder has the name): reported with the
  // path, and what stood there is untouched.
  const fs::path taken = folder / "mappa.rtf";
  // A file can't be renamed over a directory, so this failure comes at the last step, when the
  // temporary file is already complete. That is why its removal is checked at the end.
  fs::create_directories(taken);
  { std::ofstream(taken / "benne.txt", std::ios::binary) << "régi"; }
  o = write(taken);
  EXPECT_EQ(o.k, rtf::outcome::kind::write_failed);
  EXPECT_FALSE(o.ok);
  EXPECT_EQ(o.line1, "File írási hiba!");
  EXPECT_EQ(o.line2, "(" + taken.string() + ")");
  EXPECT_EQ(read_file(taken / "benne.txt"), "régi");
  expect_no_temporary_file(folder, "mappa.rtf");
}

}  // namespace
}  // namespace rtf_test
