// Whole-table operations: pack, zap, append from another table, copy structure, adding,
// widening and retyping columns. Structure changes keep every record and memo.
#include "test_util.h"
#include "xbase/table_format.h"

namespace xbase::test {
namespace {

// Each test on this fixture gets its own folder and a freshly built six-record table. The expected
// values in the tests follow from the row number i: code i, SZAM i * 1.25, the 10th of month i, JO
// true for odd i and a memo of i * 40 letters. Changing a row here moves expected texts and file
// sizes in many tests.
class whole_table : public ::testing::Test {
 protected:
  void SetUp() override {
    XB_OK(
        table::create(path(), {C("VKOD", 3), C("VNEV", 20), N("SZAM", 6, 2), D("NAP"), L("JO"), M("JEGYZ")}));
    auto t = open_or_die(path());
    for (int i = 1; i <= 6; ++i) {
      XB_OK(t->append_blank());
      XB_OK(t->replace("vkod", std::to_string(i)));
      // The name fills 4 + 9 + 1 = 14 of the 20 places, so it reads back with 6 trailing blanks.
      // An accented letter takes two bytes in UTF-8 but one place in the field.
      XB_OK(t->replace("vnev", "Név " + std::string(kHungarianUpper) + std::to_string(i)));
      XB_OK(t->replace("szam", i * 1.25));
      XB_OK(t->replace("nap", date{2015, i, 10}));
      XB_OK(t->replace("jo", i % 2 == 1));
      // Record 1 holds 40 'b', record 4 holds 160 'e' and record 6 holds 240 'g', so a memo
      // attached to the wrong record shows by its length and by its letter.
      XB_OK(t->replace("jegyz", std::string(static_cast<std::size_t>(i * 40), static_cast<char>('a' + i))));
    }
  }
  fs::path path() const { return dir / "adat.dbf"; }
  temp_dir dir;
};

TEST_F(whole_table, pack_removes_deleted_records_and_compacts_the_memo_file) {
  auto t = open_or_die(path());
  for (std::uint32_t n : {2u, 3u, 5u}) {
    XB_OK(t->go(n));
    XB_OK(t->delete_record());
  }
  // A rewritten memo leaves a dead block behind; pack drops it too.
  XB_OK(t->go(1));
  // With 8 bytes of block head the new memo needs 508 bytes, or 8 blocks. The old one had a single
  // block, so it cannot be rewritten in place.
  XB_OK(t->replace("jegyz", std::string(500, 'z')));
  XB_OK(t->flush());
  // The six memos took 1 + 2 + 2 + 3 + 4 + 4 = 16 blocks and the long one adds 8. The flush before
  // this puts them into the file, so that the size counts them.
  const auto memo_before = fs::file_size(dir / "adat.fpt");
  XB_OK(t->pack());
  EXPECT_EQ(t->reccount(), 3u);
  std::vector<std::string> codes;
  for (must(t->go_top()); !t->eof(); must(t->skip())) codes.push_back(rtrim(t->str("vkod")));
  EXPECT_EQ(codes, (std::vector<std::string>{"1", "4", "6"}));
  // Records are renumbered by pack: old record 4 is now record 2, and its memo has to follow it.
  XB_OK(t->go(2));
  EXPECT_EQ(t->str("jegyz"), std::string(160, 'e'));
  EXPECT_EQ(rtrim(t->str("vnev")), "Név " + kHungarianUpper + "4");
  XB_OK(t->close());
  // 512 + memos of 508, 168 and 248 bytes in 64-byte blocks.
  EXPECT_EQ(fs::file_size(dir / "adat.fpt"), 512u + 64 * (8 + 3 + 4));
  EXPECT_LT(fs::file_size(dir / "adat.fpt"), memo_before);
  EXPECT_FALSE(fs::exists(dir / "adat.~tmp.dbf"));
  EXPECT_FALSE(fs::exists(dir / "adat.~tmp.fpt"));
  auto again = open_or_die(path());
  EXPECT_EQ(again->reccount(), 3u);
  XB_OK(again->go(1));
  EXPECT_EQ(again->str("jegyz"), std::string(500, 'z'));
  EXPECT_EQ(again->header().code_page_mark, 0xC8);
}

TEST_F(whole_table, zap_removes_every_record) {
  auto t = open_or_die(path());
  XB_OK(t->zap());
  EXPECT_EQ(t->reccount(), 0u);
  EXPECT_TRUE(t->eof());
  XB_OK(t->append_blank());
  XB_OK(t->replace("jegyz", "új"));
  XB_OK(t->close());
  auto again = open_or_die(path());
  EXPECT_EQ(again->reccount(), 1u);
  EXPECT_EQ(again->str("jegyz"), "új");
  // Zap empties the memo file as well, so the new memo of 2 + 8 bytes gets the first block after
  // the 512-byte header.
  EXPECT_EQ(fs::file_size(dir / "adat.fpt"), 512u + 64);
}

TEST_F(whole_table, append_from_matches_fields_by_name_converting_and_truncating) {
  // The source has other widths and types, a field the target lacks, and a deleted record.
  const fs::path src = dir / "forras.dbf";
  // By name, VKOD goes from number to text, SZAM and NAP from text to number and date, and JO from
  // memo to logical.
  XB_OK(
      table::create(src, {C("VNEV", 40), C("SZAM", 10), C("NAP", 10), N("VKOD", 5), C("EGYEB", 3), M("JO")}));
  {
    // The inner scope closes the source before append_from opens it.
    auto s = open_or_die(src);
    XB_OK(s->append_blank());
    XB_OK(s->replace("vnev", "Nagyon hosszú név, amely nem fér el"));
    XB_OK(s->replace("szam", " 12.345"));
    XB_OK(s->replace("nap", "2016.02.29"));
    XB_OK(s->replace("vkod", 77));
    XB_OK(s->replace("jo", "T"));
    XB_OK(s->append_blank());
    XB_OK(s->replace("vnev", "törölt"));
    XB_OK(s->delete_record());
  }
  auto t = open_or_die(path());
  XB_OK(t->append_from(src));
  EXPECT_EQ(t->reccount(), 7u);  // the deleted source record stays out
  XB_OK(t->go(7));
  // Exactly 20 letters, cut inside the word "amely"; the width counts letters, not UTF-8 bytes.
  EXPECT_EQ(t->str("vnev"), "Nagyon hosszú név, a");
  EXPECT_DOUBLE_EQ(t->num("szam"), 12.35);
  EXPECT_EQ(t->dat("nap"), (date{2016, 2, 29}));
  // The digits start at the left of the text field, without the blanks that pad the number in the
  // source.
  EXPECT_EQ(t->str("vkod"), "77 ");
  EXPECT_TRUE(t->logical("jo"));
  EXPECT_EQ(t->str("jegyz"), "");
  // A number that does not fit stops with a message naming the record.
  XB_OK(table::create(src, {N("SZAM", 10, 2)}));
  {
    auto s = open_or_die(src);
    XB_OK(s->append_blank());
    // "1234567.50" just fills the 10 places of the source, but the target has 6, so the value is
    // valid in one table and impossible in the other.
    XB_OK(s->replace("szam", 1234567.5));
  }
  const status st = t->append_from(src);
  EXPECT_EQ(st.kind(), error_kind::invalid);
  EXPECT_NE(st.message().find("forras.dbf record 1"), std::string::npos) << st.to_string();
  EXPECT_EQ(t->append_from(dir / "nincs.dbf").kind(), error_kind::missing);
}

TEST_F(whole_table, copy_structure_makes_an_empty_table_of_the_same_layout) {
  auto t = open_or_die(path());
  create_options o;
  // The options decide the code page of the copy, not the table it is copied from.
  o.cp = code_page::cp852;
  XB_OK(t->copy_structure(dir / "masolat.dbf", o));
  auto c = open_or_die(dir / "masolat.dbf");
  EXPECT_EQ(c->reccount(), 0u);
  ASSERT_EQ(c->fields().size(), t->fields().size());
  for (std::size_t i = 0; i < c->fields().size(); ++i)
    EXPECT_EQ(describe(c->fields()[i]), describe(t->fields()[i]));
  EXPECT_EQ(c->codepage(), code_page::cp852);
}

TEST_F(whole_table, add_field_keeps_every_record) {
  auto t = open_or_die(path());
  XB_OK(t->go(3));
  // Pack drops deleted records, but a structure change has to carry them over with their mark.
  XB_OK(t->delete_record());
  XB_OK(t->add_field(N("UJ", 3)));
  ASSERT_EQ(t->fields().size(), 7u);
  EXPECT_EQ(t->reccount(), 6u);
  XB_OK(t->go(3));
  EXPECT_TRUE(t->deleted());  // kept, still deleted
  XB_OK(t->go(6));
  EXPECT_EQ(t->num("uj"), 0);
  XB_OK(t->replace("uj", 5));
  EXPECT_EQ(t->str("jegyz"), std::string(240, 'g'));
  // Names are compared ignoring case, so "vnev" collides with the existing VNEV.
  EXPECT_EQ(t->add_field(C("vnev", 3)).kind(), error_kind::invalid);
  XB_OK(t->close());
  auto again = open_or_die(path());
  XB_OK(again->go(6));
  EXPECT_EQ(again->num("uj"), 5);
  EXPECT_EQ(rtrim(again->str("vnev")), "Név " + kHungarianUpper + "6");
}

struct alter_case {
  const char* name;
  // It may carry a name other than the column's present one, which renames the column; the test
  // therefore reads back through to.name.
  field_def to;
  std::uint32_t recno;
  std::string expect;  // str() of the new field
};

// Inheriting the fixture gives each case a new table, so no case sees the change made by another.
class alter : public whole_table, public ::testing::WithParamInterface<alter_case> {};

TEST_P(alter, keeps_and_converts_the_data) {
  const auto& c = GetParam();
  auto t = open_or_die(path());
  XB_OK(t->alter_field(c.name, c.to));
  EXPECT_EQ(t->reccount(), 6u);
  XB_OK(t->go(c.recno));
  EXPECT_EQ(t->str(c.to.name), c.expect);
  // The other fields are untouched.
  EXPECT_EQ(t->str("jegyz").size(), c.to.name == "JEGYZ" ? c.expect.size() : c.recno * 40);
  XB_OK(t->close());
  auto again = open_or_die(path());
  XB_OK(again->go(c.recno));
  EXPECT_EQ(again->str(c.to.name), c.expect);
}

// Widening VNEV pads 14 letters with 16 blanks to 30, while the memo made from it keeps the 6
// blanks of the old width. A number turned into text starts at the left, and a date becomes its
// eight digits without dots. The index serves as the case name because column names repeat.
INSTANTIATE_TEST_SUITE_P(
    cases, alter,
    ::testing::Values(alter_case{"vnev", C("VNEV", 30), 2, "Név ÁÉÍÓÖŐÚÜŰ2" + std::string(16, ' ')},
                      alter_case{"vnev", C("VNEV", 5), 2, "Név Á"},
                      alter_case{"szam", N("SZAM", 8, 3), 4, "5.000"},
                      alter_case{"szam", C("SZAM", 6), 4, "5.00  "}, alter_case{"vkod", N("VKOD", 3), 5, "5"},
                      alter_case{"vnev", M("VNEV"), 1, "Név ÁÉÍÓÖŐÚÜŰ1      "},
                      alter_case{"jegyz", C("JEGYZ", 10), 1, "bbbbbbbbbb"},
                      alter_case{"nap", C("NAP", 8), 3, "20150310"},
                      alter_case{"vkod", C("KOD", 3), 1, "1  "}),
    [](const auto& info) { return std::to_string(info.index); });

TEST_F(whole_table, alter_field_refuses_what_would_lose_numbers) {
  auto t = open_or_die(path());
  const status st = t->alter_field("szam", N("SZAM", 3, 2));  // 1.25 needs 4
  EXPECT_EQ(st.kind(), error_kind::invalid);
  // The refusals follow each other on one handle, which must still read the old values afterwards.
  EXPECT_EQ(t->alter_field("nincs", C("X", 1)).kind(), error_kind::missing);
  EXPECT_EQ(t->alter_field("vkod", C("vnev", 1)).kind(), error_kind::invalid);
  // The table is unchanged and usable.
  XB_OK(t->go(6));
  EXPECT_DOUBLE_EQ(t->num("szam"), 7.5);
  EXPECT_EQ(describe(t->fields()[2]), "SZAM N(6,2)");
  EXPECT_FALSE(fs::exists(dir / "adat.~tmp.dbf"));
}

TEST_F(whole_table, pack_and_zap_need_the_table_alone) {
  auto a = open_or_die(path(), share_mode::shared);
  auto b = open_or_die(path(), share_mode::shared);
  // The two handles belong to one process, so sharing is enforced between handles too, not just
  // between processes.
  EXPECT_EQ(a->pack().kind(), error_kind::busy);
  XB_OK(b->close());
  XB_OK(a->pack());  // now the only user: allowed
  EXPECT_EQ(a->reccount(), 6u);
  auto c = table::open(path(), {share_mode::exclusive, false});
  EXPECT_EQ(c.get_status().kind(), error_kind::busy);  // a still holds it shared
}

TEST_F(whole_table, remove_deletes_the_table_files) {
  // The name is matched ignoring case, and the memo file goes with the table.
  XB_OK(table::remove(dir / "ADAT.DBF"));
  EXPECT_FALSE(fs::exists(path()));
  EXPECT_FALSE(fs::exists(dir / "adat.fpt"));
  EXPECT_EQ(table::remove(path()).kind(), error_kind::missing);
}

// Tags work once the compound index is in place; until then create_tag reports it missing.
TEST_F(whole_table, tags_follow_changes) {
  auto t = open_or_die(path());
  const status st = t->create_tag("VKOD", "VKOD");
  if (st.kind() == error_kind::missing) GTEST_SKIP() << st.to_string();
  XB_OK(st);
  // Bit 0x01 of header byte 28 says that the table has an index. It is read from the disk while
  // the table is still open, so create_tag must have written it already.
  EXPECT_EQ(static_cast<unsigned char>(read_file(path())[28]) & 0x01, 0x01);
  XB_OK(t->set_order("vkod"));
  XB_OK(t->go_bottom());
  EXPECT_EQ(rtrim(t->str("vkod")), "6");
  // The result has two levels: r tells whether the seek could run, r.value() whether the key was
  // found.
  auto r = t->seek(value(std::string("3")));
  ASSERT_TRUE(r) << r.get_status().to_string();
  EXPECT_TRUE(r.value());
  EXPECT_EQ(t->recno(), 3u);
  // Changing the key of the current order moves record 3 from the middle to the end, since "9"
  // sorts after "6".
  XB_OK(t->replace("vkod", "9"));
  XB_OK(t->go_bottom());
  EXPECT_EQ(rtrim(t->str("vkod")), "9");
  XB_OK(t->go(1));
  XB_OK(t->delete_record());
  XB_OK(t->go_top());
  EXPECT_EQ(rtrim(t->str("vkod")), "2");
  XB_OK(t->pack());
  // The order is chosen again, so the check does not depend on pack keeping it.
  XB_OK(t->set_order("vkod"));
  XB_OK(t->go_top());
  EXPECT_EQ(rtrim(t->str("vkod")), "2");
  XB_OK(t->zap());
  XB_OK(t->go_top());
  EXPECT_TRUE(t->eof());
  XB_OK(t->delete_all_tags());
  EXPECT_FALSE(fs::exists(dir / "adat.cdx"));
  EXPECT_EQ(static_cast<unsigned char>(read_file(path())[28]) & 0x01, 0x00);
}

// A seek whose key belongs to a deleted record goes on to the next visible one and has
// found only if that one carries the sought key.
TEST(tags_and_deleted_records, seek_skips_hidden_records) {
  temp_dir dir;
  XB_OK(table::create(dir / "t.dbf", {C("KOD", 3)}));
  auto t = open_or_die(dir / "t.dbf");
  // Records 1 to 6 in this sequence; by key the order is A, AB1, AB2, B, B, C, which is records 1,
  // 5, 6, 2, 3, 4.
  for (const char* k : {"A", "B", "B", "C", "AB1", "AB2"}) {
    XB_OK(t->append_blank());
    XB_OK(t->replace("kod", k));
  }
  const status made = t->create_tag("KOD", "KOD");
  if (made.kind() == error_kind::missing) GTEST_SKIP() << made.to_string();
  XB_OK(made);
  XB_OK(t->set_order("kod"));
  XB_OK(t->go(2));
  XB_OK(t->delete_record());
  auto r = t->seek(value(std::string("B")));
  ASSERT_TRUE(r) << r.get_status().to_string();
  EXPECT_TRUE(r.value());
  EXPECT_EQ(t->recno(), 3u);
  // The seek left the table on record 3, so this deletes the second and last B.
  XB_OK(t->delete_record());
  r = t->seek(value(std::string("B")));
  ASSERT_TRUE(r);
  EXPECT_FALSE(r.value());
  EXPECT_EQ(t->recno(), 4u);  // C, the next greater key
  // Without exact, a prefix: AB1 is deleted, AB2 still begins with AB.
  XB_OK(t->go(5));
  XB_OK(t->delete_record());
  settings s;
  // Without exact a key matches when it begins with the sought text, so "AB" can find "AB2".
  s.exact = false;
  t->set_settings(s);
  r = t->seek(value(std::string("AB")));
  ASSERT_TRUE(r);
  EXPECT_TRUE(r.value());
  EXPECT_EQ(t->recno(), 6u);
  // The order walk skips every deleted record.
  std::vector<std::string> seen;
  for (must(t->go_top()); !t->eof(); must(t->skip())) seen.push_back(rtrim(t->str("kod")));
  EXPECT_EQ(seen, (std::vector<std::string>{"A", "AB2", "C"}));
  std::vector<std::string> back;
  // The backward walk has to test bof: stepping back from the first record sets that flag and
  // leaves the record number where it was.
  for (must(t->go_bottom()); !t->bof(); must(t->skip(-1))) back.push_back(rtrim(t->str("kod")));
  EXPECT_EQ(back, (std::vector<std::string>{"C", "AB2", "A"}));
}

}  // namespace
}  // namespace xbase::test
