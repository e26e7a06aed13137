// The engine over rows held in memory: value formats, expressions, and how bands are laid
// out on pages.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "report/engine.h"
#include "report/format.h"
#include "report/render.h"
#include "support.h"

using report::memory_source;
using report_test::parse_or_die;

namespace {

TEST(ReportFormat, NumbersDatesAndAmountsInTheProgramsConventions) {
  struct c {
    double value;
    int decimals;
    const char* want;
  };
  // Halves are rounded away from zero, 2.5 to 3 and -2.5 to -3, and 0.125 is exact in binary, so
  // 0,13 is a true half rounded up. A small negative value that rounds to nothing loses its sign:
  // -0.004 gives 0,00 and not -0,00.
  for (const c& x : {c{0, 0, "0"}, c{999, 0, "999"}, c{1000, 0, "1.000"}, c{1000000, 0, "1.000.000"},
                     c{-1234567, 0, "-1.234.567"}, c{1234.5, 2, "1.234,50"}, c{2.5, 0, "3"}, c{-2.5, 0, "-3"},
                     c{0.125, 2, "0,13"}, c{-0.004, 2, "0,00"}, c{99999999, 0, "99.999.999"}}) {
    EXPECT_EQ(report::format_number(x.value, x.decimals).toStdString(), x.want) << x.value;
  }
  EXPECT_EQ(report::format_money(3000000).toStdString(), "3.000.000 Ft");
  EXPECT_EQ(report::format_date({2015, 5, 31}).toStdString(), "2015.05.31");
  // An empty date prints as nothing, not as zeros with points between them.
  EXPECT_EQ(report::format_date({}).toStdString(), "");
  EXPECT_EQ(report::to_text(2015.0).toStdString(), "2015");  // a year is no amount
  EXPECT_EQ(report::to_text(1.25).toStdString(), "1,25");
  EXPECT_EQ(report::to_text(xbase::value{}).toStdString(), "");
}

// An expression and the text it must give. In the test of faults the wanted text begins with
// PARSE: or EVAL:, the prefixes that eval puts before a message.
struct expr_case {
  const char* text;
  const char* want;
};

// One row of the main table nyom and one row in each of two further tables, built afresh for each
// test. The values keep the trailing blanks of fixed-width fields, so that trimming and masking
// have something to remove.
class ReportExpressions : public ::testing::Test {
 protected:
  ReportExpressions()
      : src("nyom",
            {{{"cskod", std::string("1201")}, {"szov1", std::string("  Első sor   ")}, {"sor", 7.0}}}) {
    src.add_table("ceg", {{{"vnev", std::string("Minta Kft.    ")},
                           {"adoszam", std::string("12345678112")},
                           {"cegjegy", std::string("0109123456     ")},
                           {"irszam", std::string("1111")},
                           {"ktip", 2.0}}});
    // Two kinds of nothing: szekhely is a text of blanks only, moddat a value that was never set.
    // The first needs trim before ifempty takes it as empty, the second makes date() return an
    // empty text.
    src.add_table("bevezet", {{{"szekhely", std::string("   ")},
                               {"hatdat", xbase::date{2007, 2, 15}},
                               {"moddat", xbase::value{}}}});
    // The defaults supply pvkod and pev, which the expressions read as 001 and 2015. nydat is
    // added by hand to show that a global can hold a date.
    vars = report::default_globals("001", 2015);
    vars["nydat"] = xbase::date{2015, 5, 31};
  }
  // Brings all outcomes into one string, so a table of cases can cover them. A fault of syntax
  // comes back as a status from parse, a fault of the data as an exception from the evaluation;
  // the prefix keeps the two apart.
  std::string eval(const char* text) {
    auto e = report::expression::parse(text);
    if (!e) return "PARSE: " + e.get_status().message();
    // The context points at the fixture's own source and globals and says page 3 of 9, which is
    // where "3/9. oldal" comes from.
    report::eval_context ctx{&src, &vars, 3, 9};
    try {
      return e->evaluate_text(ctx).toStdString();
    } catch (const report::eval_error& err) {
      return std::string("EVAL: ") + err.what();
    }
  }
  memory_source src;
  report::globals vars;
};

// Names work with or without the table and in either case. A plus sign adds two numbers, as sor +
// 1 gives 8, but joins as soon as one side is a text, as in page() + '/'.
TEST_F(ReportExpressions, FieldsGlobalsAndFunctions) {
  // In a mask each # takes one character. A short value ends the result early, '123' giving 12-3,
  // and characters left over are appended, '1234567' giving 12-34567. The blanks that pad cegjegy
  // do not show, though its mask has room for them.
  for (const expr_case& c : {
           expr_case{"szov1", "  Első sor   "},
           expr_case{"nyom.szov1", "  Első sor   "},
           expr_case{"NYOM.SZOV1", "  Első sor   "},
           expr_case{"trim(szov1)", "Első sor"},
           expr_case{"ltrim(szov1)", "Első sor   "},
           expr_case{"rtrim(szov1)", "  Első sor"},
           expr_case{"upper(trim(szov1))", "ELSŐ SOR"},
           expr_case{"lower('ÁRVÍZTŰRŐ')", "árvíztűrő"},
           expr_case{"trim(ceg.vnev) + ', ' + ceg.irszam", "Minta Kft., 1111"},
           expr_case{"mask(ceg.adoszam, '########-#-##')", "12345678-1-12"},
           expr_case{"mask(ceg.cegjegy, '##-##-###########')", "01-09-123456"},
           expr_case{"mask('123', '##-##')", "12-3"},
           expr_case{"mask('1234567', '##-##')", "12-34567"},
           expr_case{"num(1234567.891, 2)", "1.234.567,89"},
           expr_case{"money(3000000)", "3.000.000 Ft"},
           expr_case{"money('1500')", "1.500 Ft"},
           expr_case{"date(bevezet.hatdat)", "2007.02.15"},
           expr_case{"date(bevezet.moddat)", ""},
           expr_case{"date('20150531')", "2015.05.31"},
           expr_case{"date(nydat)", "2015.05.31"},
           expr_case{"pvkod + '/' + pev", "001/2015"},
           expr_case{"lapsz + bmargo", "90"},
           expr_case{"oldal", "0"},
           expr_case{"sor + 1", "8"},
           expr_case{"page() + '/' + pages() + '. oldal'", "3/9. oldal"},
           expr_case{"ifempty(trim(bevezet.szekhely), 'a régi cím')", "a régi cím"},
           expr_case{"ifempty(ceg.irszam, 'x')", "1111"},
           expr_case{"(\"a\" + 'b') + \"c\"", "abc"},
           expr_case{"ceg.ktip", "2"},
       }) {
    EXPECT_EQ(eval(c.text), c.want) << c.text;
  }
}

// Functions and syntax are checked by parse, before a row is read; names of fields and globals
// only at evaluation, since they depend on the source. So system() is a PARSE fault and szov2 an
// EVAL one.
TEST_F(ReportExpressions, FaultsAreReportedNotGuessed) {
  // Positions count characters from 1. A missing value is reported just behind the end, "trim("
  // having five characters and the fault at 6, while a wrong number of arguments points at the
  // function's name and an open text at its opening quote.
  for (const expr_case& c : {
           expr_case{"szov2", "EVAL: ismeretlen név: szov2"},
           expr_case{"ceg.nincs", "EVAL: ismeretlen mező: ceg.nincs"},
           expr_case{"kerd.telhely", "EVAL: ismeretlen mező: kerd.telhely"},
           expr_case{"num(szov1)", "EVAL: num(): számot vár"},
           expr_case{"system('rm -rf /')", "PARSE: 1. karakter: ismeretlen függvény: system"},
           expr_case{"trim(", "PARSE: 6. karakter: hiányzik egy érték a kifejezésből"},
           expr_case{"trim(a, b)", "PARSE: 1. karakter: trim(): 1 argumentumot vár, 2 kapott"},
           expr_case{"'nyitott", "PARSE: 1. karakter: lezáratlan szöveg (hiányzik a záró ')"},
           expr_case{"a + ", "PARSE: 5. karakter: hiányzik egy érték a kifejezésből"},
           expr_case{"a b", "PARSE: 3. karakter: fölösleges szöveg a kifejezés végén"},
           expr_case{"a; b", "PARSE: 2. karakter: nem értelmezhető jel: ;"},
           expr_case{"ceg.", "PARSE: 5. karakter: mezőnevet vártam a pont után"},
       }) {
    EXPECT_EQ(eval(c.text), c.want) << c.text;
  }
}

// A layout of known sizes: body 100 mm, header 10, footer 10, so 16 detail rows of 5 mm fit
// on a page (80 mm between header and footer).
const char* paging_layout = R"L(
layout test
page width=150 height=140 left=10 right=10 top=20 bottom=20
font family="DejaVu Sans Mono" size=9
band pageheader height=10
  text x=0 y=0 w=100 h=5 : Fejléc
band detail height=5
  field x=0 y=0 w=130 h=5 : szov1
band pagefooter height=10
  field x=0 y=2 w=130 h=5 : page() + '/' + pages()
)L";

