// The text builders of the general rules /3 and /4 and of the bank-account chapter, run on a
// freshly created client-year data set whose answers each case sets as a user would.
//
// Golden files hold the builder's text as it is before justification, one line per line
// with "|" marking each CR LF, so trailing blanks stay visible. Set DALVESTO_UPDATE_GOLDEN=1
// to rewrite them after a deliberate change of the wording.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "chapters/builders.h"
#include "chapters/rebuild.h"
#include "chapters/text_helpers.h"
#include "chapters/text_util.h"
#include "chapters/texts/texts.h"
#include "golden.h"
#include "store/createab.h"
#include "store/sample_text.h"
#include "support/temp_folder.h"
#include "xbase/session.h"
#include "xbase/table.h"

namespace {

namespace fs = std::filesystem;
using xbase::value;

// Takes a std::string so that a literal reaches value as text and not as a char pointer.
value txt(std::string s) { return value(std::move(s)); }

// A failed ASSERT returns from ok() only, so the calling code runs on. The failure is still
// recorded as fatal, which a test can ask about with HasFatalFailure().
void ok(const xbase::status& st) { ASSERT_TRUE(st.is_ok()) << st.to_string(); }

using support::temp_folder;

// Sample texts that name their table, key and variant, long enough to be justified, with a
// second paragraph and trailing line ends that memtor has to take off.
std::string sample_text(const std::string& table, const std::string& kod, const std::string& variant) {
  // sample_text("p06sz", "03", "sz1") begins "[p06sz 03 sz1]", so a golden file shows at once
  // which sample a builder picked.
  return "[" + table + " " + kod + " " + variant +
         "] A pénztáros a pénzkezelési szabályzatban foglaltak szerint jár el, a bizonylatokat a "
         "tárgynapon rögzíti, és az eltéréseket haladéktalanul jelenti.\r\nMásodik bekezdés.\r\n \r\n";
}

// A sample folder with p01sz … p06sz, keys "01" … "20", three variants each.
void make_samples(const fs::path& folder) {
  fs::create_directories(folder);
  for (int n = 1; n <= 6; ++n) {
    std::string name = "p0" + std::to_string(n) + "sz";
    fs::path path = folder / (name + ".dbf");
    // The key is two characters wide, and each variant has a memo of its own, so texts of any
    // length fit.
    ok(xbase::table::create(path, {xbase::C("kod", 2), xbase::M("sz1"), xbase::M("sz2"), xbase::M("sz3")}));
    auto t = xbase::table::open(path);
    // Stops here when the table could not be opened, since every line below goes through the
    // pointer.
    ASSERT_TRUE(t.is_ok()) << t.get_status().to_string();
    for (int k = 1; k <= 20; ++k) {
      // Keys are padded to the two characters of the field: 9 becomes "09" and 10 stays "10".
      std::string kod = (k < 10 ? "0" : "") + std::to_string(k);
      ok((*t)->append_blank());
      ok((*t)->replace("kod", txt(kod)));
      for (const char* v : {"sz1", "sz2", "sz3"}) ok((*t)->replace(v, txt(sample_text(name, kod, v))));
    }
    // The tag is made once the rows are in, and the table is then closed so that the data set can
    // be created from finished files.
    ok((*t)->create_tag("kod", "kod"));
    ok((*t)->close());
  }
}

// Everything the three builders read and both kinds of delivery write. A builder that starts to
// use a further table needs its name here, because a table that is not open makes it throw.
const char* const chapter_tables[] = {
    "kerd",   "csopfej", "nyom",  "szfb", "szszab2", "fuvbolt",  "pszab",   "valtop",  "kartyao", "telhely",
    "pszab2", "elojog",  "elism", "pnov", "pcsok",   "bankforg", "bankok2", "bkartya", "rendk",   "kpfel"};

// Gives each test a private copy of a ready data set and a session over it. The members are public
// because the answers in golden_cases() are plain lambdas that call set() and add() from outside
// the class.
class LaterBuilders : public ::testing::Test {
 public:
  // The data sets are created once per run and copied for every test, so each starts new:
  // "00115" over small sample texts that name their key and variant, and "00215" over the
  // sample texts the program ships.
  static void SetUpTestSuite() {
    base_ = std::make_unique<temp_folder>();
    make_samples(base_->path() / "MINTA15");
    create(base_->path() / "00115", base_->path() / "MINTA15");
    auto shipped =
        store::build_samples(fs::path(DALVESTO_SOURCE_DIR) / "data" / "MINTA15", base_->path() / "real");
    // A failure here is only noted. The tests on the small samples can still run, and the one test
    // that needs the shipped texts reports the reason.
    if (shipped.is_ok()) {
      create(base_->path() / "00215", base_->path() / "real");
    } else {
      shipped_error_ = shipped.get_status().to_string();
    }
  }
  // Creates one data set with createab. The date is fixed, so nothing taken from it can change the
  // golden texts from one day to the next.
  static void create(const fs::path& folder, const fs::path& samples) {
    store::create_context c;
    c.client_year = folder;
    c.samples = samples;
    c.today = xbase::date{2015, 3, 1};
    store::create_report r = store::createab(c);
    ASSERT_TRUE(r.ok) << r.st.to_string() << " " << r.line1;
    // A sample that was not found would leave a blank text, which might then be written into a
    // golden file as if it were right.
    ASSERT_TRUE(r.missing_samples.empty());
  }
  // Lets go of the shared folder when the suite ends instead of leaving it to the destruction of
  // static objects.
  static void TearDownTestSuite() { base_.reset(); }

