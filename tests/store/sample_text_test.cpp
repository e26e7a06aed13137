// The readable sources of MINTA15 and the tables built from them.
#include <gtest/gtest.h>

#include <fstream>

#include "store/sample_text.h"
#include "test_support.h"
#include "xbase/table.h"

namespace {

using store_test::temp_folder;

// Small source texts go through store::parse_sample_text, and the result is either checked in
// memory or handed to store::build_sample_table; store::build_samples does both for a whole
// folder. The build tests work in temporary folders and open the .dbf afresh with xbase::table, so
// they judge what reached the disk. Refused input is judged by the status message, which has to
// lead back to the faulty source. The text below serves a parser test and a build test; its
// records stand as 02, 01 so that source order and tag order differ.
const char* const two_rows =
    "# a comment\n"
    "% table p01sz\n"
    "% field kod C(2)\n"
    "% field sz1 M\n"
    "% field sz2 M\n"
    "% field sz3 M\n"
    "% tag kod kod\n"
    "\n"
    "== 02\n"
    "-- sz1\n"
    "Első bekezdés, ékezetekkel: őű ŐŰ.\n"
    "\n"
    "Harmadik bekezdés.\n"
    "# comments are no text\n"
    "\n"
    "\n"
    "-- sz2\n"
    "Rövid.\n"
    "== 01\n"
    "-- sz3\n"
    "Csak a harmadik.\n";

TEST(SampleText, ParsesRecordsFieldsAndMemoParagraphs) {
  auto src = store::parse_sample_text(two_rows, "p01sz.txt");
  ASSERT_TRUE(src) << src.get_status().to_string();
  EXPECT_EQ(src->table, "p01sz");
  ASSERT_EQ(src->fields.size(), 4u);
  EXPECT_EQ(src->fields[0].type, xbase::field_type::character);
  EXPECT_EQ(src->fields[0].width, 2);
  ASSERT_EQ(src->tags.size(), 1u);
  EXPECT_EQ(src->tags[0].name, "kod");
  ASSERT_EQ(src->records.size(), 2u);
  // Records keep the order of the source, so this is 02. The key from the "==" line becomes
  // values[0], followed by sz1 and sz2; sz3 is not given and gets no entry, hence three values and
  // not four.
  const auto& r = src->records[0];
  ASSERT_EQ(r.values.size(), 3u);
  EXPECT_EQ(r.values[0].text, "02");
  // Paragraphs joined with CR LF, the inner empty line kept, the trailing ones dropped.
  EXPECT_EQ(r.values[1].text, "Első bekezdés, ékezetekkel: őű ŐŰ.\r\n\r\nHarmadik bekezdés.");
  EXPECT_EQ(r.values[2].text, "Rövid.");
  // Record 01 gives sz3 alone, which therefore sits at index 1, right after the key. An index into
  // values is no index into fields; the field name has to be read from the entry.
  EXPECT_EQ(src->records[1].values[1].field, "sz3");
}

TEST(SampleText, AcceptsWindowsLineEndsAndAByteOrderMark) {
  // The mark stands directly before the first "%", so unless it is skipped the table line would
  // not be recognised. The exact comparison of cim below also shows that no CR stays at the end of
  // a value.
  std::string text =
      "\xEF\xBB\xBF% table mellekl\r\n% field szam N(2)\r\n% field cim C(20)\r\n% field kesz L\r\n"
      "% field nap D\r\n== 3\r\n-- cim\r\nHarmadik melléklet\r\n-- kesz\r\nT\r\n-- nap\r\n2015.05.31\r\n";
  auto src = store::parse_sample_text(text, "mellekl.txt");
  ASSERT_TRUE(src) << src.get_status().to_string();
  EXPECT_EQ(src->table, "mellekl");
  EXPECT_EQ(src->fields[0].type, xbase::field_type::numeric);
  EXPECT_EQ(src->records[0].values[1].text, "Harmadik melléklet");
}

TEST(SampleText, MistakesAreReportedWithFileAndLine) {
  const std::string head = "% table t\n% field kod C(2)\n% field sz1 M\n";
  struct c {
    std::string text;
    std::string where;  // "file:line" the message must name
  };
  for (const c& x : std::vector<c>{
           {"% field kod C(2)\n", "t.txt:1"},                            // no table line
           {"% table t\n", "t.txt:1"},                                   // no field
           {"% table t\n% field kod X(2)\n", "t.txt:2"},                 // unknown type
           {"% table t\n% field kod C(0)\n", "t.txt:2"},                 // width 0
           {"% table t\n% field averylongname C(2)\n", "t.txt:2"},       // name over 10
           {"% table t\n% field kod C(2)\n% field KOD M\n", "t.txt:3"},  // twice
           {"% table ../t\n", "t.txt:1"},                                // not a bare name
           {"% table t\n% colour blue\n", "t.txt:2"},                    // unknown directive
           {head + "== 123\n", "t.txt:4"},                               // key too long
           {head + "== 01\n-- sz9\nx\n", "t.txt:5"},                     // unknown field
           {head + "== 01\nloose text\n", "t.txt:5"},                    // outside a field
           {head + "== 01\n-- sz1\na\n-- sz1\nb\n", "t.txt:7"},          // field twice
           {head + "== 01\n-- sz1\nЖ\n", "t.txt:5"},                     // not in code page 1250
           {"% table t\n% field kod C(2)\n% field nev C(5)\n== 01\n-- nev\nab\ncd\n", "t.txt:7"},  // one line
           {"% table t\n% field n N(3)\n== abc\n", "t.txt:3"},  // not a number
           {"% table t\n% field n N(3)\n% field d D\n== 1\n-- d\n2015.13.01\n", "t.txt:5"},
           {"% table p02sz\n% field kod C(2)\n% field sz1 M\n", "t.txt:1"},  // catalogue layout
       }) {
    auto src = store::parse_sample_text(x.text, "t.txt");
    ASSERT_FALSE(src) << x.text;
    EXPECT_EQ(src.get_status().kind(), xbase::error_kind::invalid);
    EXPECT_NE(src.get_status().message().find(x.where), std::string::npos)
        << x.text << "\n→ " << src.get_status().message();
  }
}

TEST(SampleText, RepeatedKeyOfASampleTableIsRefused) {
  // The generated source already holds 01 and 02, so the appended line is the second 01.
  auto src = store::parse_sample_text(store_test::sample_source_of("p05sz", 2) + "== 01\n", "p05sz.txt");
  ASSERT_FALSE(src);
  EXPECT_NE(src.get_status().message().find("repeated"), std::string::npos);
}

TEST(SampleText, BuildsATableInCodePage1250WithItsTag) {
  temp_folder dir;
  auto src = store::parse_sample_text(two_rows, "p01sz.txt");
  ASSERT_TRUE(src);
  ASSERT_TRUE(store::build_sample_table(src.value(), dir.path()));

  auto t = xbase::table::open(dir.path() / "p01sz.dbf");
  ASSERT_TRUE(t) << t.get_status().to_string();
  xbase::table& tb = *t.value();
  EXPECT_EQ(tb.header().code_page_mark, 0xC8);
  EXPECT_EQ(tb.reccount(), 2u);
  ASSERT_EQ(tb.tags().size(), 1u);
  EXPECT_EQ(xbase::upper(tb.tags()[0].key), "KOD");
  // Without the tag order go_top below would land on 02, the first record written.
  ASSERT_TRUE(tb.set_order("kod"));
  auto hit = tb.seek(xbase::value(std::string("02")));
  // Two separate questions: whether the search could be carried out, then whether it found the
  // key.
  ASSERT_TRUE(hit);
  ASSERT_TRUE(hit.value());
  EXPECT_EQ(tb.str("sz1"), "Első bekezdés, ékezetekkel: őű ŐŰ.\r\n\r\nHarmadik bekezdés.");
  EXPECT_EQ(tb.str("sz3"), "");
  ASSERT_TRUE(tb.go_top());  // in tag order: 01 first
  EXPECT_EQ(tb.str("kod"), "01");
  EXPECT_EQ(tb.str("sz3"), "Csak a harmadik.");
}

TEST(SampleText, BuildsEveryKindOfField) {
  temp_folder dir;
  // Record 4 gives nothing but its key, to show what left-out fields read back as: false for the
  // logical one, no date for the date.
  auto src = store::parse_sample_text(
      "% table mellekl\n% field szam N(2)\n% field cim C(20)\n% field kesz L\n% field nap D\n% field ar "
      "N(6,2)\n"
      "== 3\n-- cim\nHarmadik melléklet\n-- kesz\nT\n-- nap\n2015.05.31\n-- ar\n12.5\n== 4\n",
      "mellekl.txt");
  ASSERT_TRUE(src) << src.get_status().to_string();
  ASSERT_TRUE(store::build_sample_table(src.value(), dir.path()));
  auto t = xbase::table::open(dir.path() / "mellekl.dbf");
  ASSERT_TRUE(t);
  xbase::table& tb = *t.value();
  ASSERT_TRUE(tb.go_top());
  EXPECT_EQ(tb.num("szam"), 3);
  // The title fills 18 of the 20 characters in code page 1250, and the field is padded with
  // spaces.
  EXPECT_EQ(xbase::rtrim(tb.str("cim")), "Harmadik melléklet");
  EXPECT_TRUE(tb.logical("kesz"));
  // The outer parentheses keep the macro from splitting its arguments at the commas inside the
  // braces.
  EXPECT_EQ(tb.dat("nap"), (xbase::date{2015, 5, 31}));
  EXPECT_DOUBLE_EQ(tb.num("ar"), 12.5);
  ASSERT_TRUE(tb.skip());
  EXPECT_EQ(tb.num("szam"), 4);
  EXPECT_FALSE(tb.logical("kesz"));
  EXPECT_FALSE(tb.dat("nap"));
  // The source has no tag line, so no index file is made.
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "mellekl.cdx"));
}