// One entry for each page, also for a page without texts, so the outer index is the page number
// less one. Lines and other items are left out, and the texts keep the order in which the engine
// placed them.
std::vector<std::vector<QString>> texts_by_page(const report::document& d) {
  std::vector<std::vector<QString>> out;
  for (const auto& p : d.pages) {
    out.emplace_back();
    for (const auto& it : p.items)
      if (const auto* t = std::get_if<report::text_item>(&it)) out.back().push_back(t->text);
  }
  return out;
}

// The first n / 2 rows have the key 1101 and the rest 1201, so the rows are already in the order
// of their groups. Of ten rows 1 to 5 are in the first group; a single row is in the second, since
// 1 / 2 is 0.
std::vector<memory_source::row> numbered(int n) {
  std::vector<memory_source::row> rows;
  for (int i = 1; i <= n; ++i)
    rows.push_back(
        {{"szov1", "sor " + std::to_string(i)}, {"cskod", std::string(i <= n / 2 ? "1101" : "1201")}});
  return rows;
}

TEST(ReportPaging, RowsFillPagesBetweenHeaderAndFooterWithPageNumbers) {
  const report::layout l = parse_or_die(paging_layout);
  // The counts stand on both sides of a full page. Rounding up gives (16 + 15) / 16 = 1 page, (17
  // + 15) / 16 = 2 and (40 + 15) / 16 = 3. No rows at all still give one page, with its header and
  // footer.
  for (int rows : {0, 1, 16, 17, 40}) {
    memory_source src("nyom", numbered(rows));
    auto d = report::run(l, src);
    ASSERT_TRUE(d) << d.get_status().message();
    const int want_pages = rows == 0 ? 1 : (rows + 15) / 16;
    ASSERT_EQ(static_cast<int>(d->pages.size()), want_pages) << rows << " rows";
    const auto pages = texts_by_page(*d);
    // Counts on across the pages, so a row that is lost, doubled or out of order at a page break
    // shifts the numbers after it and fails.
    int next = 1;
    for (int p = 0; p < want_pages; ++p) {
      ASSERT_GE(pages[p].size(), 2u);
      EXPECT_EQ(pages[p].front(), "Fejléc");
      EXPECT_EQ(pages[p].back(), QStringLiteral("%1/%2").arg(p + 1).arg(want_pages));
      for (std::size_t i = 1; i + 1 < pages[p].size(); ++i)
        EXPECT_EQ(pages[p][i], QStringLiteral("sor %1").arg(next++));
    }
    EXPECT_EQ(next, rows + 1);
    // Every detail stays inside the body, above the footer.
    for (const auto& page : d->pages)
      for (const auto& it : page.items)
        if (const auto* t = std::get_if<report::text_item>(&it); t && t->text.startsWith("sor")) {
          // The footer begins at 140 - 20 - 10 = 110 mm. The sixteenth row ends exactly there, 20
          // + 10 + 16 × 5, so the small allowance is for rounding in the sums.
          EXPECT_LE(t->rect.bottom(), 140 - 20 - 10 + 0.001);
        }
  }
}

