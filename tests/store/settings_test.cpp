// The settings table's upgrade steps over a settings table as an earlier version left it:
// the version stamp (with another user holding the record), the later columns, and the
// changes of data version 210, each run twice to show that a second run changes nothing.

#include <gtest/gtest.h>

#include <memory>

#include "store/layouts.h"
#include "store/settings.h"
#include "support/other_process.h"
#include "support/temp_folder.h"
#include "xbase/table.h"

namespace {

namespace fs = std::filesystem;
namespace settings = store::settings;

class settings_upgrade_test : public ::testing::Test {
 protected:
  void SetUp() override { file = tmp.path() / "beall.dbf"; }

  // The settings of a version before 210: no novel and no figyel, a 60-character backup
  // folder, the archiver number 4 and the data version `verzio`.
  void make_old(const std::string& verzio = "209") {
    std::vector<xbase::field_def> fields;
    for (xbase::field_def f : store::beall_layout().fields) {
      if (xbase::upper(f.name) == "NOVEL") continue;
      if (xbase::upper(f.name) == "MENTM") f.width = 60;
      fields.push_back(f);
    }
    ASSERT_TRUE(xbase::table::create(file, fields));
    auto b = open();
    ASSERT_TRUE(b->append_blank());
    ASSERT_TRUE(b->replace("verzio", std::string_view(verzio)));
    ASSERT_TRUE(b->replace("modkell", false));
    ASSERT_TRUE(b->replace("mentm", "D:\\MENTES\\PENZ"));
    ASSERT_TRUE(b->replace("mentpr", 4));
    ASSERT_TRUE(b->replace("cegkod", "007"));
  }

  std::unique_ptr<xbase::table> open(xbase::share_mode mode = xbase::share_mode::exclusive) {
    xbase::open_options o;
    o.mode = mode;
    auto t = xbase::table::open(file, o);
    if (!t) ADD_FAILURE() << t.get_status().to_string();
    return t ? std::move(t).value() : nullptr;
  }

  int width(xbase::table& t, const std::string& field) {
    const int i = t.field_index(field);
    return i < 0 ? -1 : t.fields()[static_cast<std::size_t>(i)].width;
  }

  support::temp_folder tmp{"dalvesto-settings"};
  fs::path file;
};

TEST_F(settings_upgrade_test, below_210_adds_the_zoom_widens_the_folder_and_resets_the_archiver_once) {
  make_old();
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE(run);
    auto b = open();
    ASSERT_TRUE(b);
    EXPECT_TRUE(settings::upgrade_below_210(*b).empty());
    ASSERT_TRUE(b->close());
    b = open();
    ASSERT_TRUE(b && b->go_top());
    EXPECT_EQ(b->num("novel"), 1);
    EXPECT_EQ(width(*b, "mentm"), 150);
    EXPECT_EQ(xbase::rtrim(b->str("mentm")), "D:\\MENTES\\PENZ");
    EXPECT_EQ(b->num("mentpr"), 1);
    EXPECT_EQ(b->str("cegkod"), "007");
    // The update check's column is the start's to add.
    EXPECT_FALSE(b->has_field("figyel"));
  }
}

TEST_F(settings_upgrade_test, below_210_keeps_a_chosen_zoom_and_archiver) {
  make_old();
  {
    auto b = open();
    ASSERT_TRUE(b);
    ASSERT_TRUE(b->add_field(xbase::N("novel", 4, 2)));
    ASSERT_TRUE(b->go_top());
    ASSERT_TRUE(b->replace("novel", 1.5));
    ASSERT_TRUE(b->replace("mentpr", 2));
  }
  auto b = open();
  ASSERT_TRUE(b);
  EXPECT_TRUE(settings::upgrade_below_210(*b).empty());
  ASSERT_TRUE(b->go_top());
  EXPECT_DOUBLE_EQ(b->num("novel"), 1.5);
  EXPECT_EQ(b->num("mentpr"), 2);
}

