// The update check against a stand-in maker's server on the loopback interface: which
// tables give which notice, and that every failed or refused download leaves the old
// verzio.dbf exactly as it was and returns within the timeout.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <cstdlib>

#include "maintenance/update_check.h"
#include "support.h"
#include "support/files.h"
#include "support/temp_folder.h"
#include "ui/messenger.h"
#include "xbase/session.h"

namespace maintenance_test {
namespace {

using maintenance::notice_variant;

TEST(update_judge, compares_the_data_version_and_the_edition_year_as_texts) {
  struct row {
    const char* vpenzkez;
    const char* vpenzkez2;
    notice_variant want;
  };
  const row cases[] = {
      {"214", "2016.01  (2023.01.10)", notice_variant::none},    // equal data version
      {"213", "2099.01", notice_variant::none},                  // newer year, older data
      {"215", "2015.06  (2023.01.10)", notice_variant::update},  // same year
      {"215", "2016.01  (2023.01.10)", notice_variant::order},   // newer year too
      {"215", "2014.09", notice_variant::update},                // older year
      {"3", "2016", notice_variant::order},                      // "3" > "214" as text
      {"21", "2016", notice_variant::none},                      // "21 " < "214"
      {"2141", "2016", notice_variant::order},                   // longer: "214 " < "2141"
  };
  for (const row& c : cases) {
    EXPECT_EQ(maintenance::judge("214", "2015.05  (2022.05.31)", {c.vpenzkez, c.vpenzkez2}), c.want)
        << c.vpenzkez << " / " << c.vpenzkez2;
  }
}

TEST(maker_site, only_a_plain_http_address_configures_the_server) {
  struct row {
    const char* address;
    const char* base;  // empty: not configured
  };
  const row cases[] = {
      {"https://www.dalvesto.example", "https://www.dalvesto.example"},
      {"https://www.dalvesto.example/", "https://www.dalvesto.example"},
      {"http://127.0.0.1:8080", "http://127.0.0.1:8080"},
      {"HTTP://Host.Example:81", "http://host.example:81"},
      {"", ""},
      {"ftp://files.example", ""},
      {"file:///etc/passwd", ""},
      {"javascript:alert(1)", ""},
      {"https://user:secret@host.example", ""},
      {"https://host.example/other/path", ""},
      {"https://host.example/?q=1", ""},
      {"host.example", ""},
  };
  for (const row& c : cases) {
    const maintenance::maker_site s = maintenance::maker_site::from(c.address);
    EXPECT_EQ(s.base(), c.base) << c.address;
    EXPECT_EQ(s.configured(), *c.base != '\0') << c.address;
  }
  const auto s = maintenance::maker_site::from("https://www.dalvesto.example");
  EXPECT_EQ(s.version_table(), "https://www.dalvesto.example/static/vax3verz/frissite.dbf");
  EXPECT_EQ(s.order_page(), "https://www.dalvesto.example/megrendel.php");
  EXPECT_EQ(s.download_page(), "https://www.dalvesto.example/vax3letoltesek");
  EXPECT_EQ(s.installer().rfind("https://www.dalvesto.example/static/vax3/", 0), 0u);
  EXPECT_TRUE(maintenance::maker_site().download_page().empty());
}

TEST(maker_site, the_environment_replaces_the_built_in_address_for_one_run) {
  ::setenv("DALVESTO_MAKER_SITE", "http://127.0.0.1:9", 1);
  EXPECT_EQ(maintenance::configured_site().base(), "http://127.0.0.1:9");
  ::setenv("DALVESTO_MAKER_SITE", "", 1);
  EXPECT_FALSE(maintenance::configured_site().configured());
  ::unsetenv("DALVESTO_MAKER_SITE");
  EXPECT_EQ(maintenance::configured_site().base(),
            maintenance::maker_site::from(maintenance::built_in_site_address()).base());
}

class update_check : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(server.running());
    write_version_table(server.folder() / "newer.dbf", "215", "2015.06  (2023.02.01)");
    write_version_table(server.folder() / "equal.dbf", "214", "2016.01  (2023.02.01)");
    write_version_table(server.folder() / "order.dbf", "215", "2016.01  (2023.02.01)");
    // A version table as an earlier start left it.
    write_version_table(program.path() / "verzio.dbf", "213", "2015.04  (2016.06.07)");
    old_bytes = support::read_file(program.path() / "verzio.dbf");
  }

  maintenance::check_settings settings() const {
    maintenance::check_settings c;
    c.program = program.path();
    c.site = maintenance::maker_site::from(server.address());
    c.http = maintenance::version_table_limits();
    c.http.timeout = std::chrono::milliseconds(1500);
    return c;
  }

  // Only verzio.dbf: no temporary file was left behind.
  std::vector<std::string> files() const {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(program.path())) out.push_back(e.path().filename().string());
    return out;
  }

  maker_server server;
  support::temp_folder program{"dalvesto-program"};
  std::string old_bytes;
};

TEST_F(update_check, a_newer_table_gives_its_notice_and_replaces_the_local_copy) {
  struct row {
    const char* file;
    const char* event;  // the notice shown, empty: none
  };
  const row cases[] = {
      {"newer.dbf", "notice update 2015.06  (2023.02.01)         "},
      {"order.dbf", "notice order 2016.01  (2023.02.01)         "},
      {"equal.dbf", ""},
  };
  for (const row& c : cases) {
    server.set_mode(std::string("file ") + c.file);
    recording_view view;
    const maintenance::check_report r = maintenance::httpletolt(settings(), view);
    EXPECT_TRUE(r.download) << c.file << ": " << r.download.message;
    std::vector<std::string> want = {"status on", "status off"};
    if (*c.event != '\0') want.emplace_back(c.event);
    EXPECT_EQ(view.events, want) << c.file;
    EXPECT_EQ(support::read_file(program.path() / "verzio.dbf"), support::read_file(server.folder() / c.file))
        << c.file;
    EXPECT_EQ(files(), std::vector<std::string>{"verzio.dbf"}) << c.file;
  }
  EXPECT_EQ(server.requests().back(), "/static/vax3verz/frissite.dbf");
}