TEST(ReportPaging, FilterAndStartingRowAreHonoured) {
  const report::layout l = parse_or_die(paging_layout);
  memory_source src("nyom", numbered(10));
  report::run_options o;
  // Keeps the rows whose cskod begins with 12, which are 6 to 10 of the ten. The page count is
  // that of the rows kept, hence 1/1.
  o.filter = report::prefix_filter("cskod", "12");
  auto d = report::run(l, src, o);
  ASSERT_TRUE(d);
  const auto pages = texts_by_page(*d);
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_EQ(pages[0], (std::vector<QString>{"Fejléc", "sor 6", "sor 7", "sor 8", "sor 9", "sor 10", "1/1"}));
}

TEST(ReportGroups, HeadersFootersAndNewPagesFollowTheKey) {
  const report::layout l = parse_or_die(R"L(
page width=150 height=140 left=10 right=10 top=20 bottom=20
group chapter newpage=yes : cskod
band groupheader group=chapter height=5
  field x=0 y=0 w=100 h=5 : 'fej ' + cskod
band detail height=5
  field x=0 y=0 w=100 h=5 : szov1
band groupfooter height=5
  field x=0 y=0 w=100 h=5 : 'láb ' + cskod + ' ' + szov1
band summary height=5
  text x=0 y=0 w=100 h=5 : vége
)L");
  memory_source src("nyom", numbered(4));
  auto d = report::run(l, src);
  ASSERT_TRUE(d) << d.get_status().message();
  const auto pages = texts_by_page(*d);
  // Two groups give two pages: newpage=yes leaves no empty page before the first group.
  ASSERT_EQ(pages.size(), 2u);
  // The footer of the first group shows "sor 2", though it is row 3 that ends the group: a group's
  // footer is evaluated on the last row of its own group, not on the one that changed the key.
  EXPECT_EQ(pages[0], (std::vector<QString>{"fej 1101", "sor 1", "sor 2", "láb 1101 sor 2"}));
  EXPECT_EQ(pages[1], (std::vector<QString>{"fej 1201", "sor 3", "sor 4", "láb 1201 sor 4", "vége"}));
}