TEST(SampleText, BuildSamplesOfAFolderCopiesTemplatesAndWarnsOfMissingKeys) {
  temp_folder dir;
  const auto src = dir.path() / "src";
  const auto out = dir.path() / "out" / "MINTA15";
  std::filesystem::create_directories(src);
  // Keys 01 to 05 without 04, the gap the warning must name. Each stream is a temporary that
  // closes at the end of its statement, so the files are complete before the build reads them.
  std::ofstream(src / "p06sz.txt") << store_test::sample_source_of("p06sz", 5, {"04"});
  std::ofstream(src / "mellekl.txt") << "% table mellekl\n% field szam N(2)\n== 1\n";
  std::ofstream(src / "kerdes.dot") << "template";
  std::ofstream(src / "README.md") << "notes";

  // Neither out nor its parent exists yet; the build has to create both.
  auto r = store::build_samples(src, out);
  ASSERT_TRUE(r) << r.get_status().to_string();
  // Sorted by name, although p06sz was written first.
  EXPECT_EQ(r->tables, (std::vector<std::string>{"mellekl", "p06sz"}));
  EXPECT_EQ(r->copied, (std::vector<std::string>{"kerdes.dot"}));
  ASSERT_EQ(r->warnings.size(), 1u);
  EXPECT_NE(r->warnings[0].find("04"), std::string::npos);
  EXPECT_TRUE(std::filesystem::exists(out / "p06sz.dbf"));
  EXPECT_TRUE(std::filesystem::exists(out / "p06sz.fpt"));
  EXPECT_TRUE(std::filesystem::exists(out / "p06sz.cdx"));
  EXPECT_TRUE(std::filesystem::exists(out / "mellekl.dbf"));
  EXPECT_EQ(store_test::read_file(out / "kerdes.dot"), "template");
  EXPECT_FALSE(std::filesystem::exists(out / "README.md"));

  // A second build replaces the first.
  std::ofstream(src / "p06sz.txt", std::ios::trunc) << store_test::sample_source_of("p06sz", 5);
  r = store::build_samples(src, out);
  ASSERT_TRUE(r);
  EXPECT_TRUE(r->warnings.empty());
  auto t = xbase::table::open(out / "p06sz.dbf");
  ASSERT_TRUE(t);
  // Five and not nine: the four records of the first build are gone, not added to.
  EXPECT_EQ(t.value()->reccount(), 5u);
}

