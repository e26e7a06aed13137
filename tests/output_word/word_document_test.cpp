// The Word document of the policy over a fresh client-year, read back by python-docx: the
// cover and the chapters' headings with their weight and size, the sentences in order, each
// chapter's tables with their cells, column widths and lines, and the document written whole
// or not at all. Also the Word layer's own rules on a bare document.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "base/messenger.h"
#include "chapters/fixture.h"
#include "chapters/texts/texts.h"
#include "output/word/document.h"
#include "output/word/layer.h"
#include "platform/package.h"
#include "platform/word/document.h"
#include "support/files.h"
#include "support/other_process.h"
#include "word_test_support.h"

namespace word_test {
namespace {

namespace w = output::word;
namespace d = chapters::texts::document;
namespace pw = platform::word;
using chapters_test::check;
using chapters_test::flag;
using chapters_test::num;
using chapters_test::txt;
using support::read_file;

// --- the layer ---

TEST(WordLayer, TextSizeReturnsToTheBaseAndMarksMakeParagraphs) {
  // The layer writes into this document by reference, so the test reads the result from doc.body
  // without a file or a template.
  pw::document doc;
  w::layer l(doc);
  // The second argument holds the marks, here b for bold, and the third the size in points. A size
  // given here counts for this text only, which the last paragraph proves.
  l.szovegny("Cím", "b", 16);
  // The first mark ends the heading's paragraph and the second ends an empty one, so the next text
  // opens the third.
  l.usor(2);
  l.szovegny("szöveg", " ");
  // No mark stands between this text and the one before, so both share a paragraph as two runs,
  // each with its own format.
  l.szovegny(" aláhúzva", "ui", 11);
  ASSERT_EQ(doc.body.size(), 3u);
  const auto& first = std::get<pw::paragraph>(doc.body[0]);
  ASSERT_EQ(first.runs.size(), 1u);
  EXPECT_TRUE(first.runs[0].format.bold);
  EXPECT_EQ(first.runs[0].format.size, 16);
  EXPECT_TRUE(std::get<pw::paragraph>(doc.body[1]).runs.empty())
      << "the second mark leaves an empty paragraph";
  const auto& last = std::get<pw::paragraph>(doc.body[2]);
  ASSERT_EQ(last.runs.size(), 2u);
  EXPECT_FALSE(last.runs[0].format.bold);
  // The size left out in the call is stored as 0, which leaves the size to the document's base.
  EXPECT_EQ(last.runs[0].format.size, 0) << "the base size is the document's own";
  EXPECT_TRUE(last.runs[1].format.underline);
  EXPECT_TRUE(last.runs[1].format.italic);
}

TEST(WordLayer, TableFromCellsWithWidthsLinesShadingAndNoRowForATrailingMark) {
  // Shading and lines are tried in all four combinations, so a change that ties one to the other
  // is caught.
  for (bool minta : {false, true}) {
    for (bool ruled : {true, false}) {
      pw::document doc;
      w::layer l(doc);
      l.minta = minta;
      l.szovegny("előtte", " ");
      l.usor(1);
      // From here until texttotable, a paragraph mark ends a cell instead of starting a paragraph
      // of running text.
      l.tablanyit();
      l.szovegny("A", "b", 12);
      l.usor(1);
      l.szovegny("B", "b", 12);
      l.usor(1);
      // The empty text still holds its place: if the cell were skipped, "d" would move into the
      // first column of the second row.
      l.szovegny("", " ", 12);  // an empty cell
      l.usor(1);
      l.szovegny("d", " ", 12);
      l.usor(1);  // after the last cell: must not add a row
      // Four cells in two columns give two rows. Both columns start at 120 points.
      ASSERT_TRUE(l.texttotable(2, 120));
      // Columns count from 0, so this widens the second one to 250 points and leaves the first at
      // 120.
      ASSERT_TRUE(l.tablecolumnwidth(1, 250));
      ASSERT_TRUE(ruled ? l.tforma2() : l.tforma22());
      // Closes the table; the text after it must land in a new paragraph behind the table and not
      // in its last cell.
      ASSERT_TRUE(l.tablazar());
      l.szovegny("utána", " ");
      ASSERT_EQ(doc.body.size(), 3u);
      const auto& t = std::get<pw::table>(doc.body[1]);
      ASSERT_EQ(t.rows.size(), 2u);
      EXPECT_EQ(t.rows[1][0].text(), "");
      EXPECT_EQ(t.rows[1][1].text(), "d");
      // Widths are kept in twentieths of a point: 120 × 20 = 2400 and 250 × 20 = 5000.
      EXPECT_EQ(t.column_widths, (std::vector<int>{2400, 5000}));
      EXPECT_EQ(t.lines, ruled ? pw::borders::single : pw::borders::none);
      EXPECT_EQ(t.shade_first_row, minta);
      EXPECT_EQ(std::get<pw::paragraph>(doc.body[0]).text(), "előtte");
      EXPECT_EQ(std::get<pw::paragraph>(doc.body[2]).text(), "utána") << "placed at the insertion point";
    }
  }
}

// --- the document ---

class WordDocument : public chapters_test::data_set {
 protected:
  void SetUp() override {
    chapters_test::data_set::SetUp();
    // A failed ASSERT leaves only the function it stands in, so SetUp has to look for the failure
    // itself before it builds on a data set that is not there.
    if (HasFatalFailure()) return;
    build_templates(program_ / "MINTA15");
    if (HasFatalFailure()) return;
    set_cover_details();
  }

