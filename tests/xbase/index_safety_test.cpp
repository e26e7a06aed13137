// The structural index beside a writer that stops at any moment, and verify() against
// damaged pairs of table and index: the index either agrees with the table or the damage is
// reported, never "ok" for a pair that disagrees; a reindex makes them agree again.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <functional>
#include <random>

#include "killed_writer.h"
#include "support/forwarding_env.h"
#include "test_util.h"

namespace xbase::test {
namespace {

// Every write of every file passes through here: logged, and after `limit` writes dropped,
// as if the process had been killed there.
struct write_log {
  struct entry {
    std::string file;
    std::uint64_t offset = 0;
    std::size_t length = 0;
  };
  std::vector<entry> writes;
  long limit = -1;  // -1: no limit
  long seen = 0;
  bool stopped() const { return limit >= 0 && seen > limit; }
};

class logging_file : public support::forwarding_file {
 public:
  logging_file(std::unique_ptr<file> f, write_log& log) : forwarding_file(std::move(f)), log_(log) {}
  status write_at(std::uint64_t offset, const void* buffer, std::size_t length) override {
    ++log_.seen;
    if (log_.stopped()) return status::ok();  // lost with the process
    log_.writes.push_back({path().filename().string(), offset, length});
    return real().write_at(offset, buffer, length);
  }
  status truncate(std::uint64_t length) override {
    if (log_.stopped()) return status::ok();
    return real().truncate(length);
  }

