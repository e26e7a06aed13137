// Creating, opening, navigating and changing tables.
#include <algorithm>
#include <cstring>
#include <functional>

#include "test_util.h"
#include "xbase/table_format.h"

namespace xbase::test {
namespace {

// Eleven fields that cover every type the tests here store. The last four have no short helper and
// are built by hand from name, type, width and decimals.
std::vector<field_def> sample_fields() {
  field_def f{"ARFOLYAM", field_type::floating, 10, 3};
  field_def b{"SULY", field_type::double_, 8, 0};
  field_def y{"OSSZEG", field_type::currency, 8, 4};
  field_def t{"IDO", field_type::datetime, 8, 0};
  return {C("VKOD", 3),
          C("VNEV", 30),
          N("NOVEL", 6, 2),
          L("LKESZ"),
          D("BDAT"),
          M("NYLIST"),
          I("BELEP"),
          f,
          b,
          y,
          t};
}

// The table starts without records, so each test appends what it needs and can count from record
// 1.
class table_test : public ::testing::Test {
 protected:
  void SetUp() override { XB_OK(table::create(path(), sample_fields())); }
  fs::path path() const { return dir / "kerd.dbf"; }
  temp_dir dir;
};

TEST_F(table_test, new_table_header_is_a_marked_0x30_table_with_backlink_area) {
  const std::string bytes = read_file(path());
  // Stops the test if the file is too short, since the checks below index into the header.
  ASSERT_GE(bytes.size(), 32u);
  EXPECT_EQ(static_cast<unsigned char>(bytes[0]), 0x30);
  EXPECT_EQ(static_cast<unsigned char>(bytes[29]), 0xC8);
  EXPECT_EQ(static_cast<unsigned char>(bytes[28]) & 0x02, 0x02);  // has memo
  const auto n = sample_fields().size();
  // The header length is stored at byte 8: 32 for the head, 32 for each of the 11 fields, 1 for
  // the end mark and 263 for the backlink, 648 together.
  EXPECT_EQ(detail::get_le16(bytes.data() + 8), 32 + 32 * n + 1 + 263);
  EXPECT_EQ(bytes.back(), '\x1A');
  // An empty table is the header and the single end-of-file byte, 649 bytes.
  EXPECT_EQ(bytes.size(), 32 + 32 * n + 1 + 263 + 1);
  EXPECT_TRUE(fs::exists(dir / "kerd.fpt"));
  EXPECT_EQ(fs::file_size(dir / "kerd.fpt"), 512u);

  auto t = open_or_die(path());
  ASSERT_TRUE(t);
  EXPECT_EQ(t->reccount(), 0u);
  EXPECT_TRUE(t->eof());
  // With no record to stand on, both ends are reported at once.
  EXPECT_TRUE(t->bof());
  EXPECT_EQ(t->fields().size(), n);
  EXPECT_EQ(t->codepage(), code_page::cp1250);
  EXPECT_EQ(t->name(), "kerd");
  // Positions count from 0 and names ignore case; -1 means that there is no such field.
  EXPECT_EQ(t->field_index("vnev"), 1);
  EXPECT_EQ(t->field_index("nincs"), -1);
  EXPECT_EQ(describe(t->fields()[2]), "NOVEL N(6,2)");
}

TEST_F(table_test, values_round_trip_through_every_field_type) {
  {
    auto t = open_or_die(path());
    XB_OK(t->append_blank());
    XB_OK(t->replace("vkod", "001"));
    XB_OK(t->replace("VNEV", "Árvíztűrő tükörfúrógép Kft."));
    XB_OK(t->replace("novel", 12.345));
    XB_OK(t->replace("lkesz", true));
    XB_OK(t->replace("bdat", date{2015, 1, 31}));
    XB_OK(t->replace("nylist", "első sor\r\nmásodik sor őű"));
    // Passed as a 64-bit integer, and read back below as the same type, not as a double.
    XB_OK(t->replace("belep", value(std::int64_t{-42})));
    XB_OK(t->replace("arfolyam", 310.125));
    // A third has no exact decimal form. It survives unchanged because this field stores the
    // binary number, not digits.
    XB_OK(t->replace("suly", 1.0 / 3));
    XB_OK(t->replace("osszeg", 1234.5678));
    // The time is in milliseconds since midnight: 12 * 3600 + 34 * 60 + 56 = 45296 seconds.
    XB_OK(t->replace("ido", value(datetime{{2015, 3, 1}, 45296000})));
    XB_OK(t->close());
  }
  auto t = open_or_die(path());
  ASSERT_TRUE(t);
  ASSERT_EQ(t->reccount(), 1u);
  EXPECT_EQ(t->str("vkod"), "001");
  // The 27 letters are padded with 3 blanks to the width of 30.
  EXPECT_EQ(t->str("vnev"), "Árvíztűrő tükörfúrógép Kft.   ");
  EXPECT_DOUBLE_EQ(t->num("novel"), 12.35);  // rounded half away from zero to 2 places
  EXPECT_TRUE(t->logical("lkesz"));
  EXPECT_EQ(t->dat("bdat"), (date{2015, 1, 31}));
  EXPECT_EQ(t->str("bdat"), "2015.01.31");
  EXPECT_EQ(t->str("nylist"), "első sor\r\nmásodik sor őű");
  EXPECT_EQ(std::get<std::int64_t>(t->get("belep")), -42);
  EXPECT_DOUBLE_EQ(t->num("arfolyam"), 310.125);
  EXPECT_DOUBLE_EQ(t->num("suly"), 1.0 / 3);
  EXPECT_DOUBLE_EQ(t->num("osszeg"), 1234.5678);
  EXPECT_EQ(std::get<datetime>(t->get("ido")), (datetime{{2015, 3, 1}, 45296000}));
  EXPECT_EQ(t->str("ido"), "2015.03.01 12:34:56");
  // Reading a field that does not exist, or text as a number, throws; the writing calls return a
  // status instead.
  EXPECT_THROW((void)t->get("nincs"), error);
  EXPECT_THROW((void)t->num("vnev"), error);
}

TEST_F(table_test, character_fields_are_truncated_and_numbers_that_do_not_fit_are_refused) {
  auto t = open_or_die(path());
  XB_OK(t->append_blank());
  // Four letters for three places. The cut falls after the third letter and never inside one,
  // although each takes two bytes in UTF-8.
  XB_OK(t->replace("vkod", "őűáé"));
  EXPECT_EQ(t->str("vkod"), "őűá");
  // The largest value for N(6,2): three digits, the point and two decimals.
  XB_OK(t->replace("novel", 999.99));
  const status st = t->replace("novel", 1000.0);  // "1000.00" needs 7 of 6
  EXPECT_EQ(st.kind(), error_kind::invalid);
  EXPECT_NE(st.message().find("NOVEL"), std::string::npos);
  EXPECT_DOUBLE_EQ(t->num("novel"), 999.99);  // unchanged
  // The sign takes a place too, so the lower limit is -99.99.
  XB_OK(t->replace("novel", -99.99));
  EXPECT_DOUBLE_EQ(t->num("novel"), -99.99);
  EXPECT_EQ(t->replace("lkesz", "igen").kind(), error_kind::invalid);
  EXPECT_EQ(t->replace("nincs", "x").kind(), error_kind::missing);
  // The number is far beyond the 32-bit range of an integer field, which ends at 2147483647.
  EXPECT_EQ(t->replace("belep", 5e12).kind(), error_kind::invalid);
}

TEST_F(table_test, blank_fields_read_as_empty_values) {
  auto t = open_or_die(path());
  XB_OK(t->append_blank());
  EXPECT_EQ(t->str("vkod"), "   ");
  EXPECT_EQ(t->num("novel"), 0);
  EXPECT_FALSE(t->logical("lkesz"));
  // Dates and times have a blank state of their own and read as no value, while a blank number
  // reads as 0 and a blank logical as false.
  EXPECT_FALSE(t->dat("bdat").has_value());
  EXPECT_EQ(t->str("nylist"), "");
  EXPECT_EQ(t->num("belep"), 0);
  EXPECT_TRUE(std::holds_alternative<std::monostate>(t->get("ido")));
}

// Field texts as listings show them, from the bytes other writers leave in records too:
// blank or impossible dates, '?' and 'Y'/'n' logicals, numbers with their padding.
TEST(table_text, fields_read_as_text_from_their_stored_bytes) {
  temp_dir dir;
  field_def nullable_date = D("ND");
  nullable_date.nullable = true;
  field_def nullable_text = C("NC", 4);
  nullable_text.nullable = true;
  XB_OK(table::create(dir / "t.dbf", {C("VKOD", 4), N("NOVEL", 7, 2), L("LKESZ"), D("BDAT"), I("BELEP"),
                                      M("NYLIST"), nullable_date, nullable_text}));
  struct text_case {
    const char* field;
    // A std::string and not a plain pointer, because the stored bytes of an integer may include
    // zeros.
    std::string stored;  // the field's bytes
    const char* shown;   // str()
  };
  // Each stored text has exactly the width of its field. The integer bytes come lowest first, so
  // D6 FF FF FF is 0xFFFFFFD6, or -42. February 30 and a letter among the digits both show as a
  // blank date.
  const std::vector<text_case> cases = {{"VKOD", "\xE1 \xF5 ", "á ő "},
                                        {"VKOD", "    ", "    "},
                                        {"NOVEL", "   1.50", "1.50"},
                                        {"NOVEL", "       ", ""},
                                        {"NOVEL", "-0.5   ", "-0.5"},
                                        {"LKESZ", "T", "T"},
                                        {"LKESZ", "y", "T"},
                                        {"LKESZ", "n", "F"},
                                        {"LKESZ", "?", ""},
                                        {"LKESZ", " ", ""},
                                        {"BDAT", "20150131", "2015.01.31"},
                                        {"BDAT", "00010101", "0001.01.01"},
                                        {"BDAT", "        ", "    .  .  "},
                                        {"BDAT", "20150230", "    .  .  "},
                                        {"BDAT", "2015013x", "    .  .  "},
                                        {"BELEP", std::string("\xD6\xFF\xFF\xFF", 4), "-42"},
                                        {"BELEP", std::string("\0\0\0\0", 4), "0"}};
  {
    auto t = open_or_die(dir / "t.dbf");
    for (std::size_t i = 0; i < cases.size(); ++i) {
      XB_OK(t->append_blank());
      // Memos alternate with the record number and nulls come with every third record, so the two
      // patterns meet in all combinations and a value from a neighbouring record would show.
      XB_OK(t->replace("nylist", i % 2 ? "sor \xC5\x91" : ""));
      XB_OK(t->replace("nd", i % 3 ? value(date{2015, 1, 31}) : value(std::monostate{})));
      XB_OK(t->replace("nc", i % 3 ? value("ab") : value(std::monostate{})));
    }
    XB_OK(t->close());
  }
  // The stored bytes written into the file: each case in a record of its own.
  std::string bytes = read_file(dir / "t.dbf");
  // The header length is at byte 8 and the record length at byte 10, so record i starts at header
  // + i * reclen.
  const std::size_t header = detail::get_le16(bytes.data() + 8), reclen = detail::get_le16(bytes.data() + 10);
  // Walks the 32-byte field descriptors up to the end mark 0x0D. The name is at the start of a
  // descriptor and the field's place within the record at byte 12.
  auto offset_of = [&](std::string_view name) {
    for (std::size_t d = 32; bytes[d] != '\x0D'; d += 32)
      if (std::string_view(bytes.data() + d).substr(0, 11) == name)
        return std::size_t{detail::get_le32(bytes.data() + d + 12)};
    ADD_FAILURE() << name;
    return std::size_t{0};
  };
  // The replacement has the length of the field, so no later record moves.
  for (std::size_t i = 0; i < cases.size(); ++i)
    bytes.replace(header + i * reclen + offset_of(cases[i].field), cases[i].stored.size(), cases[i].stored);
  write_file(dir / "t.dbf", bytes);

  // Opened as a read-only listing, the kind of use whose texts are checked here.
  auto t = support::open_table(dir / "t.dbf", {share_mode::shared, true, true}, {});
  ASSERT_TRUE(t);
  const auto& fields = t->fields();
  std::size_t n = 0;
  // n has to advance together with the record, since it selects the case and the expected null and
  // memo.
  for (must(t->go_top()); !t->eof(); must(t->skip()), ++n) {
    const auto& c = cases[n];
    EXPECT_EQ(t->str(c.field), c.shown) << c.field << " '" << c.stored << "'";
    // By position the same texts and nulls as by name, appended to what is there.
    for (std::size_t i = 0; i < fields.size(); ++i) {
      // The mark in front proves that the call appends to the string and does not overwrite it.
      std::string out = "|";
      t->append_str_at(i, out);
      EXPECT_EQ(out, "|" + t->str(fields[i].name)) << fields[i].name << " record " << n + 1;
      EXPECT_EQ(t->is_null_at(i), t->is_null(fields[i].name)) << fields[i].name;
    }
    EXPECT_EQ(t->str("nylist"), n % 2 ? "sor ő" : "");
    // A null date shows the same text as a blank one; only is_null tells them apart.
    EXPECT_EQ(t->str("nd"), n % 3 ? "2015.01.31" : "    .  .  ");
    EXPECT_EQ(t->is_null("nc"), n % 3 == 0);
    // A null text is empty, while a stored one keeps the padding to its width of 4.
    EXPECT_EQ(t->str("nc"), n % 3 ? "ab  " : "");
  }
  // Guards against a walk that ends early and so checks too little.
  EXPECT_EQ(n, cases.size());
  // At the end every field reads as blank.
  for (std::size_t i = 0; i < fields.size(); ++i) {
    std::string out;
    t->append_str_at(i, out);
    EXPECT_EQ(out, t->str(fields[i].name));
    // The blank record at the end holds no nulls, not even in the nullable fields.
    EXPECT_FALSE(t->is_null_at(i));
  }
  EXPECT_EQ(t->str("bdat"), "    .  .  ");
  EXPECT_EQ(t->str("vkod"), "    ");
  std::string out;
  // One past the last field is the nearest wrong position, and both calls by position must throw
  // for it.
  EXPECT_THROW(t->append_str_at(fields.size(), out), error);
  EXPECT_THROW((void)t->is_null_at(fields.size()), error);
}

// Read-only listings read memos in large blocks: every memo, short, long, across the blocks'
// edges or larger than a block, reads as in any other open, and a damaged one is still named.
TEST(table_text, memos_read_in_blocks_read_as_memos_read_one_by_one) {
  temp_dir dir;
  const fs::path p = dir / "m.dbf";
  XB_OK(table::create(p, {I("SOR"), M("JEGYZ")}));
  // The text depends on i, so a memo taken from another record differs even where the sizes agree.
  auto memo_of = [](int i) {
    // With its 8-byte head a memo of 56 bytes fills one block of 64 exactly and one of 57 needs a
    // second; 120 fills two. The large sizes reach across the edges of the reading blocks.
    const std::size_t sizes[] = {0, 1, 55, 56, 57, 120, 5000, 300, 70000, 150000, 300000};
    std::string m;
    const std::size_t size = sizes[static_cast<std::size_t>(i) % std::size(sizes)];
    while (m.size() < size) m += "ő" + std::to_string(i) + " ";
    return m.substr(0, size);  // may end inside a letter: a memo is bytes
  };
  // Eleven sizes over 60 records, so each size comes up at least five times, at different places
  // in the file.
  constexpr int kRecords = 60;
  {
    auto t = open_or_die(p);
    for (int i = 0; i < kRecords; ++i) {
      XB_OK(t->append_blank());
      XB_OK(t->replace("sor", i));
      XB_OK(t->replace("jegyz", memo_of(i)));
    }
    XB_OK(t->close());
  }
  // A memo cut inside a letter cannot come back byte for byte. The expected text therefore makes
  // the same trip to the code page and back.
  auto expected = [&](int i) { return to_utf8(code_page::cp1250, from_utf8(code_page::cp1250, memo_of(i))); };
  // A read-only listing, a read-only exclusive open and a shared open for writing must give the
  // same texts.
  for (const open_options o :
       {open_options{share_mode::shared, true, true}, open_options{share_mode::exclusive, true},
        open_options{share_mode::shared, false}}) {
    auto t = support::open_table(p, o, {});
    ASSERT_TRUE(t);
    int i = 0;
    for (must(t->go_top()); !t->eof(); must(t->skip()), ++i) ASSERT_EQ(t->str("jegyz"), expected(i)) << i;
    // i now equals the number of records, which is why the way back counts it down before each
    // comparison.
    EXPECT_EQ(i, kRecords);
    // Back again, in the other direction.
    for (must(t->go_bottom()); !t->bof(); must(t->skip(-1))) ASSERT_EQ(t->str("jegyz"), expected(--i)) << i;
  }

  // A memo whose length runs past the file's end.
  std::string fpt = read_file(dir / "m.fpt");
  const std::string dbf = read_file(p);
  const std::size_t header = detail::get_le16(dbf.data() + 8), reclen = detail::get_le16(dbf.data() + 10);
  // The memo's block number in the third record: two records are skipped, then the deletion mark
  // of 1 byte and the integer field of 4.
  const std::uint32_t third = detail::get_le32(dbf.data() + header + 2 * reclen + 5);
  // The length of a memo is at byte 4 of its first block, highest byte first, unlike the numbers
  // in the table file. This one reaches far beyond the end of the file.
  detail::put_be32(fpt.data() + static_cast<std::size_t>(third) * 64 + 4, 0x7FFFFFF0u);
  write_file(dir / "m.fpt", fpt);
  std::string messages[2];
  int k = 0;
  for (const open_options o :
       {open_options{share_mode::shared, true, true}, open_options{share_mode::shared, true}}) {
    auto r = support::open_table(p, o, {});
    // Moving to the record succeeds; the damage comes up only when the memo itself is read.
    must(r->go(3));
    try {
      (void)r->str("jegyz");
      ADD_FAILURE() << "a damaged memo read";
    } catch (const error& e) {
      EXPECT_EQ(e.get_status().kind(), error_kind::damaged);
      messages[k] = e.get_status().message();
    }
    ++k;
  }
  // Both ways of reading must report the damage in the same words, record number included.
  EXPECT_EQ(messages[0], messages[1]);
  EXPECT_NE(messages[0].find("record 3"), std::string::npos) << messages[0];
}

TEST_F(table_test, navigation_over_records) {
  auto t = open_or_die(path());
  for (int i = 1; i <= 5; ++i) {
    XB_OK(t->append_blank());
    XB_OK(t->replace("belep", i));
  }
  EXPECT_EQ(t->reccount(), 5u);
  // An append leaves the table on the new record, which is why replace can follow it directly.
  EXPECT_EQ(t->recno(), 5u);
  XB_OK(t->go_top());
  EXPECT_EQ(t->recno(), 1u);
  EXPECT_FALSE(t->bof());
  // Stepping back from the first record sets bof but stays on record 1, so the skip by 2 that
  // follows arrives at record 3.
  XB_OK(t->skip(-1));
  EXPECT_TRUE(t->bof());
  EXPECT_EQ(t->recno(), 1u);
  XB_OK(t->skip(2));
  EXPECT_EQ(t->num("belep"), 3);
  XB_OK(t->go_bottom());
  EXPECT_EQ(t->recno(), 5u);
  XB_OK(t->skip());
  EXPECT_TRUE(t->eof());
  // The end is a position of its own, one past the last record, and a step back from it returns to
  // record 5.
  EXPECT_EQ(t->recno(), 6u);
  EXPECT_EQ(t->num("belep"), 0);                                  // the blank record at the end
  EXPECT_EQ(t->replace("belep", 9).kind(), error_kind::invalid);  // no record at eof
  EXPECT_EQ(t->delete_record().kind(), error_kind::invalid);
  XB_OK(t->skip(-1));
  EXPECT_EQ(t->recno(), 5u);
  XB_OK(t->go(2));
  EXPECT_EQ(t->num("belep"), 2);
  // Position 6 is the end of the table, so 7 is beyond anything that go can reach.
  EXPECT_EQ(t->go(7).kind(), error_kind::invalid);
  // Exclusive use needs no locks: they succeed at once.
  XB_OK(t->lock_record());
  XB_OK(t->lock_table());
  // Record 4 was not locked by itself; it counts as locked because the whole table is held.
  EXPECT_TRUE(t->record_locked(4));
  XB_OK(t->unlock_all());
  // A scan in record order sees every record once.
  int sum = 0, n = 0;
  for (must(t->go_top()); !t->eof(); must(t->skip())) sum += static_cast<int>(t->num("belep")), ++n;
  EXPECT_EQ(n, 5);
  // 1 + 2 + 3 + 4 + 5: together with the count this shows that no record was skipped or read
  // twice.
  EXPECT_EQ(sum, 15);
}

TEST_F(table_test, deleted_records_are_hidden_when_the_settings_say_so) {
  auto t = open_or_die(path());
  for (int i = 1; i <= 5; ++i) {
    XB_OK(t->append_blank());
    XB_OK(t->replace("belep", i));
  }
  // The first, a middle and the last record, so that top, skip and bottom each have to step over
  // one.
  for (std::uint32_t n : {1u, 3u, 5u}) {
    XB_OK(t->go(n));
    XB_OK(t->delete_record());
    EXPECT_TRUE(t->deleted());
  }
  std::vector<int> seen;
  for (must(t->go_top()); !t->eof(); must(t->skip())) seen.push_back(static_cast<int>(t->num("belep")));
  EXPECT_EQ(seen, (std::vector<int>{2, 4}));
  XB_OK(t->go_bottom());
  // Record 5 is deleted, so the bottom is the last visible record.
  EXPECT_EQ(t->recno(), 4u);
  XB_OK(t->go(3));  // go reaches deleted records
  EXPECT_TRUE(t->deleted());
  XB_OK(t->recall());
  EXPECT_FALSE(t->deleted());

  settings s;
  s.deleted_hidden = false;
  // Applies to the open table at once, without reopening it.
  t->set_settings(s);
  seen.clear();
  for (must(t->go_top()); !t->eof(); must(t->skip())) seen.push_back(static_cast<int>(t->num("belep")));
  EXPECT_EQ(seen, (std::vector<int>{1, 2, 3, 4, 5}));
  // The count includes deleted records, whatever the setting.
  EXPECT_EQ(t->reccount(), 5u);

  // All deleted: top is at eof and bof.
  t->set_settings({});
  for (std::uint32_t n = 1; n <= 5; ++n) {
    XB_OK(t->go(n));
    XB_OK(t->delete_record());
  }
  XB_OK(t->go_top());
  EXPECT_TRUE(t->eof());
  EXPECT_TRUE(t->bof());
}

TEST_F(table_test, memo_changes_reuse_blocks_when_they_fit_and_append_otherwise) {
  auto t = open_or_die(path());
  XB_OK(t->append_blank());
  XB_OK(t->replace("nylist", std::string(100, 'a')));  // 108 bytes: two blocks of 64
  XB_OK(t->append_blank());
  XB_OK(t->replace("nylist", "b"));
  // In exclusive use changes may still be in memory, so each look at the file size needs a flush
  // first.
  XB_OK(t->flush());
  const auto size1 = fs::file_size(dir / "kerd.fpt");
  // The header, two blocks for the first memo and one for the second.
  EXPECT_EQ(size1, 512u + 3 * 64);
  XB_OK(t->go(1));
  XB_OK(t->replace("nylist", std::string(120, 'c')));  // 128 bytes still fits two blocks
  XB_OK(t->flush());
  EXPECT_EQ(fs::file_size(dir / "kerd.fpt"), size1);
  // 121 + 8 = 129 bytes, one more than two blocks can hold.
  XB_OK(t->replace("nylist", std::string(121, 'd')));  // three blocks: appended
  XB_OK(t->flush());
  // The three blocks come at the end and the two old ones stay unused, so the file grows by the
  // whole new memo.
  EXPECT_EQ(fs::file_size(dir / "kerd.fpt"), size1 + 3 * 64);
  XB_OK(t->replace("nylist", ""));
  EXPECT_EQ(t->str("nylist"), "");
  XB_OK(t->go(2));
  // The neighbouring memo must not have been touched by the rewriting of the first.
  EXPECT_EQ(t->str("nylist"), "b");
  XB_OK(t->close());
  const std::string memo = read_file(dir / "kerd.fpt");
  // The header counts in blocks of 64 bytes: 512 + 384 = 896, and 896 / 64 = 14.
  EXPECT_EQ(detail::get_be32(memo.data()), (512u + 6 * 64) / 64);  // next free block, big-endian
  EXPECT_EQ(static_cast<unsigned char>(memo[7]), 64);
}

TEST_F(table_test, the_current_record_survives_reopening_in_shared_and_exclusive_use) {
  // The second round adds to the table of the first, so the bottom record is always the one just
  // written.
  for (share_mode mode : {share_mode::shared, share_mode::exclusive}) {
    {
      auto t = open_or_die(path(), mode);
      XB_OK(t->append_blank());
      XB_OK(t->replace("vnev", mode == share_mode::shared ? "közös" : "kizárólagos"));
      XB_OK(t->replace("nylist", "jegyzet"));
    }  // the destructor closes
    auto t = open_or_die(path(), share_mode::shared);
    XB_OK(t->go_bottom());
    EXPECT_EQ(rtrim(t->str("vnev")), mode == share_mode::shared ? "közös" : "kizárólagos");
    EXPECT_EQ(t->str("nylist"), "jegyzet");
  }
}

TEST_F(table_test, read_only_tables_refuse_changes) {
  // The second option opens the table read-only. The open itself succeeds, and the change is what
  // gets refused.
  auto t = table::open(path(), {share_mode::shared, true});
  ASSERT_TRUE(t) << t.get_status().to_string();
  EXPECT_EQ(t.value()->append_blank().kind(), error_kind::invalid);
}

TEST(table_create, refuses_bad_layouts) {
  temp_dir dir;
  // In turn: no fields, an empty name, a name of 12 letters, a blank in a name, one name twice
  // ignoring case, widths of 0 and 255, a number of 21 places, and three decimals in four places,
  // which leaves no room for a digit and the point.
  const std::vector<std::vector<field_def>> bad = {
      {},          {C("", 3)},    {C("TIZENEGYBETU", 3)}, {C("A B", 3)},  {C("X", 3), C("x", 4)},
      {C("X", 0)}, {C("X", 255)}, {N("X", 21)},           {N("X", 4, 3)},
  };
  for (const auto& fields : bad) {
    const status st = table::create(dir / "rossz.dbf", fields);
    EXPECT_EQ(st.kind(), error_kind::invalid) << (fields.empty() ? "(none)" : describe(fields[0]));
  }
  // The layout is checked before anything is written, so a refusal leaves no file.
  EXPECT_FALSE(fs::exists(dir / "rossz.dbf"));
}

TEST(table_create, marks_852_on_request_and_writes_backlink_and_removes_a_stale_index) {
  temp_dir dir;
  // An index left over from an earlier table of the same name would describe records that no
  // longer exist.
  write_file(dir / "ceg.cdx", "stale");
  create_options o;
  o.cp = code_page::cp852;
  o.backlink = "penzab.dbc";
  XB_OK(table::create(dir / "ceg.dbf", {C("VNEV", 20)}, o));
  EXPECT_FALSE(fs::exists(dir / "ceg.cdx"));
  // A memo file is made only for a table with a memo field.
  EXPECT_FALSE(fs::exists(dir / "ceg.fpt"));
  const std::string bytes = read_file(dir / "ceg.dbf");
  EXPECT_EQ(static_cast<unsigned char>(bytes[29]), 0x64);
  // The backlink starts right after the header: 32 bytes of head, 32 for the single field and 1
  // for the end mark.
  EXPECT_EQ(bytes.substr(32 + 32 + 1, 10), "penzab.dbc");
  {
    auto t = open_or_die(dir / "ceg.dbf");
    EXPECT_EQ(t->codepage(), code_page::cp852);
    EXPECT_EQ(t->header().backlink, "penzab.dbc");
    XB_OK(t->append_blank());
    XB_OK(t->replace("vnev", kHungarianLower + kHungarianUpper));
    // An empty name clears the backlink, and the bytes checked below must be zeros again. The text
    // before it has to survive this change of the header.
    XB_OK(t->set_backlink(""));
  }
  const std::string after = read_file(dir / "ceg.dbf");
  // 852 bytes of áéíóöőúüű ÁÉÍÓÖŐÚÜŰ
  EXPECT_EQ(after.substr(after.size() - 21, 18),
            "\xA0\x82\xA1\xA2\x94\x8B\xA3\x81\xFB\xB5\x90\xD6\xE0\x99\x8A\xE9\x9A\xEB");
  // The old name is overwritten with zeros, so no part of it stays behind in the header.
  EXPECT_EQ(after.substr(32 + 32 + 1, 10), std::string(10, '\0'));
  auto t = open_or_die(dir / "ceg.dbf");
  XB_OK(t->go_top());
  EXPECT_EQ(rtrim(t->str("vnev")), kHungarianLower + kHungarianUpper);
}

TEST(table_create, overwrite_rules) {
  temp_dir dir;
  XB_OK(table::create(dir / "a.dbf", {C("X", 1)}));
  create_options keep;
  // Without overwrite an existing table is refused, even when it is asked for in other letter
  // case.
  keep.overwrite = false;
  EXPECT_EQ(table::create(dir / "A.DBF", {C("X", 1)}, keep).kind(), error_kind::invalid);
  // An open table is not overwritten under its user.
  auto t = open_or_die(dir / "a.dbf", share_mode::shared);
  // Busy, not invalid: overwriting is allowed here, but the table is in use.
  EXPECT_EQ(table::create(dir / "a.dbf", {C("Y", 1)}).kind(), error_kind::busy);
  XB_OK(t->close());
  XB_OK(table::create(dir / "A.dbf", {C("Y", 1)}));  // matches a.dbf ignoring case
  // Where the file system ignores case both names exist and mean one file, so only two different
  // files count as a failure.
  EXPECT_FALSE(fs::exists(dir / "A.dbf") && fs::exists(dir / "a.dbf") &&
               !fs::equivalent(dir / "A.dbf", dir / "a.dbf"));
}

TEST(table_create, autoincrement_fields_count_up) {
  temp_dir dir;
  field_def id = I("ID");
  id.autoincrement = true;
  XB_OK(table::create(dir / "t.dbf", {id, C("X", 2)}));
  // A table with a counting field is marked 0x31 instead of 0x30.
  EXPECT_EQ(static_cast<unsigned char>(read_file(dir / "t.dbf")[0]), 0x31);
  {
    auto t = open_or_die(dir / "t.dbf");
    for (int i = 0; i < 3; ++i) XB_OK(t->append_blank());
  }
  auto t = open_or_die(dir / "t.dbf");
  XB_OK(t->append_blank());
  // The table was closed in between, so the next number must come from the file and not from
  // memory.
  EXPECT_EQ(t->num("id"), 4);
  XB_OK(t->go(2));
  EXPECT_EQ(t->num("id"), 2);
}

TEST(table_create, nullable_fields_hold_null) {
  temp_dir dir;
  field_def c = C("NEV", 10);
  c.nullable = true;
  field_def n = N("SZAM", 5);
  n.nullable = true;
  XB_OK(table::create(dir / "t.dbf", {c, n}));
  auto t = open_or_die(dir / "t.dbf");
  EXPECT_EQ(t->fields().size(), 2u);  // _NullFlags stays hidden
  XB_OK(t->append_blank());
  XB_OK(t->replace("nev", value(std::monostate{})));
  XB_OK(t->replace("szam", 5));
  // Null belongs to each field: one is set while the other, in the same record, is not.
  EXPECT_TRUE(t->is_null("nev"));
  EXPECT_FALSE(t->is_null("szam"));
  // Writing a value ends the null state by itself, with no separate call.
  XB_OK(t->replace("nev", "x"));
  XB_OK(t->replace("szam", value(std::monostate{})));
  EXPECT_FALSE(t->is_null("nev"));
  EXPECT_TRUE(t->is_null("szam"));
  EXPECT_TRUE(std::holds_alternative<std::monostate>(t->get("szam")));
}

// Several tags made at once: the same tags as made one by one, in one write of the index.
struct tags_at_once : ::testing::Test {
  temp_dir dir;
  // Name, key expression, FOR condition and unique flag. The four cover a function, a key joined
  // from two fields, a filter and a unique key.
  const std::vector<tag_def> defs = {{"VNEV", "UPPER(VNEV)", "", false},
                                     {"KOD", "STR(SOR,5)+VNEV", "", false},
                                     {"OSSZ", "OSSZEG", "OSSZEG > 0", false},
                                     {"EGYED", "SOR", "", true}};

