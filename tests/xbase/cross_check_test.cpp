// Independent readers agree with what we write, and we read what other writers make.
#include "test_util.h"

namespace xbase::test {
namespace {

// Exchanges table files with other programs in both directions and compares what each side reads.
// write_sample makes one table that Python's dbfread and dbf_dump then print, and the printed text
// is matched in full. The other way round, python-dbf scripts write tables that are opened here
// and checked field by field. The last test does this for several header versions and then patches
// header bytes of a table made here. Each test works in its own temporary directory and is skipped
// when the program it needs is not installed.
const char* kPython = "/usr/bin/python3";

// A table with accented text, numbers, dates, logicals and memos, written by us.
void write_sample(const fs::path& p, code_page cp) {
  create_options o;
  o.cp = cp;
  ASSERT_TRUE(
      table::create(p, {C("VNEV", 30), N("OSSZEG", 10, 2), D("BDAT"), L("LKESZ"), M("NYLIST"), I("SOR")}, o)
          .is_ok());
  auto t = open_or_die(p);
  // A failed ASSERT returns from write_sample only; the calling test goes on and then fails on the
  // other program's output.
  ASSERT_TRUE(t);
  const std::vector<std::string> names = {"Árvíztűrő tükörfúrógép", kHungarianLower, kHungarianUpper,
                                          "Öt szép szűz"};
  for (std::size_t i = 0; i < names.size(); ++i) {
    XB_OK(t->append_blank());
    XB_OK(t->replace("vnev", names[i]));
    // Gives -7, 1227.5, 2462 and 3696.5 for the four records, so a negative amount and fractions
    // are both stored. The expected outputs below depend on these numbers.
    XB_OK(t->replace("osszeg", 1234.5 * static_cast<double>(i) - 7));
    XB_OK(t->replace("bdat", date{2015, static_cast<int>(i) + 1, 28}));
    XB_OK(t->replace("lkesz", i % 2 == 0));
    XB_OK(t->replace("nylist", "Első bekezdés " + names[i] + "\r\nMásodik: őŐűŰ"));
    XB_OK(t->replace("sor", static_cast<int>(i) * 10));
  }
  // Record 3, the capitals with 2462, is only marked as deleted and stays in the file. The readers
  // must leave it out, which is why the expected outputs go from SOR 10 to SOR 30.
  XB_OK(t->go(3));
  XB_OK(t->delete_record());
  XB_OK(t->close());
}

TEST(cross_check, dbfread_reads_our_tables_in_1250_and_852) {
  if (!have_program(kPython)) GTEST_SKIP() << "no python3";
  for (auto cp : {code_page::cp1250, code_page::cp852}) {
    temp_dir dir;
    write_sample(dir / "minta.dbf", cp);
    // Prints one line per record with the fields joined by bars. The line breaks inside a memo are
    // turned into a visible backslash r and backslash n, so that a memo can't split its record
    // over two lines and a lost carriage return shows.
    const std::string script =
        "import sys, dbfread\n"
        "t = dbfread.DBF(sys.argv[1], encoding=sys.argv[2], load=True)\n"
        "for r in t.records:\n"
        "    print('|'.join([r['VNEV'], '%.2f' % r['OSSZEG'], r['BDAT'].isoformat(), str(r['LKESZ']),"
        " r['NYLIST'].replace('\\r', '\\\\r').replace('\\n', '\\\\n'), str(r['SOR'])]))\n"
        "print('deleted', len(t.deleted))\n";
    // After -c the path is argv[1] and the encoding argv[2]. As the encoding is passed in, this
    // checks the stored bytes and not whether dbfread can find the page from the header.
    auto r = run(
        {kPython, "-c", script, (dir / "minta.dbf").string(), cp == code_page::cp1250 ? "cp1250" : "cp852"});
    ASSERT_EQ(r.exit_code, 0) << r.out;
    EXPECT_EQ(r.out,
              "Árvíztűrő tükörfúrógép|-7.00|2015-01-28|True|Első bekezdés Árvíztűrő "
              "tükörfúrógép\\r\\nMásodik: őŐűŰ|0\n"
              "áéíóöőúüű|1227.50|2015-02-28|False|Első bekezdés áéíóöőúüű\\r\\nMásodik: őŐűŰ|10\n"
              "Öt szép szűz|3696.50|2015-04-28|False|Első bekezdés Öt szép szűz\\r\\nMásodik: őŐűŰ|30\n"
              "deleted 1\n");
  }
}

TEST(cross_check, dbf_dump_reads_our_tables) {
  if (!have_program("/usr/bin/dbf_dump")) GTEST_SKIP() << "no dbf_dump";
  temp_dir dir;
  write_sample(dir / "minta.dbf", code_page::cp1250);
  auto r = run({"/usr/bin/dbf_dump", "--fs", "|", (dir / "minta.dbf").string()});
  ASSERT_EQ(r.exit_code, 0) << r.out;
  // dbf_dump prints the stored bytes (so compare in 1250), numbers as numbers, and skips
  // deleted records.
  const std::string expect =
      "Árvíztűrő tükörfúrógép|-7|20150128|1|Első bekezdés Árvíztűrő tükörfúrógép\r\nMásodik: őŐűŰ|0\n"
      "áéíóöőúüű|1227.5|20150228|0|Első bekezdés áéíóöőúüű\r\nMásodik: őŐűŰ|10\n"
      "Öt szép szűz|3696.5|20150428|0|Első bekezdés Öt szép szűz\r\nMásodik: őŐűŰ|30\n";
  // The whole output is converted at once; separators, digits and line breaks are ASCII and come
  // through unchanged. Memo line breaks are printed raw here, so each record takes two lines.
  EXPECT_EQ(to_utf8(code_page::cp1250, r.out), expect);
}

TEST(cross_check, we_read_tables_written_by_python_dbf) {
  if (!have_program(kPython)) GTEST_SKIP() << "no python3";
  temp_dir dir;
  // The second row holds the empty cases: a date of None and an empty memo, which must read back
  // as no value and as an empty string.
  const std::string script =
      "import sys, dbf, datetime\n"
      "t = dbf.Table(sys.argv[1], 'NEV C(20); SZAM N(8,2); NAP D; JO L; JEGYZ M', dbf_type='vfp', "
      "codepage='cp1250')\n"
      "t.open(dbf.READ_WRITE)\n"
      "t.append(('Őrség Ügyvédi Iroda', 12.5, datetime.date(2015, 5, 6), True, 'memó szöveg\\r\\nűŰ'))\n"
      "t.append(('áéíóöőúüű', -3, None, False, ''))\n"
      "t.close()\n";
  auto r = run({kPython, "-c", script, (dir / "pyt.dbf").string()});
  ASSERT_EQ(r.exit_code, 0) << r.out;
  auto t = open_or_die(dir / "pyt.dbf", share_mode::shared);
  ASSERT_TRUE(t);
  EXPECT_EQ(t->codepage(), code_page::cp1250);
  ASSERT_EQ(t->reccount(), 2u);
  XB_OK(t->go_top());
  // Character fields come back padded to their width, here 20, so they are trimmed before
  // comparing. The memo below is compared untrimmed, as it carries its own length.
  EXPECT_EQ(rtrim(t->str("nev")), "Őrség Ügyvédi Iroda");
  EXPECT_DOUBLE_EQ(t->num("szam"), 12.5);
  EXPECT_EQ(t->dat("nap"), (date{2015, 5, 6}));
  EXPECT_TRUE(t->logical("jo"));
  EXPECT_EQ(t->str("jegyz"), "memó szöveg\r\nűŰ");
  XB_OK(t->skip());
  EXPECT_EQ(rtrim(t->str("nev")), kHungarianLower);
  EXPECT_DOUBLE_EQ(t->num("szam"), -3);
  EXPECT_FALSE(t->dat("nap").has_value());
  EXPECT_FALSE(t->logical("jo"));
  EXPECT_EQ(t->str("jegyz"), "");
}

}  // namespace
}  // namespace xbase::test