TEST(SampleText, ABadSourceStopsTheBuildWithItsName) {
  temp_folder dir;
  // The layout is at fault, not the syntax: two_rows declares the same table with kod C(2) and
  // three memos.
  std::ofstream(dir.path() / "p01sz.txt") << "% table p01sz\n% field kod C(3)\n";
  auto r = store::build_samples(dir.path(), dir.path() / "out");
  ASSERT_FALSE(r);
  EXPECT_NE(r.get_status().message().find("p01sz.txt"), std::string::npos);
}

// The shipped sources, once they are there, build and keep every key the program relies on.
TEST(SampleText, ShippedSourcesBuild) {
  const std::filesystem::path shipped = std::filesystem::path(DALVESTO_SOURCE_DIR) / "data" / "MINTA15";
  bool any = false;
  // The iterator throws if the folder itself is missing, so only a folder without .txt files leads
  // to the skip.
  for (const auto& e : std::filesystem::directory_iterator(shipped))
    any = any || e.path().extension() == ".txt";
  if (!any) GTEST_SKIP() << "no sample sources yet";
  temp_folder dir;
  auto r = store::build_samples(shipped, dir.path());
  ASSERT_TRUE(r) << r.get_status().to_string();
  // A missing key does not fail build_samples, so each warning is turned into a failure here;
  // ADD_FAILURE carries on, and all of them are listed.
  for (const auto& w : r->warnings) ADD_FAILURE() << w;
}

}  // namespace
