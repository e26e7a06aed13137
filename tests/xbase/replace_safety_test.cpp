// Index files and containers replaced whole: a process stopped after any of its changes to
// the disk (a write, a truncation, a rename or a removal) leaves the old files or the new
// ones. A tag replacement never leaves a part of the new tags; a container replacement never
// leaves a .dbc beside the memo or index of another container, only the old container, none
// at all, or the new one.
#include <algorithm>
#include <functional>
#include <utility>

#include "support/forwarding_env.h"
#include "test_util.h"
#include "xbase/database.h"

namespace xbase::test {
namespace {

// Every change reaches the disk until `limit` changes have; from then on each is lost, as
// with a process killed at that moment.
class stopping_env : public support::forwarding_env {
 public:
  explicit stopping_env(long limit) : limit_(limit) {}
  bool stopped() const { return seen_ > limit_; }

  result<std::unique_ptr<file>> open(const fs::path& path, open_flags flags) override {
    if (has(flags, open_flags::create) && count())
      return status::error(error_kind::io, path.filename().string() + ": the process has stopped");
    auto f = real().open(path, flags);
    if (!f) return f.get_status();
    return std::unique_ptr<file>(std::make_unique<stopping_file>(std::move(f.value()), *this));
  }
  status rename(const fs::path& from, const fs::path& to) override {
    return count() ? status::ok() : real().rename(from, to);
  }
  status remove(const fs::path& path) override { return count() ? status::ok() : real().remove(path); }

  // Counts one change; true when it is lost.
  bool count() { return ++seen_ > limit_; }

 private:
  class stopping_file : public support::forwarding_file {
   public:
    stopping_file(std::unique_ptr<file> f, stopping_env& e) : forwarding_file(std::move(f)), e_(e) {}
    status write_at(std::uint64_t offset, const void* buffer, std::size_t length) override {
      return e_.count() ? status::ok() : real().write_at(offset, buffer, length);
    }
    status truncate(std::uint64_t length) override {
      return e_.count() ? status::ok() : real().truncate(length);
    }

