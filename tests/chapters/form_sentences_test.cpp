// The sentences the general rules /3 form composes into its memos, from the sentence catalogue.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "chapters/texts/texts.h"

namespace r3 = chapters::texts::rules3;

// Calls takings for the sixteen pairs of arguments from 1 to 4 and surplus_text for both values of
// its flag, and also tries numbers outside the ranges that have a sentence.
TEST(form_sentences, every_collection_pair_has_its_own_sentence) {
  std::set<std::string> seen;
  for (int tbev = 1; tbev <= 4; ++tbev) {
    for (int tbh = 1; tbh <= 4; ++tbh) {
      const std::string s = r3::takings(tbev, tbh);
      EXPECT_EQ(s.rfind("A társaság minden bolti pénztárából a bevételt ", 0), 0u) << s;
      EXPECT_EQ(s.substr(s.size() - 2), ". ") << s;
      EXPECT_EQ(s.find('%'), std::string::npos) << s;
      seen.insert(s);
    }
  }
  // The set drops duplicates, so 16 entries from 4 x 4 calls prove that no two pairs share a
  // sentence.
  EXPECT_EQ(seen.size(), 16u);
  EXPECT_NE(r3::takings(4, 2).find("***************** követően a házipénztárba"), std::string::npos);
  // In each pair one argument lies just outside 1 to 4 and the other stays valid, so a bound is
  // tested by itself.
  for (auto [tbev, tbh] : {std::pair{0, 1}, {5, 1}, {1, 0}, {1, 5}}) EXPECT_EQ(r3::takings(tbev, tbh), "");
}

TEST(form_sentences, the_surplus_text_by_the_desks_and_the_way) {
  EXPECT_EQ(r3::surplus_text(false, 1), std::string(r3::surplus_to_bank_house));
  EXPECT_EQ(r3::surplus_text(false, 2), std::string(r3::surplus_by_sack_house));
  EXPECT_EQ(r3::surplus_text(true, 1),
            std::string(r3::sub_desks_pay_in) + "\r\n" + std::string(r3::surplus_to_bank_main));
  EXPECT_EQ(r3::surplus_text(true, 2),
            std::string(r3::sub_desks_pay_in) + "\r\n" + std::string(r3::surplus_by_sack_main));
  EXPECT_EQ(r3::surplus_text(true, 3), "");
  EXPECT_EQ(r3::surplus_text(false, 0), "");
}
