// Dates, trims, text comparison and number formatting.
#include "test_util.h"
#include "xbase/table_format.h"

namespace xbase::test {
namespace {

// A default-constructed date prints as eight blanks, while blank text parses to no value at all,
// so the two directions are not mirror images.
TEST(date_helpers, dtos_hungarian_and_julian_days) {
  EXPECT_EQ((date{2015, 1, 31}).dtos(), "20150131");
  EXPECT_EQ((date{2015, 1, 31}).hungarian(), "2015.01.31");
  EXPECT_EQ(date{}.dtos(), "        ");
  EXPECT_EQ(date::from_dtos("20160229"), (date{2016, 2, 29}));
  // The inputs cover separate reasons for refusal: 2015 has no 29 February, "2015013" is one digit
  // short, "2015x131" holds a letter, and "20151301" asks for month 13.
  for (const char* bad : {"", "        ", "20150229", "2015013", "2015x131", "20151301", "00000000"})
    EXPECT_FALSE(date::from_dtos(bad).has_value()) << bad;
  EXPECT_EQ((date{2000, 1, 1}).julian_day(), 2451545);
  EXPECT_EQ((date{1970, 1, 1}).julian_day(), 2440588);
  // Going from day number to date and back must be lossless; 2415021 is 1900-01-01 and 2488069 is
  // 2099-12-31, so the range spans the leap day of 2000.
  for (long jd : {2451545L, 2440588L, 2457389L, 2415021L, 2488069L})
    EXPECT_EQ(date::from_julian_day(jd).julian_day(), jd);
  const date t = date::today();
  EXPECT_GE(t.year, 2024);
}

TEST(text_helpers, trims) {
  EXPECT_EQ(rtrim("  ab  "), "  ab");
  EXPECT_EQ(ltrim("  ab  "), "ab  ");
  EXPECT_EQ(alltrim("  ab  "), "ab");
  EXPECT_EQ(alltrim("   "), "");
}

// With exact set, trailing blanks are ignored on both sides. Without it, b acts as a prefix of a:
// "abcd" equals "abc", but "abc" does not equal "abcd", so swapping the operands changes the
// result.
struct compare_case {
  const char* a;
  const char* b;
  bool exact;
  bool equal;
};

class text_compare : public ::testing::TestWithParam<compare_case> {};

TEST_P(text_compare, as_the_exact_setting_says) {
  const auto& c = GetParam();
  EXPECT_EQ(text_equal(c.a, c.b, c.exact), c.equal) << '"' << c.a << "\" = \"" << c.b << '"';
}

INSTANTIATE_TEST_SUITE_P(
    cases, text_compare,
    ::testing::Values(compare_case{"abc", "abc", true, true}, compare_case{"abc  ", "abc", true, true},
                      compare_case{"abc", "abc  ", true, true}, compare_case{"abcd", "abc", true, false},
                      compare_case{"abc", "abcd", true, false}, compare_case{"", "", true, true},
                      compare_case{"abcd", "abc", false, true}, compare_case{"abc", "abcd", false, false},
                      compare_case{"abc", "", false, true}, compare_case{"abc", "abc  ", false, true},
                      compare_case{"ab", "b", false, false}, compare_case{"", "a", false, false}));

struct number_case {
  double v;
  int width, decimals;
  const char* text;  // nullptr: does not fit
};

class number_format : public ::testing::TestWithParam<number_case> {};

TEST_P(number_format, to_width_and_decimals) {
  const auto& c = GetParam();
  auto t = detail::format_number(c.v, c.width, c.decimals);
  // The streamed *t is evaluated after a failed assertion, which is when t does hold a value.
  if (!c.text)
    EXPECT_FALSE(t.has_value()) << *t;
  else
    EXPECT_EQ(t.value_or("<none>"), c.text);
}

// Halves round away from zero in decimal terms: 2.675 is stored slightly below that value, yet
// must give 2.68. A result that rounds to zero loses its minus sign, as -0.001 does. The sign
// takes a column, so -999 fills width 4 and -1000 does not fit.
INSTANTIATE_TEST_SUITE_P(cases, number_format,
                         ::testing::Values(number_case{12.345, 6, 2, " 12.35"},
                                           number_case{2.675, 5, 2, " 2.68"},
                                           number_case{-2.675, 5, 2, "-2.68"}, number_case{0, 4, 0, "   0"},
                                           number_case{-0.001, 5, 2, " 0.00"},
                                           number_case{9999, 4, 0, "9999"}, number_case{10000, 4, 0, nullptr},
                                           number_case{-999, 4, 0, "-999"}, number_case{-1000, 4, 0, nullptr},
                                           number_case{1.5, 1, 0, "2"},
                                           number_case{123456789012.5, 15, 1, " 123456789012.5"},
                                           number_case{1e300, 20, 0, nullptr}));

}  // namespace
}  // namespace xbase::test
