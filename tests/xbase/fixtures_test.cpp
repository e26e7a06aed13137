// Every table and memo file written by the original runtime reads as an independent reader
// (dbfread) reads it: all rows, memos, integers, currency, autoincrement and null flags.
#include <unistd.h>

#include <cctype>
#include <cstdio>

#include "support/fixtures.h"
#include "test_util.h"

namespace xbase::test {
namespace {

const fs::path kFixtures = DALVESTO_FIXTURES;
const char* kPython = "/usr/bin/python3";

// A record takes one line and tabs separate its fields, so line ends and tabs inside a text must
// not come out raw. The backslash is doubled as well: otherwise a real line feed and a text
// holding a backslash followed by the letter n would both print the same way.
std::string esc(const std::string& s) {
  std::string out;
  for (char c : s) {
    if (c == '\\')
      out += "\\\\";
    else if (c == '\r')
      out += "\\r";
    else if (c == '\n')
      out += "\\n";
    else if (c == '\t')
      out += "\\t";
    else
      out += c;
  }
  return out;
}

std::string hex(const std::string& s) {
  static const char* digits = "0123456789abcdef";
  std::string out;
  // The loop variable is unsigned because a plain char may be negative from 0x80 up, and c >> 4
  // would then index before the digits. Byte 0xE9 gives digits[14] and digits[9], "e9".
  for (unsigned char c : s) out += digits[c >> 4], out += digits[c & 15];
  return out;
}

// Our reading of every record in the normal form of dump_dbfread.py.
std::string dump_ours(table& t) {
  std::string out;
  // Record numbers start at 1. The calls below read the record that go(n) made current, so the
  // move must come first.
  for (std::uint32_t n = 1; n <= t.reccount(); ++n) {
    must(t.go(n));
    // Deleted records are dumped too, marked with a star, so that numbers and line counts stay in
    // step with the other reader.
    out += std::to_string(n) + "\t" + (t.deleted() ? "*" : " ");
    for (const auto& f : t.fields()) {
      out += "\t" + f.name + "=";
      // Null is tested before the value is fetched, and the continue keeps the switch from adding
      // anything after the word.
      if (t.is_null(f.name)) {
        out += "NULL";
        continue;
      }
      const value v = t.get(f.name);
      char buf[64];
      switch (f.type) {
        case field_type::general:
        case field_type::blob:
          out += hex(std::get<std::string>(v));
          break;
        case field_type::memo:
          if (f.binary) {
            out += hex(std::get<std::string>(v));
            break;
          }
          // Only a binary memo goes out as hex digits; a text memo is trimmed and escaped like a
          // character field.
          [[fallthrough]];
        case field_type::character:
        case field_type::varchar:
          out += esc(rtrim(std::get<std::string>(v)));
          break;
        case field_type::numeric:
        case field_type::floating:
        case field_type::double_:
        case field_type::currency:
          // One fixed form with four decimals for all four types keeps the text comparison free of
          // formatting differences: 32.38 becomes 32.3800.
          std::snprintf(buf, sizeof buf, "%.4f", t.num(f.name));
          out += buf;
          break;
        case field_type::integer:
          out += std::to_string(std::get<std::int64_t>(v));
          break;
        case field_type::date:
          // A date field without a date leaves nothing after the equals sign.
          out += t.dat(f.name) ? t.dat(f.name)->dtos() : "";
          break;
        case field_type::logical:
          // A logical field can be neither true nor false; the value then holds no bool and prints
          // as empty.
          out += std::holds_alternative<bool>(v) ? (std::get<bool>(v) ? "T" : "F") : "";
          break;
        case field_type::datetime:
          if (auto dt = std::get_if<datetime>(&v)) {
            // The division drops the fraction of a second. 45296789 ms gives s = 45296, printed as
            // 12:34:56.
            const int s = dt->milliseconds / 1000;
            std::snprintf(buf, sizeof buf, " %02d:%02d:%02d", s / 3600, s / 60 % 60, s % 60);
            out += dt->day.dtos() + buf;
          }
          break;
        default:
          // A type not listed above still prints its name and equals sign, with no value.
          break;
      }
    }
    out += "\n";
  }
  return out;
}

struct fixture_case {
  const char* folder;
  const char* file;
  // Passed to the Python script only; our own open is given no encoding.
  const char* encoding;
  std::uint32_t records;
};

class runtime_tables : public ::testing::TestWithParam<fixture_case> {};

TEST_P(runtime_tables, read_as_dbfread_reads_them) {
  SKIP_WITHOUT_FIXTURES();
  const auto& c = GetParam();
  const fs::path path = kFixtures / c.folder / c.file;
  if (!fs::exists(path)) GTEST_SKIP() << "fixture missing: " << path;
  auto t = table::open(path, {share_mode::shared, true});
  ASSERT_TRUE(t) << t.get_status().to_string();
  // An EXPECT, so a wrong count is reported and the line comparison still runs to show where the
  // readers part.
  EXPECT_EQ(t.value()->reccount(), c.records);
  const std::string ours = dump_ours(*t.value());
  // Placed after our own dump, so that without Python the open, the count and a full read of the
  // table have still been exercised.
  if (!have_program(kPython)) GTEST_SKIP() << "no python3 for the cross-check";
  // dbfread finds memo files by the .fpt name only; a container's .dct is shown to it so.
  temp_dir dir;
  fs::path for_python = path;
  const std::string ext = path.extension().string();
  if (ext == ".dbc") {
    // The links are made in dir, which stays in scope until the script has read through them.
    fs::create_symlink(path, dir / "container.dbf");
    fs::create_symlink(path.parent_path() / (path.stem().string() + ".dct"), dir / "container.fpt");
    for_python = dir / "container.dbf";
  }
  auto r = run({kPython, std::string(DALVESTO_SOURCE_DIR) + "/tests/xbase/dump_dbfread.py",
                for_python.string(), c.encoding});
  ASSERT_EQ(r.exit_code, 0) << r.out;
  // Compare line by line so that a difference names its record.
  std::size_t a = 0, b = 0;
  int line = 1;
  // The loop goes on until both outputs are used up. When one ends early its next line reads as
  // empty, so extra records in the other show up as a difference.
  while (a < ours.size() || b < r.out.size()) {
    const std::size_t ea = ours.find('\n', a), eb = r.out.find('\n', b);
    const std::string la = ours.substr(a, ea == std::string::npos ? std::string::npos : ea - a);
    const std::string lb = r.out.substr(b, eb == std::string::npos ? std::string::npos : eb - b);
    if (la != lb) {
      std::size_t k = 0;
      while (k < la.size() && k < lb.size() && la[k] == lb[k]) ++k;
      // A long line is cut to 160 bytes starting 60 before the difference: for k = 200 columns 140
      // to 299 are shown. As from never exceeds k, it lies within both lines.
      const std::size_t from = k > 60 ? k - 60 : 0;
      FAIL() << c.file << " line " << line << " differs at column " << k
             << ":\n ours: " << la.substr(from, 160) << "\n them: " << lb.substr(from, 160);
    }
    // Equal lines, but at least one has no line feed after it. Leaving here matters: npos + 1
    // wraps to 0 and would start the comparison over.
    if (ea == std::string::npos || eb == std::string::npos) {
      EXPECT_EQ(ea, eb);
      break;
    }
    a = ea + 1, b = eb + 1, ++line;
  }
}

// The last number of each case is the record count the header must give. The two empty tables
// check that a file with no records opens and dumps as nothing.
INSTANTIATE_TEST_SUITE_P(
    fixtures, runtime_tables,
    ::testing::Values(fixture_case{"runtime-northwind", "categories.dbf", "cp1252", 8},
                      fixture_case{"runtime-northwind", "customercustomerdemo.dbf", "cp1252", 0},
                      fixture_case{"runtime-northwind", "customerdemographics.dbf", "cp1252", 0},
                      fixture_case{"runtime-northwind", "customers.dbf", "cp1252", 91},
                      fixture_case{"runtime-northwind", "employees.dbf", "cp1252", 9},
                      fixture_case{"runtime-northwind", "employeeterritories.dbf", "cp1252", 49},
                      fixture_case{"runtime-northwind", "orderdetails.dbf", "cp1252", 2155},
                      fixture_case{"runtime-northwind", "orders.dbf", "cp1252", 830},
                      fixture_case{"runtime-northwind", "products.dbf", "cp1252", 77},
                      fixture_case{"runtime-northwind", "region.dbf", "cp1252", 4},
                      fixture_case{"runtime-northwind", "shippers.dbf", "cp1252", 3},
                      fixture_case{"runtime-northwind", "suppliers.dbf", "cp1252", 29},
                      fixture_case{"runtime-northwind", "territories.dbf", "cp1252", 53},
                      fixture_case{"runtime-northwind", "northwind.dbc", "cp1252", 274},
                      fixture_case{"runtime-10k", "TEST10K.DBF", "cp1250", 10000},
                      fixture_case{"runtime-damaged-cdx", "Corrupt1.DBF", "cp850", 3882},
                      fixture_case{"runtime-damaged-cdx", "Corrupt2.dbf", "cp850", 4232},
                      fixture_case{"runtime-damaged-cdx", "Corrupt3.DBF", "cp1252", 1134}),
    [](const auto& info) {
      // Test names may hold only letters, digits and underscores, so orders.dbf becomes
      // orders_dbf. The folder is left out, so file names must differ across folders.
      std::string n = info.param.file;
      for (auto& ch : n)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return n;
    });

TEST(runtime_tables_facts, northwind_headers_and_special_fields) {
  SKIP_WITHOUT_FIXTURES();
  const fs::path dir = kFixtures / "runtime-northwind";
  if (!fs::exists(dir)) GTEST_SKIP();
  auto t = table::open(dir / "orders.dbf", {share_mode::shared, true});
  ASSERT_TRUE(t) << t.get_status().to_string();
  const auto h = t.value()->header();
  EXPECT_EQ(h.version, 0x31);
  EXPECT_EQ(h.code_page_mark, 0x03);
  EXPECT_EQ(h.backlink, "northwind.dbc");
  EXPECT_EQ(t.value()->codepage(), code_page::cp1252);
  const auto& fields = t.value()->fields();
  // An ASSERT, because the lines below index into the list.
  ASSERT_EQ(fields.size(), 14u);  // _NullFlags hidden
  EXPECT_TRUE(fields[0].autoincrement);
  EXPECT_EQ(fields[7].type, field_type::currency);
  // Field values come from the current record, so the table is placed on its first record before
  // they are read.
  must(t.value()->go_top());
  EXPECT_EQ(t.value()->num("orderid"), 10248);
  EXPECT_DOUBLE_EQ(t.value()->num("freight"), 32.38);
  EXPECT_TRUE(t.value()->is_null("shipregion"));
  // A read-only table refuses changes.
  EXPECT_FALSE(t.value()->replace("shipname", "x").is_ok());
}

TEST(runtime_tables_facts, an_exclusive_open_of_a_read_only_fixture_fails_cleanly) {
  SKIP_WITHOUT_FIXTURES();
  const fs::path p = kFixtures / "runtime-northwind" / "region.dbf";
  // Where the file can be written, as when the tests run as root, the open has no reason to fail
  // and the test would prove nothing.
  if (!fs::exists(p) || ::access(p.c_str(), W_OK) == 0) GTEST_SKIP();
  auto t = table::open(p, {share_mode::exclusive, false});
  ASSERT_FALSE(t);
  EXPECT_EQ(t.get_status().kind(), error_kind::io);
}

}  // namespace
}  // namespace xbase::test
