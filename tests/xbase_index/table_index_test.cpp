// The structural index through the table: tags kept current on every change, order, seek
// and skip, files that independent readers understand, tags of another collation, and two
// users changing one index.
#include <algorithm>
#include <map>
#include <random>

#include "test_util.h"
#include "xbase/index_file.h"
#include "xbase/key_expr.h"
#include "xbase/table.h"

namespace {

using namespace idx_test;
using xbase::date;
using xbase::table;
using xbase::value;

struct person {
  std::string name;
  double amount;
  date day;
};

const std::vector<person> kPeople = {
    {"Őry", 5, {2015, 1, 3}},      {"ábel", 3.5, {2015, 1, 2}}, {"Zoltán", -2, {2015, 1, 1}},
    {"Ármin", 100, {2015, 2, 1}},  {"béla", 7, {2015, 1, 2}},   {"Űrhajós", 0, {2014, 12, 31}},
    {"Anna", 12.25, {2015, 1, 2}}, {"anna", 5, {2015, 1, 9}},   {"Ödön", -7.5, {2015, 3, 1}},
};

std::unique_ptr<table> make_people(const fs::path& p, const std::vector<person>& people = kPeople) {
  EXPECT_TRUE(
      table::create(p, {xbase::C("NAME", 20), xbase::N("AMOUNT", 8, 2), xbase::D("DAY"), xbase::I("ID")})
          .is_ok());
  auto t = table::open(p);
  EXPECT_TRUE(t.is_ok()) << t.get_status().to_string();
  int id = 0;
  for (const auto& x : people) {
    EXPECT_TRUE(t.value()->append_blank().is_ok());
    EXPECT_TRUE(t.value()->replace("NAME", x.name).is_ok());
    EXPECT_TRUE(t.value()->replace("AMOUNT", x.amount).is_ok());
    EXPECT_TRUE(t.value()->replace("DAY", x.day).is_ok());
    EXPECT_TRUE(t.value()->replace("ID", value(std::int64_t{++id * 10})).is_ok());
  }
  return std::move(t.value());
}

std::vector<std::uint32_t> walk(table& t) {
  std::vector<std::uint32_t> out;
  EXPECT_TRUE(t.go_top().is_ok());
  while (!t.eof() && out.size() < 100000) {
    out.push_back(t.recno());
    EXPECT_TRUE(t.skip().is_ok());
  }
  return out;
}

std::vector<std::uint32_t> walk_back(table& t) {
  std::vector<std::uint32_t> out;
  EXPECT_TRUE(t.go_bottom().is_ok());
  while (!t.bof() && !t.eof() && out.size() < 100000) {
    out.push_back(t.recno());
    EXPECT_TRUE(t.skip(-1).is_ok());
  }
  std::reverse(out.begin(), out.end());
  return out;
}

std::vector<std::string> names_in_order(table& t) {
  std::vector<std::string> out;
  for (auto n : walk(t)) {
    EXPECT_TRUE(t.go(n).is_ok());
    out.push_back(xbase::rtrim(t.str("NAME")));
  }
  return out;
}

TEST(TableIndex, OrdersByEveryKindOfKey) {
  temp_dir dir;
  auto t = make_people(dir / "people.dbf");
  ASSERT_TRUE(t->create_tag("NAME", "UPPER(NAME)").is_ok());
  ASSERT_TRUE(t->create_tag("AMOUNT", "amount").is_ok());
  ASSERT_TRUE(t->create_tag("DAYNAME", "DTOS(day)+upper(name)").is_ok());
  ASSERT_TRUE(t->create_tag("ID", "id").is_ok());
  ASSERT_TRUE(t->create_tag("DAY", "day").is_ok());
  ASSERT_TRUE(t->create_tag("STRAMT", "STR(amount,8,2)+name").is_ok());
  const struct {
    const char* tag;
    std::vector<std::uint32_t> order;
  } cases[] = {
      // UPPER follows code page 1250: accented capitals after Z, in their byte order
      // (Á 0xC1, Ö 0xD6, Ő 0xD5, Ű 0xDB); equal keys (ANNA) in record order.
      {"NAME", {7, 8, 5, 3, 2, 4, 1, 9, 6}},
      {"AMOUNT", {9, 3, 6, 2, 1, 8, 5, 7, 4}},
      {"DAYNAME", {6, 3, 7, 5, 2, 1, 8, 4, 9}},
      {"ID", {1, 2, 3, 4, 5, 6, 7, 8, 9}},
      {"DAY", {6, 3, 2, 5, 7, 1, 8, 4, 9}},
      // STR() sorts as text: "    0.00" < "    7.00" < "   -2.00" < "   -7.50" < "   12.25"
      {"STRAMT", {6, 2, 8, 1, 5, 3, 9, 7, 4}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tag);
    ASSERT_TRUE(t->set_order(c.tag).is_ok());
    EXPECT_EQ(walk(*t), c.order);
    EXPECT_EQ(walk_back(*t), c.order);
  }
  ASSERT_TRUE(t->set_order("").is_ok());
  EXPECT_EQ(walk(*t), (std::vector<std::uint32_t>{1, 2, 3, 4, 5, 6, 7, 8, 9}));
  EXPECT_EQ(t->set_order("NOPE").kind(), xbase::error_kind::missing);
  // The tags survive a close and say how they were made.
  ASSERT_TRUE(t->close().is_ok());
  auto again = table::open(dir / "people.dbf");
  ASSERT_TRUE(again.is_ok());
  const auto tags = again.value()->tags();
  ASSERT_EQ(tags.size(), 6u);
  std::map<std::string, std::string> keys;
  for (const auto& g : tags) keys[g.name] = g.key;
  EXPECT_EQ(keys["DAYNAME"], "DTOS(day)+upper(name)");
  EXPECT_EQ(again.value()->header().flags & 0x01, 0x01);
}

TEST(TableIndex, SeekExactAndNear) {
  temp_dir dir;
  auto t = make_people(dir / "people.dbf");
  ASSERT_TRUE(t->create_tag("NAME", "UPPER(NAME)").is_ok());
  ASSERT_TRUE(t->create_tag("AMOUNT", "amount").is_ok());
  ASSERT_TRUE(t->create_tag("DAY", "day").is_ok());
  ASSERT_TRUE(t->set_order("NAME").is_ok());
  // Accented capitals are sought as the key stores them.
  auto r = t->seek(value(std::string("ŰRHAJÓS")));
  ASSERT_TRUE(r.is_ok());
  EXPECT_TRUE(r.value());
  EXPECT_EQ(t->recno(), 6u);
  EXPECT_TRUE(t->found());
  // Equal keys: the first in record order.
  r = t->seek(value(std::string("ANNA")));
  EXPECT_TRUE(r.value());
  EXPECT_EQ(t->recno(), 7u);
  // A miss stands on the next greater key.
  r = t->seek(value(std::string("B")));
  ASSERT_TRUE(r.is_ok());
  xbase::settings s = t->get_settings();
  if (s.exact) {
    EXPECT_FALSE(r.value());
    EXPECT_EQ(t->recno(), 5u);  // BÉLA
  }
  // Without exact a shorter text matches as a prefix.
  s.exact = false;
  t->set_settings(s);
  r = t->seek(value(std::string("ZOL")));
  EXPECT_TRUE(r.value());
  EXPECT_EQ(t->recno(), 3u);
  s.exact = true;
  t->set_settings(s);
  r = t->seek(value(std::string("ZOL")));
  EXPECT_FALSE(r.value());
  EXPECT_EQ(t->recno(), 3u);  // "ZOL" padded with blanks sorts just before ZOLTÁN
  // Past the last key: the end.
  r = t->seek(value(std::string("ŰŰ")));
  EXPECT_FALSE(r.value());
  EXPECT_TRUE(t->eof());
  // Without near a miss goes to the end.
  s.near = false;
  t->set_settings(s);
  r = t->seek(value(std::string("B")));
  EXPECT_FALSE(r.value());
  EXPECT_TRUE(t->eof());
  s.near = true;
  t->set_settings(s);
  // Numbers and dates.
  ASSERT_TRUE(t->set_order("AMOUNT").is_ok());
  r = t->seek(value(6.0));
  EXPECT_FALSE(r.value());
  EXPECT_EQ(t->recno(), 5u);  // 7
  r = t->seek(value(-7.5));
  EXPECT_TRUE(r.value());
  EXPECT_EQ(t->recno(), 9u);
  ASSERT_TRUE(t->set_order("DAY").is_ok());
  r = t->seek(value(date{2015, 1, 2}));
  EXPECT_TRUE(r.value());
  EXPECT_EQ(t->recno(), 2u);
  // Skipping goes on in index order from where the seek stands.
  ASSERT_TRUE(t->skip().is_ok());
  EXPECT_EQ(t->recno(), 5u);
  ASSERT_TRUE(t->skip().is_ok());
  EXPECT_EQ(t->recno(), 7u);
  // A seek in record order is a mistake of the caller.
  ASSERT_TRUE(t->set_order("").is_ok());
  EXPECT_EQ(t->seek(value(1.0)).get_status().kind(), xbase::error_kind::invalid);
}

TEST(TableIndex, TagsFollowEveryChange) {
  temp_dir dir;
  auto t = make_people(dir / "people.dbf");
  ASSERT_TRUE(t->create_tag("NAME", "UPPER(NAME)").is_ok());
  ASSERT_TRUE(t->create_tag("LIVE", "UPPER(NAME)", ".NOT.DELETED()").is_ok());
  xbase::settings s = t->get_settings();
  s.deleted_hidden = false;
  t->set_settings(s);
  ASSERT_TRUE(t->set_order("NAME").is_ok());
  // Replace moves a record within the order.
  ASSERT_TRUE(t->go(3).is_ok());
  ASSERT_TRUE(t->replace("NAME", "Aladár").is_ok());
  EXPECT_EQ(names_in_order(*t), (std::vector<std::string>{"Aladár", "Anna", "anna", "béla", "ábel", "Ármin",
                                                          "Őry", "Ödön", "Űrhajós"}));
  // Append adds, delete keeps the record in a plain tag and drops it from a FOR tag.
  ASSERT_TRUE(t->append_blank().is_ok());
  ASSERT_TRUE(t->replace("NAME", "Cecil").is_ok());
  ASSERT_TRUE(t->go(7).is_ok());
  ASSERT_TRUE(t->delete_record().is_ok());
  EXPECT_EQ(walk(*t).size(), 10u);
  ASSERT_TRUE(t->set_order("LIVE").is_ok());
  auto live = walk(*t);
  EXPECT_EQ(live.size(), 9u);
  EXPECT_EQ(std::count(live.begin(), live.end(), 7u), 0);
  ASSERT_TRUE(t->go(7).is_ok());
  ASSERT_TRUE(t->recall().is_ok());
  EXPECT_EQ(walk(*t).size(), 10u);
  // Pack removes deleted records and renumbers: the tags are rebuilt.
  ASSERT_TRUE(t->go(1).is_ok());
  ASSERT_TRUE(t->delete_record().is_ok());
  ASSERT_TRUE(t->pack().is_ok());
  ASSERT_TRUE(t->set_order("NAME").is_ok());
  EXPECT_EQ(names_in_order(*t), (std::vector<std::string>{"Aladár", "Anna", "anna", "béla", "Cecil", "ábel",
                                                          "Ármin", "Ödön", "Űrhajós"}));
  // Append from another table indexes what it brings.
  auto other = make_people(dir / "other.dbf", {{"Bence", 1, {2015, 1, 1}}, {"Ágota", 2, {2015, 1, 1}}});
  ASSERT_TRUE(other->close().is_ok());
  ASSERT_TRUE(t->append_from(dir / "other.dbf").is_ok());
  auto names = names_in_order(*t);
  ASSERT_EQ(names.size(), 11u);
  EXPECT_EQ(names[3], "Bence");  // BENCE before BÉLA: E is 0x45, É 0xC9
  EXPECT_EQ(names[7], "Ágota");
  // Zap empties every tag.
  ASSERT_TRUE(t->zap().is_ok());
  EXPECT_TRUE(walk(*t).empty());
  ASSERT_TRUE(t->append_blank().is_ok());
  ASSERT_TRUE(t->replace("NAME", "Dénes").is_ok());
  EXPECT_EQ(names_in_order(*t), (std::vector<std::string>{"Dénes"}));
  // Reindex, delete one tag, then all of them (the file goes too).
  ASSERT_TRUE(t->reindex().is_ok());
  ASSERT_TRUE(t->delete_tag("LIVE").is_ok());
  EXPECT_EQ(t->tags().size(), 1u);
  ASSERT_TRUE(t->delete_all_tags().is_ok());
  EXPECT_TRUE(t->tags().empty());
  EXPECT_FALSE(fs::exists(dir / "people.cdx"));
}

// Many appends and changes through the table, with the order checked against a sort.
TEST(TableIndex, ManyChangesStayInOrder) {
  temp_dir dir;
  ASSERT_TRUE(table::create(dir / "big.dbf", {xbase::C("CODE", 8), xbase::N("NUM", 6, 0)}).is_ok());
  auto t = table::open(dir / "big.dbf");
  ASSERT_TRUE(t.is_ok());
  ASSERT_TRUE(t.value()->create_tag("CODE", "code").is_ok());
  ASSERT_TRUE(t.value()->create_tag("NUM", "STR(num,6)+code").is_ok());
  std::mt19937 rng(11);
  std::vector<std::pair<std::string, int>> rows;
  for (int i = 0; i < 3000; ++i) {
    std::string code = std::to_string(rng() % 100000);
    const int num = static_cast<int>(rng() % 1000);
    ASSERT_TRUE(t.value()->append_blank().is_ok());
    ASSERT_TRUE(t.value()->replace("CODE", code).is_ok());
    ASSERT_TRUE(t.value()->replace("NUM", num).is_ok());
    rows.emplace_back(code, num);
  }
  for (int i = 0; i < 500; ++i) {
    const auto n = static_cast<std::uint32_t>(1 + rng() % rows.size());
    ASSERT_TRUE(t.value()->go(n).is_ok());
    rows[n - 1].first = std::to_string(rng() % 100000);
    ASSERT_TRUE(t.value()->replace("CODE", rows[n - 1].first).is_ok());
  }
  std::vector<std::uint32_t> want(rows.size());
  for (std::uint32_t i = 0; i < want.size(); ++i) want[i] = i + 1;
  auto padded = [&](std::uint32_t n) {
    std::string s = rows[n - 1].first;
    s.resize(8, ' ');
    return s;
  };
  std::stable_sort(want.begin(), want.end(), [&](auto a, auto b) { return padded(a) < padded(b); });
  ASSERT_TRUE(t.value()->set_order("CODE").is_ok());
  EXPECT_EQ(walk(*t.value()), want);
  ASSERT_TRUE(t.value()->close().is_ok());
  auto idx = xbase::index_file::open(xbase::env::posix(), dir / "big.cdx",
                                     load_raw(dir / "big.dbf").header.layout, true);
  ASSERT_TRUE(idx.is_ok());
  EXPECT_TRUE(idx.value()->verify().is_ok());
}

// The original runtime and DBD::XBase's index_dump read what we write.
TEST(TableIndex, IndexDumpReadsOurTags) {
  if (!fs::exists("/usr/bin/index_dump")) GTEST_SKIP() << "index_dump (libdbd-xbase-perl) not installed";
  temp_dir dir;
  std::vector<person> people;
  for (int i = 0; i < 400; ++i)
    people.push_back(
        {"Name" + std::to_string((i * 7919) % 400), static_cast<double>((i * 31) % 97) - 40, {2015, 1, 1}});
  auto t = make_people(dir / "people.dbf", people);
  ASSERT_TRUE(t->create_tag("NAME", "NAME").is_ok());
  ASSERT_TRUE(t->create_tag("AMOUNT", "AMOUNT").is_ok());
  // Half of the keys arrive by maintenance, so split pages are read too.
  for (int i = 0; i < 400; ++i) {
    ASSERT_TRUE(t->append_blank().is_ok());
    ASSERT_TRUE(t->replace("NAME", "Late" + std::to_string((i * 13) % 400)).is_ok());
    ASSERT_TRUE(t->replace("AMOUNT", static_cast<double>(i % 50) + 0.5).is_ok());
  }
  // Exclusive use keeps its index pages until the flush, like its records.
  ASSERT_TRUE(t->flush().is_ok());
  const auto tags_and_types = {std::pair<std::string, std::string>{"NAME", "char"}, {"AMOUNT", "num"}};
  for (const auto& [tag, type] : tags_and_types) {
    SCOPED_TRACE(tag);
    ASSERT_TRUE(t->set_order(tag).is_ok());
    std::vector<std::uint32_t> ours = walk(*t);
    std::string out;
    ASSERT_EQ(run({"index_dump", "-type=" + type, (dir / "people.cdx").string(), tag}, &out), 0) << out;
    std::vector<std::uint32_t> theirs;
    std::istringstream lines(out);
    std::string line;
    while (std::getline(lines, line)) {
      const auto sp = line.rfind(' ');
      if (sp == std::string::npos) continue;
      theirs.push_back(static_cast<std::uint32_t>(std::stoul(line.substr(sp + 1))));
    }
    EXPECT_EQ(theirs, ours);
  }
}

// A tag of another collation is reported unusable and comes back by reindex.
TEST(TableIndex, ForeignCollationIsRebuilt) {
  temp_dir dir;
  auto t = make_people(dir / "people.dbf");
  ASSERT_TRUE(t->create_tag("NAME", "UPPER(NAME)").is_ok());
  ASSERT_TRUE(t->close().is_ok());
  std::string bytes = read_file(dir / "people.cdx");
  // The single tag's header follows the directory (header and one page).
  ASSERT_GT(bytes.size(), 1536u + 1024u);
  bytes.replace(1536 + 0x1EE, 7, "GENERAL");
  write_file(dir / "people.cdx", bytes);
  auto again = table::open(dir / "people.dbf");
  ASSERT_TRUE(again.is_ok());
  auto tags = again.value()->tags();
  ASSERT_EQ(tags.size(), 1u);
  EXPECT_FALSE(tags[0].usable);
  EXPECT_FALSE(again.value()->set_order("NAME").is_ok() && again.value()->go_top().is_ok());
  ASSERT_TRUE(again.value()->reindex().is_ok());
  EXPECT_TRUE(again.value()->tags()[0].usable);
  ASSERT_TRUE(again.value()->set_order("NAME").is_ok());
  EXPECT_EQ(walk(*again.value()).front(), 7u);
}

// Two users of one index: each change is seen by the other, pages changed by one are never
// served stale from the other's memory.
TEST(SharedIndex, ChangesOfOneUserAreSeenByTheOther) {
  temp_dir dir;
  auto t = make_people(dir / "people.dbf");
  ASSERT_TRUE(t->create_tag("NAME", "UPPER(NAME)").is_ok());
  ASSERT_TRUE(t->close().is_ok());
  const auto layout = load_raw(dir / "people.dbf").header.layout;
  auto a = xbase::index_file::open(xbase::env::posix(), dir / "people.cdx", layout, false, {true, 200});
  auto b = xbase::index_file::open(xbase::env::posix(), dir / "people.cdx", layout, false, {true, 2000});
  ASSERT_TRUE(a.is_ok() && b.is_ok());
  raw_table raw = load_raw(dir / "people.dbf");
  // b reads (and caches) every page first.
  ASSERT_EQ(b.value()->entries("NAME")->size(), 9u);
  // a adds many keys: pages split and the root moves.
  std::string rec = raw.records[0];
  for (std::uint32_t n = 10; n < 400; ++n) {
    std::string r = rec;
    const std::string name = "K" + std::to_string(n * 37 % 1000);
    r.replace(1, name.size(), name);
    ASSERT_TRUE(a.value()->record_added(n, r).is_ok());
    if (n % 50 == 0) {
      auto seen = b.value()->entries("NAME");
      ASSERT_TRUE(seen.is_ok()) << seen.get_status().to_string();
      EXPECT_EQ(seen->size(), 9u + (n - 9));
    }
  }
  // b changes one, a sees it.
  std::string r = rec;
  r.replace(1, 3, "AAA");
  ASSERT_TRUE(b.value()->record_changed(1, rec, r).is_ok());
  auto first = a.value()->first("NAME");
  ASSERT_TRUE(first.is_ok());
  EXPECT_EQ(first.value(), 1u);
  EXPECT_TRUE(a.value()->verify().is_ok());
  // While one holds the index's lock for a change, the other waits and then gives up.
  auto held =
      xbase::env::posix().open(dir / "people.cdx", xbase::open_flags::read | xbase::open_flags::write);
  ASSERT_TRUE(held.is_ok());
  ASSERT_TRUE(held.value()->try_lock(0x7FFFFFFE, 1, true).is_ok());
  auto c = xbase::index_file::open(xbase::env::posix(), dir / "people.cdx", layout, false, {true, 100});
  EXPECT_EQ(c.get_status().kind(), xbase::error_kind::locked);
  EXPECT_EQ(a.value()->record_added(500, r).kind(), xbase::error_kind::locked);
}

}  // namespace