  // The small samples are the default. A test that wants the shipped ones calls open_data_set()
  // again with the other name.
  void SetUp() override { open_data_set("00115"); }

  // A fresh copy of a data set with the chapter tables open, as the chapter forms hold them.
  void open_data_set(const std::string& name) {
    // The old session goes first, so its tables are closed before others are opened. References
    // obtained from tab() before this are no longer valid.
    s_.reset();
    fs::path target = folder_.path() / name;
    // Catches a set that was never created, for instance because its samples could not be built,
    // before the copy would throw.
    ASSERT_TRUE(base_ && fs::exists(base_->path() / name / "kerd.dbf")) << "no data set " << name;
    // Existing files are not overwritten, so one test can open each data set only once; a second
    // copy to the same target would throw.
    fs::copy(base_->path() / name, target, fs::copy_options::recursive);
    s_ = std::make_unique<xbase::session>(target);
    for (const char* table : chapter_tables) ok(s_->use(table, xbase::share_mode::exclusive));
  }

  // The test and the builders share this table and its current record, so a builder may find the
  // position wherever the test left it.
  xbase::table& tab(const std::string& alias) { return s_->area(alias); }

  // Changes the first row, which is the whole of a one-row answer table. A missing row is a
  // failure, because there would be nothing to write to.
  void set(const std::string& alias, const std::string& field, const value& v) {
    xbase::table& t = tab(alias);
    ok(t.go_top());
    ASSERT_FALSE(t.eof()) << alias << " has no row";
    ok(t.replace(field, v));
  }
  // Appends a list row and fills the fields given; the others keep the blank values of a new
  // record. The new row stays current afterwards.
  void add(const std::string& alias, const std::vector<std::pair<std::string, value>>& fields) {
    xbase::table& t = tab(alias);
    ok(t.append_blank());
    for (const auto& [f, v] : fields) ok(t.replace(f, v));
  }

  // The chapter's text as its builder returns it.
  std::string build(const std::string& prefix) {
    const chapters::chapter_info* info = chapters::find_chapter(prefix);
    // EXPECT and a separate return, because ASSERT can't be used in a function that returns a
    // value.
    EXPECT_NE(info, nullptr);
    if (info == nullptr) return {};
    return info->builder(*s_, chapters::builder_context{});
  }
  // The chapter built and delivered to its screen memo or (vnyomt) to csopfej.
  void build_and_deliver(const std::string& prefix, bool vnyomt) {
    // The text is built before deliver() is entered, so a builder that throws has delivered
    // nothing.
    chapters::deliver(*s_, prefix, vnyomt, build(prefix));
  }

