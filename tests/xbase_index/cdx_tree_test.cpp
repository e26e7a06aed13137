// The tag trees under maintenance, checked against a model: random appends, key changes,
// deletes and recalls over records held in memory, with the tags compared entry by entry
// to what a sort of the records gives, and the file checked page by page.
#include <algorithm>
#include <map>
#include <random>

#include "test_util.h"
#include "xbase/cdx_tree.h"
#include "xbase/index_file.h"
#include "xbase/key_expr.h"

namespace {

using namespace idx_test;
using xbase::index_file;
using xbase::detail::record_layout;

// Byte 0 of a record is the deletion mark, so the fields start at 1. The offsets follow from the
// widths: 1 + 12 = 13, 13 + 8 = 21, and 21 + 8 = 29 is the record length. make_record writes to
// these same positions by hand, so both must change together.
record_layout make_layout() {
  record_layout l;
  l.fields = {xbase::C("NAME", 12), xbase::N("NUM", 8, 0), xbase::D("DAY")};
  l.offsets = {1, 13, 21};
  l.record_length = 29;
  l.cp = xbase::code_page::cp1250;
  return l;
}

// Names are cut or padded to 12 bytes. The number must print in at most 8 characters, because the
// padding count 8 - s.size() is unsigned, and day must be exactly 8 characters or the record
// changes length.
std::string make_record(const std::string& name, long num, const std::string& day, bool deleted = false) {
  std::string r(29, ' ');
  r[0] = deleted ? '*' : ' ';
  std::string n = name;
  n.resize(12, ' ');
  r.replace(1, 12, n);
  std::string s = std::to_string(num);
  r.replace(13, 8, std::string(8 - s.size(), ' ') + s);
  r.replace(21, 8, day);
  return r;
}

struct memory_table {
  std::vector<std::string> records;
  xbase::record_walker walker() {
    // The lambda holds a pointer to this table, so the table must outlive the walker. It reads the
    // records when it is run, so later changes are seen. Record numbers start at 1, and a callback
    // that returns false ends the walk early with an ok status.
    return [this](const std::function<bool(std::uint32_t, std::string_view)>& cb) -> xbase::status {
      for (std::uint32_t n = 1; n <= records.size(); ++n)
        if (!cb(n, records[n - 1])) break;
      return xbase::status::ok();
    };
  }
};

// The entries a tag must hold: sorted keys, equal keys in record order.
std::vector<index_file::entry> model(const memory_table& t, const record_layout& l, const std::string& key,
                                     const std::string& cond) {
  auto k = xbase::detail::key_expr::compile(key, l);
  EXPECT_TRUE(k.is_ok());
  std::optional<xbase::detail::key_expr> c;
  // Without a condition c stays empty, and the loop below then takes in deleted records as well.
  if (!cond.empty()) c = std::move(xbase::detail::key_expr::compile(cond, l).value());
  std::vector<index_file::entry> out;
  for (std::uint32_t n = 1; n <= t.records.size(); ++n) {
    if (c && !c->truth(t.records[n - 1])) continue;
    out.push_back({k->key(t.records[n - 1]), n});
  }
  // The entries were gathered in ascending record number, so a stable sort is enough to leave
  // equal keys in record order; a plain sort could swap them and report false differences.
  std::stable_sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.key < b.key; });
  return out;
}

void expect_same(index_file& idx, const std::string& tag, const std::vector<index_file::entry>& want) {
  auto got = idx.entries(tag);
  ASSERT_TRUE(got.is_ok()) << got.get_status().to_string();
  // The sizes must match before the loop, since it indexes both lists by the same i. These
  // assertions return from this helper and not from the test that called it.
  ASSERT_EQ(got->size(), want.size()) << tag;
  for (std::size_t i = 0; i < want.size(); ++i) {
    ASSERT_EQ(got.value()[i].key, want[i].key) << tag << " entry " << i;
    ASSERT_EQ(got.value()[i].recno, want[i].recno) << tag << " entry " << i;
  }
}

// Ten names with 26 endings give 260 different keys, far fewer than the records the test appends,
// so runs of equal keys are certain. The conversion to cp1250 makes an accented letter one byte,
// which keeps the longest name within the 12-byte field.
std::string random_name(std::mt19937& rng) {
  static const char* first[] = {"Kovács", "Nagy",   "Tóth",   "Szabó",  "Horváth",
                                "Kiss",   "Molnár", "Németh", "Farkas", "Balogh"};
  std::string n = first[rng() % 10];
  n += static_cast<char>('a' + rng() % 26);
  return xbase::from_utf8(xbase::code_page::cp1250, n);
}

