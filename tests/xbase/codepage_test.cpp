// Code pages 1250 and 852 against UTF-8, case changes and UTF-8 helpers.
#include "xbase/codepage.h"
#include "test_util.h"

namespace xbase::test {
namespace {

// Converts bytes of single-byte code pages to UTF-8 and back, changes case in both forms, and
// compares the results with bytes and texts written out here. Each hungarian_case pairs the small
// and capital letters of one page, which the parameterized test checks in both directions. The
// other tests stand alone and share no state; they cover whole pages, long texts, unmappable
// characters, code page marks and UTF-8 substrings.
struct hungarian_case {
  code_page cp;
  std::string lower_bytes;  // áéíóöőúüű in the code page
  std::string upper_bytes;  // ÁÉÍÓÖŐÚÜŰ
};

class hungarian_letters : public ::testing::TestWithParam<hungarian_case> {};

TEST_P(hungarian_letters, round_trip_and_change_case) {
  const auto& c = GetParam();
  EXPECT_EQ(from_utf8(c.cp, kHungarianLower), c.lower_bytes);
  EXPECT_EQ(from_utf8(c.cp, kHungarianUpper), c.upper_bytes);
  EXPECT_EQ(to_utf8(c.cp, c.lower_bytes), kHungarianLower);
  EXPECT_EQ(to_utf8(c.cp, c.upper_bytes), kHungarianUpper);
  EXPECT_EQ(upper_bytes(c.cp, c.lower_bytes), c.upper_bytes);
  EXPECT_EQ(lower_bytes(c.cp, c.upper_bytes), c.lower_bytes);
  EXPECT_EQ(upper_bytes(c.cp, "abc xyz 123"), "ABC XYZ 123");
}

// Byte i of both strings is the same letter. In 1250 each capital lies 0x20 below its small letter
// (0xE1 to 0xC1), but 852 has no fixed distance (0xA0 to 0xB5, 0x82 to 0x90), so the case change
// has to depend on the page.
INSTANTIATE_TEST_SUITE_P(
    code_pages, hungarian_letters,
    ::testing::Values(hungarian_case{code_page::cp1250, "\xE1\xE9\xED\xF3\xF6\xF5\xFA\xFC\xFB",
                                     "\xC1\xC9\xCD\xD3\xD6\xD5\xDA\xDC\xDB"},
                      hungarian_case{code_page::cp852, "\xA0\x82\xA1\xA2\x94\x8B\xA3\x81\xFB",
                                     "\xB5\x90\xD6\xE0\x99\x8A\xE9\x9A\xEB"}));

TEST(code_page, every_byte_of_every_page_round_trips) {
  for (auto cp :
       {code_page::cp1250, code_page::cp852, code_page::cp1252, code_page::cp437, code_page::cp850}) {
    std::string all;
    for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
    const std::string u = to_utf8(cp, all);
    // Starts as true so that the check below proves from_utf8 clears the flag when nothing is
    // lost.
    bool lossy = true;
    EXPECT_EQ(from_utf8(cp, u, &lossy), all) << code_page_name(cp);
    EXPECT_FALSE(lossy);
    // One character for each of the 256 bytes, control codes included.
    EXPECT_EQ(utf8_length(u), 256u);
  }
}

TEST(code_page, long_texts_convert_as_their_characters_one_by_one) {
  // ASCII runs of every length around the eight bytes looked at together, between accented
  // letters, appended after what the output already holds.
  std::string text;
  for (int run = 0; run < 20; ++run)
    text += std::string(static_cast<std::size_t>(run), 'a' + run % 26) + "\xE1\xF5";
  text += "\x9F\x80";
  for (auto cp : {code_page::cp1250, code_page::cp852, code_page::cp437}) {
    std::string one_by_one = "előtte|";
    for (char c : text) one_by_one += to_utf8(cp, std::string(1, c));
    // Each start shifts the text against the eight-byte steps: from 1 begins at the second
    // accented byte, from 11 at the last d of run 3.
    for (std::size_t from = 0; from < 12; ++from) {
      std::string out = "előtte|";
      append_utf8(cp, std::string_view(text).substr(from), out);
      std::string want = "előtte|";
      for (char c : text.substr(from)) want += to_utf8(cp, std::string(1, c));
      EXPECT_EQ(out, want) << code_page_name(cp) << " from " << from;
    }
    EXPECT_EQ("előtte|" + to_utf8(cp, text), one_by_one);
  }
}

TEST(code_page, known_characters_of_the_upper_halves) {
  // A few fixed points of each table, checked against the code pages' definitions.
  EXPECT_EQ(to_utf8(code_page::cp1250, "\x80\x8A\x9A\xA3\xB9\xC8\xD8\xDE\xFF"), "€ŠšŁąČŘŢ˙");
  EXPECT_EQ(to_utf8(code_page::cp852, "\x80\x85\x9F\xAC\xB0\xC5\xCF\xDB\xF8\xFF"), "Çů\u010DČ░┼¤█°\u00A0");
  EXPECT_EQ(to_utf8(code_page::cp1252, "\x80\xE9\xFF"), "€éÿ");
}

TEST(code_page, characters_outside_the_page_become_question_marks) {
  bool lossy = false;
  EXPECT_EQ(from_utf8(code_page::cp1250, "a€ж", &lossy), "a\x80?");
  EXPECT_TRUE(lossy);
  EXPECT_EQ(from_utf8(code_page::cp852, "€"), "?");
  // 0xFF can't occur in UTF-8 and 0xC3 lacks its second byte; each gives its own question mark,
  // while the three-byte euro sign above gives one.
  EXPECT_EQ(from_utf8(code_page::cp1250, "\xFF\xC3"), "??");  // malformed UTF-8
}

TEST(code_page, marks) {
  EXPECT_EQ(code_page_from_mark(0x64), code_page::cp852);
  EXPECT_EQ(code_page_from_mark(0x1F), code_page::cp852);
  EXPECT_EQ(code_page_from_mark(0xC8), code_page::cp1250);
  EXPECT_EQ(code_page_from_mark(0x03), code_page::cp1252);
  EXPECT_EQ(code_page_from_mark(0x00), code_page::none);
  EXPECT_EQ(code_page_from_mark(0x57), code_page::none);
}

TEST(utf8, upper_lower_and_substrings_count_characters) {
  EXPECT_EQ(upper("árvíztűrő tükörfúrógép"), "ÁRVÍZTŰRŐ TÜKÖRFÚRÓGÉP");
  // The Cyrillic letter stays a capital: lower leaves it as it is.
  EXPECT_EQ(lower("ÁRVÍZTŰRŐ Ж"), "árvíztűrő Ж");
  EXPECT_EQ(upper(kHungarianLower), kHungarianUpper);
  EXPECT_EQ(utf8_length("őűx"), 3u);
  EXPECT_EQ(utf8_left("őűx", 2), "őű");
  EXPECT_EQ(utf8_left("őűx", 10), "őűx");
  // Positions count characters from zero: skipping the a and taking two letters covers bytes 1 to
  // 4.
  EXPECT_EQ(utf8_substr("aőűx", 1, 2), "őű");
  EXPECT_EQ(utf8_substr("aőűx", 2), "űx");
  EXPECT_EQ(utf8_substr("aőűx", 9), "");
}

}  // namespace
}  // namespace xbase::test