TEST(ReportGroups, AGroupStartsOnANewPageWhenTooLittleRoomIsLeft) {
  // Body 100 mm: the first group fills 95 mm, so the second one's header and first row
  // would be split over two pages; with keep=12 the second group moves as a whole.
  const char* text = R"L(
page width=150 height=140 left=10 right=10 top=20 bottom=20
group chapter keep=%1 : cskod
band groupheader height=5
  field x=0 y=0 w=100 h=5 : 'fej ' + cskod
band detail height=5
  field x=0 y=0 w=100 h=5 : szov1
)L";
  // The first group takes 5 + 18 × 5 = 95 mm, so 5 mm are left. That is just enough for the next
  // header, which with keep=0 stands alone at the foot of the page. With keep=12 the 5 mm are too
  // few, and the header moves on together with its first row.
  for (int keep : {0, 12}) {
    // arg() puts the number in place of %1; the layout must have no other mark of that form.
    const report::layout l = parse_or_die(QString::fromUtf8(text).arg(keep));
    memory_source src("nyom", numbered(36));  // 18 rows of 1101, 18 of 1201
    auto d = report::run(l, src);
    ASSERT_TRUE(d);
    const auto pages = texts_by_page(*d);
    ASSERT_GE(pages.size(), 2u);
    if (keep == 0) {
      EXPECT_EQ(pages[0].back(), "fej 1201");
      EXPECT_EQ(pages[1].front(), "sor 19");
    } else {
      EXPECT_EQ(pages[0].back(), "sor 18");
      EXPECT_EQ(pages[1].front(), "fej 1201");
    }
  }
}