TEST(TagMaintenance, RandomChangesKeepEveryTagExact) {
  temp_dir dir;
  const record_layout l = make_layout();
  memory_table t;
  auto created = index_file::create(xbase::env::posix(), dir / "m.cdx", l, {false, 0});
  ASSERT_TRUE(created.is_ok()) << created.get_status().to_string();
  auto& idx = *created.value();
  // The tags cover a converted text key, a number, a joined key with a condition, and a date. They
  // are created while the table is still empty, so their entries arrive through record_added and
  // record_changed and not through the initial build.
  const struct {
    const char* name;
    const char* key;
    const char* cond;
  } tags[] = {
      {"NAME", "UPPER(name)", ""},
      {"NUM", "num", ""},
      {"LIVE", "DTOS(day)+name", ".NOT.DELETED()"},
      {"DAY", "day", ""},
  };
  for (const auto& tg : tags)
    ASSERT_TRUE(idx.create_tag(tg.name, tg.key, tg.cond, false, t.walker()).is_ok());
  // The fixed seed lets a failing run be repeated.
  std::mt19937 rng(7);
  // This yields eight digits that form a real date: years 2010 to 2019, months 01 to 09, days 10
  // to 18.
  auto day = [&]() {
    return "20" + std::to_string(10 + rng() % 10) + "0" + std::to_string(1 + rng() % 9) + "1" +
           std::to_string(rng() % 9);
  };
  for (int round = 0; round < 12; ++round) {
    for (int i = 0; i < 300; ++i) {
      // Values 0 to 4 append, 5 and 6 give a record new field values, and 7 to 9 flip its deletion
      // mark. An empty table forces an append, because there would be no record to pick and the
      // modulo below would divide by zero.
      const unsigned op = rng() % 10;
      if (op < 5 || t.records.empty()) {
        t.records.push_back(make_record(random_name(rng), static_cast<long>(rng() % 1000) - 500, day()));
        ASSERT_TRUE(idx.record_added(static_cast<std::uint32_t>(t.records.size()), t.records.back()).is_ok());
      } else {
        const auto n = static_cast<std::uint32_t>(1 + rng() % t.records.size());
        // The index needs both the old and the new image to find the entry to drop and the one to
        // add, so the old bytes are copied before the record is overwritten.
        std::string old = t.records[n - 1];
        std::string next = old;
        if (op < 7)
          next = make_record(random_name(rng), static_cast<long>(rng() % 1000) - 500, day(), old[0] == '*');
        else
          next[0] = old[0] == '*' ? ' ' : '*';
        t.records[n - 1] = next;
        // A flipped deletion mark should move the record in or out of LIVE and leave the other
        // three tags as they were, since those have no condition.
        auto st = idx.record_changed(n, old, next);
        ASSERT_TRUE(st.is_ok()) << st.to_string();
      }
    }
    // Two independent checks follow each batch of 300 changes: the index compares itself with the
    // records, then the test compares each tag with its own sorted model.
    ASSERT_TRUE(idx.verify(t.walker()).is_ok());
    for (const auto& tg : tags) expect_same(idx, tg.name, model(t, l, tg.key, tg.cond));
  }
  // A change the index was not told of is found by a check against the records.
  {
    // Element 10 is record 11, the number the message must name. Its deletion mark is kept so that
    // the field values are what differ, and the original is put back before the next check.
    const std::string kept = t.records[10];
    t.records[10] = make_record("Zzz", 1, "20150101", kept[0] == '*');
    const auto st = idx.verify(t.walker());
    EXPECT_EQ(st.kind(), xbase::error_kind::damaged);
    EXPECT_NE(st.message().find("record 11"), std::string::npos) << st.message();
    t.records[10] = kept;
    // This record is appended to memory without telling the index, so the check must find it
    // lacking; removing it again has to bring a clean result.
    t.records.push_back(make_record("new", 1, "20150101"));
    EXPECT_NE(idx.verify(t.walker()).message().find("lacks record"), std::string::npos);
    t.records.pop_back();
    ASSERT_TRUE(idx.verify(t.walker()).is_ok());
  }
  // Removing keys until a tag is empty again, then adding anew.
  for (std::uint32_t n = 1; n <= t.records.size(); ++n) {
    // Some records are deleted already, so this also passes record_changed identical old and new
    // images.
    std::string old = t.records[n - 1];
    t.records[n - 1][0] = '*';
    ASSERT_TRUE(idx.record_changed(n, old, t.records[n - 1]).is_ok());
  }
  expect_same(idx, "LIVE", {});
  auto f = idx.first("LIVE");
  ASSERT_TRUE(f.is_ok());
  // Record numbers start at 1, which leaves 0 free to mean that the tag has no entries.
  EXPECT_EQ(f.value(), 0u);
  std::string old = t.records[4];
  // Recalling record 5 gives the emptied tag a single entry, which tests growth from nothing.
  t.records[4][0] = ' ';
  ASSERT_TRUE(idx.record_changed(5, old, t.records[4]).is_ok());
  expect_same(idx, "LIVE", model(t, l, "DTOS(day)+name", ".NOT.DELETED()"));

  // The file reopens with the same tags, and a rebuild gives the same entries.
  created.value().reset();
  // The creating object was released just before, so idx must not be used from here on. The
  // reopened file is verified before the rebuild, which would otherwise replace the pages under
  // test.
  auto again = index_file::open(xbase::env::posix(), dir / "m.cdx", l, false, {false, 0});
  ASSERT_TRUE(again.is_ok());
  ASSERT_TRUE(again.value()->verify().is_ok());
  ASSERT_TRUE(again.value()->rebuild(t.walker()).is_ok());
  for (const auto& tg : tags) expect_same(*again.value(), tg.name, model(t, l, tg.key, tg.cond));
}

