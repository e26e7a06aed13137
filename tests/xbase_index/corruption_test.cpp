// Damaged index and container files: copies of real ones with bytes flipped, seed after
// seed. Whatever the damage, every call returns (a value or an error), nothing loops, and
// nothing is written into the damaged file by reading it.
#include <random>

#include "support/fixtures.h"
#include "test_util.h"
#include "xbase/database.h"
#include "xbase/index_file.h"
#include "xbase/table.h"

namespace {

using namespace idx_test;
using xbase::index_file;

// Flips a few bytes: most near the start (directory, headers), some anywhere.
std::string damage(std::string bytes, std::uint32_t seed) {
  // The result depends on the bytes and the seed alone, so the seed in a failure trace is enough
  // to recreate the damaged file.
  std::mt19937 rng(seed);
  const int flips = 1 + static_cast<int>(rng() % 6);
  for (int i = 0; i < flips; ++i) {
    // About half the changes are confined to the first 4096 bytes, or to the whole file if it is
    // shorter. The input must not be empty, because the next line takes a remainder by this limit.
    const std::size_t limit = rng() % 2 ? std::min<std::size_t>(bytes.size(), 4096) : bytes.size();
    const std::size_t at = rng() % limit;
    // A change can leave a byte as it was, for instance when 0xFF is written over 0xFF, so a copy
    // is not certain to differ from its source.
    switch (rng() % 4) {
      case 0:
        bytes[at] = static_cast<char>(rng());
        break;
      case 1:
        bytes[at] = static_cast<char>(bytes[at] ^ (1 << (rng() % 8)));
        break;
      case 2:
        bytes[at] = '\xFF';
        break;
      default:
        bytes[at] = '\0';
        break;
    }
  }
  return bytes;
}

// Uses every reading call on the index; returns how many of them reported damage.
int exercise(index_file& idx, const raw_table& t) {
  int damaged = 0;
  // Errors of other kinds are legitimate answers and are not counted.
  auto note = [&](const xbase::status& st) {
    if (!st.is_ok() && st.kind() == xbase::error_kind::damaged) ++damaged;
  };
  note(idx.verify());
  for (const auto& tag : idx.tags()) {
    auto e = idx.entries(tag.name);
    if (!e) note(e.get_status());
    auto n = idx.first(tag.name);
    std::size_t steps = 0;
    // The step limit ends the walk even if damaged links form a ring. Moving on needs the current
    // record's number and its bytes, which is why a number beyond the table stops the loop. An
    // error also stops it and is noted afterwards.
    while (n && n.value() != 0 && steps++ < 20000) {
      const std::uint32_t r = n.value();
      if (r > t.records.size()) break;  // the table reports a record past its end itself
      n = idx.next(tag.name, r, t.records[r - 1]);
    }
    if (!n) note(n.get_status());
    auto l = idx.last(tag.name);
    if (l && l.value() != 0 && l.value() <= t.records.size())
      (void)idx.prev(tag.name, l.value(), t.records[l.value() - 1]);
    // Each tag is searched with text, numbers, a date and an empty value, so types that do not
    // suit the key are tried too. The results are dropped because the calls merely have to return.
    for (const auto& v :
         {xbase::value(std::string("M")), xbase::value(10.0), xbase::value(std::int64_t{10250}),
          xbase::value(xbase::date{1996, 7, 4}), xbase::value()})
      (void)idx.seek(tag.name, v, false);
    if (!t.records.empty()) {
      auto k = idx.key_of(tag.name, t.records[0]);
      if (k) (void)idx.seek_key(tag.name, k.value());
    }
  }
  return damaged;
}

struct source {
  const char* dbf;
  const char* cdx;
  std::uint32_t seeds;
};

TEST(Corruption, DamagedIndexesNeverCrashOrLoop) {
  SKIP_WITHOUT_FIXTURES();
  const source sources[] = {
      {"runtime-northwind/orders.dbf", "runtime-northwind/orders.cdx", 250},
      {"runtime-northwind/employees.dbf", "runtime-northwind/employees.cdx", 150},
      {"runtime-northwind/northwind.dbc", "runtime-northwind/northwind.dcx", 150},
      {"runtime-10k/TEST10K.DBF", "runtime-10k/TEST10K.CDX", 20},
      {"runtime-damaged-cdx/Corrupt3.DBF", "runtime-damaged-cdx/Corrupt3.CDX", 40},
  };
  temp_dir dir;
  int reported = 0, runs = 0;
  for (const auto& s : sources) {
    const raw_table t = load_raw(fixtures() / s.dbf);
    const std::string original = read_file(fixtures() / s.cdx);
    const fs::path copy = dir / "copy.cdx";
    // One path is reused and rewritten for each seed, so the index opened on it has to be closed
    // before the next round.
    for (std::uint32_t seed = 0; seed < s.seeds; ++seed) {
      SCOPED_TRACE(std::string(s.cdx) + " seed " + std::to_string(seed));
      const std::string bad = damage(original, seed);
      write_file(copy, bad);
      {
        // The file is opened for writing so that a stray write could really reach it. The
        // enclosing block closes the index before the bytes are compared, which also catches
        // anything written on closing.
        auto idx =
            index_file::open(xbase::env::posix(), copy, t.header.layout, /*read_only=*/false, {false, 0});
        // The seeds add up to 610 runs, and 610 / 4 is 152 in integers, so at least 153 runs must
        // report damage.
        ++runs;
        if (!idx) {
          EXPECT_NE(idx.get_status().kind(), xbase::error_kind::none);
          ++reported;
        } else {
          // The comparison adds at most one per run, however many calls reported damage.
          reported += exercise(*idx.value(), t) > 0;
        }
      }
      ASSERT_EQ(read_file(copy), bad) << "reading changed the file";
    }
  }
  // Most damage is noticed (some flips land in unused bytes of pages).
  EXPECT_GT(reported, runs / 4);
}

// A damaged index beside a table: the table still opens, and its calls give errors.
TEST(Corruption, TableWithDamagedIndexStillOpens) {
  SKIP_WITHOUT_FIXTURES();
  temp_dir dir;
  fs::copy_file(fixtures() / "runtime-northwind/orders.dbf", dir / "orders.dbf");
  const std::string original = read_file(fixtures() / "runtime-northwind/orders.cdx");
  for (std::uint32_t seed = 0; seed < 40; ++seed) {
    SCOPED_TRACE(seed);
    // Seeds from 1000 upwards give other damage than the previous test used on the same index. The
    // table file itself stays intact, so opening it must succeed.
    write_file(dir / "orders.cdx", damage(original, 1000 + seed));
    auto t = xbase::table::open(dir / "orders.dbf", {xbase::share_mode::exclusive, true});
    ASSERT_TRUE(t.is_ok()) << t.get_status().to_string();
    for (const auto& tag : t.value()->tags()) {
      // A tag too damaged to be selected is passed over; for the others the walk ends on an error,
      // at the end of the table or after 2000 steps.
      if (!t.value()->set_order(tag.name)) continue;
      auto st = t.value()->go_top();
      for (int i = 0; st && !t.value()->eof() && i < 2000; ++i) st = t.value()->skip();
      (void)t.value()->seek(xbase::value(std::string("VINET")));
    }
  }
}

TEST(Corruption, DamagedContainersNeverCrash) {
  SKIP_WITHOUT_FIXTURES();
  temp_dir dir;
  const fs::path src = fixtures() / "runtime-northwind";
  const std::string dbc = read_file(src / "northwind.dbc");
  const std::string dct = read_file(src / "northwind.dct");
  fs::copy_file(src / "northwind.dcx", dir / "northwind.dcx");
  int damaged = 0;
  for (std::uint32_t seed = 0; seed < 120; ++seed) {
    SCOPED_TRACE(seed);
    // Damage the rows (past the header) or the property memo.
    std::string a = dbc, b = dct;
    // Odd seeds damage the rows and even seeds the memo, so one of the two files is intact in each
    // round. The first 552 bytes are kept: 32 + 8 * 32 + 1 + 263 for a header with eight fields.
    // Cutting them off first also makes the part that damage favours the first rows.
    if (seed % 2) {
      std::string rows = damage(a.substr(552), seed);
      a = a.substr(0, 552) + rows;
    } else {
      b = damage(b, seed);
    }
    write_file(dir / "northwind.dbc", a);
    write_file(dir / "northwind.dct", b);
    auto db = xbase::database::open(dir / "northwind.dbc", true);
    // Refusing to open is an acceptable outcome and adds nothing to the count.
    if (!db) continue;
    auto m = db.value()->members();
    if (!m) {
      damaged += m.get_status().kind() == xbase::error_kind::damaged;
      continue;
    }
    for (const auto& name : m.value()) {
      auto p = db.value()->member_path(name);
      if (p) {
        // A damaged path may be refused, but one that is returned must name a file directly in the
        // container's own folder.
        EXPECT_EQ(p->parent_path(), dir.path()) << "a member path never leaves the folder";
      } else {
        damaged += p.get_status().kind() == xbase::error_kind::damaged;
      }
    }
  }
  EXPECT_GT(damaged, 0);
}

}  // namespace