TEST(ReportStretch, AMemoGrowsItsBandAndContinuesOnTheNextPage) {
  const report::layout l = parse_or_die(R"L(
page width=150 height=140 left=10 right=10 top=20 bottom=20
font family="DejaVu Sans Mono" size=10
band detail height=15
  text x=0 y=0 w=60 h=5 : Fej
  field x=0 y=5 w=60 h=5 stretch : memo
  text x=0 y=10 w=60 h=5 : Utána
)L");
  // 60 mm hold about 28 characters of this font; 120 words wrap to many lines.
  QString memo;
  // The words are numbered so that each is different and a lost or repeated one is noticed. With
  // their blanks they make 732 characters, at least 27 lines of 28.
  for (int i = 1; i <= 120; ++i) memo += QStringLiteral("szó%1 ").arg(i);
  memo += QStringLiteral("\r\n\r\nÚj bekezdés.\r\n");
  memory_source src("t", {{{"memo", memo.toStdString()}}});
  auto d = report::run(l, src);
  ASSERT_TRUE(d) << d.get_status().message();
  ASSERT_GE(d->pages.size(), 2u);
  QStringList words;
  QString last;
  for (const auto& page : texts_by_page(*d))
    for (const QString& t : page) {
      // The two fixed texts are no part of the memo, and the empty ones come from its blank line.
      // Only the last fixed text seen is remembered, to show below which of them stood at the end.
      if (t == "Fej" || t == "Utána" || t.isEmpty()) {
        last = t.isEmpty() ? last : t;
        continue;
      }
      // The lines are taken apart again because where they wrap depends on the font; the order of
      // the words does not.
      words += t.split(' ', Qt::SkipEmptyParts);
    }
  // Every word once, in order; nothing lost at the page break.
  ASSERT_GE(words.size(), 122);
  for (int i = 1; i <= 120; ++i) EXPECT_EQ(words[i - 1], QStringLiteral("szó%1").arg(i));
  // Index 120 is the first word after the blank line, so the CR LF pairs neither stick to a word
  // nor end the memo.
  EXPECT_EQ(words[120], "Új");
  EXPECT_EQ(last, "Utána");  // the element below the memo moved down to its end
}

TEST(ReportTitle, OnItsOwnPageAndOverZeroRows) {
  const report::layout l = parse_or_die(R"L(
page width=150 height=140 left=10 right=10 top=20 bottom=20
band title height=20 newpage=yes
  text x=0 y=0 w=100 h=5 : Címlap
band pageheader height=5
  text x=0 y=0 w=100 h=5 : Fejléc
band detail height=5
  field x=0 y=0 w=100 h=5 : szov1
)L");
  memory_source none("nyom", {});
  auto d0 = report::run(l, none);
  ASSERT_TRUE(d0);
  // The title page carries no page header, and without rows no further page is begun. A layout
  // without a title band differs: there zero rows still give a page with its header.
  EXPECT_EQ(texts_by_page(*d0), (std::vector<std::vector<QString>>{{"Címlap"}}));
  memory_source two("nyom", numbered(2));
  auto d2 = report::run(l, two);
  ASSERT_TRUE(d2);
  EXPECT_EQ(texts_by_page(*d2),
            (std::vector<std::vector<QString>>{{"Címlap"}, {"Fejléc", "sor 1", "sor 2"}}));
}

TEST(ReportFaults, AnUnknownFieldNamesTheLayoutLine) {
  const report::layout l =
      parse_or_die("page size=A4\nband detail height=5\n  field x=0 y=0 w=10 h=5 : szov9\n", "nyom9");
  memory_source src("nyom", numbered(1));
  auto d = report::run(l, src);
  // The layout parses, since the field name is only looked up when a row is printed, so the fault
  // comes from run. Its message joins the name given to parse_or_die with the line of the field,
  // the third of the layout.
  ASSERT_FALSE(d);
  EXPECT_EQ(d.get_status().message(), "nyom9.layout:3: ismeretlen név: szov9");
}