  w::outcome write(const fs::path& target, const fs::path& tmpl = {}, bool minta = false) {
    // Lets go of what the fixture holds on the tables before the writer opens them itself. The
    // tests therefore make all their settings before they call write.
    s_.reset();
    w::policy_request r;
    r.program = program_;
    r.client_year = folder_;
    r.code = "001";
    // An empty path stands for the usual template, which lets a test pass minta without naming
    // one.
    r.word_template = tmpl.empty() ? program_ / "MINTA15" / "pszab.dotx" : tmpl;
    r.target = target;
    r.year = 2015;
    r.minta = minta;
    return w::write_policy(r);
  }

 public:
  using data_set::add;
  using data_set::set;
  using data_set::set_flag;
};

// Where a paragraph holding `text` stands in the body; -1 when none does.
int find_paragraph(const QJsonArray& body, std::string_view text, int from = 0) {
  // The search includes the paragraph at from and passes over tables, which have no "p" entry. The
  // result is an index into the whole body, tables counted, so it can be compared with other
  // results to check the order.
  for (int i = from; i < body.size(); ++i) {
    QJsonObject o = body[i].toObject();
    if (o.contains("p") && str(o["p"]).find(text) != std::string::npos) return i;
  }
  return -1;
}

// Keeps the order of the body, so the first match in table_starting is the first such table in the
// document.
std::vector<QJsonObject> tables(const QJsonArray& body) {
  std::vector<QJsonObject> out;
  for (const auto& v : body) {
    if (v.toObject().contains("table")) out.push_back(v.toObject());
  }
  return out;
}

// Rows may differ in length, as each gets just the cells that the JSON lists for it.
std::vector<std::vector<std::string>> cells(const QJsonObject& t) {
  std::vector<std::vector<std::string>> out;
  for (const auto& r : t["table"].toArray()) {
    out.emplace_back();
    for (const auto& c : r.toArray()) out.back().push_back(str(c));
  }
  return out;
}

std::vector<double> widths(const QJsonObject& t) {
  std::vector<double> out;
  for (const auto& v : t["widths"].toArray()) out.push_back(v.toDouble());
  return out;
}

// The table whose first row's first cell is `first`.
const QJsonObject* table_starting(const std::vector<QJsonObject>& ts, const std::string& first) {
  // The result points into ts and is valid only while that vector lives unchanged. Callers keep
  // the vector in a variable whenever they go on to read the table.
  for (const auto& t : ts) {
    auto c = cells(t);
    if (!c.empty() && !c[0].empty() && c[0][0] == first) return &t;
  }
  // No such table is an ordinary answer, used by one test to prove that a table was left out; the
  // others check for it before reading.
  return nullptr;
}

TEST_F(WordDocument, NewDataSetCoverHeadingsAndChaptersInOrder) {
  const fs::path target = tmp_.path() / "15_Minta.docx";
  w::outcome o = write(target);
  // The message line and the status are added to the failure text, since the kind alone would not
  // say what went wrong.
  ASSERT_EQ(o.k, w::outcome::kind::written) << o.line1 << " " << o.st.to_string();
  QJsonArray body = read_docx(target);
  ASSERT_FALSE(body.isEmpty());

  // The cover.
  int name = find_paragraph(body, "Minta Kereskedelmi Kft.");
  // find_paragraph gives -1 when nothing matches, so the index is required to be valid before it
  // is used on the body.
  ASSERT_GE(name, 0);
  QJsonObject run = body[name].toObject()["runs"].toArray()[0].toObject();
  EXPECT_TRUE(run["b"].toBool());
  EXPECT_EQ(run["sz"].toDouble(), 20);
  EXPECT_GE(find_paragraph(body, "1234 Budapest Fő utca 1."), 0) << "no comma after the town";
  EXPECT_GE(find_paragraph(body, "Adószám: 12345678-2-42"), 0);
  EXPECT_GE(find_paragraph(body, "Cégjegyzékszám: 01-09-123456"), 0);
  EXPECT_GE(find_paragraph(body, "KSH: 12345678123411301"), 0);
  int title = find_paragraph(body, "PÉNZKEZELÉSI SZABÁLYZAT");
  ASSERT_GE(title, 0);
  EXPECT_EQ(str(body[title].toObject()["align"]), "CENTER");
  EXPECT_EQ(body[title].toObject()["runs"].toArray()[0].toObject()["sz"].toDouble(), 26);
  int credit = find_paragraph(body, "Készült a Mirolda Kft.");
  ASSERT_GE(credit, 0);
  // The credit takes two paragraphs; the second must follow directly, with no empty one between
  // them.
  EXPECT_EQ(str(body[credit + 1].toObject()["p"]), "Dalvestojával");

  // The chapters, in order, with their headings' weight and size.
  struct heading {
    std::string_view text;
    double size;
  };
  // Headings are searched from the credit on, so a word on the cover cannot pass for a chapter's
  // heading.
  int at = credit;
  int first_sentence = find_paragraph(body, chapters::texts::intro::scope_opening);
  EXPECT_GT(first_sentence, credit);
  // The list is in the order the document must have. Each heading's first run is also checked for
  // bold and for its size in points.
  for (heading h : std::vector<heading>{{d::house_cash_heading, 16},
                                        {d::general_rules_heading, 14},
                                        {d::task_heading, 12},
                                        {d::duties_heading, 12},
                                        {d::closing_heading, 14},
                                        {d::movements_heading, 14},
                                        {d::control_heading, 14},
                                        {d::account_heading, 16},
                                        {d::responsibility_heading, 16}}) {
    int i = find_paragraph(body, h.text, at);
    // The search starts at the previous paragraph itself, so equality would mean both texts were
    // found in one paragraph. The strict comparison refuses that, and the -1 of a missing heading
    // as well.
    ASSERT_GT(i, at) << h.text << " after what comes before it";
    QJsonArray runs = body[i].toObject()["runs"].toArray();
    ASSERT_FALSE(runs.isEmpty());
    EXPECT_TRUE(runs[0].toObject()["b"].toBool()) << h.text;
    EXPECT_EQ(runs[0].toObject()["sz"].toDouble(), h.size) << h.text;
    at = i;
  }
  // The chapters' sample texts reach the document through their memos.
  for (const char* sample : {"<p01sz 01 sz1>", "<p03sz 01 sz1>", "<p05sz 08 sz1>", "<p06sz 04 sz1>"})
    EXPECT_GE(find_paragraph(body, sample), 0) << sample;
  // The text is cut off after the number on purpose, so that any sample text of that field is
  // caught.
  EXPECT_EQ(find_paragraph(body, "<p04sz 16"), -1) << "the other special situations stay out";
}

// One case is a set of answers and the single table they must produce. The name becomes part of
// the test's name, where GoogleTest accepts only letters, digits and underscores.
struct table_case {
  const char* name;
  // The functions stand outside the fixture, so they can call add, set and set_flag only because
  // WordDocument makes them public.
  std::function<void(WordDocument&)> answers;
  std::string first_cell;                      // finds the table
  std::vector<std::vector<std::string>> rows;  // every row's cells
  std::vector<double> widths;                  // points
  // True unless a case says otherwise; only the two lists of sites are drawn without lines.
  bool lines = true;
};

// Inherits the fixture's SetUp and write, so each case runs on a fresh data set of its own.
class WordTables : public WordDocument, public ::testing::WithParamInterface<table_case> {};

std::vector<table_case> table_cases() {
  using F = WordDocument;
  return {
      {"one_site_gives_a_one_row_list",
       [](F& f) {
         // A single site still gives a table, with the label in its first cell; there is no
         // heading row.
         f.set("kerd", "telhely", 3);
         f.add("telhely", {{"cim", txt("Kert utca 2.")}, {"alpenzt", flag(false)}});
       },
       "  telephelyek címei: ",
       {{"  telephelyek címei: ", "Kert utca 2."}},
       {120, 250},
       false},
      {"several_sites_one_label",
       [](F& f) {
         // The label stands only beside the first site. The second row has an empty first cell,
         // which must be written so that the address stays in its column.
         f.set("kerd", "telhely", 3);
         f.add("telhely", {{"cim", txt("Kert utca 2.")}});
         f.add("telhely", {{"cim", txt("Rét utca 3.")}});
       },
       "  telephelyek címei: ",
       {{"  telephelyek címei: ", "Kert utca 2."}, {"", "Rét utca 3."}},
       {120, 250},
       false},
      {"domestic_accounts",
       [](F& f) {
         // The 24 digits are shown in three groups of 8, joined by hyphens:
         // 11773005-12345678-00000000.
         f.add("bankok",
               {{"nev", txt("OTP Bank")}, {"iban", txt("HU")}, {"szszam", txt("117730051234567800000000")}});
       },
       std::string(d::col_bank_name),
       {{"Bank neve", "Számlaszám"}, {"OTP Bank", "HU    11773005-12345678-00000000"}},
       {250, 220}},
      {"currency_desks",
       [](F& f) {
         // The two columns have different widths, 100 and 370, so swapped widths would show.
         f.set("kerd", "valutap", 2);
         f.add("valutap", {{"vnem", txt("EUR")}, {"cim", txt("Fő utca 1.")}});
       },
       std::string(d::col_currency),
       {{"Valutanem", "Valutapénztár címe"}, {"EUR", "Fő utca 1."}},
       {100, 370}},
      {"persons_named_only_trailing_unnamed",
       [](F& f) {
         f.add("pkez", {{"beo", txt("pénztáros")}, {"nev", txt("Kiss Éva")}, {"cim", txt("Szeged")}});
         // This person has a role but no name and gives no row, so the table ends after Kiss Éva.
         f.add("pkez", {{"beo", txt("helyettes")}});
       },
       std::string(d::col_role),
       {{"Beosztás", "Név", "Cím"}, {"pénztáros", "Kiss Éva", "Szeged"}},
       {100, 170, 200}},
      {"opening_hours_days_with_times_only",
       [](F& f) {
         // Only Monday has times, so only Monday is listed. The two fields are joined into one
         // cell as "8:00 - 12:00".
         f.set("kerd", "nyitva", 1);
         f.set("pszab", "h1", "8:00");
         f.set("pszab", "h2", "12:00");
       },
       "Hétfő",
       {{"Hétfő", "8:00 - 12:00"}},
       {100, 100}},
      {"zero_limit_in_the_middle_gives_no_row",
       [](F& f) {
         // The site with limit 0 stands between two others, so the test also shows that leaving it
         // out neither ends the list nor leaves an empty row. Amounts get a point at the
         // thousands: 200000 becomes "200.000".
         f.set("kerd", "telhely", 3);
         f.set("kerd", "tobbtel", 1);
         f.add("telhely", {{"cim", txt("Kert utca 2.")}, {"alpenzt", flag(true)}, {"zaro", num(200000)}});
         f.add("telhely", {{"cim", txt("Rét utca 3.")}, {"alpenzt", flag(true)}, {"zaro", num(0)}});
         f.add("telhely", {{"cim", txt("Tó utca 4.")}, {"alpenzt", flag(true)}, {"zaro", num(50000)}});
       },
       std::string(d::col_site_address),
       {{std::string(d::col_site_address), std::string(d::col_site_limit)},
        {"Kert utca 2.", "200.000"},
        {"Tó utca 4.", "50.000"}},
       {300, 170}},
      {"change_money",
       [](F& f) {
         // Change money is listed by till. With no valtop record the table is left out altogether,
         // which a later test checks.
         f.set("kerd", "boltip", 2);
         f.set("fuvbolt", "psz", 2);
         f.add("valtop", {{"penztar", txt("1. kassza")}, {"ossz", num(20000)}});
       },
       std::string(d::col_till),
       {{"Pénztár", "Váltópénz"}, {"1. kassza", "20.000"}},
       {235, 235}},
      {"entitled_persons_with_and_without_rights",
       [](F& f) {
         // Both rights are set, so the last cell holds the wording for the two together and not
         // two separate entries.
         f.add("bankok2", {{"szszam", txt("117730051234567800000000")},
                           {"nev", txt("Kiss Éva")},
                           {"alair", flag(true)},
                           {"elektro", flag(true)}});
         // Without any right the person still gets a row, with an empty last cell; unlike an
         // unnamed person, nobody is dropped for that.
         f.add("bankok2", {{"szszam", txt("117730051234567800000000")}, {"nev", txt("Nagy Pál")}});
       },
       std::string(d::col_bank_account),
       {{"Bankszámlaszám", "Jogosult neve", "Jogosultság"},
        {"11773005-12345678-00000000", "Kiss Éva", std::string(d::right_both)},
        {"11773005-12345678-00000000", "Nagy Pál", ""}},
       {185, 185, 100}},
      {"cards",
       [](F& f) {
         // This table and that of the entitled persons begin with the same heading cell.
         // table_starting returns the first match, so a case must fill only one of the two.
         f.set("kerd", "bankkartya", 2);
         f.add("bkartya", {{"szszam", txt("117730051234567800000000")},
                           {"kartyasz", txt("4000 1234")},
                           {"nev", txt("Kiss Éva")}});
       },
       std::string(d::col_bank_account),
       {{"Bankszámlaszám", std::string(d::col_card_number), "Név"},
        {"11773005-12345678-00000000", "4000 1234", "Kiss Éva"}},
       {200, 120, 150}},
  };
}

TEST_P(WordTables, CellsWidthsAndLines) {
  const table_case& c = GetParam();
  // The answers have to come before write, which gives up the fixture's hold on the tables.
  c.answers(*this);
  const fs::path target = tmp_.path() / "tables.docx";
  w::outcome o = write(target);
  ASSERT_EQ(o.k, w::outcome::kind::written) << o.line1 << " " << o.st.to_string();
  QJsonArray body = read_docx(target);
  std::vector<QJsonObject> ts = tables(body);
  const QJsonObject* t = table_starting(ts, c.first_cell);
  ASSERT_NE(t, nullptr) << "no table starting with " << c.first_cell;
  EXPECT_EQ(cells(*t), c.rows);
  // Compared exactly: the widths are whole points, so no rounding comes between the expected and
  // the stored value.
  EXPECT_EQ(widths(*t), c.widths);
  EXPECT_EQ((*t)["lines"].toBool(), c.lines);
  EXPECT_FALSE((*t)["shaded"].toBool()) << "minta is off";
}

INSTANTIATE_TEST_SUITE_P(Chapters, WordTables, ::testing::ValuesIn(table_cases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(WordDocument, RightsCellAtTenPointsAndAlignmentsOfTheCells) {
  add("bankok2",
      {{"szszam", txt("117730051234567800000000")}, {"nev", txt("Kiss Éva")}, {"alair", flag(true)}});
  set("kerd", "telhely", 3);
  set("kerd", "tobbtel", 1);
  add("telhely", {{"cim", txt("Kert utca 2.")}, {"alpenzt", flag(true)}, {"zaro", num(200000)}});
  const fs::path target = tmp_.path() / "cells.docx";
  ASSERT_EQ(write(target).k, w::outcome::kind::written);
  std::vector<QJsonObject> ts = tables(read_docx(target));
  const QJsonObject* persons = table_starting(ts, std::string(d::col_bank_account));
  ASSERT_NE(persons, nullptr);
  // Index 1 is the first person, since row 0 is the heading.
  QJsonArray sizes = (*persons)["sizes"].toArray()[1].toArray();
  EXPECT_EQ(sizes[0].toDouble(), 12);
  // Only the column with the rights is set smaller; the account number in the same row keeps 12
  // points.
  EXPECT_EQ(sizes[2].toDouble(), 10) << "the rights cell";
  EXPECT_EQ(str((*persons)["aligns"].toArray()[1].toArray()[0]), "CENTER") << "the account number too";
  const QJsonObject* sites = table_starting(ts, std::string(d::col_site_address));
  ASSERT_NE(sites, nullptr);
  // Amounts stand at the right edge, while the account number in the other table is centred.
  EXPECT_EQ(str((*sites)["aligns"].toArray()[1].toArray()[1]), "RIGHT") << "the limit";
  EXPECT_EQ((*sites)["sizes"].toArray()[0].toArray()[0].toDouble(), 12);
}

// Each cell keeps the alignment given for it: neither the cell before nor the one after takes it.
TEST_F(WordDocument, CellAlignmentsStayWithTheirCells) {
  add("pkez", {{"beo", txt("pénztáros")}, {"nev", txt("Kiss Éva")}, {"cim", txt("Szeged")}});
  set("kerd", "valutap", 2);
  add("valutap", {{"vnem", txt("EUR")}, {"cim", txt("Fő utca 1.")}});
  const fs::path target = tmp_.path() / "aligns.docx";
  ASSERT_EQ(write(target).k, w::outcome::kind::written);
  std::vector<QJsonObject> ts = tables(read_docx(target));
  // Gives the alignments in the same shape as cells(), rows of cells, so that a whole table is
  // compared at once and a failure prints all of it.
  auto aligns = [](const QJsonObject& t) {
    std::vector<std::vector<std::string>> out;
    for (const auto& r : t["aligns"].toArray()) {
      out.emplace_back();
      for (const auto& c : r.toArray()) out.back().push_back(str(c));
    }
    return out;
  };
  const QJsonObject* persons = table_starting(ts, std::string(d::col_role));
  ASSERT_NE(persons, nullptr);
  // Here the left-aligned cell is the first of its row, while in the currency table below it is
  // the last. An alignment that slipped to a neighbour in either direction would break one of the
  // two.
  EXPECT_EQ(aligns(*persons), (std::vector<std::vector<std::string>>{{"CENTER", "CENTER", "CENTER"},
                                                                     {"LEFT", "CENTER", "CENTER"}}));
  const QJsonObject* desks = table_starting(ts, std::string(d::col_currency));
  ASSERT_NE(desks, nullptr);
  EXPECT_EQ(aligns(*desks),
            (std::vector<std::vector<std::string>>{{"CENTER", "CENTER"}, {"CENTER", "LEFT"}}));
}

TEST_F(WordDocument, MintaShadesTheFirstRowOfEveryTableAndTheSitesListStaysWithoutLines) {
  set("kerd", "telhely", 3);
  add("telhely", {{"cim", txt("Kert utca 2.")}});
  add("bankok", {{"nev", txt("OTP Bank")}, {"iban", txt("HU")}, {"szszam", txt("117730051234567800000000")}});
  const fs::path target = tmp_.path() / "minta.docx";
  // The empty template path means the usual one; only minta differs from the other tests.
  ASSERT_EQ(write(target, {}, true).k, w::outcome::kind::written);
  std::vector<QJsonObject> ts = tables(read_docx(target));
  // The settings above must give just the list of sites and the bank accounts. A third table would
  // pass the loop unnoticed, so the count is checked first.
  ASSERT_EQ(ts.size(), 2u);
  for (const auto& t : ts) EXPECT_TRUE(t["shaded"].toBool());
  // Shading goes on every table, but lines remain a matter of the table's kind, so the list of
  // sites is shaded and still has none.
  EXPECT_FALSE(table_starting(ts, "  telephelyek címei: ")->value("lines").toBool());
  EXPECT_TRUE(table_starting(ts, std::string(d::col_bank_name))->value("lines").toBool());
}

TEST_F(WordDocument, SeveralTillsWithoutChangeMoneyStillWriteTm1) {
  set("kerd", "boltip", 2);
  set("fuvbolt", "psz", 2);
  set("fuvbolt", "tm1", "Első kasszaszöveg.");
  set("fuvbolt", "tm2", "Második kasszaszöveg.");
  set("fuvbolt", "tm3", "Harmadik kasszaszöveg.");
  const fs::path target = tmp_.path() / "tills.docx";
  ASSERT_EQ(write(target).k, w::outcome::kind::written);
  QJsonArray body = read_docx(target);
  // All three searches start at the top of the body, so the comparisons below really check the
  // order.
  int a = find_paragraph(body, "Első kasszaszöveg.");
  int b = find_paragraph(body, "Második kasszaszöveg.");
  int c = find_paragraph(body, "Harmadik kasszaszöveg.");
  ASSERT_GE(a, 0);
  EXPECT_GT(b, a);
  EXPECT_GT(c, b);
  // The vector from tables(body) is gone at the end of this statement. That does no harm, because
  // the pointer is only compared and never read.
  EXPECT_EQ(table_starting(tables(body), std::string(d::col_till)), nullptr);
}

// The parts of a package by name.
std::map<QString, QByteArray> parts_of(const fs::path& file) {
  std::map<QString, QByteArray> out;
  const platform::package_read pkg = platform::read_package(QString::fromStdString(file.string()));
  // An EXPECT and not an ASSERT, because GoogleTest's ASSERT macros work only in functions
  // returning void. After a failure the map is empty and looked-up parts come out as empty bytes.
  EXPECT_TRUE(pkg.ok) << pkg.error.toStdString();
  for (const auto& part : pkg.parts) out[part.name] = part.data;
  return out;
}

QByteArray section_properties(const QByteArray& main) {
  // The last section properties belong to the end of the body; earlier ones may stand inside
  // paragraphs. The closing bracket is left out of the search because the tag can carry
  // attributes.
  const qsizetype from = main.lastIndexOf("<w:sectPr");
  const qsizetype to = main.lastIndexOf("</w:sectPr>");
  // Covers both a missing start and a missing end, as lastIndexOf gives -1 for either. The piece
  // returned stops before the closing tag.
  return from < 0 || to < from ? QByteArray() : main.mid(from, to - from);
}

// The document keeps the template's page set-up and footers (the page number from page 2 on),
// the body being the only thing the writer puts in.
TEST_F(WordDocument, TheDocumentKeepsTheTemplatesPageAndFooters) {
  const fs::path target = tmp_.path() / "15_Minta.docx";
  ASSERT_EQ(write(target).k, w::outcome::kind::written);
  // Not const, because the lookups by operator[] add an empty entry for a name that is missing.
  auto tmpl = parts_of(program_ / "MINTA15" / "pszab.dotx");
  auto doc = parts_of(target);
  const QByteArray sect = section_properties(tmpl["word/document.xml"]);
  // The template is checked on its own first. Otherwise two empty results would be equal and the
  // comparison below would prove nothing.
  ASSERT_TRUE(sect.contains("w:footerReference")) << sect.toStdString();
  ASSERT_TRUE(sect.contains("<w:titlePg")) << sect.toStdString();
  EXPECT_EQ(section_properties(doc["word/document.xml"]).toStdString(), sect.toStdString());
  EXPECT_TRUE(doc["word/document.xml"].contains("Minta Kereskedelmi Kft."));
  // The section names its footers by relationship ids, so the relationships have to stay the same
  // as well as the footers themselves.
  for (const QString& part :
       {QStringLiteral("word/footer1.xml"), QStringLiteral("word/footer2.xml"),
        QStringLiteral("word/_rels/document.xml.rels"), QStringLiteral("word/styles.xml")})
    EXPECT_EQ(doc[part].toStdString(), tmpl[part].toStdString()) << part.toStdString();
  EXPECT_TRUE(doc["word/footer1.xml"].contains("PAGE"));
  EXPECT_FALSE(doc["word/footer2.xml"].contains("PAGE"));
  // The one part that must differ from the template: the main part is declared as a document, not
  // as a template.
  EXPECT_TRUE(doc["[Content_Types].xml"].contains("wordprocessingml.document.main+xml"));
}

TEST_F(WordDocument, MissingTemplateIsFoundFirst) {
  const fs::path target = tmp_.path() / "nincs.docx";
  w::outcome o = write(target, program_ / "MINTA15" / "nincs.dotx");
  // A missing template has a kind of its own, so a caller can tell it from a failed save; in both
  // cases ok is false.
  EXPECT_EQ(o.k, w::outcome::kind::template_missing);
  EXPECT_FALSE(o.ok);
  EXPECT_EQ(o.line1, "A megadott fájl nem található!");
  EXPECT_FALSE(fs::exists(target));
}

TEST_F(WordDocument, FailedSaveNamesThePathAndKeepsWhatStoodThere) {
  const fs::path taken = tmp_.path() / "mappa.docx";
  // A folder with a file in it stands at the target. It cannot be replaced by a document, which
  // makes the save fail at its last step without any change of access rights.
  fs::create_directories(taken);
  { std::ofstream(taken / "benne.txt", std::ios::binary) << "régi"; }
  w::outcome o = write(taken);
  EXPECT_EQ(o.k, w::outcome::kind::write_failed);
  EXPECT_FALSE(o.ok);
  EXPECT_EQ(o.line1, "File írási hiba!");
  EXPECT_EQ(o.line2, "(" + taken.string() + ")");
  // The content has survived, so the failed save did not clear away what was in its way.
  EXPECT_EQ(read_file(taken / "benne.txt"), "régi");
  o = write(tmp_.path() / "nincs" / "doc.docx");
  EXPECT_EQ(o.k, w::outcome::kind::write_failed) << "a folder that does not exist";
}

// The chapter tables are only read: a desk that holds them shared (reading) does not stop
// the document; one that holds a table for itself does, and nothing is written.
TEST_F(WordDocument, TablesAreOpenedSharedBesideAnotherDesk) {
  // The fixture's own hold has to go first, or the other process could not open the table
  // exclusively in the second round.
  s_.reset();
  const fs::path target = tmp_.path() / "shared.docx";
  for (auto mode : {xbase::share_mode::shared, xbase::share_mode::exclusive}) {
    // Removes the document of the shared round; otherwise the check in the exclusive round that
    // nothing was written would find that one.
    fs::remove(target);
    support::other_process other([&](const support::other_process::stepper& step) {
      // The session lives inside this function, so the table stays held for as long as the other
      // process waits in step.
      xbase::session s(folder_);
      step(s.use("pszab", mode, "pszab").is_ok() ? 'y' : 'n');
    });
    // Waits until the other process reports the table as open. Without it the writer could run
    // before the table is held.
    ASSERT_EQ(other.wait(), 'y');
    w::outcome o = write(target);
    if (mode == xbase::share_mode::shared) {
      EXPECT_EQ(o.k, w::outcome::kind::written) << o.st.to_string();
      EXPECT_TRUE(o.ok);
      EXPECT_TRUE(fs::exists(target));
    } else {
      EXPECT_EQ(o.k, w::outcome::kind::tables_not_open);
      EXPECT_FALSE(o.ok);
      EXPECT_EQ(o.line1, base::open_error_text);
      EXPECT_FALSE(fs::exists(target));
    }
    // Only now may the other process go on and let its table go; any earlier and the writer might
    // no longer meet it.
    other.go_on();
    EXPECT_EQ(other.finish(), 0);
  }
}

TEST(WordProposedPath, NameCutToTwentyCleanedWithTheYearsPrefix) {
  EXPECT_EQ(w::proposed_path("/p", "Nagyon Hosszú Nevű Kereskedelmi Kft.", 2015),
            "/p/15_Nagyon Hosszú Nevű K.docx");
  // The final slash of the folder is not doubled, slash and colon in the name become underscores,
  // double quotes are dropped, and 2009 gives "09" with its zero.
  EXPECT_EQ(w::proposed_path("/p/", "Kis/Nagy: \"Bt\"", 2009), "/p/09_Kis_Nagy_ Bt.docx");
  // Spaces at the end are cut off but the point stays, so the file name has two points in a row.
  EXPECT_EQ(w::proposed_path("/p", "Rövid Bt.      ", 2015), "/p/15_Rövid Bt..docx");
}

}  // namespace
}  // namespace word_test