  // Declared ahead of the session: members are destroyed in reverse order, so the tables are
  // closed before their folder goes.
  temp_folder folder_;
  std::unique_ptr<xbase::session> s_;
  static std::unique_ptr<temp_folder> base_;
  static std::string shipped_error_;  // why the shipped sample texts could not be built
};

std::unique_ptr<temp_folder> LaterBuilders::base_;
std::string LaterBuilders::shipped_error_;

// The namespace has to be written out, since the plain name would call this function again.
void expect_golden(const std::string& name, const std::string& text) {
  chapters_test::expect_golden(name + ".txt", text);
}

// Cuts at each CR LF. A line end at the very end gives no extra line, while an empty line in
// between is kept: "a\r\n\r\nb\r\n" gives "a", "" and "b".
std::vector<std::string> split_lines(const std::string& screen) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < screen.size()) {
    std::size_t end = screen.find("\r\n", start);
    // Text after the last line end is a line too. The start then moves beyond the size and the
    // loop ends.
    if (end == std::string::npos) end = screen.size();
    lines.push_back(screen.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

// The justified text keeps every line within 80 columns, and each centred heading present
// stands exactly where its fixed width puts it.
void expect_layout(const std::string& prefix, const std::string& text) {
  namespace tx = chapters::texts;
  // Each heading comes with the width it is centred by. The number is written down here and not
  // measured, so a reworded heading needs it checked again.
  std::vector<std::pair<std::string_view, int>> headings;
  if (prefix == "21") headings = {{tx::rules3::closing_heading, 32}};
  if (prefix == "31") {
    headings = {{tx::rules4::advances_heading, 42},
                {tx::rules4::movements_heading, 67},
                {tx::rules4::control_heading, 39}};
  }
  if (prefix == "41") {
    headings = {{tx::bank::cash_bank_heading_1, 71},
                {tx::bank::cash_bank_heading_2, 58},
                {tx::bank::account_heading, 66},
                {tx::bank::responsibility_heading, 70}};
  }
  // Works on the justified screen form, since the builder's own lines may still be longer than the
  // page.
  std::vector<std::string> lines = split_lines(chapters::sorkizar_screen(text));
  for (const std::string& l : lines) {
    // Counts characters and not bytes: a letter such as ő takes two bytes in UTF-8, and size()
    // would call a good line too long.
    EXPECT_LE(chapters::text::char_count(l), 80u) << "line too long: [" << l << "]";
  }
  for (const auto& [heading, w] : headings) {
    if (text.find(heading) == std::string::npos) continue;  // a section the answers leave out
    bool seen = false;
    for (const std::string& l : lines) {
      // Compared without its surrounding blanks, so a heading in the wrong column is still found
      // and then fails on its position.
      if (chapters::text::trim(l) != heading) continue;
      seen = true;
      // Width 32 gives (80 - 32) / 2 = 24 blanks. An odd rest is rounded down: 67 leaves 13 and so
      // 6 blanks. Blanks after the heading fail the comparison as well.
      EXPECT_EQ(l, std::string(static_cast<std::size_t>((80 - w) / 2), ' ') + std::string(heading));
    }
    EXPECT_TRUE(seen) << "heading not on a line of its own: " << heading;
  }
}

// One set of answers and the chapter to build from it. The name serves as both golden file name
// and test name, so it must be unique and made of letters, digits and underscores only.
struct golden_case {
  std::string name;
  std::string prefix;
  std::function<void(LaterBuilders&)> answers;
};
// Google Test finds this by the argument's type and prints the name instead of the bytes of the
// struct.
void PrintTo(const golden_case& c, std::ostream* os) { *os << c.name; }

// 62 characters, which leaves little room on an 80-column line for an amount beside it.
const std::string addr_long = "Szombathely, Kőszegi utca 112. II. emelet 4. ajtó, hátsó udvar";  // 60+

// Every case starts from a new data set, so its lambda states only what differs from one. The
// prefixes 21, 31 and 41 choose the chapter.
std::vector<golden_case> golden_cases() {
  using F = LaterBuilders;
  return {
      // General rules /3.
      {"rules3_new_data_set", "21", [](F&) {}},
      {"rules3_carrier", "21", [](F& f) { f.set("fuvbolt", "fuvvan", value(2.0)); }},
      {"rules3_seat_and_site", "21",
       [](F& f) {
         // With telhely at 2, egytel tells the cases apart: 1 here, 2 to 5 in the following ones,
         // and 0 for an answer that was never given.
         f.set("kerd", "telhely", value(2.0));
         f.set("kerd", "egytel", value(1.0));
         f.set("pszab", "max1", value(250000.0));
         f.set("pszab", "max2", value(1500000.0));
         // This text ends in line ends and the next two don't, so the golden file fixes how the
         // paragraphs follow each other in both situations.
         f.set("pszab", "zaro1", txt("A napi készpénz záróállomány nincs korlátozva.\r\n\r\n"));
         f.set("pszab", "zaro2", txt("Bérfizetés napján a maximális záróállomány túlléphető."));
         f.set("pszab", "zaro3", txt("A többletet bankszámlára kell befizetni."));
         f.set("pszab", "zaro4", txt("  \r\n \r\n"));  // blanks and line ends only: left out
       }},
      {"rules3_seat_only_of_two_places", "21",
       [](F& f) {
         f.set("kerd", "telhely", value(2.0));
         f.set("kerd", "egytel", value(2.0));
         // 999 here and 1000 in the next case lie on either side of the step from three digits to
         // four.
         f.set("pszab", "max1", value(999.0));
       }},
      {"rules3_site_only", "21",
       [](F& f) {
         f.set("kerd", "telhely", value(2.0));
         f.set("kerd", "egytel", value(3.0));
         f.set("pszab", "max1", value(1000.0));
       }},
      {"rules3_main_seat_sub_site", "21",
       [](F& f) {
         f.set("kerd", "telhely", value(2.0));
         f.set("kerd", "egytel", value(4.0));
         // Eight nines, the largest amount used in these cases, to show the sentence at its
         // longest.
         f.set("pszab", "max1", value(99999999.0));
         f.set("pszab", "max2", value(300000.0));
       }},
      {"rules3_main_site_sub_seat", "21",
       [](F& f) {
         f.set("kerd", "telhely", value(2.0));
         f.set("kerd", "egytel", value(5.0));
         f.set("pszab", "max1", value(500000.0));
       }},
      {"rules3_sites_listed", "21",
       [](F& f) {
         // With telhely at 3 it is tobbtel that tells the cases apart, and the places come from
         // the rows of the telhely table.
         f.set("kerd", "telhely", value(3.0));
         f.set("kerd", "tobbtel", value(3.0));
         f.set("pszab", "max1", value(2000000.0));
         // The four rows differ in what may decide whether a site is listed: cash with an amount,
         // cash with 0, an amount without cash, and a long address with a small amount.
         f.add("telhely",
               {{"cim", txt("Győr, Fő utca 1.")}, {"alpenzt", value(true)}, {"zaro", value(300000.0)}});
         f.add("telhely", {{"cim", txt("Pécs, Ady tér 2.")}, {"alpenzt", value(true)}, {"zaro", value(0.0)}});
         f.add("telhely",
               {{"cim", txt("Eger, Vár u. 3.")}, {"alpenzt", value(false)}, {"zaro", value(500000.0)}});
         f.add("telhely", {{"cim", txt(addr_long)}, {"alpenzt", value(true)}, {"zaro", value(1500.0)}});
       }},
      {"rules3_sites_all_zero", "21",
       [](F& f) {
         f.set("kerd", "telhely", value(3.0));
         f.set("kerd", "tobbtel", value(1.0));
         // No row has both alpenzt and an amount: the first has 0, and the 500000 of the second
         // belongs to a site without cash.
         f.add("telhely", {{"cim", txt("Győr, Fő utca 1.")}, {"alpenzt", value(true)}, {"zaro", value(0.0)}});
         f.add("telhely",
               {{"cim", txt("Eger, Vár u. 3.")}, {"alpenzt", value(false)}, {"zaro", value(500000.0)}});
       }},
      {"rules3_several_sites_seat_only", "21",
       [](F& f) {
         f.set("kerd", "telhely", value(3.0));
         f.set("kerd", "tobbtel", value(2.0));
         // A complete site row is present although the answer is for the seat only, so the golden
         // file shows whether the table is consulted.
         f.add("telhely",
               {{"cim", txt("Győr, Fő utca 1.")}, {"alpenzt", value(true)}, {"zaro", value(300000.0)}});
       }},
      {"rules3_no_location_case", "21",
       [](F& f) {
         f.set("kerd", "telhely", value(2.0));
         f.set("kerd", "egytel", value(0.0));
       }},
      {"rules3_one_till", "21",
       [](F& f) {
         f.set("kerd", "boltip", value(2.0));
         f.add("kartyao", {{"penztar", txt("Bolt 1")}});  // one till: no card-reader list
       }},
      {"rules3_one_till_card_reader", "21",
       [](F& f) {
         f.set("kerd", "boltip", value(2.0));
         f.set("fuvbolt", "ko", value(2.0));
         f.add("kartyao", {{"penztar", txt("Bolt 1")}});
       }},
      {"rules3_one_till_card_reader_empty_text", "21",
       [](F& f) {
         f.set("kerd", "boltip", value(2.0));
         f.set("fuvbolt", "ko", value(2.0));
         // Blanks and a line end are not the same as an empty memo, and the builder has to cope
         // with such a text too.
         f.set("fuvbolt", "kom", txt(" \r\n"));
       }},
      {"rules3_several_tills", "21",
       [](F& f) {
         f.set("kerd", "boltip", value(2.0));
         f.set("fuvbolt", "psz", value(2.0));
         f.set("fuvbolt", "ko", value(2.0));
         // Leading blanks, a longer name and a single letter show how the columns line up. The
         // last row is the sharp one: Ő is one character but two bytes, so padding by bytes would
         // shift its amount.
         f.add("valtop", {{"penztar", txt("  Bolt 1")}, {"ossz", value(20000.0)}});
         f.add("valtop", {{"penztar", txt("Központi üzlet pénztára")}, {"ossz", value(150000.0)}});
         f.add("valtop", {{"penztar", txt("Ő")}, {"ossz", value(0.0)}});
         f.add("kartyao", {{"penztar", txt("Bolt 1")}});
         f.add("kartyao", {{"penztar", txt("Központi üzlet pénztára")}});
       }},
      {"rules3_several_tills_no_rows", "21",
       [](F& f) {
         f.set("kerd", "boltip", value(2.0));
         // Both lists are asked for here while valtop and kartyao stay empty.
         f.set("fuvbolt", "psz", value(2.0));
         f.set("fuvbolt", "ko", value(2.0));
       }},
      {"rules3_several_tills_without_readers", "21",
       [](F& f) {
         f.set("kerd", "boltip", value(2.0));
         f.set("fuvbolt", "psz", value(2.0));
         // A card-reader row left over from an earlier answer, with ko no longer asking for the
         // list.
         f.add("kartyao", {{"penztar", txt("Bolt 1")}});
       }},
      {"rules3_tills_count_unknown", "21",
       [](F& f) {
         f.set("kerd", "boltip", value(2.0));
         // 3 is neither of the two answers used in the other cases, so this fixes what is written
         // for an unexpected value.
         f.set("fuvbolt", "psz", value(3.0));
       }},
      {"rules3_everything", "21",
       [](F& f) {
         f.set("fuvbolt", "fuvvan", value(2.0));
         f.set("kerd", "telhely", value(3.0));
         f.set("kerd", "tobbtel", value(1.0));
         f.set("kerd", "boltip", value(2.0));
         f.set("fuvbolt", "psz", value(2.0));
         f.set("fuvbolt", "ko", value(2.0));
         f.set("pszab", "zaro4", txt("Banki zárás után érkező pénz a pénztárban marad."));
         f.add("telhely",
               {{"cim", txt("Győr, Fő utca 1.")}, {"alpenzt", value(true)}, {"zaro", value(300000.0)}});
         // Sixty characters and eight digits in one row, the widest till line in these cases.
         f.add("valtop", {{"penztar", txt(std::string(60, 'X'))}, {"ossz", value(99999999.0)}});
         f.add("kartyao", {{"penztar", txt(std::string(60, 'Y'))}});
       }},
      // General rules /4.
      {"rules4_new_data_set", "31", [](F&) {}},
      {"rules4_no_advances", "31",
       [](F& f) {
         f.set("pszab2", "evan", value(2.0));
         // An amount that was entered before advances were switched off.
         f.set("pszab2", "eloossz", value(150000.0));
       }},
      {"rules4_ticks_empty", "31",
       [](F& f) {
         // All 25 ticks are cleared, including those a new data set may already have set, so no
         // list item comes from a default.
         for (const char* tick : {"ej1",  "ej2",  "ej3",  "ej4",  "ej5",  "ej6",  "ej7", "el1", "el2",
                                  "el3",  "el4",  "el5",  "el6",  "np1",  "np2",  "np3", "np4", "pcs1",
                                  "pcs2", "pcs3", "pcs4", "pcs5", "pcs6", "pcs7", "pcs8"}) {
           f.set("pszab2", tick, value(false));
         }
         // The text means "does not appear": if it turned up in the golden file, a row had been
         // written without its tick.
         f.add("elojog", {{"nev", txt("nem jelenik meg")}});
         f.set("pszab2", "jogcimad", value(2.0));
         f.set("pszab2", "kiell", value(2.0));
         f.set("pszab2", "mikore", value(2.0));
       }},
      {"rules4_ticks_full", "31",
       [](F& f) {
         // These ticks are added to the ones a new data set has; nothing is cleared first.
         for (const char* tick : {"ej7", "el6", "np3", "np4", "pcs8"}) f.set("pszab2", tick, value(true));
         f.set("pszab2", "eloossz", value(150000.0));
         f.set("pszab2", "ell2", txt("A bankkártyás fizetéseket havonta egyeztetni kell."));
         f.set("pszab2", "egyebm", txt("Kiegészítés."));
         for (const char* list : {"elojog", "elism", "pnov", "pcsok"}) {
           // Each row names its own table and says whether it is the first or second, so a
           // mixed-up list or a changed order can be read from the golden file.
           f.add(list, {{"nev", txt(std::string(list) + " első saját tétele")}});
           f.add(list, {{"nev", txt(std::string(list) + " második saját tétele")}});
         }
       }},
      {"rules4_own_ticks_with_empty_lists", "31",
       [](F& f) {
         // Clears the fixed items of the four groups. The next loop then ticks two whose own lists
         // have no rows, so the case shows a group with a tick but nothing to print.
         for (const char* tick :
              {"ej1", "ej2", "ej3", "ej4",  "ej5",  "ej6",  "el1",  "el2",  "el3",  "el4",
               "el5", "np1", "np2", "pcs1", "pcs2", "pcs3", "pcs4", "pcs5", "pcs6", "pcs7"}) {
           f.set("pszab2", tick, value(false));
         }
         for (const char* tick : {"ej7", "pcs8"}) f.set("pszab2", tick, value(true));
       }},
      // Cash traffic of the bank accounts.
      {"bank_new_data_set", "41", [](F&) {}},
      {"bank_empty_texts", "41",
       [](F& f) {
         // One text made of blanks and a line end and one that is really empty, side by side.
         f.set("bankforg", "kpbank", txt(" \r\n"));
         f.set("bankforg", "bank", txt(""));
         f.set("bankforg", "r1", value(true));
       }},
      {"bank_entitled_persons", "41",
       [](F& f) {
         // The four rows cover both rights, signing only, electronic only and neither. The third
         // also has an account of just seven digits.
         f.add("bankok2", {{"szszam", txt("117730161111111800000000")},
                           {"nev", txt("Kovács Éva")},
                           {"alair", value(true)},
                           {"elektro", value(true)}});
         f.add("bankok2", {{"szszam", txt("104040000000000000000001")},
                           {"nev", txt("Nagy Ödön")},
                           {"alair", value(true)}});
         f.add("bankok2",
               {{"szszam", txt("1200000")}, {"nev", txt("Szabó Ágnes")}, {"elektro", value(true)}});
         f.add("bankok2", {{"szszam", txt("111111112222222233333333")}, {"nev", txt("Senki Sem")}});
       }},
      {"bank_no_operators", "41",
       [](F& f) {
         // The only person has no elektro tick, so that list has nobody to name.
         f.add("bankok2", {{"szszam", txt("104040000000000000000001")},
                           {"nev", txt("Nagy Ödön")},
                           {"alair", value(true)}});
       }},
      {"bank_cards_director", "41",
       [](F& f) {
         // This and the next three cases run elszell through 1, 2, 3 and 0, with the card part
         // switched on each time.
         f.set("kerd", "bankkartya", value(2.0));
         f.set("kerd", "elszell", value(1.0));
         f.set("bankforg", "f2", value(true));
         f.add("bkartya", {{"szszam", txt("117730161111111800000000")},
                           {"kartyasz", txt("4000123412341234")},
                           {"nev", txt("Kovács Éva")}});
         // Account and card number at opposite extremes: two digits against 20 characters, next to
         // a name of 30.
         f.add("bkartya", {{"szszam", txt("12")},
                           {"kartyasz", txt(std::string(20, '9'))},
                           {"nev", txt(std::string(30, 'N'))}});
       }},
      {"bank_cards_accountant_without_cards", "41",
       [](F& f) {
         f.set("kerd", "bankkartya", value(2.0));
         f.set("kerd", "elszell", value(2.0));
       }},
      {"bank_cards_cashier_empty_text", "41",
       [](F& f) {
         f.set("kerd", "bankkartya", value(2.0));
         f.set("kerd", "elszell", value(3.0));
         f.set("bankforg", "bankk", txt(""));
       }},
      {"bank_cards_unknown_checker", "41",
       [](F& f) {
         f.set("kerd", "bankkartya", value(2.0));
         // 0 is outside the answers 1 to 3, as in a data set where the question was never
         // answered.
         f.set("kerd", "elszell", value(0.0));
       }},
      {"bank_no_card_part", "41",
       [](F& f) {
         // bankkartya is not set, so the checker and the card row are leftovers that the answer
         // should keep out of the text.
         f.set("kerd", "elszell", value(1.0));
         f.add("bkartya",
               {{"szszam", txt("117730161111111800000000")}, {"kartyasz", txt("4000")}, {"nev", txt("X")}});
       }},
      {"bank_ticks", "41",
       [](F& f) {
         // Every tick but f2, which belongs to the card. r5 gets two rows of its own and f3 one.
         for (const char* tick : {"r1", "r2", "r3", "r4", "r5", "f1", "f3", "f4"})
           f.set("bankforg", tick, value(true));
         f.add("rendk", {{"nev", txt("telefaxon")}});
         f.add("rendk", {{"nev", txt("mobilalkalmazással")}});
         f.add("kpfel", {{"nev", txt("ATM-ből")}});
       }},
      {"bank_only_branch", "41", [](F& f) { f.set("bankforg", "f4", value(true)); }},
      {"bank_director_handles_cash", "41", [](F& f) { f.set("kerd", "megbizott", value(3.0)); }},
  };
}

// Joins the data set fixture with a golden_case as parameter, so each case runs as a test with its
// own copy of the data.
class LaterChapterGolden : public LaterBuilders, public ::testing::WithParamInterface<golden_case> {};

TEST_P(LaterChapterGolden, MatchesAndFitsThePage) {
  const golden_case& c = GetParam();
  c.answers(*this);
  // A failed set() or add() returned only from itself. Going on would compare a text built from
  // half the answers, or write it as a new golden file.
  if (HasFatalFailure()) return;
  // Built once: the golden comparison, the layout check and the delivery all use this same string.
  std::string text = build(c.prefix);
  expect_golden(c.name, text);
  expect_layout(c.prefix, text);

  // Print delivery writes the same text as one csopfej row with the chapter code.
  const chapters::chapter_info* info = chapters::find_chapter(c.prefix);
  ASSERT_NE(info, nullptr);
  chapters::deliver(*s_, c.prefix, true, text);
  xbase::table& csopfej = tab("csopfej");
  // Without an order the rows come in the sequence they were added.
  ok(csopfej.set_order(""));
  ok(csopfej.go_top());
  ASSERT_FALSE(csopfej.eof());
  EXPECT_EQ(csopfej.str("cskod"), info->code);
  EXPECT_EQ(csopfej.str("nylist"), text);
  // The step from the first row has to reach the end, which proves that there is exactly one.
  ok(csopfej.skip(1));
  EXPECT_TRUE(csopfej.eof()) << "more than one csopfej row";
}

// The case's name replaces the running number in the test's name, so a single case can be picked
// with a filter.
INSTANTIATE_TEST_SUITE_P(LaterChapters, LaterChapterGolden, ::testing::ValuesIn(golden_cases()),
                         [](const ::testing::TestParamInfo<golden_case>& i) { return i.param.name; });

// The contract around the texts: where each mode writes, and what it leaves alone.
TEST_F(LaterBuilders, ScreenDeliveryAppendsToItsOwnMemoOnly) {
  set("szszab2", "ny1", txt("régi /4\r\n"));
  set("szszab2", "ny2", txt("régi bank\r\n"));
  set("szfb", "ny1", txt("régi /3\r\n"));
  // All three are delivered before anything is read, so a text that strayed into a neighbour's
  // memo would be there to find.
  for (const std::string prefix : {"21", "31", "41"}) build_and_deliver(prefix, false);
  ok(tab("szszab2").go_top());
  ok(tab("szfb").go_top());
  std::string ny1 = tab("szszab2").str("ny1"), ny2 = tab("szszab2").str("ny2"), fb = tab("szfb").str("ny1");
  // rfind with position 0 looks only at the start: the old text must still come first, with the
  // new one after it.
  EXPECT_EQ(ny1.rfind("régi /4\r\n", 0), 0u);
  EXPECT_EQ(ny2.rfind("régi bank\r\n", 0), 0u);
  EXPECT_EQ(fb.rfind("régi /3\r\n", 0), 0u);
  // /4 and the bank chapter use two memos of the same row, so each is searched for its own heading
  // and for the other's.
  EXPECT_NE(ny1.find(chapters::texts::rules4::control_heading), std::string::npos);
  EXPECT_EQ(ny1.find(chapters::texts::bank::account_heading), std::string::npos);
  EXPECT_NE(ny2.find(chapters::texts::bank::account_heading), std::string::npos);
  EXPECT_EQ(ny2.find(chapters::texts::rules4::control_heading), std::string::npos);
  EXPECT_NE(fb.find(chapters::texts::rules3::closing_heading), std::string::npos);

  // A second delivery without emptying the memo adds the text again.
  set("szszab2", "ny2", txt(""));
  // The memo was emptied just before, so the result can be compared with exactly two copies.
  // Keeping one text per chapter is left to the rebuild functions.
  std::string once = chapters::nyszab4(*s_, {});
  chapters::deliver(*s_, "41", false, once);
  chapters::deliver(*s_, "41", false, chapters::nyszab4(*s_, {}));
  ok(tab("szszab2").go_top());
  EXPECT_EQ(tab("szszab2").str("ny2"), once + once);
  EXPECT_EQ(tab("csopfej").reccount(), 0u);
}

TEST_F(LaterBuilders, PrintDeliveryAddsOneRowAndTouchesNothingElse) {
  add("csopfej", {{"cskod", txt("1101")}, {"nylist", txt("bevezető")}});
  for (const std::string prefix : {"21", "31", "41"}) build_and_deliver(prefix, true);
  xbase::table& csopfej = tab("csopfej");
  ok(csopfej.set_order(""));
  std::vector<std::string> codes;
  // Collects the codes in the order of the records: the row that was there before comes first,
  // then one per chapter as delivered.
  for (ok(csopfej.go_top()); !csopfej.eof(); ok(csopfej.skip(1))) codes.push_back(csopfej.str("cskod"));
  EXPECT_EQ(codes, (std::vector<std::string>{"1101", "2101", "3101", "4101"}));
  // Goes back to record 1 to see that the text delivered earlier by another chapter is unchanged.
  ok(csopfej.go(1));
  EXPECT_EQ(csopfej.str("nylist"), "bevezető");
  EXPECT_EQ(tab("nyom").reccount(), 0u);  // the lines are sorkizar's job
  ok(tab("szfb").go_top());
  EXPECT_EQ(tab("szfb").str("ny1"), "");
  ok(tab("szszab2").go_top());
  EXPECT_EQ(tab("szszab2").str("ny1"), "");
  EXPECT_EQ(tab("szszab2").str("ny2"), "");
}

TEST_F(LaterBuilders, ListTablesReadWhateverTheirPosition) {
  // The frame leaves the lists wherever the pages left them; the builders read them whole.
  set("bankforg", "r5", value(true));
  add("rendk", {{"nev", txt("első")}});
  add("rendk", {{"nev", txt("második")}});
  add("bankok2", {{"szszam", txt("1")}, {"nev", txt("A")}, {"alair", value(true)}});
  add("bankok2", {{"szszam", txt("2")}, {"nev", txt("B")}, {"alair", value(true)}});
  ok(tab("rendk").go_bottom());
  // One list stands on its last row and the other is moved past its end, so a builder that read on
  // from the current position would miss rows.
  ok(tab("bankok2").go_bottom());
  ok(tab("bankok2").skip(1));
  std::string text = build("41");
  EXPECT_NE(text.find(" - első"), std::string::npos);
  EXPECT_NE(text.find(" - második"), std::string::npos);
  // An account of one digit still fills the mask: "1" and seven blanks, a hyphen, eight blanks, a
  // hyphen, eight more blanks and the gap of four before the name.
  EXPECT_NE(text.find("  1       -        -            A"), std::string::npos);
  EXPECT_NE(text.find("  2       -        -            B"), std::string::npos);
}

TEST_F(LaterBuilders, DeletedListRowsAreNotWritten) {
  set("pszab2", "np4", value(true));
  add("pnov", {{"nev", txt("törölt tétel")}});
  // The row just added is the current one, so this deletes it. A deleted dbf record stays in the
  // file with a mark, and a reader has to skip it.
  ok(tab("pnov").delete_record());
  add("pnov", {{"nev", txt("élő tétel")}});
  std::string text = build("31");
  EXPECT_EQ(text.find("törölt tétel"), std::string::npos);
  EXPECT_NE(text.find(" - élő tétel"), std::string::npos);
}

TEST_F(LaterBuilders, TableThatIsNotOpenIsReportedNotCrashedOn) {
  for (const auto& [prefix, alias] : std::vector<std::pair<std::string, std::string>>{
           {"21", "fuvbolt"}, {"21", "telhely"}, {"31", "pszab2"}, {"41", "bankok2"}, {"41", "csopfej"}}) {
    SCOPED_TRACE(prefix + " without " + alias);
    ok(s_->close(alias));
    // Only csopfej is asked for with print delivery, because the screen delivery of chapter 41 has
    // no need of it. In the other four the builder itself has to throw.
    EXPECT_THROW(build_and_deliver(prefix, alias == "csopfej"), xbase::error);
    // Opened again, so that each round is short of one table only.
    ok(s_->use(alias, xbase::share_mode::exclusive));
  }
}

TEST_F(LaterBuilders, OneRowTablesWithoutTheirRowReadAsBlanks) {
  // A damaged answer table that lost its row gives the text of blank answers, not a crash.
  ok(s_->close("pszab2"));
  ok(s_->use("pszab2", xbase::share_mode::exclusive));
  // Removes every row, which needs the exclusive use taken above. The table stays open, so this
  // differs from the test with a closed table.
  ok(tab("pszab2").zap());
  std::string text = build("31");
  EXPECT_EQ(text.find(chapters::texts::rules4::advances_heading), std::string::npos);  // evan reads 0
  // The fixed parts of the chapter must still be written; an empty text would pass the check above
  // on its own.
  EXPECT_NE(text.find(chapters::texts::rules4::title_on_cheque_stub), std::string::npos);
}

}  // namespace

namespace {

// Every part of the three chapters switched on, with lists in every table.
void everything_on(LaterBuilders& f) {
  // Shared by two tests: one over the shipped texts and one over the small samples. The answers
  // open every section, and the list rows below use the widest values.
  f.set("fuvbolt", "fuvvan", value(2.0));
  f.set("kerd", "telhely", value(3.0));
  f.set("kerd", "tobbtel", value(3.0));
  f.set("kerd", "boltip", value(2.0));
  f.set("kerd", "bankkartya", value(2.0));
  f.set("kerd", "elszell", value(1.0));
  f.set("kerd", "megbizott", value(3.0));
  f.set("fuvbolt", "psz", value(2.0));
  f.set("fuvbolt", "ko", value(2.0));
  f.set("pszab", "max1", value(400000.0));
  // Of the four closing texts only the first and last are set; the other two keep what the new
  // data set gave them.
  f.set("pszab", "zaro1", txt("A napi készpénz záróállomány mértéke nincs korlátozva."));
  f.set("pszab", "zaro4", txt("A bank zárása után beérkező pénzt a pénztáros a páncélszekrényben őrzi."));
  f.add("telhely", {{"cim", txt(addr_long)}, {"alpenzt", value(true)}, {"zaro", value(99999999.0)}});
  f.add("valtop", {{"penztar", txt(std::string(60, 'X'))}, {"ossz", value(99999999.0)}});
  f.add("kartyao", {{"penztar", txt(std::string(60, 'Y'))}});
  for (const char* tick : {"ej7", "el6", "np3", "np4", "pcs8"}) f.set("pszab2", tick, value(true));
  f.set("pszab2", "eloossz", value(99999999.0));
  // One row of 60 characters in each of the lists, so that even their longest line is checked
  // against the page.
  for (const char* list : {"elojog", "elism", "pnov", "pcsok", "rendk", "kpfel"}) {
    f.add(list, {{"nev", txt(std::string(60, 'Z'))}});
  }
  for (const char* tick : {"r1", "r2", "r3", "r4", "r5", "f1", "f2", "f3", "f4"})
    f.set("bankforg", tick, value(true));
  // A full account of 24 digits, a name of 40 characters and both ticks give the longest line of
  // the entitled persons.
  f.add("bankok2", {{"szszam", txt(std::string(24, '9'))},
                    {"nev", txt(std::string(40, 'W'))},
                    {"alair", value(true)},
                    {"elektro", value(true)}});
  f.add("bkartya", {{"szszam", txt(std::string(24, '9'))},
                    {"kartyasz", txt(std::string(20, '8'))},
                    {"nev", txt(std::string(30, 'V'))}});
}

// The shipped sample texts with everything on: the print lines that sorkizar cuts from each
// chapter's csopfej row are the screen lines, each within 80 columns, headings in place.
TEST_F(LaterBuilders, ShippedTextsPrintWithinThePage) {
  // Asked first, so that a failed build of the samples is reported with its own reason and not as
  // a missing data set.
  ASSERT_EQ(shipped_error_, "") << "the shipped sample texts could not be built";
  open_data_set("00215");
  everything_on(*this);
  for (const std::string prefix : {"21", "31", "41"}) {
    SCOPED_TRACE(prefix);
    const chapters::chapter_info* info = chapters::find_chapter(prefix);
    build_and_deliver(prefix, true);
    xbase::table& csopfej = tab("csopfej");
    // The chapters are delivered one after another, so the text just written is expected in the
    // last row, and the code is checked before it is used.
    ok(csopfej.go_bottom());
    ASSERT_EQ(csopfej.str("cskod"), info->code);
    std::string text = csopfej.str("nylist");
    expect_layout(prefix, text);
    std::vector<std::string> screen = split_lines(chapters::sorkizar_screen(text));
    // nyom keeps the lines of the chapters before, so the new ones are counted from here.
    std::uint32_t before = tab("nyom").reccount();
    chapters::sorkizar(*s_, text, true, info->code);
    xbase::table& nyom = tab("nyom");
    // ASSERT, because the loop below goes to one nyom row for each screen line and must not run
    // past the end.
    ASSERT_EQ(nyom.reccount() - before, screen.size());
    for (std::uint32_t i = 0; i < screen.size(); ++i) {
      ok(nyom.go(before + i + 1));
      // The blanks at the end are taken off both sides, as a fixed-width field comes back padded.
      EXPECT_EQ(chapters::text::rtrim(nyom.str("szov1")), chapters::text::rtrim(screen[i]));
      // Line numbers begin again at 1 in every chapter, although the records run on.
      EXPECT_EQ(nyom.num("sor"), static_cast<double>(i + 1));
    }
  }
}

// The chapter forms' two rebuilds over these builders: run twice, the print text stays one
// csopfej row per chapter whose nyom lines are the screen text's lines, each within 80
// columns; the other chapters' print rows stay as they were.
TEST_F(LaterBuilders, FrameRebuildsKeepOnePrintTextPerChapter) {
  everything_on(*this);
  // Print rows of a chapter that is not rebuilt here. A rebuild that cleared too much would take
  // them away.
  add("csopfej", {{"cskod", txt("1301")}, {"nylist", txt("/2")}});
  add("nyom", {{"cskod", txt("1301")}, {"sor", value(1.0)}, {"szov1", txt("/2")}});
  for (const std::string prefix : {"21", "31", "41"}) {
    SCOPED_TRACE(prefix);
    const chapters::chapter_info* info = chapters::find_chapter(prefix);
    // The second pass meets the results of the first and has to replace them. Plain delivery would
    // leave the text twice.
    for (int pass = 0; pass < 2; ++pass) {
      ok(chapters::rebuild_print_text(*s_, {}, prefix));
      ok(chapters::rebuild_screen_text(*s_, {}, prefix));
    }
    xbase::table& preview = tab(info->preview_table);
    // The description of the chapter says which table and memo its screen text lives in, so the
    // loop needs no names of its own.
    ok(preview.go_top());
    std::vector<std::string> screen = split_lines(preview.str(info->preview_memo));
    ASSERT_FALSE(screen.empty());

    xbase::table& csopfej = tab("csopfej");
    ok(csopfej.set_order(""));
    int rows = 0;
    std::string joined;
    for (ok(csopfej.go_top()); !csopfej.eof(); ok(csopfej.skip(1))) {
      // Rows of other chapters are passed over. The count must come to one even after two passes.
      if (csopfej.str("cskod") != info->code) continue;
      ++rows;
      joined = csopfej.str("nylist");
    }
    EXPECT_EQ(rows, 1);

    xbase::table& nyom = tab("nyom");
    ok(nyom.set_order(""));
    std::vector<std::string> printed;
    for (ok(nyom.go_top()); !nyom.eof(); ok(nyom.skip(1))) {
      if (nyom.str("cskod") != info->code) continue;
      // The number must be one more than the lines seen so far: lines left over from the first
      // pass would break the sequence.
      EXPECT_EQ(nyom.num("sor"), static_cast<double>(printed.size() + 1));
      printed.push_back(chapters::text::rtrim(nyom.str("szov1")));
    }
    // ASSERT, since the loop below uses one index for both lists.
    ASSERT_EQ(printed.size(), screen.size());
    std::string screen_joined;
    for (std::size_t i = 0; i < screen.size(); ++i) {
      EXPECT_LE(chapters::text::char_count(screen[i]), 80u);
      EXPECT_EQ(printed[i], chapters::text::rtrim(screen[i]));
      screen_joined += screen[i];
    }
    // The stored text equals the screen lines put together without their line ends: "ab" and "cd"
    // would be stored as "abcd". Blanks within the screen lines count here, so they are joined
    // untrimmed.
    EXPECT_EQ(joined, screen_joined);
  }
  xbase::table& csopfej = tab("csopfej");
  ok(csopfej.set_order(""));
  ok(csopfej.go_top());
  // The foreign row is still the first record and has kept its text through all six rounds of
  // rebuilding.
  EXPECT_EQ(csopfej.str("cskod"), "1301");
  EXPECT_EQ(csopfej.str("nylist"), "/2");
}

}  // namespace