TEST(ReportRelation, EachRowReachesItsRelatedRow) {
  const report::layout l = parse_or_die(R"L(
band detail height=5
  field x=0 y=0 w=100 h=5 : szov1 + '|' + csopfej.csf1
)L");
  memory_source src("nyom", numbered(4));
  // The related rows stand in the opposite order to the groups of the main table, so that matching
  // by position instead of by key would give the wrong texts.
  src.add_table("csopfej", {{{"cskod", std::string("1201")}, {"csf1", std::string("tizenkettő")}},
                            {{"cskod", std::string("1101")}, {"csf1", std::string("tizenegy")}}});
  // Joins cskod of the main row to cskod of csopfej. Two main rows share each key, so the same
  // related row is reached twice.
  src.add_relation({"cskod", "csopfej", "cskod"});
  auto d = report::run(l, src);
  ASSERT_TRUE(d);
  const auto pages = texts_by_page(*d);
  EXPECT_EQ(pages[0], (std::vector<QString>{"sor 1|tizenegy", "sor 2|tizenegy", "sor 3|tizenkettő",
                                            "sor 4|tizenkettő"}));
}

}  // namespace

namespace {

TEST(ReportParts, RepeatedBandsPrintInOrderAndBreakBetweenParts) {
  // A form over one row made of many parts: each band moves to the next page on its own; a
  // band with keep= takes the one after it along; newpage starts a page.
  const char* text = R"L(
page width=150 height=140 left=10 right=10 top=20 bottom=20
band title height=40
  text x=0 y=0 w=100 h=5 : Egy
band title height=40
  text x=0 y=0 w=100 h=5 : Kettő
band title height=10 keep=%1
  text x=0 y=0 w=100 h=5 : Kelt
band title height=15
  text x=0 y=0 w=100 h=5 : Aláírás
band detail height=5
  field x=0 y=0 w=100 h=5 : szov1
band detail height=5 newpage
  field x=0 y=0 w=100 h=5 : 'új lap ' + val(sor)
band summary height=5
  text x=0 y=0 w=100 h=5 : Vége
)L";
  // The first two bands fill 80 of the 100 mm. Without keep the third still fits, up to 90, and
  // the fourth with its 15 mm does not, so the two are parted. keep=25 is the height of both, 10 +
  // 15, more than the 20 mm left, so they move together.
  for (int keep : {0, 25}) {
    const report::layout l = parse_or_die(QString::fromUtf8(text).arg(keep));
    // One row prints both detail bands, the second on a page of its own. The text "07" passes
    // through val() and appears as 7.
    memory_source src("nyom", {{{"szov1", std::string("sor")}, {"sor", std::string("07")}}});
    auto d = report::run(l, src);
    ASSERT_TRUE(d) << d.get_status().message();
    const auto pages = texts_by_page(*d);
    if (keep == 0) {
      EXPECT_EQ(pages, (std::vector<std::vector<QString>>{
                           {"Egy", "Kettő", "Kelt"}, {"Aláírás", "sor"}, {"új lap 7", "Vége"}}));
    } else {
      EXPECT_EQ(pages, (std::vector<std::vector<QString>>{
                           {"Egy", "Kettő"}, {"Kelt", "Aláírás", "sor"}, {"új lap 7", "Vége"}}));
    }
  }
}

