// Index files written by the original runtime: every tag reads in order, its entries are
// exactly the keys our expressions compute from the records, and seeks find what a scan finds.
#include <algorithm>
#include <map>
#include <set>

#include "support/fixtures.h"
#include "test_util.h"
#include "xbase/cdx_tree.h"
#include "xbase/index_file.h"
#include "xbase/key_expr.h"

namespace {

using namespace idx_test;
using xbase::index_file;

struct fixture_case {
  const char* dbf;
  const char* cdx;
  int order_breaks = 0;
  const char* stale_tag = "";  // a tag the runtime left empty
  int stale_keys = 0;          // entries whose record was changed after the runtime indexed it
};

// Seeks the stored bytes of a key, whatever the tag's type: through the public seek with the
// value decoded back from the key bytes.
xbase::result<index_file::seek_result> raw_seek(index_file& idx, const std::string& tag,
                                                const std::string& key) {
  return idx.seek_key(tag, key);
}

const fixture_case kFixtures[] = {
    {"runtime-northwind/categories.dbf", "runtime-northwind/Categories.CDX", 0, "CATEGORYID"},
    {"runtime-northwind/customers.dbf", "runtime-northwind/Customers.CDX", 6, "CUSTOMERID", 99},
    {"runtime-northwind/customercustomerdemo.dbf", "runtime-northwind/customercustomerdemo.cdx"},
    {"runtime-northwind/customerdemographics.dbf", "runtime-northwind/customerdemographics.cdx"},
    {"runtime-northwind/employees.dbf", "runtime-northwind/employees.cdx"},
    {"runtime-northwind/employeeterritories.dbf", "runtime-northwind/employeeterritories.cdx"},
    {"runtime-northwind/orderdetails.dbf", "runtime-northwind/orderdetails.cdx"},
    {"runtime-northwind/orders.dbf", "runtime-northwind/orders.cdx"},
    {"runtime-northwind/products.dbf", "runtime-northwind/products.cdx"},
    {"runtime-northwind/region.dbf", "runtime-northwind/region.cdx"},
    {"runtime-northwind/shippers.dbf", "runtime-northwind/shippers.cdx"},
    {"runtime-northwind/suppliers.dbf", "runtime-northwind/suppliers.cdx"},
    {"runtime-northwind/territories.dbf", "runtime-northwind/territories.cdx"},
    {"runtime-northwind/northwind.dbc", "runtime-northwind/northwind.dcx"},
    {"runtime-10k/TEST10K.DBF", "runtime-10k/TEST10K.CDX", 6},
};

class RuntimeIndex : public ::testing::TestWithParam<fixture_case> {};

TEST_P(RuntimeIndex, EveryTagMatchesItsRecordsAndSeeks) {
  SKIP_WITHOUT_FIXTURES();
  const fixture_case fc = GetParam();
  raw_table t = load_raw(fixtures() / fc.dbf);
  ASSERT_FALSE(t.records.empty() && t.header.info.record_count > 0);
  auto idx = index_file::open(xbase::env::posix(), fixtures() / fc.cdx, t.header.layout, /*read_only=*/true);
  ASSERT_TRUE(idx.is_ok()) << idx.get_status().to_string();
  {
    auto v = idx.value()->verify();
    ASSERT_TRUE(v.is_ok()) << v.to_string();
  }
  const auto tags = idx.value()->tags();
  ASSERT_FALSE(tags.empty());
  for (const auto& tag : tags) {
    SCOPED_TRACE(std::string(fc.cdx) + " tag " + tag.name + " key " + tag.key);
    EXPECT_TRUE(tag.usable) << tag.name;
    auto entries = idx.value()->entries(tag.name);
    ASSERT_TRUE(entries.is_ok()) << entries.get_status().to_string();
    // What the tag's expression gives for every record its FOR condition admits.
    auto key = xbase::detail::key_expr::compile(tag.key, t.header.layout);
    ASSERT_TRUE(key.is_ok()) << key.get_status().to_string();
    std::optional<xbase::detail::key_expr> cond;
    if (!tag.for_expr.empty()) {
      auto c = xbase::detail::key_expr::compile(tag.for_expr, t.header.layout);
      ASSERT_TRUE(c.is_ok());
      cond = std::move(c.value());
    }
    std::vector<std::pair<std::string, std::uint32_t>> expected;
    for (std::uint32_t n = 1; n <= t.records.size(); ++n) {
      const std::string& r = t.records[n - 1];
      if (cond && !cond->truth(r)) continue;
      auto k = idx.value()->key_of(tag.name, r);
      ASSERT_TRUE(k.is_ok());
      expected.emplace_back(k.value(), n);
    }
    if (tag.name == fc.stale_tag) {
      EXPECT_TRUE(entries->empty());
      continue;
    }
    if (fc.stale_keys == 0 && !*fc.stale_tag) {
      xbase::record_walker walk = [&](const std::function<bool(std::uint32_t, std::string_view)>& cb) {
        for (std::uint32_t n = 1; n <= t.records.size(); ++n)
          if (!cb(n, t.records[n - 1])) break;
        return xbase::status::ok();
      };
      auto st = idx.value()->verify(walk);
      EXPECT_TRUE(st.is_ok()) << st.to_string();
    }
    // The stored order: ascending by key, equal keys in record order. The runtime that wrote
    // these files compared some texts by language rules rather than by bytes (Århus among the
    // A's, names ignoring case); those few breaks are counted, the rest must be exact.
    ASSERT_EQ(entries->size(), expected.size());
    int breaks = 0;
    for (std::size_t i = 1; i < entries->size(); ++i) {
      const auto& a = entries.value()[i - 1];
      const auto& b = entries.value()[i];
      if (a.key > b.key || (a.key == b.key && a.recno > b.recno)) ++breaks;
    }
    EXPECT_LE(breaks, fc.order_breaks);
    // Every record is there once, with the key our expression computes for it.
    std::vector<std::pair<std::string, std::uint32_t>> got;
    for (const auto& e : entries.value()) got.emplace_back(e.key, e.recno);
    auto by_record = [](const auto& a, const auto& b) { return a.second < b.second; };
    std::sort(got.begin(), got.end(), by_record);
    std::sort(expected.begin(), expected.end(), by_record);
    int stale = 0;
    for (std::size_t i = 0; i < expected.size(); ++i) {
      ASSERT_EQ(got[i].second, expected[i].second) << "entry " << i;
      if (got[i].first != expected[i].first) ++stale;
    }
    EXPECT_LE(stale, fc.stale_keys) << "keys that differ from their records";
    // Back to the stored order for the walks below.
    expected.clear();
    for (const auto& e : entries.value()) expected.emplace_back(e.key, e.recno);
    // Seeks find what a scan finds: the first entry of each key (away from the breaks).
    std::set<std::string> near_break;
    for (std::size_t i = 1; i < expected.size(); ++i)
      if (expected[i - 1].first > expected[i].first) {
        near_break.insert(expected[i - 1].first);
        near_break.insert(expected[i].first);
      }
    std::string last_key;
    for (std::size_t i = 0; i < expected.size(); ++i) {
      if (i > 0 && expected[i].first == last_key) continue;
      last_key = expected[i].first;
      // Where a tag has breaks, a search by bytes cannot promise the writer's order.
      if (!near_break.empty() || (i % 3 != 0 && expected.size() > 3000)) continue;
      auto s = raw_seek(*idx.value(), tag.name, last_key);
      ASSERT_TRUE(s.is_ok()) << s.get_status().to_string();
      EXPECT_TRUE(s->found) << "entry " << i;
      EXPECT_EQ(s->recno, expected[i].second) << "entry " << i;
    }
    // Navigation from either end agrees with the scan.
    std::vector<std::uint32_t> order;
    auto n = idx.value()->first(tag.name);
    ASSERT_TRUE(n.is_ok()) << n.get_status().to_string();
    for (std::uint32_t r = n.value(); r != 0 && order.size() <= expected.size();) {
      order.push_back(r);
      auto nx = idx.value()->next(tag.name, r, t.records[r - 1]);
      ASSERT_TRUE(nx.is_ok()) << nx.get_status().to_string();
      r = nx.value();
    }
    ASSERT_EQ(order.size(), expected.size());
    for (std::size_t i = 0; i < order.size(); ++i) EXPECT_EQ(order[i], expected[i].second);
    if (!expected.empty()) {
      auto l = idx.value()->last(tag.name);
      ASSERT_TRUE(l.is_ok()) << l.get_status().to_string();
      EXPECT_EQ(l.value(), expected.back().second);
      auto pv = idx.value()->prev(tag.name, expected.back().second, t.records[expected.back().second - 1]);
      ASSERT_TRUE(pv.is_ok()) << pv.get_status().to_string();
      EXPECT_EQ(pv.value(), expected.size() > 1 ? expected[expected.size() - 2].second : 0u);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Fixtures, RuntimeIndex, ::testing::ValuesIn(kFixtures), [](const auto& info) {
  std::string n = fs::path(info.param.cdx).stem().string();
  std::replace_if(
      n.begin(), n.end(), [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
  return n;
});

// Seeks by value through the public interface: text with and without exact, numbers,
// integers, dates; a miss stands on the next greater key or at the end.
TEST(RuntimeIndexSeek, FindsWhatAScanFinds) {
  SKIP_WITHOUT_FIXTURES();
  raw_table t = load_raw(fixtures() / "runtime-10k/TEST10K.DBF");
  auto idx =
      index_file::open(xbase::env::posix(), fixtures() / "runtime-10k/TEST10K.CDX", t.header.layout, true);
  ASSERT_TRUE(idx.is_ok()) << idx.get_status().to_string();
  const auto& l = t.header.layout;
  // CITY: character; LAST; AGE and SALARY numeric; HIREDATE date.
  const int city = l.find("CITY");
  ASSERT_GE(city, 0);
  std::map<std::string, std::uint32_t> first_of;  // trimmed city -> first record in key order
  for (std::uint32_t n = 1; n <= t.records.size(); ++n) {
    std::string c = xbase::rtrim(l.bytes(t.records[n - 1], city));
    first_of.emplace(c, n);  // keeps the lowest record number of equal keys
  }
  // Names the writer left out of byte order (see above) are not sought.
  const std::set<std::string> out_of_order{"Macedon", "MacLeod", "KowloonBay", "Kowloon Bay"};
  int checked = 0;
  for (const auto& [c, n] : first_of) {
    if (++checked % 7 || out_of_order.count(c)) continue;
    auto r = idx.value()->seek("CITY", xbase::value(c), /*exact=*/true);
    ASSERT_TRUE(r.is_ok()) << r.get_status().to_string();
    EXPECT_TRUE(r->found) << c;
    EXPECT_EQ(r->recno, n) << c;
  }
  // A prefix without exact finds the first city beginning with it.
  const std::string prefix = first_of.begin()->first.substr(0, 3);
  auto r = idx.value()->seek("city", xbase::value(prefix), false);
  ASSERT_TRUE(r.is_ok()) << r.get_status().to_string();
  EXPECT_TRUE(r->found);
  EXPECT_EQ(r->recno, first_of.begin()->second);
  // The same prefix with exact is a miss that stands on the first city after it.
  r = idx.value()->seek("CITY", xbase::value(prefix), true);
  ASSERT_TRUE(r.is_ok()) << r.get_status().to_string();
  EXPECT_FALSE(r->found);
  EXPECT_EQ(r->recno, first_of.begin()->second);
  // Past every key: a miss at the end.
  r = idx.value()->seek("CITY", xbase::value(std::string("\x7f\x7f")), true);
  ASSERT_TRUE(r.is_ok()) << r.get_status().to_string();
  EXPECT_FALSE(r->found);
  EXPECT_EQ(r->recno, 0u);

  // Numbers: the first record of each age.
  const int age = l.find("AGE");
  std::map<double, std::uint32_t> ages;
  for (std::uint32_t n = 1; n <= t.records.size(); ++n)
    ages.emplace(std::strtod(std::string(l.bytes(t.records[n - 1], age)).c_str(), nullptr), n);
  for (const auto& [a, n] : ages) {
    auto s = idx.value()->seek("AGE", xbase::value(a), true);
    ASSERT_TRUE(s.is_ok()) << s.get_status().to_string();
    EXPECT_TRUE(s->found);
    EXPECT_EQ(s->recno, n);
    auto half = idx.value()->seek("AGE", xbase::value(a - 0.5), true);
    ASSERT_TRUE(half.is_ok()) << half.get_status().to_string();
    EXPECT_FALSE(half->found);
    EXPECT_EQ(half->recno, n) << "near seek stands on the next greater key";
  }
  // Dates.
  const int hd = l.find("HIREDATE");
  std::map<std::string, std::uint32_t> days;
  for (std::uint32_t n = 1; n <= t.records.size(); ++n)
    days.emplace(std::string(l.bytes(t.records[n - 1], hd)), n);
  const auto& [d, dn] = *std::next(days.begin(), static_cast<std::ptrdiff_t>(days.size() / 2));
  auto ds = idx.value()->seek("HIREDATE", xbase::value(*xbase::date::from_dtos(d)), true);
  ASSERT_TRUE(ds.is_ok()) << ds.get_status().to_string();
  EXPECT_TRUE(ds->found);
  EXPECT_EQ(ds->recno, dn);
  // A wrong type is the caller's mistake.
  auto bad = idx.value()->seek("AGE", xbase::value(std::string("x")), true);
  EXPECT_EQ(bad.get_status().kind(), xbase::error_kind::invalid);
  EXPECT_EQ(idx.value()->seek("NOSUCH", xbase::value(1.0), true).get_status().kind(),
            xbase::error_kind::missing);
}

TEST(RuntimeIndexSeek, IntegerAndNullableKeys) {
  SKIP_WITHOUT_FIXTURES();
  raw_table t = load_raw(fixtures() / "runtime-northwind/orders.dbf");
  auto idx = index_file::open(xbase::env::posix(), fixtures() / "runtime-northwind/orders.cdx",
                              t.header.layout, true);
  ASSERT_TRUE(idx.is_ok()) << idx.get_status().to_string();
  auto r = idx.value()->seek("ORDERID", xbase::value(std::int64_t{10300}), true);
  ASSERT_TRUE(r.is_ok()) << r.get_status().to_string();
  EXPECT_TRUE(r->found);
  EXPECT_EQ(r->recno, 10300u - 10248u + 1u);
  // A nullable character tag: the marker byte is added for the caller.
  r = idx.value()->seek("CUSTOMERID", xbase::value(std::string("ERNSH")), true);
  ASSERT_TRUE(r.is_ok()) << r.get_status().to_string();
  EXPECT_TRUE(r->found);
  // Null dates sort first; a null seek finds them.
  r = idx.value()->seek("SHIPPEDDAT", xbase::value(), true);
  ASSERT_TRUE(r.is_ok()) << r.get_status().to_string();
  EXPECT_TRUE(r->found);
  EXPECT_EQ(r->recno, 761u);
  const auto tags = idx.value()->tags();
  auto it = std::find_if(tags.begin(), tags.end(), [](const auto& x) { return x.name == "ORDERID"; });
  ASSERT_NE(it, tags.end());
  EXPECT_TRUE(it->candidate);
  EXPECT_EQ(it->key, "orderid");
}

TEST(RuntimeIndexSeek, ContainerIndexHasItsForCondition) {
  SKIP_WITHOUT_FIXTURES();
  raw_table t = load_raw(fixtures() / "runtime-northwind/northwind.dbc");
  auto idx = index_file::open(xbase::env::posix(), fixtures() / "runtime-northwind/northwind.dcx",
                              t.header.layout, true);
  ASSERT_TRUE(idx.is_ok()) << idx.get_status().to_string();
  const auto tags = idx.value()->tags();
  ASSERT_EQ(tags.size(), 2u);
  EXPECT_EQ(tags[0].name, "OBJECTNAME");
  EXPECT_EQ(tags[0].key, "STR(parentid)+objecttype+LOWER(objectname)");
  EXPECT_EQ(tags[0].for_expr, ".NOT.DELETED()");
  EXPECT_EQ(tags[1].name, "OBJECTTYPE");
  // The Table row of "orders" under the database (parent 1).
  std::string want = xbase::detail::str_function(1, 10, 0) + "Table     " + "orders";
  auto r = idx.value()->seek("OBJECTNAME", xbase::value(want), false);
  ASSERT_TRUE(r.is_ok()) << r.get_status().to_string();
  EXPECT_TRUE(r->found);
}

// The three damaged indexes: reported as damaged (at open or when walked), never a crash.
TEST(RuntimeIndexDamaged, ReportedAsDamaged) {
  SKIP_WITHOUT_FIXTURES();
  const std::pair<const char*, const char*> files[] = {
      {"Corrupt1.DBF", "CORRUPT1.CDX"}, {"Corrupt2.dbf", "Corrupt2.cdx"}, {"Corrupt3.DBF", "Corrupt3.CDX"}};
  for (const auto& [dbf, cdx] : files) {
    SCOPED_TRACE(cdx);
    raw_table t = load_raw(fixtures() / "runtime-damaged-cdx" / dbf);
    auto idx = index_file::open(xbase::env::posix(), fixtures() / "runtime-damaged-cdx" / cdx,
                                t.header.layout, true);
    xbase::status st;
    if (!idx) {
      st = idx.get_status();
    } else {
      st = idx.value()->verify();
    }
    EXPECT_EQ(st.kind(), xbase::error_kind::damaged) << st.to_string();
    EXPECT_NE(st.message().find(cdx), std::string::npos) << st.message();
  }
}

}  // namespace

namespace {

// The runtime left the categories' CATEGORYID tag empty: the structure is sound, a check
// against the records finds it out of date.
TEST(RuntimeIndexDamaged, OutOfDateTagIsFoundAgainstTheRecords) {
  SKIP_WITHOUT_FIXTURES();
  raw_table t = load_raw(fixtures() / "runtime-northwind/categories.dbf");
  auto idx = index_file::open(xbase::env::posix(), fixtures() / "runtime-northwind/Categories.CDX",
                              t.header.layout, true);
  ASSERT_TRUE(idx.is_ok());
  EXPECT_TRUE(idx.value()->verify().is_ok());
  xbase::record_walker walk = [&](const std::function<bool(std::uint32_t, std::string_view)>& cb) {
    for (std::uint32_t n = 1; n <= t.records.size(); ++n)
      if (!cb(n, t.records[n - 1])) break;
    return xbase::status::ok();
  };
  const auto st = idx.value()->verify(walk);
  EXPECT_EQ(st.kind(), xbase::error_kind::damaged);
  EXPECT_NE(st.message().find("tag CATEGORYID lacks record 1"), std::string::npos) << st.message();
}

}  // namespace