// Ascending appends (dates, counters) fill their pages instead of leaving half-empty ones.
TEST(TagMaintenance, AscendingAppendsPackTheirPages) {
  temp_dir dir;
  const record_layout l = make_layout();
  memory_table t;
  auto idx = index_file::create(xbase::env::posix(), dir / "a.cdx", l, {false, 0});
  ASSERT_TRUE(idx.is_ok());
  ASSERT_TRUE(idx.value()->create_tag("NUM", "num", "", false, t.walker()).is_ok());
  for (long i = 0; i < 20000; ++i) {
    t.records.push_back(make_record("x", i, "20150101"));
    ASSERT_TRUE(
        idx.value()->record_added(static_cast<std::uint32_t>(t.records.size()), t.records.back()).is_ok());
  }
  expect_same(*idx.value(), "NUM", model(t, l, "num", ""));
  // The size after appending has to be taken before the rebuild, which serves as the yardstick.
  const auto size_appended = fs::file_size(dir / "a.cdx");
  ASSERT_TRUE(idx.value()->rebuild(t.walker()).is_ok());
  const auto size_built = fs::file_size(dir / "a.cdx");
  // Integer arithmetic allows less than 1.3 times the rebuilt size: with 1,000,000 bytes built,
  // 1,300,000 would already fail. Half-filled pages would come out near twice the size.
  EXPECT_LT(size_appended, size_built * 13 / 10) << size_appended << " vs " << size_built;
}

TEST(TagMaintenance, UniqueKeepsTheFirstOfEqualKeys) {
  temp_dir dir;
  const record_layout l = make_layout();
  memory_table t;
  for (const char* n : {"b", "a", "b", "c", "a"}) t.records.push_back(make_record(n, 1, "20150101"));
  auto idx = index_file::create(xbase::env::posix(), dir / "u.cdx", l);
  ASSERT_TRUE(idx.is_ok());
  ASSERT_TRUE(idx.value()->create_tag("U", "name", "", true, t.walker()).is_ok());
  auto e = idx.value()->entries("U");
  ASSERT_TRUE(e.is_ok());
  // The records are b, a, b, c, a, numbered 1 to 5. The tag keeps a from record 2, b from record 1
  // and c from record 4, listed in key order and not in record order.
  ASSERT_EQ(e->size(), 3u);
  EXPECT_EQ(e.value()[0].recno, 2u);
  EXPECT_EQ(e.value()[1].recno, 1u);
  EXPECT_EQ(e.value()[2].recno, 4u);
  t.records.push_back(make_record("c", 1, "20150101"));
  // Adding a key that is already present succeeds, but the tag keeps its three entries.
  ASSERT_TRUE(idx.value()->record_added(6, t.records.back()).is_ok());
  EXPECT_EQ(idx.value()->entries("U")->size(), 3u);
  EXPECT_TRUE(idx.value()->tags()[0].unique);
}

