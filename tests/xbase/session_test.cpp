// Work areas, selection, settings and name resolution of a session.
#include "xbase/session.h"
#include "test_util.h"

namespace xbase::test {
namespace {

TEST(session, opens_tables_into_work_areas_by_alias) {
  temp_dir dir;
  XB_OK(table::create(dir / "KERD.DBF", {C("VKOD", 3)}));
  XB_OK(table::create(dir / "kesz.dbf", {C("LAP", 4), L("LKESZ")}));
  session s(dir.path());
  XB_OK(s.use("kerd"));  // bare name, matched ignoring case, .dbf added
  EXPECT_TRUE(s.used("kerd"));
  EXPECT_TRUE(s.used("KERD"));
  EXPECT_EQ(s.selected_alias(), "kerd");
  XB_OK(s.use("kesz", share_mode::shared, "K2"));
  EXPECT_EQ(s.selected_alias(), "k2");
  EXPECT_TRUE(s.area("k2").shared());
  EXPECT_FALSE(s.area("kerd").shared());  // exclusive unless shared is asked
  XB_OK(s.select("KERD"));
  EXPECT_EQ(s.selected(), &s.area("kerd"));
  EXPECT_EQ(s.select("nincs").kind(), error_kind::missing);
  EXPECT_EQ(s.find("nincs"), nullptr);
  EXPECT_THROW((void)s.area("nincs"), error);
  EXPECT_EQ(s.aliases(), (std::vector<std::string>{"k2", "kerd"}));
  // An alias in use is closed first.
  XB_OK(s.use("kerd", share_mode::shared));
  EXPECT_TRUE(s.area("kerd").shared());
  XB_OK(s.close("kerd"));
  EXPECT_FALSE(s.used("kerd"));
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
  s.settings().exclusive = false;
  XB_OK(s.use("t"));
  EXPECT_TRUE(s.area("t").shared());
  s.settings().deleted_hidden = false;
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
  s.set_search_path({"reports", dir / "MINTA15"});
  auto p = s.resolve("p01sz");
  ASSERT_TRUE(p) << p.get_status().to_string();
  EXPECT_EQ(p.value(), dir / "MINTA15" / "P01SZ.DBF");
  EXPECT_EQ(s.resolve("nyom1").value(), dir / "nyom1.dbf");  // the current folder first
  EXPECT_EQ(s.resolve("reports/NYOM1.DBF").value(), dir / "reports" / "nyom1.dbf");
  EXPECT_EQ(s.resolve("REPORTS\\nyom1").value(), dir / "reports" / "nyom1.dbf");
  EXPECT_EQ(s.resolve((dir / "minta15" / "p01sz").string()).value(), dir / "MINTA15" / "P01SZ.DBF");
  EXPECT_EQ(s.resolve("nyom1.frx", "").get_status().kind(), error_kind::missing);
  EXPECT_EQ(s.resolve("nincs").get_status().kind(), error_kind::missing);
  XB_OK(s.use("p01sz"));
  EXPECT_TRUE(s.area("p01sz").has_field("kod"));
}

TEST(session, opens_the_database_and_its_members) {
  temp_dir dir;
  const status made = database::create(dir / "penzab.dbc");
  if (made.kind() == error_kind::missing) GTEST_SKIP() << made.to_string();
  XB_OK(made);
  XB_OK(table::create(dir / "kerd.dbf", {C("VKOD", 3)}));
  {
    auto db = database::open(dir / "penzab.dbc", false);
    ASSERT_TRUE(db) << db.get_status().to_string();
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
  EXPECT_TRUE(s.close_all(false));
  EXPECT_EQ(s.db(), nullptr);
}

TEST(session, a_missing_database_is_reported) {
  temp_dir dir;
  session s(dir.path());
  EXPECT_EQ(s.open_database("penzab").kind(), error_kind::missing);
  EXPECT_EQ(s.db(), nullptr);
}

}  // namespace
}  // namespace xbase::test
