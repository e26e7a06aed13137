// Damaged input: each fault is reported as `damaged`, naming the file, and nothing is
// written into a file that failed validation. Random damage never crashes or hangs.
#include <random>

#include "support/fixtures.h"
#include "test_util.h"
#include "xbase/table_format.h"

namespace xbase::test {
namespace {

class damaged_table : public ::testing::Test {
 protected:
  void SetUp() override {
    XB_OK(table::create(path(), {C("VNEV", 10), N("SZAM", 5), M("JEGYZ")}));
    auto t = open_or_die(path());
    for (int i = 1; i <= 4; ++i) {
      XB_OK(t->append_blank());
      XB_OK(t->replace("vnev", "sor " + std::to_string(i)));
      XB_OK(t->replace("szam", i));
      XB_OK(t->replace("jegyz", std::string(static_cast<std::size_t>(50 * i), 'x')));
    }
    XB_OK(t->close());
    good = read_file(path());
    good_memo = read_file(memo());
  }
  fs::path path() const { return dir / "adat.dbf"; }
  fs::path memo() const { return dir / "adat.fpt"; }

  // Opening fails as damaged, names the file and `detail`, and leaves the bytes alone.
  void expect_refused(const std::string& bytes, const std::string& detail) {
    write_file(path(), bytes);
    for (auto mode : {share_mode::exclusive, share_mode::shared}) {
      auto t = table::open(path(), {mode, false});
      ASSERT_FALSE(t) << detail;
      EXPECT_EQ(t.get_status().kind(), error_kind::damaged) << t.get_status().to_string();
      EXPECT_NE(t.get_status().message().find("adat.dbf"), std::string::npos) << t.get_status().to_string();
      EXPECT_NE(t.get_status().message().find(detail), std::string::npos) << t.get_status().to_string();
    }
    EXPECT_EQ(read_file(path()), bytes);
  }

  std::uint32_t memo_block_of(std::uint32_t recno) const {
    const std::uint16_t hl = detail::get_le16(good.data() + 8);
    const std::uint16_t rl = detail::get_le16(good.data() + 10);
    return detail::get_le32(good.data() + hl + (recno - 1) * rl + 1 + 10 + 5);
  }

