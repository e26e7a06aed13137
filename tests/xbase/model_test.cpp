// Random sequences of changes checked against a plain in-memory model, with reopening in
// between, in both kinds of use: the buffers of exclusive use and the write-through of
// shared use must give the same table.
#include <algorithm>
#include <cstdlib>
#include <random>

#include "test_util.h"

namespace xbase::test {
namespace {

// Entry i of the model stands for record i + 1. The defaults are what a newly appended blank
// record must read as, so an append is matched by pushing an empty row.
struct row {
  std::string name;
  int number = 0;
  std::string memo;
  bool deleted = false;
};

// The limit counts pieces, not bytes or characters: some letters take two bytes in UTF-8 and the
// line end is two characters. A limit of 14 can therefore overfill the 12-column name field.
std::string random_text(std::mt19937& rng, std::size_t max) {
  static const std::vector<std::string> letters = {"a", "b", "ő", "Ű", "é", " ", "x", "Á", "\r\n"};
  std::string s;
  const std::size_t n = rng() % (max + 1);
  for (std::size_t i = 0; i < n; ++i) s += letters[rng() % letters.size()];
  return s;
}

void expect_model(table& t, const std::vector<row>& model, const std::string& where) {
  ASSERT_EQ(t.reccount(), model.size()) << where;
  for (std::size_t i = 0; i < model.size(); ++i) {
    ASSERT_TRUE(t.go(static_cast<std::uint32_t>(i + 1)).is_ok()) << where;
    ASSERT_EQ(t.deleted(), model[i].deleted) << where << " record " << i + 1;
    // The model keeps the full text, so the cut to 12 characters is made here. Both sides are
    // trimmed because the field is padded with blanks; the memo below must match exactly.
    ASSERT_EQ(rtrim(t.str("nev")), rtrim(utf8_left(model[i].name, 12))) << where << " record " << i + 1;
    ASSERT_EQ(t.num("szam"), model[i].number) << where << " record " << i + 1;
    ASSERT_EQ(t.str("jegyz"), model[i].memo) << where << " record " << i + 1;
  }
}

// The order of tag NEV (UPPER(NEV)) as the model says: keys are the upper-case code-page
// bytes, equal keys in record order, deleted records hidden.
void expect_tag_order(table& t, const std::vector<row>& model, const std::string& where) {
  std::vector<std::pair<std::string, std::uint32_t>> keys;
  for (std::size_t i = 0; i < model.size(); ++i) {
    if (model[i].deleted) continue;
    std::string k = from_utf8(code_page::cp1250, model[i].name);
    // Cuts or pads to the field width, after the conversion so that it counts code-page bytes.
    // Padding affects the order: "a" alone sorts before "a\r", but padded it sorts after, since a
    // blank is greater than a carriage return.
    k.resize(12, ' ');
    keys.emplace_back(upper_bytes(code_page::cp1250, k), static_cast<std::uint32_t>(i + 1));
  }
  // Only the keys are compared; the stable sort keeps equal ones in the ascending record order in
  // which they were added.
  std::stable_sort(keys.begin(), keys.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<std::uint32_t> want, got;
  for (const auto& k : keys) want.push_back(k.second);
  ASSERT_TRUE(t.set_order("nev").is_ok()) << where;
  // The size test lets the walk go one record too far at most, so a tag that loops fails the
  // comparison instead of hanging the test.
  for (must(t.go_top()); !t.eof() && got.size() <= model.size(); must(t.skip())) got.push_back(t.recno());
  ASSERT_TRUE(t.set_order("").is_ok());
  ASSERT_EQ(got, want) << where;
}

class random_changes : public ::testing::TestWithParam<share_mode> {};

TEST_P(random_changes, match_the_model) {
  // XBASE_MODEL_SEED runs other sequences by hand.
  const char* seed = std::getenv("XBASE_MODEL_SEED");
  // Fixed seeds, a different one for each kind of use, make a failing step repeatable.
  std::mt19937 rng(seed ? static_cast<unsigned>(std::atoi(seed))
                        : (GetParam() == share_mode::shared ? 11u : 22u));
  temp_dir dir;
  const fs::path p = dir / "modell.dbf";
  XB_OK(table::create(p, {C("NEV", 12), N("SZAM", 6), M("JEGYZ")}));
  std::vector<row> model;
  auto t = open_or_die(p, GetParam());
  // With the compound index in place its tag follows every change too.
  const status made = t->create_tag("NEV", "UPPER(NEV)");
  // Without index support the test goes on and checks the records alone; only the error kind
  // "missing" is accepted for that.
  const bool tagged = made.is_ok();
  if (!tagged) {
    ASSERT_EQ(made.kind(), error_kind::missing) << made.to_string();
  }
  int tag_checks = 0;
  for (int step = 0; step < 1500; ++step) {
    const std::string where = "step " + std::to_string(step);
    // Of 100 draws about 30 append, 40 replace a field, 10 flip the deleted mark, 10 read, 6
    // reopen, 3 pack and 1 zaps. An empty model forces an append, so the later branches never take
    // a remainder by zero.
    const int op = static_cast<int>(rng() % 100);
    if (op < 30 || model.empty()) {
      XB_OK(t->append_blank());
      model.push_back({});
      if (rng() % 2) {
        model.back().name = random_text(rng, 14);
        XB_OK(t->replace("nev", model.back().name));
      }
      model.back().number = static_cast<int>(rng() % 100000);
      XB_OK(t->replace("szam", model.back().number));
    } else if (op < 70) {
      const std::size_t i = rng() % model.size();
      XB_OK(t->go(static_cast<std::uint32_t>(i + 1)));
      switch (rng() % 4) {
        case 0:
          model[i].name = random_text(rng, 14);
          XB_OK(t->replace("nev", model[i].name));
          break;
        case 1:
          model[i].number = static_cast<int>(rng() % 100000);
          XB_OK(t->replace("szam", model[i].number));
          break;
        // Takes two of the four draws, so half the replacements go to the memo, and a quarter of
        // those may be long.
        default:
          model[i].memo = random_text(rng, rng() % 4 == 0 ? 300 : 40);
          XB_OK(t->replace("jegyz", model[i].memo));
          break;
      }
    } else if (op < 80) {
      const std::size_t i = rng() % model.size();
      XB_OK(t->go(static_cast<std::uint32_t>(i + 1)));
      model[i].deleted = !model[i].deleted;
      XB_OK(model[i].deleted ? t->delete_record() : t->recall());
    } else if (op < 90) {
      // Read a few records back on the way, in the current state.
      const std::size_t i = rng() % model.size();
      XB_OK(t->go(static_cast<std::uint32_t>(i + 1)));
      ASSERT_EQ(t->str("jegyz"), model[i].memo) << where;
    } else if (op < 96) {
      // Closed before it is opened again, as exclusive use admits no second handle.
      XB_OK(t->close());
      t = open_or_die(p, GetParam());
      expect_model(*t, model, where + " after reopening");
      if (tagged) expect_tag_order(*t, model, where + " in tag order"), ++tag_checks;
    } else if (op < 99) {
      XB_OK(t->pack());
      // Packing renumbers: with record 2 of 3 deleted, record 3 becomes 2. Dropping the same rows
      // in order gives the model the same numbers.
      std::vector<row> kept;
      for (const auto& r : model)
        if (!r.deleted) kept.push_back(r);
      model = kept;
      expect_model(*t, model, where + " after pack");
      if (tagged) expect_tag_order(*t, model, where + " in tag order after pack");
    } else {
      XB_OK(t->zap());
      model.clear();
    }
    // A failed ASSERT in a helper returns only from that helper, so the loop has to stop itself
    // here.
    if (HasFatalFailure()) return;
  }
  XB_OK(t->close());
  t = open_or_die(p, GetParam());
  expect_model(*t, model, "at the end");
  if (tagged) {
    expect_tag_order(*t, model, "in tag order at the end");
    // About 90 of the 1500 steps reopen the table, so a count this low would mean the tag was
    // hardly tested.
    EXPECT_GT(tag_checks, 10);
  }
}

INSTANTIATE_TEST_SUITE_P(uses, random_changes, ::testing::Values(share_mode::exclusive, share_mode::shared),
                         [](const auto& info) {
                           return info.param == share_mode::shared ? "shared" : "exclusive";
                         });

}  // namespace
}  // namespace xbase::test