namespace {

// Two processes append to one shared table at the same time: each holds its own record and
// header locks, the index's lock orders their changes, and no key is lost.
TEST(SharedIndex, TwoProcessesAppendAtOnce) {
  temp_dir dir;
  ASSERT_TRUE(table::create(dir / "log.dbf", {xbase::C("WHO", 1), xbase::N("N", 6, 0)}).is_ok());
  {
    auto t = table::open(dir / "log.dbf");
    ASSERT_TRUE(t.is_ok());
    ASSERT_TRUE(t.value()->create_tag("KEY", "STR(n,6)+who").is_ok());
    ASSERT_TRUE(t.value()->close().is_ok());
  }
  constexpr int kEach = 400;
  // Both open the table first (opening while the other appends is another matter, left to
  // the table's own tests), then append at once.
  int ready[2], go[2];
  ASSERT_EQ(pipe(ready), 0);
  ASSERT_EQ(pipe(go), 0);
  auto work = [&](const char* who, bool is_child) -> xbase::status {
    auto t = table::open(dir / "log.dbf", {xbase::share_mode::shared, false});
    char c = 1;
    if (is_child) {
      if (write(ready[1], &c, 1) != 1 || read(go[0], &c, 1) != 1)
        return xbase::status::error(xbase::error_kind::io, "pipe");
    } else {
      if (read(ready[0], &c, 1) != 1 || write(go[1], &c, 1) != 1)
        return xbase::status::error(xbase::error_kind::io, "pipe");
    }
    if (!t) return t.get_status();
    for (int i = 0; i < kEach; ++i) {
      if (auto r = t.value()->append_blank(); !r) return r;
      if (auto r = t.value()->replace("WHO", who); !r) return r;
      if (auto r = t.value()->replace("N", (i * 37) % kEach); !r) return r;
    }
    return t.value()->close();
  };
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    const xbase::status r = work("B", true);
    if (!r) fprintf(stderr, "child: %s\n", r.to_string().c_str());
    _exit(r ? 0 : 1);
  }
  const xbase::status mine = work("A", false);
  int st = 0;
  waitpid(child, &st, 0);
  for (int fd : {ready[0], ready[1], go[0], go[1]}) close(fd);
  ASSERT_TRUE(mine.is_ok()) << mine.to_string();
  ASSERT_TRUE(WIFEXITED(st) && WEXITSTATUS(st) == 0);
  auto t = table::open(dir / "log.dbf");
  ASSERT_TRUE(t.is_ok());
  ASSERT_EQ(t.value()->reccount(), 2u * kEach);
  ASSERT_TRUE(t.value()->set_order("KEY").is_ok());
  std::vector<std::string> keys;
  for (auto n : walk(*t.value())) {
    ASSERT_TRUE(t.value()->go(n).is_ok());
    keys.push_back(xbase::detail::str_function(t.value()->num("N"), 6, 0) + t.value()->str("WHO"));
  }
  ASSERT_EQ(keys.size(), 2u * kEach);
  EXPECT_TRUE(std::is_sorted(keys.begin(), keys.end()));
  auto idx = xbase::index_file::open(xbase::env::posix(), dir / "log.cdx",
                                     load_raw(dir / "log.dbf").header.layout, true);
  ASSERT_TRUE(idx.is_ok());
  EXPECT_TRUE(idx.value()->verify().is_ok());
}

}  // namespace

