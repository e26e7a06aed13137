// Work areas, selection, settings and name resolution of a session.
#include "xbase/session.h"
#include "support/forwarding_env.h"
#include "test_util.h"

namespace xbase::test {
namespace {

TEST(session, opens_tables_into_work_areas_by_alias) {
  temp_dir dir;
  // The upper case file name is deliberate: the table is opened as "kerd" below.
  XB_OK(table::create(dir / "KERD.DBF", {C("VKOD", 3)}));
  XB_OK(table::create(dir / "kesz.dbf", {C("LAP", 4), L("LKESZ")}));
  session s(dir.path());
  XB_OK(s.use("kerd"));  // bare name, matched ignoring case, .dbf added
  EXPECT_TRUE(s.used("kerd"));
  EXPECT_TRUE(s.used("KERD"));
  EXPECT_EQ(s.selected_alias(), "kerd");
  XB_OK(s.use("kesz", share_mode::shared, "K2"));
  // Opening a table also selects its area, and an alias given as "K2" is kept in lower case.
  EXPECT_EQ(s.selected_alias(), "k2");
  EXPECT_TRUE(s.area("k2").shared());
  EXPECT_FALSE(s.area("kerd").shared());  // exclusive unless shared is asked
  XB_OK(s.select("KERD"));
  EXPECT_EQ(s.selected(), &s.area("kerd"));
  EXPECT_EQ(s.select("nincs").kind(), error_kind::missing);
  // An unknown alias has three answers: select returns a status, find returns a null pointer and
  // area throws.
  EXPECT_EQ(s.find("nincs"), nullptr);
  EXPECT_THROW((void)s.area("nincs"), error);
  // Sorted by name, not by the order of opening, which was kerd first.
  EXPECT_EQ(s.aliases(), (std::vector<std::string>{"k2", "kerd"}));
  // An alias in use is closed first.
  XB_OK(s.use("kerd", share_mode::shared));
  // The first open was exclusive, so a shared area shows that the old table was closed and
  // replaced.
  EXPECT_TRUE(s.area("kerd").shared());
  XB_OK(s.close("kerd"));
  EXPECT_FALSE(s.used("kerd"));
  // The closed area was the selected one. The selection becomes empty and does not fall back to
  // k2, which is still open.
  EXPECT_EQ(s.selected(), nullptr);
  EXPECT_TRUE(s.close_all());
  EXPECT_TRUE(s.aliases().empty());
  EXPECT_EQ(s.use("nincs").kind(), error_kind::missing);
}

TEST(session, settings_reach_open_tables) {
  temp_dir dir;
  XB_OK(table::create(dir / "t.dbf", {C("X", 1)}));
  session s(dir.path());
  EXPECT_TRUE(s.settings().exact);
  EXPECT_TRUE(s.settings().deleted_hidden);
  EXPECT_TRUE(s.settings().near);
  EXPECT_EQ(s.settings().lock_retry_ms, 5000);
  EXPECT_TRUE(s.settings().exclusive);
  EXPECT_EQ(s.settings().memo_width, 80);
  // Read at the next use: a table opened without a share mode follows this setting.
  s.settings().exclusive = false;
  XB_OK(s.use("t"));
  EXPECT_TRUE(s.area("t").shared());
  s.settings().deleted_hidden = false;
  // An open table keeps settings of its own, so a later change is handed on with this call.
  s.apply_settings();
  EXPECT_FALSE(s.area("t").get_settings().deleted_hidden);
}

TEST(session, bare_names_are_found_in_the_current_folder_then_the_search_path) {
  temp_dir dir;
  fs::create_directories(dir / "reports");
  fs::create_directories(dir / "MINTA15");
  XB_OK(table::create(dir / "MINTA15" / "P01SZ.DBF", {C("KOD", 2)}));
  XB_OK(table::create(dir / "reports" / "nyom1.dbf", {C("A", 1)}));
  XB_OK(table::create(dir / "nyom1.dbf", {C("B", 1)}));
  session s(dir.path());
  // The path may mix folders relative to the session's folder with absolute ones.
  s.set_search_path({"reports", dir / "MINTA15"});
  auto p = s.resolve("p01sz");
  ASSERT_TRUE(p) << p.get_status().to_string();
  // The result carries the spelling found on the disk, not the one asked for.
  EXPECT_EQ(p.value(), dir / "MINTA15" / "P01SZ.DBF");
  EXPECT_EQ(s.resolve("nyom1").value(), dir / "nyom1.dbf");  // the current folder first
  EXPECT_EQ(s.resolve("reports/NYOM1.DBF").value(), dir / "reports" / "nyom1.dbf");
  // Backslashes separate folders too, and folder names are matched ignoring case like file names.
  EXPECT_EQ(s.resolve("REPORTS\\nyom1").value(), dir / "reports" / "nyom1.dbf");
  EXPECT_EQ(s.resolve((dir / "minta15" / "p01sz").string()).value(), dir / "MINTA15" / "P01SZ.DBF");
  EXPECT_EQ(s.resolve("nyom1.frx", "").get_status().kind(), error_kind::missing);
  EXPECT_EQ(s.resolve("nincs").get_status().kind(), error_kind::missing);
  // The table lies only in a search path folder, so use must look names up the same way as
  // resolve.
  XB_OK(s.use("p01sz"));
  EXPECT_TRUE(s.area("p01sz").has_field("kod"));
}

TEST(session, opens_the_database_and_its_members) {
  temp_dir dir;
  const status made = database::create(dir / "penzab.dbc");
  // The skip has to come before the check of the status, or a missing database feature would count
  // as a failure.
  if (made.kind() == error_kind::missing) GTEST_SKIP() << made.to_string();
  XB_OK(made);
  XB_OK(table::create(dir / "kerd.dbf", {C("VKOD", 3)}));
  {
    auto db = database::open(dir / "penzab.dbc", false);
    ASSERT_TRUE(db) << db.get_status().to_string();
    // Adding the table writes the database name into the table's header, where the backlink check
    // below finds it. The inner scope finishes this before the session opens either file.
    XB_OK(db.value()->add_table(dir / "kerd.dbf"));
    XB_OK(db.value()->close());
  }
  session s(dir.path());
  XB_OK(s.open_database("PENZAB"));
  ASSERT_NE(s.db(), nullptr);
  XB_OK(s.use("kerd"));
  EXPECT_EQ(s.area("kerd").header().backlink, "penzab.dbc");
  EXPECT_TRUE(s.close_all());  // the database stays open
  EXPECT_NE(s.db(), nullptr);
  // With false the database is closed along with the tables.
  EXPECT_TRUE(s.close_all(false));
  EXPECT_EQ(s.db(), nullptr);
}

TEST(session, a_missing_database_is_reported) {
  temp_dir dir;
  session s(dir.path());
  EXPECT_EQ(s.open_database("penzab").kind(), error_kind::missing);
  EXPECT_EQ(s.db(), nullptr);
}

// In exclusive use the changes are written at close: a write that fails there is reported
// by close_all, naming the table, and every other table is closed all the same.
TEST(session, close_all_reports_each_lost_write) {
  temp_dir dir;
  XB_OK(table::create(dir / "a.dbf", {C("X", 3)}));
  XB_OK(table::create(dir / "b.dbf", {C("X", 3)}));
  // An environment that passes everything on to the real one until refuse is set, and from then on
  // fails each write.
  struct no_writes : support::forwarding_env {
    bool refuse = false;
    result<std::unique_ptr<file>> open(const fs::path& path, open_flags flags) override {
      auto f = real().open(path, flags);
      if (!f) return f.get_status();
      return std::unique_ptr<file>(std::make_unique<refusing>(std::move(f.value()), *this));
    }
    struct refusing : support::forwarding_file {
      refusing(std::unique_ptr<file> f, no_writes& o) : forwarding_file(std::move(f)), owner(o) {}
      status write_at(std::uint64_t at, const void* b, std::size_t n) override {
        if (owner.refuse)
          return status::error(error_kind::io, path().filename().string() + ": disk full (test)");
        return real().write_at(at, b, n);
      }
      // A reference to the environment, so that setting refuse reaches files that are already
      // open.
      no_writes& owner;
    };
  } e;
  // The environment is declared before the session and so outlives it; the open files refer to it.
  session s(dir.path(), e);
  XB_OK(s.use("a", share_mode::exclusive));
  XB_OK(s.use("b", share_mode::exclusive));
  // Only table a is changed. Table b has nothing to lose, but it must be closed as well.
  XB_OK(s.area("a").append_blank());
  XB_OK(s.area("a").replace("X", "abc"));
  // Set after the changes succeeded, so that the failure can only come up at the close.
  e.refuse = true;
  const status closed = s.close_all();
  EXPECT_EQ(closed.kind(), error_kind::io);
  EXPECT_NE(closed.message().find("a.dbf"), std::string::npos) << closed.message();
  // A failed write does not keep the area open, so there is nothing left to retry.
  EXPECT_TRUE(s.aliases().empty());
  e.refuse = false;
  EXPECT_TRUE(s.close_all());
}

}  // namespace
}  // namespace xbase::test
