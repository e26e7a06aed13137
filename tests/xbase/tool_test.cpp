// xbase-tool's structure, dump and memo subcommands on a table of ours.
#include "test_util.h"

namespace xbase::test {
namespace {

// Each test gets its own two-record table: record 1 has every field filled, record 2 has only VKOD
// set and is marked deleted. The expected outputs below are tied to this field list and order.
class tool : public ::testing::Test {
 protected:
  void SetUp() override {
    XB_OK(table::create(path(), {C("VKOD", 3), N("NOVEL", 6, 2), D("BDAT"), L("LKESZ"), M("NYLIST")}));
    // Opened exclusively, and released when SetUp returns, before a test body starts the tool as a
    // separate process.
    auto t = open_or_die(path());
    XB_OK(t->append_blank());
    XB_OK(t->replace("vkod", "001"));
    XB_OK(t->replace("novel", 1.5));
    XB_OK(t->replace("bdat", date{2015, 1, 31}));
    XB_OK(t->replace("lkesz", true));
    XB_OK(t->replace("nylist", "Első sor\r\nMásodik\tsor ő"));
    XB_OK(t->append_blank());
    XB_OK(t->replace("vkod", "áé"));
    XB_OK(t->delete_record());
  }
  fs::path path() const { return dir / "kesz.dbf"; }
  temp_dir dir;
};

TEST_F(tool, structure_lists_fields_and_header_facts) {
  auto r = run({XBASE_TOOL, "structure", path().string()});
  ASSERT_EQ(r.exit_code, 0) << r.out;
  EXPECT_NE(r.out.find("version\t0x30\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("records\t2\n"), std::string::npos);
  // Depends on the number of fields in SetUp; the verify test uses the same 456 as the offset of
  // the first record.
  EXPECT_NE(r.out.find("header_length\t456\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("code_page\t1250 (mark 0xC8)\n"), std::string::npos);
  EXPECT_NE(r.out.find("flags\t0x02 memo\n"), std::string::npos);
  // Columns are position, name, type, width and decimals. D, L and M show widths 8, 1 and 4
  // although SetUp gives none.
  EXPECT_NE(
      r.out.find(
          "1\tVKOD\tC\t3\t0\n2\tNOVEL\tN\t6\t2\n3\tBDAT\tD\t8\t0\n4\tLKESZ\tL\t1\t0\n5\tNYLIST\tM\t4\t0\n"),
      std::string::npos)
      << r.out;
}

TEST_F(tool, dump_prints_one_record_a_line) {
  auto r = run({XBASE_TOOL, "dump", path().string()});
  ASSERT_EQ(r.exit_code, 0) << r.out;
  // The star after the number marks a deleted record. Text keeps its padding, so "áé" in a width
  // of 3 gets one space, while the blank number, logical and memo print as nothing and the blank
  // date keeps its dots.
  EXPECT_EQ(r.out,
            "1\t001\t1.50\t2015.01.31\tT\tElső sor\\r\\nMásodik\\tsor ő\n"
            "2*\táé \t\t    .  .  \t\t\n");
}

TEST(tool_dump, shows_nulls_binary_memos_and_escaped_text) {
  temp_dir dir;
  const fs::path p = dir / "vegyes.dbf";
  field_def nullable = N("SZAM", 5);
  nullable.nullable = true;
  field_def picture{"KEP", field_type::general, 4, 0};
  field_def bytes = M("ADAT");
  bytes.binary = true;
  XB_OK(table::create(p, {C("NEV", 24), nullable, picture, bytes, I("SOR")}));
  {
    auto t = open_or_die(p);
    XB_OK(t->append_blank());
    XB_OK(t->replace("nev", "a\\b\tc\r\nd ő"));
    XB_OK(t->replace("szam", value(std::monostate{})));
    // The explicit length keeps the leading zero byte; a plain literal would end there and store
    // nothing.
    XB_OK(t->replace("kep", std::string("\0\x01\x02", 3)));
    XB_OK(t->replace("adat", "12345"));
    XB_OK(t->replace("sor", -7));
    XB_OK(t->append_blank());
    XB_OK(t->replace("szam", 12));
    // Closed explicitly so that a failing close fails the test, and before the tool opens the same
    // file.
    XB_OK(t->close());
  }
  auto r = run({XBASE_TOOL, "dump", p.string()});
  ASSERT_EQ(r.exit_code, 0) << r.out;
  // Padding follows the stored text, not its escaped form: NEV holds 10 characters, so 14 spaces
  // fill its width of 24. Binary fields show only their size, and a null number prints .NULL.
  // where an unset integer prints 0.
  EXPECT_EQ(r.out,
            "1\ta\\\\b\\tc\\r\\nd ő              \t.NULL.\t<3 bytes>\t<5 bytes>\t-7\n"
            "2\t                        \t12\t<0 bytes>\t<0 bytes>\t0\n");
}

TEST_F(tool, memo_prints_one_memo_as_stored) {
  auto r = run({XBASE_TOOL, "memo", path().string(), "1", "nylist"});
  ASSERT_EQ(r.exit_code, 0) << r.out;
  // Exact match: line breaks and tabs come out unescaped, with no newline added at the end.
  EXPECT_EQ(r.out, "Első sor\r\nMásodik\tsor ő");
  // Exit code 1 means a well-formed request the table can't satisfy, here record 3 of 2 or a field
  // that is no memo. Code 2 means bad usage, such as a record number that isn't numeric or missing
  // arguments.
  EXPECT_EQ(run({XBASE_TOOL, "memo", path().string(), "3", "nylist"}).exit_code, 1);
  EXPECT_EQ(run({XBASE_TOOL, "memo", path().string(), "1", "vkod"}).exit_code, 1);
  EXPECT_EQ(run({XBASE_TOOL, "memo", path().string(), "x", "nylist"}).exit_code, 2);
  EXPECT_EQ(run({XBASE_TOOL, "memo", path().string()}).exit_code, 2);
}

TEST_F(tool, verify_says_ok_or_names_the_fault) {
  auto r = run({XBASE_TOOL, "verify", path().string()});
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(r.out, "ok\n");
  std::string b = read_file(path());
  // A flag is a space or a star, so Q is invalid. The offset equals the header length, so changing
  // SetUp's fields moves it.
  b[456] = 'Q';  // the first record's delete flag
  write_file(path(), b);
  EXPECT_EQ(run({XBASE_TOOL, "verify", path().string()}).exit_code, 1);
}

TEST_F(tool, errors_exit_with_one) {
  EXPECT_EQ(run({XBASE_TOOL, "dump", (dir / "nincs.dbf").string()}).exit_code, 1);
  // The file exists and can be read, so this reaches the check of the header's content rather than
  // the failure to open tested above.
  write_file(dir / "rossz.dbf", "not a table at all, but long enough to be read as a header");
  EXPECT_EQ(run({XBASE_TOOL, "structure", (dir / "rossz.dbf").string()}).exit_code, 1);
  EXPECT_EQ(run({XBASE_TOOL, "structure"}).exit_code, 2);
}

}  // namespace
}  // namespace xbase::test
