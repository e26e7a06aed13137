// The building blocks of the RTF writer: escaping, memos, formatting lines, paragraph ends,
// table rows and cells, and the proposed file name.
#include <gtest/gtest.h>

#include <string>

#include "output/rtf/document.h"
#include "output/rtf/rtf.h"

namespace {

namespace doc = output::doc;
namespace rtf = output::rtf;

// The writer appends to the string it was given, so the result is whatever f wrote and nothing
// else. The parameter is a plain function pointer, so the lambdas passed in must capture nothing.
std::string written(void (*f)(rtf::writer&)) {
  std::string out;
  rtf::writer w(out);
  f(w);
  return out;
}

TEST(RtfEscape, LettersMarkupAndOtherCharacters) {
  struct tc {
    std::string in, out;
  } cases[] = {
      {"", ""},
      {"plain ASCII text 123", "plain ASCII text 123"},
      {"Ő", "\\u336\\'50"},
      {"§", "\\u167\\'a7"},
      {"ÁÉÍÓÖŐÚÜŰ",
       "\\u193\\'c1\\u201\\'c9\\u205\\'cd\\u211\\'d3\\u214\\'d6\\u336\\'50\\u218\\'da\\u220\\'dc\\u368\\'70"},
      {"áéíóöőúüű",
       "\\u225\\'e1\\u233\\'e9\\u237\\'ed\\u243\\'f3\\u246\\'f6\\u337\\'51\\u250\\'fa\\u252\\'fc\\u369\\'71"},
      // What the user types is text: the markup characters are escaped, not passed through.
      {"\\par {x}", "\\\\par \\{x\\}"},
      {"č", "\\u269?"},
      {"€", "\\u8364?"},
      {"\xEF\xBC\xA1", "\\u-223?"},                 // above 32767: a signed 16-bit number
      {"\xF0\x9F\x98\x80", "\\u-10179?\\u-8704?"},  // outside the basic plane: its surrogate pair
      {"a\r\nb", "a\r\nb"},
  };
  for (const auto& c : cases) EXPECT_EQ(rtf::rtf_karkod(c.in), c.out) << c.in;
}

// Only a CR LF pair ends a paragraph: the pair stays in the output and "\par " follows it. A
// single CR or LF inside the memo passes through without \par.
TEST(RtfMemo, LineEndsBecomeParagraphEnds) {
  // Blanks and line ends at the end of a memo are dropped, so a memo of nothing else gives an
  // empty string and no stray paragraphs.
  EXPECT_EQ(rtf::memtor_rtf(" \r\n  \r\n "), "");
  EXPECT_EQ(rtf::memtor_rtf("egy\r\nkettő  \r\n\r\n"), "egy\r\n\\par kett\\u337\\'51");
  // An empty line in the middle is kept, unlike one at the end: two pairs give two \par.
  EXPECT_EQ(rtf::memtor_rtf("egy\r\n\r\nkettő"), "egy\r\n\\par \r\n\\par kett\\u337\\'51");
  EXPECT_EQ(rtf::memtor_rtf("egy\rkettő\nhárom"), "egy\rkett\\u337\\'51\nh\\u225\\'e1rom")
      << "alone, no paragraph";
  EXPECT_EQ(rtf::memtor_rtf("egy\n\rkettő"), "egy\n\r\\par \\par kett\\u337\\'51") << "an LF CR pair alone";
  // Typed braces and backslashes come out escaped while the added \par words above stay markup, so
  // escaping must not run over the words this function adds.
  EXPECT_EQ(rtf::memtor_rtf("{x}\\"), "\\{x\\}\\\\");
}

// Sizes are in points, but \fs counts half points, so 9 gives \fs18 and 26 gives \fs52. An empty
// member or a zero size writes no word, and blanks around a word are trimmed. The line closes with
// a space and CR LF even when nothing else is written.
TEST(RtfFormat, FormattingLinesAndParagraphEnds) {
  struct tc {
    doc::format f;
    std::string line;
  } cases[] = {
      {doc::body_format(), "\\s0\\qj\\fs24\\b0 \r\n"},
      {doc::bold_format(), "\\s0\\qj\\fs24\\b \r\n"},
      {doc::section_heading_format(), "\\s0\\qc\\fs28\\b \r\n"},
      {doc::chapter_heading_format(), "\\s0\\qc\\fs32\\b \r\n"},
      {{}, " \r\n"},
      {{"", "", "", 9, ""}, "\\fs18 \r\n"},
      {{"", "qc", "", 26, ""}, "\\qc\\fs52 \r\n"},
      {{" s1 ", "ql", " f1", 20, "b"}, "\\s1\\ql\\f1\\fs40\\b \r\n"},
  };
  for (const auto& c : cases) {
    std::string out;
    rtf::writer(out).format_line(c.f);
    EXPECT_EQ(out, c.line);
  }
  // Zero breaks must not leave even the line end that closes a run of \par.
  EXPECT_EQ(written([](rtf::writer& w) { w.breaks(0); }), "");
  EXPECT_EQ(written([](rtf::writer& w) { w.breaks(3); }), "\\par\\par\\par\r\n");
  // The outer braces are the writer's own group; those inside the text are escaped, so they can't
  // close it.
  EXPECT_EQ(written([](rtf::writer& w) { w.text_group("Ő {}"); }), "{\\u336\\'50 \\{\\}}");
}

TEST(RtfTable, EdgesBordersAndCells) {
  doc::table_geometry three;
  three.columns = 3;
  // Equal columns have a whole-number width and the edges are its multiples. Three columns of 3199
  // end at 9597 and two of 4799 at 9598, so the right edge may differ slightly with the column
  // count.
  EXPECT_EQ(rtf::column_edges(three), (std::vector<int>{3199, 6398, 9597}));
  doc::table_geometry two;
  two.columns = 2;
  EXPECT_EQ(rtf::column_edges(two), (std::vector<int>{4799, 9598}));

  std::string out;
  rtf::writer(out).row_definition(three);
  const std::string start =
      "\\trowd\\trql\\ltrrow\\trpaddft3\\trpaddt0\\trpaddfl3\\trpaddl0\\trpaddfb3\\trpaddb0\\trpaddfr3\\trpad"
      "dr0"
      "\\trleft0\r\n";
  // A cell that isn't the last names no right border; the left border of the next cell stands
  // there. Only the last cell adds \clbrdrr.
  const std::string inner =
      "\\clbrdrl\\brdrs\\brdrw10\\brdrcf1\\clbrdrt\\brdrs\\brdrw10\\brdrcf1\\clbrdrb\\brdrs\\brdrw10\\brdrcf"
      "1";
  const std::string last =
      "\\clbrdrl\\brdrs\\brdrw10\\brdrcf1\\clbrdrr\\brdrs\\brdrw10\\brdrcf1\\clbrdrt\\brdrs\\brdrw10"
      "\\brdrcf1\\clbrdrb\\brdrs\\brdrw10\\brdrcf1";
  EXPECT_EQ(out, start + inner + "\\cellx3199 \r\n" + inner + "\\cellx6398 \r\n" + last + "\\cellx9597 \r\n");

  doc::table_geometry one;
  // With equal off, the edges are written as given: 7000 stays 7000 and the left offset of 2000 is
  // not added to it.
  one.left = 2000;
  one.equal = false;
  one.columns = 1;
  one.edges = {7000};
  // The writer appends, so the string must be emptied before each new expectation.
  out.clear();
  rtf::writer(out).row_definition(one);
  EXPECT_NE(out.find("\\trleft2000\r\n"), std::string::npos);
  EXPECT_NE(out.find(last + "\\cellx7000 \r\n"), std::string::npos) << "a single cell has all four borders";

  // The kind sets alignment and weight. The centre kind writes no bold word at all; \plain has
  // already reset the character formatting by then.
  struct cell_case {
    doc::cell_kind kind;
    std::string line;
  } cells[] = {
      {doc::cell_kind::heading, "\\pard\\plain\\li50\\ri50\\qc\\b\\f0\\fs24\\intbl{N\\u233\\'e9v}\\cell\r\n"},
      {doc::cell_kind::left, "\\pard\\plain\\li50\\ri50\\ql\\b0\\f0\\fs24\\intbl{N\\u233\\'e9v}\\cell\r\n"},
      {doc::cell_kind::centre, "\\pard\\plain\\li50\\ri50\\qc\\f0\\fs24\\intbl{N\\u233\\'e9v}\\cell\r\n"},
      {doc::cell_kind::right, "\\pard\\plain\\li50\\ri50\\qr\\b0\\f0\\fs24\\intbl{N\\u233\\'e9v}\\cell\r\n"},
  };
  for (const auto& c : cells) {
    out.clear();
    rtf::writer(out).cell(c.kind, "Név");
    EXPECT_EQ(out, c.line);
  }
  // After \row the writer leaves the table with \pard and writes the body format line again, so
  // that text after a table is not left with cell formatting.
  EXPECT_EQ(written([](rtf::writer& w) { w.row_end(); }), "\\row\\pard\r\n\\s0\\qj\\fs24\\b0 \r\n");
}

// The result is folder, cleaned name, a space and the year, without an extension. One final dot is
// removed, so "Bt.." keeps one. Quotes and angle brackets disappear, while slashes, colon, star,
// question mark and bar become underscores. CON is a reserved device name on Windows and gets an
// underscore in front. No separator is added, so a folder given without its final slash runs into
// the name.
TEST(RtfFileName, ProposedNameAndCleaning) {
  struct tc {
    std::string folder, name, out;
  } cases[] = {
      {"/x/RTF_DOK/", "Minta Kft.", "/x/RTF_DOK/Minta Kft 2015"},
      {"/x/RTF_DOK/", "Minta Bt..", "/x/RTF_DOK/Minta Bt. 2015"},
      {" /x/\"RTF\"/ ", " <Minta> \"Kft\" ", "/x/RTF/Minta Kft 2015"},
      // A name never adds folder levels or holds what a Windows name cannot.
      {"/x/", "A/B\\C:D*E?F|G", "/x/A_B_C_D_E_F_G 2015"},
      {"/x/", "CON", "/x/_CON 2015"},
      {"/x", "Minta", "/xMinta 2015"},
  };
  for (const auto& c : cases) EXPECT_EQ(rtf::proposed_name(c.folder, c.name, 2015), c.out) << c.name;
}

// Blanks around the path are trimmed before the check and raise no warning. The last path holds
// two inner spaces and two quotes, yet gives one warning of each sort, in the fixed order space,
// quote, double backslash.
TEST(RtfFolder, WarningsWarnOnceEachInOrder) {
  EXPECT_TRUE(rtf::folder_warnings("").empty());
  EXPECT_TRUE(rtf::folder_warnings(" /x/RTF_DOK/ ").empty());
  EXPECT_EQ(rtf::folder_warnings("\\\\szerver\\a b\\\"c\" d"),
            (std::vector<std::string>{"Az elérési út ne tartalmazzon szőközt!",
                                      "Az elérési út ne tartalmazzon idézőjelet!",
                                      "Az elérési út ne tartalmazzon \\\\-t!"}));
}

}  // namespace