namespace {

// Each kind of damage the reader must name, made on purpose in an index of our own.
TEST(Corruption, EachKindOfDamageIsNamed) {
  using xbase::detail::record_layout;
  record_layout l;
  l.fields = {xbase::C("NAME", 10)};
  l.offsets = {1};
  l.record_length = 11;
  std::vector<std::string> records;
  // Since 7 and 2000 share no factor, i * 7 % 2000 visits each number below 2000 once, so the keys
  // are distinct but arrive out of order. A record is a blank mark, K, six digits and three
  // blanks: 11 bytes, as the layout says.
  for (int i = 0; i < 2000; ++i) records.push_back(" K" + std::to_string(100000 + i * 7 % 2000) + "   ");
  xbase::record_walker walk = [&](const std::function<bool(std::uint32_t, std::string_view)>& cb) {
    for (std::uint32_t n = 1; n <= records.size(); ++n) cb(n, records[n - 1]);
    return xbase::status::ok();
  };
  temp_dir dir;
  {
    // The block closes the index before the file is read back as the pattern for the damaged
    // copies.
    auto idx = index_file::create(xbase::env::posix(), dir / "good.cdx", l);
    ASSERT_TRUE(idx.is_ok());
    ASSERT_TRUE(idx.value()->create_tag("NAME", "name", "", false, walk).is_ok());
  }
  const std::string good = read_file(dir / "good.cdx");
  // Reads a little-endian number from its highest byte down. The cast to unsigned char keeps bytes
  // of 0x80 and above from being sign-extended into the result. put32 is the inverse.
  auto le32 = [](const std::string& b, std::size_t at) {
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
      v = (v << 8) | static_cast<unsigned char>(b[at + static_cast<std::size_t>(i)]);
    return v;
  };
  auto put32 = [](std::string& b, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
      b[at + static_cast<std::size_t>(i)] = static_cast<char>((v >> (8 * i)) & 0xFF);
  };
  // The single tag's header follows the directory's header and leaf; its pages follow it.
  const std::size_t header = 1536;
  const std::uint32_t root = le32(good, header);
  // The tag's header takes 1024 bytes, so 1536 + 1024 = 2560. The next check confirms that a leaf
  // really lies there, since the edits below rely on these fixed offsets.
  const std::uint32_t first_leaf = 2560;
  ASSERT_EQ(good[first_leaf] & 2, 2);
  const std::uint32_t second_leaf = le32(good, first_leaf + 8);
  // Each case edits a fresh copy of the good file and names a part of the expected message. The
  // child case writes at root + 12 + 10 + 4: past the page head, the 10-byte key and its record
  // number, where the high byte of the child pointer lies.
  const struct {
    const char* what;
    std::function<void(std::string&)> harm;
    const char* message;
  } cases[] = {
      {"root outside the file", [&](std::string& b) { put32(b, header, 0x7FFFFE00); }, "root page pointer"},
      {"child outside the file", [&](std::string& b) { b[root + 12 + 10 + 4] = '\x7F'; }, "outside the file"},
      {"sibling outside the file", [&](std::string& b) { put32(b, first_leaf + 8, 0x00FFFE00); },
       "outside the file"},
      {"cycle between leaves", [&](std::string& b) { put32(b, second_leaf + 8, first_leaf); }, "link back"},
      {"cycle through the root",
       [&](std::string& b) {
         put32(b, header, first_leaf);
         // This clears the leaf bit that was checked above, so a page holding packed leaf entries
         // is now read as an inner page.
         b[first_leaf] = 1;
       },
       ""},
      {"key count too large",
       [&](std::string& b) {
         // The two bytes form 0x7FFF, a count of 32767 keys in a page of 512 bytes.
         b[first_leaf + 2] = '\xFF';
         b[first_leaf + 3] = '\x7F';
       },
       "does not fit"},
      {"missing tag header", [&](std::string& b) { b.resize(1536 + 512); }, "missing header"},
      {"truncated", [&](std::string& b) { b.resize(700); }, "too short"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::string bad = good;
    c.harm(bad);
    write_file(dir / "bad.cdx", bad);
    auto idx = index_file::open(xbase::env::posix(), dir / "bad.cdx", l, false, {false, 0});
    // The status comes from the first stage that fails: opening, verifying, or walking the tag if
    // verifying found nothing.
    xbase::status st;
    if (!idx) {
      st = idx.get_status();
    } else {
      st = idx.value()->verify();
      if (st) {
        auto n = idx.value()->first("NAME");
        // The limit of 5000 exceeds the 2000 records, so a full walk fits and a ring of leaves
        // still ends.
        for (int i = 0; n && n.value() != 0 && i < 5000; ++i)
          n = idx.value()->next("NAME", n.value(), records[n.value() - 1]);
        st = n.get_status();
      }
    }
    EXPECT_EQ(st.kind(), xbase::error_kind::damaged) << st.to_string();
    EXPECT_NE(st.message().find(c.message), std::string::npos) << st.message();
    EXPECT_NE(st.message().find("bad.cdx"), std::string::npos) << st.message();
    EXPECT_EQ(read_file(dir / "bad.cdx"), bad);
  }
}

}  // namespace