// The program's zoom keeps to 0.80 … 2.00; the size form shows what is stored, out of range too.
TEST_F(settings_upgrade_test, zoom_reads_keep_to_the_range_and_the_stored_read_does_not) {
  make_old();
  {
    auto b = open();
    ASSERT_TRUE(b);
    EXPECT_EQ(settings::stored_zoom(*b), std::nullopt);  // no novel column yet
    EXPECT_EQ(settings::zoom(*b), 1.0);
    ASSERT_TRUE(b->add_field(xbase::N("novel", 4, 2)));
  }
  struct zoom_case {
    double stored, zoom;
  } cases[] = {{1.5, 1.5}, {0.8, 0.8}, {2.0, 2.0}, {0.5, 1.0}, {3.0, 1.0}, {0, 1.0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    auto b = open();
    ASSERT_TRUE(b && b->go_top());
    const auto written = settings::write_zoom(*b, c.stored);
    ASSERT_TRUE(written && *written);
    EXPECT_DOUBLE_EQ(settings::stored_zoom(*b).value_or(-1), c.stored);
    EXPECT_DOUBLE_EQ(settings::zoom(*b), c.zoom);
  }
  // A factor the column cannot hold is the write's failure, and the stored one stays.
  auto b = open();
  ASSERT_TRUE(b);
  const auto refused = settings::write_zoom(*b, 100.0);
  ASSERT_TRUE(refused);
  EXPECT_FALSE(*refused);
  EXPECT_DOUBLE_EQ(settings::stored_zoom(*b).value_or(-1), 0);
}

TEST_F(settings_upgrade_test, later_columns_are_added_with_their_values_once) {
  make_old();
  {
    auto b = open();
    ASSERT_TRUE(b);
    EXPECT_TRUE(settings::lacks_later_columns(*b));
    const settings::added_columns a = settings::add_later_columns(*b);
    EXPECT_TRUE(a.novel);
    EXPECT_TRUE(a.figyel);
    EXPECT_FALSE(settings::lacks_later_columns(*b));
  }
  auto b = open();
  ASSERT_TRUE(b && b->go_top());
  EXPECT_EQ(b->num("novel"), 1);
  EXPECT_TRUE(b->logical("figyel"));
  EXPECT_EQ(b->field_index("figyel"), static_cast<int>(b->fields().size()) - 1);
  const settings::added_columns again = settings::add_later_columns(*b);
  EXPECT_FALSE(again.novel);
  EXPECT_FALSE(again.figyel);
}

TEST_F(settings_upgrade_test, an_older_version_is_stamped_and_the_same_one_left_alone) {
  make_old("212");
  {
    auto b = open(xbase::share_mode::shared);
    ASSERT_TRUE(b);
    const settings::version_stamp v = settings::stamp_version(*b, "214");
    EXPECT_EQ(v.previous, "212");
    EXPECT_TRUE(v.changed);
    EXPECT_TRUE(v.stamped);
    EXPECT_TRUE(v.modkell);
    const settings::version_stamp same = settings::stamp_version(*b, "214");
    EXPECT_EQ(same.previous, "214");
    EXPECT_FALSE(same.changed);
    EXPECT_FALSE(same.stamped);
    EXPECT_TRUE(same.modkell);  // as stored by the first stamp
    EXPECT_TRUE(settings::put_back_version(*b, "212"));
  }
  auto b = open();
  ASSERT_TRUE(b && b->go_top());
  EXPECT_EQ(b->str("verzio"), "212");
  EXPECT_TRUE(b->logical("modkell"));
}

TEST_F(settings_upgrade_test, a_record_another_user_holds_is_not_stamped_but_the_notes_are_due) {
  make_old("212");
  support::other_process other([&](const support::other_process::stepper& step) {
    xbase::open_options o;
    o.mode = xbase::share_mode::shared;
    auto b = xbase::table::open(file, o);
    if (!b || !(*b)->go_top() || !(*b)->lock_record()) ::_exit(2);
    step('h');  // holding the record until the test lets go
  });
  ASSERT_EQ(other.wait(), 'h');
  {
    xbase::settings quick;
    quick.lock_retry_ms = 200;
    xbase::open_options o;
    o.mode = xbase::share_mode::shared;
    auto b = xbase::table::open(file, o, quick);
    ASSERT_TRUE(b);
    const settings::version_stamp v = settings::stamp_version(**b, "214");
    EXPECT_TRUE(v.changed);
    EXPECT_FALSE(v.stamped);
    EXPECT_TRUE(v.modkell);
    EXPECT_FALSE(settings::put_back_version(**b, "212"));
    // The size form's write never runs either: the form says the table is busy.
    EXPECT_EQ(settings::write_zoom(**b, 1.5), std::nullopt);
  }
  other.go_on();
  EXPECT_EQ(other.finish(), 0);
  auto b = open();
  ASSERT_TRUE(b && b->go_top());
  EXPECT_EQ(b->str("verzio"), "212");
  EXPECT_FALSE(b->logical("modkell"));
}

}  // namespace