namespace xbase::test {
namespace {

// The older header variants, written by python-dbf (0x83 with a .dbt memo and the 0x1F mark
// for 852, 0xF5 with ten-digit memo pointers, 0x30 with I, Y, T and B) or patched by hand
// (0x03, 0xFB, 0x32, unmarked).
TEST(header_variants, are_read) {
  if (!have_program(kPython)) GTEST_SKIP() << "no python3";
  temp_dir dir;
  // The script changes into the temporary directory first, so the relative names t_db3, t_fp and
  // t_vfp land there. The three tables share the first five fields; only vfp gets the four extra
  // ones.
  const std::string script =
      "import sys, os, dbf, datetime\n"
      "os.chdir(sys.argv[1])\n"
      "for typ, cp in (('db3', 'cp852'), ('fp', 'cp1250'), ('vfp', 'cp1250')):\n"
      "    spec = 'NEV C(20); SZAM N(8,2); NAP D; JO L; JEGYZ M'\n"
      "    row = ('Árvíz őű', 1.5, datetime.date(2015, 1, 2), True, 'memó őű\\r\\nÜŰ')\n"
      "    if typ == 'vfp':\n"
      "        spec += '; ID I; AR Y; IDO T; SULY B'\n"
      "        row += (42, 12.25, datetime.datetime(2015, 3, 4, 5, 6, 7), 2.5)\n"
      "    t = dbf.Table('t_' + typ, spec, dbf_type=typ, codepage=cp)\n"
      "    t.open(dbf.READ_WRITE)\n"
      "    t.append(row)\n"
      "    t.close()\n";
  auto r = run({kPython, "-c", script, dir.path().string()});
  ASSERT_EQ(r.exit_code, 0) << r.out;
  struct variant {
    const char* file;
    std::uint8_t version;
    code_page cp;
  };
  for (const variant& v :
       {variant{"t_db3.dbf", 0x83, code_page::cp852}, variant{"t_fp.dbf", 0xF5, code_page::cp1250},
        variant{"t_vfp.dbf", 0x30, code_page::cp1250}}) {
    auto t = table::open(dir / v.file, {share_mode::shared, true});
    ASSERT_TRUE(t) << v.file << ": " << t.get_status().to_string();
    auto& tb = *t.value();
    // Also proves that python-dbf wrote the version this case is meant to cover.
    EXPECT_EQ(tb.header().version, v.version) << v.file;
    EXPECT_EQ(tb.codepage(), v.cp) << v.file;
    ASSERT_EQ(tb.reccount(), 1u);
    EXPECT_EQ(rtrim(tb.str("nev")), "Árvíz őű") << v.file;
    EXPECT_DOUBLE_EQ(tb.num("szam"), 1.5) << v.file;
    EXPECT_EQ(tb.dat("nap"), (date{2015, 1, 2})) << v.file;
    EXPECT_TRUE(tb.logical("jo")) << v.file;
    EXPECT_EQ(tb.str("jegyz"), "memó őű\r\nÜŰ") << v.file;
  }
  {
    auto t = open_or_die(dir / "t_vfp.dbf", share_mode::shared);
    EXPECT_EQ(std::get<std::int64_t>(t->get("id")), 42);
    EXPECT_DOUBLE_EQ(t->num("ar"), 12.25);  // python-dbf truncates other fractions
    // The time part is milliseconds since midnight: 05:06:07 is 18367 seconds, so 18367000.
    EXPECT_EQ(std::get<datetime>(t->get("ido")), (datetime{{2015, 3, 4}, (5 * 3600 + 6 * 60 + 7) * 1000}));
    EXPECT_DOUBLE_EQ(t->num("suly"), 2.5);
  }
  // Version bytes patched by hand on a table of ours without memo: 0x03, 0xFB, 0x32;
  // a table with no mark reads as 1250.
  ASSERT_TRUE(table::create(dir / "sima.dbf", {C("NEV", 10)}).is_ok());
  {
    auto t = open_or_die(dir / "sima.dbf");
    XB_OK(t->append_blank());
    XB_OK(t->replace("nev", "őű"));
  }
  // The block above has ended and destroyed its table object. Nothing there calls flush or close,
  // so the record is in these bytes only if the destructor wrote it out.
  const std::string base = read_file(dir / "sima.dbf");
  for (unsigned char version : {0x03, 0xFB, 0x32}) {
    // Starts from the unpatched bytes each time, so the versions don't build on each other.
    std::string b = base;
    b[0] = static_cast<char>(version);
    // Byte 29 of the header is the code page mark; zero means unmarked.
    b[29] = 0;
    write_file(dir / "valt.dbf", b);
    auto t = table::open(dir / "valt.dbf", {share_mode::shared, true});
    ASSERT_TRUE(t) << static_cast<int>(version) << ": " << t.get_status().to_string();
    // code_page_from_mark gives none for 0, so the fallback to 1250 comes from the table, while
    // the header still reports the mark as 0.
    EXPECT_EQ(t.value()->codepage(), code_page::cp1250);
    EXPECT_EQ(t.value()->header().code_page_mark, 0);
    EXPECT_EQ(rtrim(t.value()->str("nev")), "őű");
  }
}

}  // namespace
}  // namespace xbase::test