  temp_dir dir;
  std::string good, good_memo;
};

TEST_F(damaged_table, a_truncated_table_is_refused) {
  expect_refused(good.substr(0, good.size() - 30), "truncated: header counts 4 records, the file holds 2");
  expect_refused(good.substr(0, 20), "shorter than a table header");
  expect_refused("", "shorter than a table header");
}

TEST_F(damaged_table, lengths_that_disagree_with_the_fields_are_refused) {
  std::string b = good;
  detail::put_le16(b.data() + 8, 32 + 32 * 3);  // header length inside the field list
  expect_refused(b, "header length");
  b = good;
  detail::put_le16(b.data() + 10, 15);  // record length shorter than the fields
  expect_refused(b, "record length 15 does not fit 3 fields (20 bytes)");
  b = good;
  b[32 + 32 * 3] = 'X';  // terminator missing: the field list runs into the backlink area
  expect_refused(b, "field");
  b = good;
  b[32 + 16] = 0;  // a field of width 0
  expect_refused(b, "width 0");
  b = good;
  b[32 + 32 + 11] = 'Z';  // unknown type
  expect_refused(b, "unknown type");
  b = good;
  b[0] = 0x42;
  expect_refused(b, "not a table");
  b = good;
  detail::put_le32(b.data() + 4, 0xFFFFFFF0u);
  expect_refused(b, "record count");
}

TEST_F(damaged_table, memo_pointers_outside_the_memo_file_are_reported_on_reading) {
  const std::uint32_t b3 = memo_block_of(3);
  // Record 3 points far past the end of the memo file.
  std::string b = good;
  const std::uint16_t hl = detail::get_le16(b.data() + 8), rl = detail::get_le16(b.data() + 10);
  detail::put_le32(b.data() + hl + 2 * rl + 16, 100000);
  write_file(path(), b);
  auto t = open_or_die(path(), share_mode::shared);
  ASSERT_TRUE(t);
  XB_OK(t->go(3));
  try {
    (void)t->str("jegyz");
    FAIL() << "no error";
  } catch (const error& e) {
    EXPECT_EQ(e.get_status().kind(), error_kind::damaged);
    EXPECT_NE(e.get_status().message().find("adat.fpt"), std::string::npos) << e.what();
    EXPECT_NE(e.get_status().message().find("record 3"), std::string::npos) << e.what();
    EXPECT_NE(e.get_status().message().find("block 100000"), std::string::npos) << e.what();
  }
  // The other records still read.
  XB_OK(t->go(2));
  EXPECT_EQ(t->str("jegyz"), std::string(100, 'x'));
  XB_OK(t->close());
  EXPECT_EQ(read_file(path()), b);
  EXPECT_EQ(read_file(memo()), good_memo);
  (void)b3;
}

TEST_F(damaged_table, a_memo_block_longer_than_the_file_is_reported) {
  std::string m = good_memo;
  const std::uint32_t b4 = memo_block_of(4);
  detail::put_be32(m.data() + b4 * 64 + 4, 0xFFFFFFF0u);  // length far past the end
  write_file(memo(), m);
  auto t = open_or_die(path(), share_mode::shared);
  ASSERT_TRUE(t);
  XB_OK(t->go(4));
  try {
    (void)t->get("jegyz");
    FAIL() << "no error";
  } catch (const error& e) {
    EXPECT_EQ(e.get_status().kind(), error_kind::damaged);
    EXPECT_NE(e.get_status().message().find("runs past the end"), std::string::npos) << e.what();
    EXPECT_NE(e.get_status().message().find("record 4"), std::string::npos) << e.what();
  }
  // A cut memo file: the last memo runs past the new end.
  write_file(memo(), good_memo.substr(0, b4 * 64 + 20));
  XB_OK(t->go(4));
  EXPECT_THROW((void)t->get("jegyz"), error);
  XB_OK(t->go(1));
  EXPECT_EQ(t->str("jegyz"), std::string(50, 'x'));
}

TEST_F(damaged_table, a_missing_or_short_memo_file_is_refused) {
  write_file(memo(), good_memo.substr(0, 100));
  auto t = table::open(path());
  ASSERT_FALSE(t);
  EXPECT_EQ(t.get_status().kind(), error_kind::damaged);
  fs::remove(memo());
  t = table::open(path());
  ASSERT_FALSE(t);
  EXPECT_EQ(t.get_status().kind(), error_kind::missing);
  EXPECT_NE(t.get_status().message().find("adat.fpt"), std::string::npos);
}

// verify() reads everything and names the first fault.
TEST_F(damaged_table, verify_names_the_first_fault) {
  {
    auto t = open_or_die(path());
    XB_OK(t->verify());
  }
  const std::uint16_t hl = detail::get_le16(good.data() + 8), rl = detail::get_le16(good.data() + 10);
  struct fault_case {
    std::size_t at;
    std::string bytes;
    std::string expect;
  } cases[] = {
      {static_cast<std::size_t>(hl + rl), "X", "record 2 has the delete flag 0x58"},
      {static_cast<std::size_t>(hl + 2 * rl + 11), "1.2.3", "record 3, field SZAM: '1.2.3' is not a number"},
      {static_cast<std::size_t>(hl + 3 * rl + 16), std::string("\xFF\xFF\x00\x00", 4), "block 65535"},
  };
  for (const auto& c : cases) {
    std::string b = good;
    b.replace(c.at, c.bytes.size(), c.bytes);
    write_file(path(), b);
    auto t = open_or_die(path(), share_mode::shared);
    ASSERT_TRUE(t);
    const status st = t->verify();
    EXPECT_EQ(st.kind(), error_kind::damaged) << c.expect;
    EXPECT_NE(st.message().find(c.expect), std::string::npos) << st.to_string();
  }
}

TEST(damaged_index_fixtures, verify_reports_the_damaged_indexes) {
  SKIP_WITHOUT_FIXTURES();
  const fs::path dir = fs::path(DALVESTO_FIXTURES) / "runtime-damaged-cdx";
  if (!fs::exists(dir)) GTEST_SKIP();
  for (const char* name : {"Corrupt1.DBF", "Corrupt2.dbf", "Corrupt3.DBF"}) {
    auto t = table::open(dir / name, {share_mode::shared, true});
    ASSERT_TRUE(t) << name << ": " << t.get_status().to_string();
    EXPECT_GT(t.value()->reccount(), 1000u);
    const status st = t.value()->verify();
    EXPECT_EQ(st.kind(), error_kind::damaged) << name << ": " << st.to_string();
  }
}

// A structural index that cannot be opened: the table reads, changes wait until the tags
// are removed (so the index never falls behind the table unnoticed).
TEST_F(damaged_table, a_damaged_index_stops_changes_until_the_tags_are_removed) {
  write_file(dir / "ADAT.CDX", std::string(1024, '\x7F'));
  auto t = open_or_die(path());
  ASSERT_TRUE(t);
  XB_OK(t->go(2));
  EXPECT_EQ(rtrim(t->str("vnev")), "sor 2");
  EXPECT_EQ(t->set_order("vnev").kind(), error_kind::damaged);
  const status st = t->replace("szam", 9);
  EXPECT_EQ(st.kind(), error_kind::damaged) << st.to_string();
  EXPECT_EQ(t->append_blank().kind(), error_kind::damaged);
  EXPECT_EQ(t->pack().kind(), error_kind::damaged);
  XB_OK(t->delete_all_tags());
  EXPECT_FALSE(fs::exists(dir / "ADAT.CDX"));
  XB_OK(t->replace("szam", 9));
  XB_OK(t->append_blank());
}

// Random damage to the header, the records and the memo file: every outcome is an open that
// fails with a status, or a table whose every field either reads or throws xbase::error.
TEST_F(damaged_table, random_damage_never_crashes) {
  std::mt19937 rng(12345);
  for (int round = 0; round < 400; ++round) {
    std::string b = good, m = good_memo;
    const int flips = 1 + static_cast<int>(rng() % 4);
    for (int k = 0; k < flips; ++k) {
      if (rng() % 3 == 0) {
        m[rng() % m.size()] = static_cast<char>(rng());
      } else {
        // Mostly the header, where damage matters most.
        const std::size_t at = rng() % 2 ? rng() % 140 : rng() % b.size();
        b[at] = static_cast<char>(rng());
      }
    }
    if (round % 50 == 0) b.resize(rng() % b.size());
    write_file(path(), b);
    write_file(memo(), m);
    auto t = table::open(path(), {share_mode::shared, false});
    if (!t) {
      EXPECT_NE(t.get_status().kind(), error_kind::none);
      EXPECT_EQ(read_file(path()), b);
      continue;
    }
    auto& tb = *t.value();
    for (std::uint32_t n = 1; n <= tb.reccount() && n < 50; ++n) {
      if (!tb.go(n)) break;
      for (const auto& f : tb.fields()) {
        try {
          (void)tb.get(f.name);
          (void)tb.str(f.name);
        } catch (const error&) {
        }
      }
    }
    for (status st = tb.go_top(); st && !tb.eof(); st = tb.skip()) {
    }
  }
}

}  // namespace
}  // namespace xbase::test