TEST(ReportParts, GrowingRulingsCloseAroundAWrappedCellAndLeadersFillTheLine) {
  const report::layout l = parse_or_die(R"L(
page width=150 height=140 left=10 right=10 top=20 bottom=20
font family="DejaVu Sans Mono" size=10
band detail height=7
  field x=1 y=1 w=30 h=5 stretch : szov1
  line x=0 y=0 w=0 h=7 grow
  line x=40 y=0 w=0 h=7
  line x=0 y=7 w=40 h=0
  field x=50 y=1 w=60 h=5 leader="." : 'Név: '
)L");
  // The 37 characters need about three lines in a cell 30 mm wide, so the stretching field must
  // push the band beyond its 7 mm.
  memory_source src("t", {{{"szov1", std::string("egy kettő három négy öt hat hét nyolc")}}});
  auto d = report::run(l, src);
  ASSERT_TRUE(d) << d.get_status().message();
  ASSERT_EQ(d->pages.size(), 1u);
  std::vector<report::line_item> lines;
  QString leader;
  // The lowest edge of the wrapped cell. The leader text is kept out of it, being recognised by
  // its first word, so that it cannot stand in for the cell.
  double bottom_text = 0;
  for (const auto& it : d->pages[0].items) {
    if (const auto* li = std::get_if<report::line_item>(&it)) lines.push_back(*li);
    if (const auto* t = std::get_if<report::text_item>(&it)) {
      if (t->text.startsWith(QStringLiteral("Név: ")))
        leader = t->text;
      else
        bottom_text = std::max(bottom_text, t->rect.bottom());
    }
  }
  // The lines come in the order of the layout: 0 is the ruling with grow, 1 the plain vertical
  // one, 2 the horizontal one at the foot of the band.
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_GT(bottom_text, 20 + 7);                             // the cell wrapped: the band grew
  EXPECT_NEAR(lines[0].to.y(), lines[2].from.y(), 0.01);      // the grown ruling meets the bottom line
  EXPECT_NEAR(lines[1].to.y() - lines[1].from.y(), 7, 0.01);  // a plain one keeps its length
  EXPECT_GT(lines[2].from.y(), bottom_text - 0.01);           // the bottom line moved below the text
  // "Név: " has five characters, so a length above 20 means that at least 16 were added to fill
  // the line.
  EXPECT_GT(leader.size(), 20);
  EXPECT_TRUE(leader.endsWith(QStringLiteral("...")));
}

}  // namespace

namespace {

// A stored print line with tabs (written before the justifier took tabs as blanks): each tab
// is drawn as the one column it counts for, so the 80 columns fit the frame and the line's
// last words are on the page.
TEST(ReportText, ATabInAStoredLineTakesOneColumn) {
  const report::layout l = parse_or_die(R"L(
page size=A4 orientation=portrait left=27 right=21 top=16 bottom=14
font family="DejaVu Sans Mono" size=9.5
band detail height=4.3
  field x=0 y=0 w=162 h=4.3 : rtrim(szov1)
)L");
  const QString line =
      QStringLiteral("Második  sor\ttabulátorral\tválasztva;  cseh:  č  Č  ě  ř  š  ž;  magyar: ő ű Ő Ű,");
  // Secures the premise of the test. At 9.5 points a character of this font is about 2.02 mm wide,
  // so 80 of them take some 161.4 of the 162 mm; a tab drawn any wider than one column would push
  // the last words out of the frame.
  ASSERT_EQ(line.size(), 80);
  memory_source src("nyom", {{{"szov1", line.toStdString()}}});
  auto d = report::run(l, src);
  ASSERT_TRUE(d) << d.get_status().message();
  const auto pages = texts_by_page(*d);
  ASSERT_EQ(pages.size(), 1u);
  ASSERT_EQ(pages[0].size(), 1u);
  QString drawn = line;
  drawn.replace(QLatin1Char('\t'), QLatin1Char(' '));
  // The tabs are already blanks in the laid-out text, one for one, and the double blanks of the
  // stored line are kept.
  EXPECT_EQ(pages[0][0].toStdString(), drawn.toStdString());

  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString pdf = dir.filePath(QStringLiteral("tab.pdf"));
  ASSERT_TRUE(report::write_pdf(*d, pdf));
  const QString text = report_test::pdf_pages(pdf, report_test::print_line_pitch).join(QLatin1Char('\n'));
  // The laid-out text alone would not show a line cut off in drawing, so the written PDF is read
  // back and must hold the whole line, its last words included.
  EXPECT_TRUE(text.contains(drawn)) << text.toStdString();
}

}  // namespace