   private:
    stopping_env& e_;
  };
  long limit_;
  long seen_ = 0;
};

std::vector<std::string> tag_names(const fs::path& dbf) {
  auto t = table::open(dbf, {share_mode::shared, true});
  if (!t) return {"unopenable: " + t.get_status().to_string()};
  std::vector<std::string> names;
  for (const auto& tag : t.value()->tags()) names.push_back(tag.name);
  std::sort(names.begin(), names.end());
  return names;
}

const std::vector<field_def> kFields = {C("VKOD", 3), C("VNEV", 20)};

void make_table(const fs::path& p, int rows) {
  must(table::create(p, kFields));
  auto t = open_or_die(p);
  for (int i = 1; i <= rows; ++i) {
    must(t->append_blank());
    must(t->replace("vkod", std::to_string(100 + i)));
    must(t->replace("vnev", "Ugyfel " + std::to_string(rows - i)));
  }
}

TEST(replace_safety, a_tag_replacement_stopped_anywhere_leaves_the_old_tags_or_all_the_new_ones) {
  const std::vector<tag_def> fresh = {{"NAGYNEV", "UPPER(VNEV)", "", false}, {"VKOD", "VKOD", "", false}};
  for (const bool had_index : {true, false}) {
    bool completed = false;
    for (long limit = 0; !completed && limit < 400; ++limit) {
      const std::string where = (had_index ? "with an old index" : "without one") +
                                std::string(", stopped after ") + std::to_string(limit) + " changes";
      temp_dir dir;
      const fs::path p = dir / "ceg.dbf";
      make_table(p, 40);
      if (had_index) {
        auto t = open_or_die(p);
        XB_OK(t->create_tag("REGI", "VNEV"));
      }
      {
        stopping_env e(limit);
        auto t = table::open(p, {share_mode::exclusive, false}, {}, e);
        ASSERT_TRUE(t) << where << ": " << t.get_status().to_string();
        (void)t.value()->replace_tags(fresh);
        completed = !e.stopped();
      }
      const auto tags = tag_names(p);
      const std::vector<std::string> old_tags =
          had_index ? std::vector<std::string>{"REGI"} : std::vector<std::string>{};
      const std::vector<std::string> new_tags{"NAGYNEV", "VKOD"};
      ASSERT_TRUE(tags == old_tags || tags == new_tags) << where << ": " << ::testing::PrintToString(tags);
      if (completed) {
        EXPECT_EQ(tags, new_tags) << where;
      }
      auto t = table::open(p, {share_mode::shared, true});
      ASSERT_TRUE(t) << where;
      XB_EXPECT_OK(t.value()->verify());
    }
    EXPECT_TRUE(completed);
  }
}

// The old container holds `kerd` and `kesz`; the new one `kerd`, `kesz` and `nyom`. After a
// stop the folder has the old container with its own memo and index, no container, or the
// new one: its members and rows read back and its index agrees with them.
TEST(replace_safety, a_container_replacement_stopped_anywhere_leaves_old_none_or_new) {
  const std::vector<std::string> old_members{"kerd", "kesz"}, new_members{"kerd", "kesz", "nyom"};
  bool completed = false;
  int none = 0;
  for (long limit = 0; !completed && limit < 2000; ++limit) {
    const std::string where = "stopped after " + std::to_string(limit) + " changes";
    temp_dir dir;
    const fs::path dbc = dir / "penzab.dbc";
    for (const auto& name : new_members) make_table(dir / (name + ".dbf"), 3);
    {
      XB_OK(database::create(dbc));
      auto db = database::open(dbc, false);
      ASSERT_TRUE(db);
      for (const auto& name : old_members) XB_OK(db.value()->add_table(dir / (name + ".dbf")));
      XB_OK(db.value()->close());
    }
    {
      stopping_env e(limit);
      // Once stopped, what fails afterwards does not matter: the process is gone.
      auto fresh = database::build_beside(dbc, e);
      ASSERT_TRUE(fresh || e.stopped()) << where << ": " << fresh.get_status().to_string();
      std::vector<std::unique_ptr<table>> held;
      bool ok = fresh.is_ok();
      for (const auto& name : new_members) {
        if (!ok) break;
        auto t = table::open(dir / (name + ".dbf"), {share_mode::exclusive, false}, {}, e);
        ASSERT_TRUE(t) << where;
        ok = fresh.value()->add_open_table(*t.value()).is_ok();
        held.push_back(std::move(t.value()));
      }
      if (ok) ok = fresh.value()->put_in_place().is_ok();
      completed = !e.stopped();
      ASSERT_TRUE(ok || !completed) << where;
    }
    if (!fs::exists(dbc)) {
      ++none;
      ASSERT_FALSE(completed) << where;
      continue;
    }
    auto db = database::open(dbc, true);
    ASSERT_TRUE(db) << where << ": " << db.get_status().to_string();
    auto members = db.value()->members();
    ASSERT_TRUE(members) << where << ": " << members.get_status().to_string();
    ASSERT_TRUE(*members == old_members || *members == new_members)
        << where << ": " << ::testing::PrintToString(*members);
    if (completed) {
      EXPECT_EQ(*members, new_members) << where;
    }
    for (const auto& name : *members) {
      auto file = db.value()->member_path(name);
      ASSERT_TRUE(file) << where << ": " << file.get_status().to_string();
      EXPECT_EQ(file->filename().string(), name + ".dbf") << where;
    }
    XB_OK(db.value()->close());
    auto t = table::open(dbc, {share_mode::shared, true});
    ASSERT_TRUE(t) << where;
    XB_EXPECT_OK(t.value()->verify());
  }
  EXPECT_TRUE(completed);
  EXPECT_GT(none, 0) << "no stop fell between the removal of the old .dbc and the new one's rename";
}

// While the folder has no .dbc (the old one removed, the new one not yet renamed in), another
// user's entry starts a rebuild of its own: it finds the work files held and changes nothing,
// and the container that comes into place is the whole new one.
TEST(replace_safety, a_second_builder_in_the_gap_between_the_renames_finds_the_work_files_held) {
  class gap_env : public support::forwarding_env {
   public:
    std::function<void()> in_gap;
    status remove(const fs::path& path) override {
      status st = real().remove(path);
      if (path.filename() == "penzab.dbc" && in_gap) std::exchange(in_gap, nullptr)();
      return st;
    }
  };
  temp_dir dir;
  const fs::path dbc = dir / "penzab.dbc";
  for (const char* name : {"kerd", "kesz"}) make_table(dir / (std::string(name) + ".dbf"), 3);
  XB_OK(database::create(dbc));
  gap_env e;
  auto fresh = database::build_beside(dbc, e);
  ASSERT_TRUE(fresh) << fresh.get_status().to_string();
  std::vector<std::unique_ptr<table>> held;
  for (const char* name : {"kerd", "kesz"}) {
    auto t = table::open(dir / (std::string(name) + ".dbf"), {share_mode::exclusive, false}, {}, e);
    ASSERT_TRUE(t);
    XB_OK(fresh.value()->add_open_table(*t.value()));
    held.push_back(std::move(t.value()));
  }
  bool ran = false;
  e.in_gap = [&] {
    ran = true;
    EXPECT_FALSE(fs::exists(dbc));
    const std::string work = read_file(dir / "penzab.~new.dbc");
    auto second = database::build_beside(dbc);
    ASSERT_FALSE(second);
    EXPECT_EQ(second.get_status().kind(), error_kind::busy) << second.get_status().to_string();
    EXPECT_EQ(read_file(dir / "penzab.~new.dbc"), work);
  };
  XB_OK(fresh.value()->put_in_place());
  EXPECT_TRUE(ran);
  held.clear();
  auto db = database::open(dbc, true);
  ASSERT_TRUE(db) << db.get_status().to_string();
  auto members = db.value()->members();
  ASSERT_TRUE(members);
  EXPECT_EQ(*members, (std::vector<std::string>{"kerd", "kesz"}));
  XB_OK(db.value()->close());
  auto t = table::open(dbc, {share_mode::shared, true});
  ASSERT_TRUE(t);
  XB_EXPECT_OK(t.value()->verify());
  for (const char* ext : {".dbc", ".dct", ".dcx"})
    EXPECT_FALSE(fs::exists(dir / (std::string("penzab.~new") + ext)));
}

}  // namespace
}  // namespace xbase::test