TEST(TagDirectory, CreateReplaceAndDeleteTags) {
  temp_dir dir;
  const record_layout l = make_layout();
  memory_table t;
  // The remainder of 17 repeats each name several times, so tags on name hold equal keys.
  for (int i = 0; i < 100; ++i) t.records.push_back(make_record("n" + std::to_string(i % 17), i, "20150101"));
  auto idx = index_file::create(xbase::env::posix(), dir / "d.cdx", l);
  ASSERT_TRUE(idx.is_ok());
  auto& x = *idx.value();
  // More tags than fit one directory page.
  for (int i = 0; i < 45; ++i)
    ASSERT_TRUE(
        x.create_tag("T" + std::to_string(i), i % 2 ? "name" : "STR(num,5)+name", "", false, t.walker())
            .is_ok());
  EXPECT_EQ(x.tags().size(), 45u);
  ASSERT_TRUE(x.verify().is_ok());
  // A tag of the same name is replaced.
  ASSERT_TRUE(x.create_tag("t3", "num", "", false, t.walker()).is_ok());
  EXPECT_EQ(x.tags().size(), 45u);
  // The local copy gives find_if a begin and an end from the same list. Lower-case "t3" replaced
  // T3, so names match without regard to case and are listed in upper case, while the key text
  // stays as it was given.
  auto tags = x.tags();
  auto it = std::find_if(tags.begin(), tags.end(), [](const auto& g) { return g.name == "T3"; });
  ASSERT_NE(it, tags.end());
  EXPECT_EQ(it->key, "num");
  for (int i = 0; i < 45; i += 2) ASSERT_TRUE(x.delete_tag("T" + std::to_string(i)).is_ok());
  // The loop deleted T0, T2 and so on up to T44, which is 23 tags, leaving 45 - 23 = 22 with odd
  // numbers.
  EXPECT_EQ(x.tags().size(), 22u);
  EXPECT_FALSE(x.has_tag("T0"));
  EXPECT_TRUE(x.has_tag("t1"));
  expect_same(x, "T1", model(t, l, "name", ""));
  EXPECT_EQ(x.delete_tag("NOPE").kind(), xbase::error_kind::missing);
  // Bad definitions are refused before anything is written.
  EXPECT_EQ(x.create_tag("1BAD", "name", "", false, t.walker()).kind(), xbase::error_kind::invalid);
  EXPECT_EQ(x.create_tag("TOOLONGNAME1", "name", "", false, t.walker()).kind(), xbase::error_kind::invalid);
  EXPECT_EQ(x.create_tag("E", "nosuch", "", false, t.walker()).kind(), xbase::error_kind::invalid);
  // A condition has to be logical; num is a valid field but yields a number.
  EXPECT_EQ(x.create_tag("E", "name", "num", false, t.walker()).kind(), xbase::error_kind::invalid);
  EXPECT_EQ(x.tags().size(), 22u);
}

// Pages as the original runtime packs them: a leaf's entry layout follows its largest
// record number and the key length, as in the runtime's own files.
TEST(CdxPages, LeafLayoutMatchesTheRuntime) {
  // The three widths fill whole bytes: rec_bits + 2 * key_bits = 8 * bytes. Key length 10 needs 4
  // bits, and record number 200000 needs 18, so 18 + 4 + 4 = 26 rounds up to 32 bits, and the
  // spare 6 go to the record number, making it 24.
  struct row {
    int key_length;
    std::uint32_t max_recno;
    int rec_bits, key_bits, bytes;
  };
  const row rows[] = {
      {10, 12000, 16, 4, 3}, {30, 10000, 14, 5, 3}, {8, 10000, 16, 4, 3}, {2, 10000, 20, 2, 3},
      {4, 830, 10, 3, 2},    {9, 830, 16, 4, 3},    {148, 200, 8, 8, 3},  {10, 200000, 24, 4, 4},
  };
  for (const auto& r : rows) {
    xbase::detail::cdx_node n;
    n.attr = 3;
    n.key_length = r.key_length;
    // One key without trailing blanks leaves the encoder nothing to strip, so the widths follow
    // from the key length and the record number alone.
    n.keys.assign(static_cast<std::size_t>(r.key_length), 'A');
    n.recnos = {r.max_recno};
    char page[512];
    ASSERT_TRUE(xbase::detail::encode_cdx_node(n, ' ', page));
    EXPECT_EQ(static_cast<int>(page[20]), r.rec_bits) << r.key_length << "/" << r.max_recno;
    EXPECT_EQ(static_cast<int>(page[21]), r.key_bits);
    EXPECT_EQ(static_cast<int>(page[22]), r.key_bits);
    EXPECT_EQ(static_cast<int>(page[23]), r.bytes);
    // Decoding the page must give back the same key and record number, which shows that both
    // directions agree on the widths.
    xbase::detail::cdx_node back;
    ASSERT_TRUE(xbase::detail::decode_cdx_node(page, 1024, r.key_length, ' ', 4096, true, "x", back).is_ok());
    EXPECT_EQ(back.keys, n.keys);
    EXPECT_EQ(back.recnos, n.recnos);
  }
}

}  // namespace