  void fill(const fs::path& p) {
    ASSERT_TRUE(table::create(p, {C("VNEV", 20), N("OSSZEG", 8, 2), N("SOR", 5), M("JEGYZ")}).is_ok());
    auto t = open_or_die(p);
    ASSERT_TRUE(t);
    const std::vector<std::string> names = {"Őz", "alma", "Ábel", "zebra", "Éva", "ÖT", "béka", "alma"};
    // The names repeat with i % 37 added, so many keys lie close together or are equal, and 600
    // records give the tags more than a handful of entries.
    for (std::size_t i = 0; i < 600; ++i) {
      XB_OK(t->append_blank());
      XB_OK(t->replace("vnev", names[i % names.size()] + std::to_string(i % 37)));
      // Runs from -4.5 to 5.5, so the condition OSSZEG > 0 keeps the remainders 5 to 10 and leaves
      // out the rest.
      XB_OK(t->replace("osszeg", static_cast<double>(i % 11) - 4.5));
      // Each number comes three times, so the unique tag has repeated keys to deal with.
      XB_OK(t->replace("sor", static_cast<int>(i % 200)));
      XB_OK(t->replace("jegyz", "sor " + std::to_string(i)));
    }
    XB_OK(t->close());
  }
  // Every tag in its order, as record numbers, with the tag descriptions.
  static std::string orders(const fs::path& p) {
    auto t = open_or_die(p);
    if (!t) return "not opened";
    std::string out;
    for (const auto& g : t->tags()) {
      out += g.name + "|" + g.key + "|" + g.for_expr + "|" + (g.unique ? "u" : "") + ":";
      must(t->set_order(g.name));
      must(t->go_top());
      while (!t->eof()) {
        // Record numbers and not keys, so that a different order among equal keys shows as well.
        out += std::to_string(t->recno()) + ",";
        must(t->skip(1));
      }
      out += "\n";
    }
    // Equal listings are not enough: the index must also pass the table's own check.
    must(t->verify());
    return out;
  }
};

TEST_F(tags_at_once, equal_the_tags_made_one_by_one_and_independent_readers_still_read_the_table) {
  // Two tables with the same records, so that any difference comes from how the tags were made.
  fill(dir / "egyes.dbf");
  fill(dir / "egyben.dbf");
  {
    auto t = open_or_die(dir / "egyes.dbf");
    ASSERT_TRUE(t);
    for (const auto& d : defs) XB_OK(t->create_tag(d.name, d.key, d.for_expr, d.unique));
    XB_OK(t->close());
  }
  {
    auto t = open_or_die(dir / "egyben.dbf");
    ASSERT_TRUE(t);
    XB_OK(t->create_tags(defs));
    // Appends after the creation keep every tag current.
    XB_OK(t->append_blank());
    XB_OK(t->replace("vnev", "Új"));
    XB_OK(t->replace("osszeg", 3.0));
    XB_OK(t->replace("sor", 999));
    XB_OK(t->close());
  }
  {
    auto t = open_or_die(dir / "egyes.dbf");
    ASSERT_TRUE(t);
    // The same record is appended to the other table, or the two listings could not be equal.
    XB_OK(t->append_blank());
    XB_OK(t->replace("vnev", "Új"));
    XB_OK(t->replace("osszeg", 3.0));
    XB_OK(t->replace("sor", 999));
    XB_OK(t->close());
  }
  const std::string one_by_one = orders(dir / "egyes.dbf");
  EXPECT_EQ(orders(dir / "egyben.dbf"), one_by_one);
  // Makes sure that the comparison was about real tags: two empty listings, or two tables that
  // failed to open, would be equal too.
  EXPECT_NE(one_by_one.find("EGYED|SOR||u:"), std::string::npos);

  // Checked only where the program is installed; its absence does not fail the test.
  if (have_program("/usr/bin/python3")) {
    auto r =
        run({"/usr/bin/python3", "-c",
             "import sys, dbfread\n"
             "t = dbfread.DBF(sys.argv[1], encoding='cp1250', load=True)\n"
             "print(len(t.records), t.records[2]['VNEV'], t.records[600]['SOR'], t.records[5]['JEGYZ'])\n",
             (dir / "egyben.dbf").string()});
    EXPECT_EQ(r.exit_code, 0);
    // 600 records and the appended one. Index 2 has the third name with 2 added, index 600 is the
    // appended record, and index 5 shows that memos are readable too.
    EXPECT_EQ(r.out, "601 Ábel2 999 sor 5\n");
  }
  if (have_program("/usr/bin/dbf_dump")) {
    auto r = run({"/usr/bin/dbf_dump", "--fs", "|", (dir / "egyben.dbf").string()});
    EXPECT_EQ(r.exit_code, 0);
    // One line for each record.
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 601);
  }
}

TEST_F(tags_at_once, replace_tags_of_the_same_name_and_keep_the_others) {
  fill(dir / "t.dbf");
  auto t = open_or_die(dir / "t.dbf");
  ASSERT_TRUE(t);
  XB_OK(t->create_tags({defs[0], defs[1]}));
  // KOD exists already and gets a new key, OSSZ is new, and VNEV is not mentioned and must stay.
  XB_OK(t->create_tags({{"KOD", "SOR", "", false}, defs[2]}));
  XB_OK(t->close());
  auto again = open_or_die(dir / "t.dbf");
  ASSERT_TRUE(again);
  std::vector<std::string> got;
  for (const auto& g : again->tags()) got.push_back(g.name + "=" + g.key);
  // The tags come back sorted by name, not in the order they were made.
  EXPECT_EQ(got, (std::vector<std::string>{"KOD=SOR", "OSSZ=OSSZEG", "VNEV=UPPER(VNEV)"}));
  XB_OK(again->verify());
}

TEST_F(tags_at_once, a_bad_definition_changes_nothing) {
  fill(dir / "t.dbf");
  auto t = open_or_die(dir / "t.dbf");
  ASSERT_TRUE(t);
  XB_OK(t->create_tag("VNEV", "VNEV"));
  // The good definition comes first in each pair, so a call that created tags until it met the bad
  // one would leave KOD behind.
  const std::vector<std::vector<tag_def>> bad = {
      {defs[1], {"ROSSZ", "NINCSILYEN", "", false}},  // unknown field
      {defs[1], {"KOD", "SOR", "", false}},           // one name twice
      {defs[1], {"túl_hosszú_név", "SOR", "", false}},
      {defs[1], {"FELT", "SOR", "SOR + 1", false}},  // a FOR condition that is not logical
  };
  for (const auto& b : bad) {
    EXPECT_FALSE(t->create_tags(b).is_ok()) << b[1].name;
    // Only the VNEV tag made before may exist, after each attempt.
    ASSERT_EQ(t->tags().size(), 1u) << b[1].name;
  }
  XB_OK(t->verify());
  XB_OK(t->close());
}

// The keys of a record appended in exclusive use enter the tags once the record is complete
// (its fields are set one by one after append_blank). Whatever comes right after the last
// field, the tags must equal the ones a reindex computes from the records, in both kinds of
// use: a seek, a delete of the new record (FOR .NOT.DELETED()), an equal key under a unique
// tag, a tag removed, a pack, a zap, an append_from, a verify and a close.
TEST(appended_keys, equal_a_reindex_whatever_follows_the_last_field) {
  // One action to run directly after the last field is set. It gets the open table and the path of
  // a second table, which only append_from uses.
  struct step {
    const char* name;
    std::function<status(table&, const fs::path&)> after;
  };
  const std::vector<step> steps = {
      {"seek",
       [](table& t, const fs::path&) -> status {
         // The last field set was VNEV, so the seek needs a key that may not have been entered
         // yet. The tag holds upper case, hence "ZEBRA".
         if (auto st = t.set_order("VNEV"); !st) return st;
         auto hit = t.seek(value("ZEBRA"));
         if (!hit) return hit.get_status();
         return hit.value() && t.recno() == 3 ? status::ok()
                                              : status::error(error_kind::invalid, "not found");
       }},
      {"delete", [](table& t, const fs::path&) { return t.delete_record(); }},
      {"unique",
       [](table& t, const fs::path&) -> status {
         // SOR 2 is already in the unique tag, and the name matches an earlier key in upper case.
         // Each call is checked, since a later one would hide its failure.
         if (auto st = t.append_blank(); !st) return st;
         if (auto st = t.replace("sor", 2); !st) return st;
         return t.replace("vnev", "zebra");
       }},
      {"delete_tag", [](table& t, const fs::path&) { return t.delete_tag("KOD"); }},
      {"pack", [](table& t, const fs::path&) { return t.pack(); }},
      {"zap", [](table& t, const fs::path&) { return t.zap(); }},
      {"append_from", [](table& t, const fs::path& other) { return t.append_from(other); }},
      {"verify", [](table& t, const fs::path&) { return t.verify(); }},
      {"nothing", [](table&, const fs::path&) { return status::ok(); }},
  };
  auto orders = [](table& t) {
    std::string out;
    for (const auto& g : t.tags()) {
      out += g.name + ":";
      must(t.set_order(g.name));
      for (must(t.go_top()); !t.eof(); must(t.skip(1))) out += std::to_string(t.recno()) + ",";
      out += "\n";
    }
    // Back to record order, so that the listing leaves no tag selected for what follows.
    must(t.set_order(""));
    return out;
  };
  for (share_mode mode : {share_mode::exclusive, share_mode::shared}) {
    for (const auto& s : steps) {
      const std::string where = std::string(s.name) + (mode == share_mode::shared ? " shared" : " exclusive");
      temp_dir dir;
      const fs::path p = dir / "t.dbf";
      const fs::path other = dir / "mas.dbf";
      for (const fs::path& f : {p, other}) XB_OK(table::create(f, {C("VNEV", 20), N("SOR", 5), M("JEGYZ")}));
      {
        auto o = open_or_die(other);
        XB_OK(o->append_blank());
        XB_OK(o->replace("vnev", "alma"));
        XB_OK(o->close());
      }
      auto t = open_or_die(p, mode);
      ASSERT_TRUE(t) << where;
      // The tags exist before the first record, so every key has to come from an append and none
      // from the creation.
      XB_OK(t->create_tags({{"VNEV", "UPPER(VNEV)", "", false},
                            {"KOD", "STR(SOR,5)+VNEV", ".NOT.DELETED()", false},
                            {"EGYED", "SOR", "", true}}));
      const std::vector<std::pair<std::string, int>> rows = {{"béla", 1}, {"Ábel", 2}, {"zebra", 3}};
      for (const auto& [name, sor] : rows) {
        // VNEV is set last on purpose: the keys of VNEV and KOD depend on it, so a key taken any
        // earlier would be wrong.
        XB_OK(t->append_blank());
        XB_OK(t->replace("sor", sor));
        XB_OK(t->replace("jegyz", "sor " + name));
        XB_OK(t->replace("vnev", name));
      }
      const status done = s.after(*t, other);
      ASSERT_TRUE(done.is_ok()) << where << ": " << done.to_string();
      // Checked before the listing, so that damage is reported as damage and not as a strange
      // order.
      const status checked = t->verify();
      ASSERT_TRUE(checked.is_ok()) << where << ": " << checked.to_string();
      const std::string before = orders(*t);
      XB_OK(t->close());
      // Opened anew, so the second listing comes from what the close wrote.
      t = open_or_die(p);
      ASSERT_TRUE(t) << where;
      EXPECT_EQ(orders(*t), before) << where << ": after reopening";
      // Reindex builds the tags from the records alone, which makes it the measure for the keys
      // entered along the way.
      XB_OK(t->reindex());
      EXPECT_EQ(orders(*t), before) << where << ": the tags differ from a reindex";
    }
  }
}

}  // namespace
}  // namespace xbase::test