TEST_F(update_check, a_failed_or_refused_download_leaves_the_old_file_and_returns_in_time) {
  // A table that the engine refuses: its header promises more rows than the file holds.
  {
    std::string bytes = support::read_file(server.folder() / "newer.dbf");
    bytes[4] = 50;
    support::write_file(server.folder() / "damaged.dbf", bytes);
  }
  // A table of another program.
  ASSERT_TRUE(xbase::table::create(server.folder() / "foreign.dbf", {xbase::C("vnev", 20)}));

  const char* const modes[] = {"missing",
                               "truncated newer.dbf",
                               "html",
                               "announced_big",
                               "streamed_big",
                               "slow",
                               "redirect newer.dbf",
                               "file damaged.dbf",
                               "file foreign.dbf"};
  for (const char* mode : modes) {
    server.set_mode(mode);
    recording_view view;
    QElapsedTimer clock;
    clock.start();
    const maintenance::check_report r = maintenance::httpletolt(settings(), view);
    const qint64 took = clock.elapsed();
    EXPECT_FALSE(r.download) << mode;
    EXPECT_FALSE(r.row.has_value()) << mode;
    EXPECT_EQ(view.events, (std::vector<std::string>{"status on", "status off"})) << mode;
    EXPECT_EQ(support::read_file(program.path() / "verzio.dbf"), old_bytes) << mode;
    EXPECT_EQ(files(), std::vector<std::string>{"verzio.dbf"}) << mode;
    // The start goes on within the timeout (and a moment for the loop to notice it).
    EXPECT_LT(took, 1500 + 1500) << mode;
  }
  // The redirect was not followed.
  for (const std::string& p : server.requests()) EXPECT_EQ(p.rfind("/redirected/", 0), std::string::npos);
}

TEST_F(update_check, each_failure_is_named_for_a_support_call) {
  struct row {
    const char* mode;
    platform::http::outcome kind;
  };
  const row cases[] = {
      {"missing", platform::http::outcome::not_ok},
      {"redirect newer.dbf", platform::http::outcome::not_ok},
      {"truncated newer.dbf", platform::http::outcome::no_transfer},
      {"announced_big", platform::http::outcome::too_large},
      {"streamed_big", platform::http::outcome::too_large},
      {"slow", platform::http::outcome::timed_out},
      {"html", platform::http::outcome::refused},
  };
  for (const row& c : cases) {
    server.set_mode(c.mode);
    recording_view view;
    const auto r = maintenance::httpletolt(settings(), view);
    // A short body may end as a broken transfer or as fewer bytes than announced.
    if (c.kind == platform::http::outcome::no_transfer)
      EXPECT_TRUE(r.download.kind == platform::http::outcome::no_transfer ||
                  r.download.kind == platform::http::outcome::incomplete)
          << c.mode << ": " << r.download.message;
    else
      EXPECT_EQ(r.download.kind, c.kind) << c.mode << ": " << r.download.message;
  }
}

TEST_F(update_check, without_a_server_nothing_is_tried_and_a_closed_port_fails_quickly) {
  maintenance::check_settings c = settings();
  c.site = maintenance::maker_site();
  recording_view view;
  EXPECT_FALSE(maintenance::httpletolt(c, view).attempted);
  EXPECT_TRUE(view.events.empty());

  // A port nobody listens on (the server's own, once it is gone, is not predictable; port
  // 9 of the loopback interface is the discard port, which nothing here serves).
  c.site = maintenance::maker_site::from("http://127.0.0.1:9");
  QElapsedTimer clock;
  clock.start();
  const auto r = maintenance::httpletolt(c, view);
  EXPECT_TRUE(r.attempted);
  EXPECT_FALSE(r.download);
  EXPECT_LT(clock.elapsed(), 3000);
  EXPECT_EQ(support::read_file(program.path() / "verzio.dbf"), old_bytes);
}

TEST_F(update_check, the_version_text_is_shown_as_plain_text) {
  ASSERT_TRUE(xbase::table::create(server.folder() / "odd.dbf",
                                   {xbase::C("vpenzkez", 3), xbase::C("vpenzkez2", 30)}));
  {
    xbase::open_options o;
    o.mode = xbase::share_mode::exclusive;
    auto t = xbase::table::open(server.folder() / "odd.dbf", o);
    ASSERT_TRUE(t);
    ASSERT_TRUE((*t)->append_blank());
    ASSERT_TRUE((*t)->replace("vpenzkez", "215"));
    ASSERT_TRUE((*t)->replace("vpenzkez2", std::string("2015.09\r\n<b>x</b>\t")));
    ASSERT_TRUE((*t)->close());
  }
  server.set_mode("file odd.dbf");
  recording_view view;
  (void)maintenance::httpletolt(settings(), view);
  ASSERT_EQ(view.notices.size(), 1u);
  EXPECT_EQ(view.notices[0].vujver.find_first_of("\r\n\t"), std::string::npos);
  EXPECT_EQ(view.notices[0].vujver.rfind("2015.09  <b>x</b> ", 0), 0u);
}

}  // namespace
}  // namespace maintenance_test