namespace {

// A descending tag (flag at 502 of its header) keeps its keys ascending in the file and is
// walked from the greatest key down; a seek stands on the first equal key in that order, a
// miss on the next smaller key.
TEST(TableIndex, DescendingTagRunsBackwards) {
  temp_dir dir;
  auto t = make_people(dir / "people.dbf");
  ASSERT_TRUE(t->create_tag("AMOUNT", "amount").is_ok());
  ASSERT_TRUE(t->close().is_ok());
  std::string bytes = read_file(dir / "people.cdx");
  bytes[1536 + 502] = 1;
  write_file(dir / "people.cdx", bytes);
  auto again = table::open(dir / "people.dbf");
  ASSERT_TRUE(again.is_ok());
  ASSERT_TRUE(again.value()->tags()[0].descending);
  ASSERT_TRUE(again.value()->set_order("AMOUNT").is_ok());
  EXPECT_EQ(walk(*again.value()), (std::vector<std::uint32_t>{4, 7, 5, 8, 1, 2, 6, 3, 9}));
  EXPECT_EQ(walk_back(*again.value()), (std::vector<std::uint32_t>{4, 7, 5, 8, 1, 2, 6, 3, 9}));
  auto r = again.value()->seek(value(5.0));
  ASSERT_TRUE(r.is_ok());
  EXPECT_TRUE(r.value());
  EXPECT_EQ(again.value()->recno(), 8u);
  r = again.value()->seek(value(6.0));
  EXPECT_FALSE(r.value());
  EXPECT_EQ(again.value()->recno(), 8u);  // 5 is the next key down from 6
}

}  // namespace