 private:
  write_log& log_;
};

class logging_env : public support::forwarding_env {
 public:
  write_log log;
  result<std::unique_ptr<file>> open(const fs::path& path, open_flags flags) override {
    auto f = real().open(path, flags);
    if (!f) return f.get_status();
    return std::unique_ptr<file>(std::make_unique<logging_file>(std::move(f.value()), log));
  }
  status rename(const fs::path& from, const fs::path& to) override {
    if (log.stopped()) return status::ok();
    return real().rename(from, to);
  }
};

const std::vector<field_def> kFields = {C("VNEV", 24), N("SZAM", 6), M("JEGYZ")};

// Keys that land all over the tree: inserts split pages in the middle as well as at the end.
std::string name_of(int i) {
  return "Nev " + std::to_string((i * 7919) % 1009) +
         (i % 9 ? " " + std::string(static_cast<std::size_t>(i % 9), 'x') : "");
}
std::string memo_of(int i) {
  return "Jegyzet " + std::to_string(i) + std::string(static_cast<std::size_t>(i % 90), 'o');
}

status fill(table& t, int i) {
  if (auto st = t.append_blank(); !st) return st;
  if (auto st = t.replace("vnev", name_of(i)); !st) return st;
  if (auto st = t.replace("szam", i); !st) return st;
  return t.replace("jegyz", memo_of(i));
}

status make_tags(table& t) {
  if (auto st = t.create_tag("VNEV", "UPPER(VNEV)"); !st) return st;
  if (auto st = t.create_tag("SZAM", "SZAM"); !st) return st;
  return t.create_tag("KEVERT", "STR(SZAM,6)+VNEV", ".NOT.DELETED()");
}

// Each tag walked in its order, checked by the test's own keys: every record of the table
// exactly once, in key order, nothing past the count. Empty when they agree. With `upto`,
// only records 1 … upto are checked (a record being changed when its writer stopped may
// stand anywhere, or nowhere).
std::string tags_disagree(table& t, std::uint32_t upto = 0) {
  const std::uint32_t count = t.reccount();
  const std::uint32_t checked = upto ? upto : count;
  for (const std::string tag : {"VNEV", "SZAM", "KEVERT"}) {
    if (auto st = t.set_order(tag); !st) return tag + ": " + st.to_string();
    std::vector<bool> seen(count + 1, false);
    std::string last_text;
    double last_num = -1;
    std::uint32_t visited = 0;
    try {
      status st = t.go_top();
      for (std::uint32_t steps = 0; st && !t.eof() && steps <= count; st = t.skip(), ++steps) {
        const std::uint32_t n = t.recno();
        if (n < 1 || n > count) return tag + ": record " + std::to_string(n) + " past the count";
        if (n > checked) continue;
        if (seen[n]) return tag + ": record " + std::to_string(n) + " twice";
        seen[n] = true;
        ++visited;
        std::string text = t.str("vnev");
        for (auto& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        const double num = t.num("szam");
        const bool back = tag == "VNEV"   ? text < last_text
                          : tag == "SZAM" ? num < last_num
                                          : num < last_num || (num == last_num && text < last_text);
        if (back) return tag + ": record " + std::to_string(n) + " out of key order";
        last_text = text;
        last_num = num;
      }
      if (!st) return tag + ": " + st.to_string();
    } catch (const error& e) {
      return tag + ": " + e.what();
    }
    if (visited != checked)
      return tag + ": " + std::to_string(visited) + " of " + std::to_string(checked) + " records";
  }
  (void)t.set_order("");
  return {};
}

void copy_folder(const fs::path& from, const fs::path& to) {
  for (const auto& e : fs::directory_iterator(from)) fs::copy_file(e.path(), to / e.path().filename());
}

// The shared writer stopped at each of its writes in turn, while its appends and changes split
// leaves, interior pages and the root: every record whose change returned is found in every
// tag, the walk never fails, verify() says ok only when the tags agree with the table, and a
// reindex makes them agree.
TEST(index_safety, a_shared_writer_stopped_at_any_write_leaves_readable_tags) {
  temp_dir base;
  const fs::path bp = base / "adat.dbf";
  XB_OK(table::create(bp, kFields));
  {
    auto t = open_or_die(bp);
    for (int i = 1; i <= 120; ++i) XB_OK(fill(*t, i));
    XB_OK(make_tags(*t));
  }
  long total = -1;
  for (long limit = 0; total < 0 || limit <= total; ++limit) {
    temp_dir dir;
    copy_folder(base.path(), dir.path());
    const fs::path p = dir / "adat.dbf";
    logging_env le;
    le.log.limit = limit;
    int committed = 120;
    {
      auto t = table::open(p, {share_mode::shared, false}, {}, le);
      ASSERT_TRUE(t) << t.get_status().to_string();
      for (int i = 121; i <= 160; ++i) {
        if (!fill(*t.value(), i)) break;
        if (le.log.stopped()) break;
        committed = i;
      }
    }
    if (!le.log.stopped()) total = le.log.seen;  // the run that met no stop: the end
    const std::string where = "stopped after write " + std::to_string(limit);
    auto t = table::open(p, {share_mode::shared, false});
    ASSERT_TRUE(t) << where << ": " << t.get_status().to_string();
    // Every committed record's key is where a seek looks for it, and a walk in each tag's
    // order meets every committed record once, in order.
    for (int i = 1; i <= committed; ++i) {
      XB_OK(t.value()->set_order("SZAM"));
      auto f = t.value()->seek(value(static_cast<double>(i)));
      ASSERT_TRUE(f && f.value()) << where << ": record " << i << " not found in tag SZAM";
      XB_OK(t.value()->set_order("VNEV"));
      std::string up = name_of(i);
      for (auto& ch : up) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
      f = t.value()->seek(value(up));
      ASSERT_TRUE(f && f.value()) << where << ": record " << i << " not found in tag VNEV";
    }
    XB_OK(t.value()->set_order(""));
    ASSERT_EQ(tags_disagree(*t.value(), static_cast<std::uint32_t>(committed)), "") << where;
    const status v = t.value()->verify();
    if (v) {
      ASSERT_EQ(tags_disagree(*t.value()), "") << where << ": verify said ok";
    } else {
      ASSERT_EQ(v.kind(), error_kind::damaged) << where << ": " << v.to_string();
    }
    XB_OK(t.value()->reindex());
    XB_OK(t.value()->verify());
    ASSERT_EQ(tags_disagree(*t.value()), "") << where << " after reindex";
  }
  EXPECT_GT(total, 100);
}

// Exclusive use keeps index pages like records: nothing is written before the flush, and
// the flush writes memo blocks, then records, then index pages, then the header's count.
TEST(index_safety, an_exclusive_flush_writes_memo_records_index_then_the_count) {
  temp_dir dir;
  const fs::path p = dir / "adat.dbf";
  XB_OK(table::create(p, kFields));
  logging_env le;
  auto t = table::open(p, {share_mode::exclusive, false}, {}, le);
  ASSERT_TRUE(t) << t.get_status().to_string();
  XB_OK(make_tags(*t.value()));
  XB_OK(t.value()->flush());
  le.log.writes.clear();
  for (int i = 1; i <= 300; ++i) XB_OK(fill(*t.value(), i));
  EXPECT_TRUE(le.log.writes.empty()) << le.log.writes.size() << " writes before the flush, the first to "
                                     << le.log.writes.front().file;
  XB_OK(t.value()->flush());
  const auto hl = t.value()->header().header_length;
  auto stage = [&](const write_log::entry& w) {
    if (w.file == "adat.fpt") return 0;
    if (w.file == "adat.dbf" && w.offset >= hl) return 1;
    if (w.file == "adat.cdx") return 2;
    return 3;  // the .dbf header
  };
  ASSERT_FALSE(le.log.writes.empty());
  int cdx_writes = 0;
  for (std::size_t i = 1; i < le.log.writes.size(); ++i)
    EXPECT_LE(stage(le.log.writes[i - 1]), stage(le.log.writes[i]))
        << "write " << i << " to " << le.log.writes[i].file << " at " << le.log.writes[i].offset;
  for (const auto& w : le.log.writes) cdx_writes += w.file == "adat.cdx";
  // Adjacent pages go out together: a handful of writes, not one per page change.
  EXPECT_LE(cdx_writes, 12);
  EXPECT_EQ(stage(le.log.writes.back()), 3);
  XB_OK(t.value()->close());
  auto again = open_or_die(p);
  XB_OK(again->verify());
  EXPECT_EQ(tags_disagree(*again), "");
}

// A writer killed at random moments, in both modes, on a table with a memo and three tags:
// every record whose append (shared) or flush (exclusive) returned is intact, verify() passes
// only when every tag agrees with the table, and a reindex makes them agree.
TEST(index_safety, a_killed_writer_leaves_tags_that_agree_or_are_reported) {
  const unsigned seed = std::random_device{}();
  std::mt19937 rng(seed);
  for (int round = 0; round < 24; ++round) {
    temp_dir dir;
    const fs::path p = dir / "adat.dbf";
    XB_OK(table::create(p, kFields));
    {
      auto t = open_or_die(p);
      XB_OK(make_tags(*t));
    }
    const bool shared = round % 2 == 0;
    const std::int32_t last =
        last_committed_before_kill(p, shared, 11, fill, static_cast<useconds_t>(5000 + rng() % 120000));
    ASSERT_GE(last, 0);
    const std::string where = "seed " + std::to_string(seed) + " round " + std::to_string(round) +
                              (shared ? " shared" : " exclusive") + " after " + std::to_string(last);
    auto t = table::open(p, {share_mode::exclusive, false});
    ASSERT_TRUE(t) << where << ": " << t.get_status().to_string();
    ASSERT_GE(t.value()->reccount(), static_cast<std::uint32_t>(last)) << where;
    for (int i = 1; i <= last; ++i) {
      XB_OK(t.value()->go(static_cast<std::uint32_t>(i)));
      ASSERT_EQ(rtrim(t.value()->str("vnev")), name_of(i)) << where << " record " << i;
      ASSERT_EQ(t.value()->str("jegyz"), memo_of(i)) << where << " record " << i;
    }
    const status v = t.value()->verify();
    if (v) {
      ASSERT_EQ(tags_disagree(*t.value()), "") << where << ": verify said ok";
    } else {
      ASSERT_EQ(v.kind(), error_kind::damaged) << where << ": " << v.to_string();
      // Until the rebuild, the engine leaves the index alone.
      const std::string before = read_file(dir / "adat.cdx");
      EXPECT_FALSE(t.value()->append_blank()) << where;
      XB_OK(t.value()->flush());
      EXPECT_EQ(read_file(dir / "adat.cdx"), before) << where;
    }
    XB_OK(t.value()->reindex());
    XB_OK(t.value()->verify());
    ASSERT_EQ(tags_disagree(*t.value()), "") << where << " after reindex";
  }
}

// Damaged pairs of table and index, each found by verify() and by `xbase-tool verify`,
// whose message names the tag; `xbase-tool tags` fails for a tag that cannot be used.
TEST(index_safety, verify_names_the_tag_of_each_damaged_pair) {
  auto patch = [](const fs::path& f, const std::string& find, const std::string& put) {
    std::string bytes = read_file(f);
    const auto at = bytes.find(find);
    ASSERT_NE(at, std::string::npos) << find;
    bytes.replace(at, put.size(), put);
    write_file(f, bytes);
  };
  struct damage {
    const char* what;
    std::function<void(const fs::path& dir)> apply;
    const char* tag;     // named in the message
    bool unusable;       // `tags` fails too
    bool reindex_mends;  // a reindex makes verify pass
  };
  const std::vector<damage> cases = {
      {"count lowered below the index",
       [](const fs::path& d) {
         std::string bytes = read_file(d / "adat.dbf");
         bytes[4] = static_cast<char>(bytes[4] - 2);
         write_file(d / "adat.dbf", bytes);
       },
       "KEVERT", false, true},
      // The tag's real name is lost with its entry: a reindex cannot mend that.
      {"tag directory entry damaged", [&](const fs::path& d) { patch(d / "adat.cdx", "SZAM", "S#AM"); },
       "S#AM", true, false},
      {"key expression damaged",
       [&](const fs::path& d) { patch(d / "adat.cdx", "UPPER(VNEV)", "UPPER(VN?V)"); }, "VNEV", true, false},
      {"a tag missing a record",
       [](const fs::path& d) {
         const std::string old_index = read_file(d / "adat.cdx");
         auto t = open_or_die(d / "adat.dbf");
         must(fill(*t, 31));
         must(t->close());
         write_file(d / "adat.cdx", old_index);
       },
       "KEVERT", false, true},
      {"a tag with an old key",
       [](const fs::path& d) {
         const std::string old_index = read_file(d / "adat.cdx");
         auto t = open_or_die(d / "adat.dbf");
         must(t->go(7));
         must(t->replace("szam", 9999));
         must(t->close());
         write_file(d / "adat.cdx", old_index);
       },
       "KEVERT", false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    temp_dir dir;
    const fs::path p = dir / "adat.dbf";
    XB_OK(table::create(p, kFields));
    {
      auto t = open_or_die(p);
      for (int i = 1; i <= 30; ++i) XB_OK(fill(*t, i));
      XB_OK(make_tags(*t));
    }
    c.apply(dir.path());
    const auto r =
        support::run_process({XBASE_TOOL, "verify", p.string()}, support::gather::output_and_errors);
    EXPECT_NE(r.exit_code, 0) << r.out;
    EXPECT_NE(r.out.find(std::string("tag ") + c.tag), std::string::npos) << r.out;
    EXPECT_NE(r.out, "ok\n");
    const auto tags =
        support::run_process({XBASE_TOOL, "tags", p.string()}, support::gather::output_and_errors);
    if (c.unusable) {
      EXPECT_NE(tags.exit_code, 0) << tags.out;
    }
    if (c.reindex_mends) {
      auto t = open_or_die(p);
      EXPECT_FALSE(t->verify());
      XB_OK(t->reindex());
      XB_OK(t->verify());
      EXPECT_EQ(tags_disagree(*t), "");
    }
  }
}

// A page that lost its root mark or its keys (one byte each): the tags of the table must not
// vanish without a word. verify(), `xbase-tool verify` and `xbase-tool tags` report each.
TEST(index_safety, a_root_page_that_lost_its_mark_or_its_keys_is_reported) {
  auto le32 = [](const std::string& b, std::size_t at) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(b[at])) |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 1])) << 8 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 2])) << 16 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 3])) << 24;
  };
  // The root pages of the tag directory and of the one tag, from the root fields of their
  // headers: the directory's at 0, the tag's right after the directory's page.
  auto dir_root = [&](const std::string& b) { return le32(b, 0); };
  auto tag_root = [&](const std::string& b) { return le32(b, 1024 + 512); };
  struct damage {
    const char* what;
    std::function<void(std::string& cdx)> apply;
  };
  const std::vector<damage> cases = {
      {"directory root without its root mark and its one key",
       [&](std::string& b) {
         b[dir_root(b)] = static_cast<char>(b[dir_root(b)] & ~1);
         b[dir_root(b) + 2] = 0;
       }},
      {"directory root without its root mark", [&](std::string& b) { b[dir_root(b)] &= ~1; }},
      {"directory root without its one key", [&](std::string& b) { b[dir_root(b) + 2] = 0; }},
      {"tag root without its root mark", [&](std::string& b) { b[tag_root(b)] &= ~1; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    temp_dir dir;
    const fs::path p = dir / "adat.dbf";
    XB_OK(table::create(p, kFields));
    {
      auto t = open_or_die(p);
      for (int i = 1; i <= 30; ++i) XB_OK(fill(*t, i));
      XB_OK(t->create_tag("VNEV", "UPPER(VNEV)"));
    }
    std::string bytes = read_file(dir / "adat.cdx");
    ASSERT_EQ(bytes.size(), 1024u + 512u + 1024u + 512u) << "one directory page, one tag with one leaf";
    ASSERT_EQ(dir_root(bytes), 1024u);
    ASSERT_EQ(tag_root(bytes), 1024u + 512u + 1024u);
    ASSERT_EQ(bytes[1024], 3) << "directory root: a root leaf";
    ASSERT_EQ(bytes[1024 + 512 + 1024], 3) << "tag root: a root leaf";
    c.apply(bytes);
    write_file(dir / "adat.cdx", bytes);

    auto t = table::open(p, {share_mode::shared, true});
    if (t) {
      EXPECT_EQ(t.value()->verify().kind(), error_kind::damaged);
    }
    const auto v =
        support::run_process({XBASE_TOOL, "verify", p.string()}, support::gather::output_and_errors);
    EXPECT_NE(v.exit_code, 0) << v.out;
    EXPECT_NE(v.out, "ok\n");
    const auto tags =
        support::run_process({XBASE_TOOL, "tags", p.string()}, support::gather::output_and_errors);
    EXPECT_NE(tags.exit_code, 0) << tags.out;
  }
}

}  // namespace
}  // namespace xbase::test
