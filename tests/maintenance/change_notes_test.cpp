// The change notes: their text against a golden text, clearing them in the settings table
// (also while another user has it open), and their printout through the layout bevezet.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "base/change_notes.h"
#include "maintenance/change_notes.h"
#include "report/render.h"
#include "support.h"
#include "support/files.h"
#include "support/message_recorder.h"
#include "support/other_process.h"
#include "support/temp_folder.h"
#include "xbase/session.h"
#include "xbase/table.h"

namespace maintenance_test {
namespace {

using quiet_messenger = support::message_recorder;
using support::other_process;

// Tabs as "<TAB>" and line ends as "<CR><LF>", one text line per line of the golden file.
std::string visible(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\t')
      out += "<TAB>";
    else if (c == '\r')
      out += "<CR>";
    else if (c == '\n')
      out += "<LF>\n";
    else
      out += c;
  }
  return out;
}

TEST(change_notes, the_text_equals_the_golden_text) {
  const fs::path golden = fs::path(DALVESTO_SOURCE_DIR) / "tests/maintenance/golden/modos.txt";
  const std::string text = base::modos_text();
  if (std::getenv("DALVESTO_UPDATE_GOLDEN") != nullptr) support::write_file(golden, visible(text));
  EXPECT_EQ(visible(text), support::read_file(golden));
  // Every line ends with CR LF, and nothing else does.
  std::size_t lf = 0, crlf = 0;
  for (std::size_t i = 0; i < text.size(); ++i)
    if (text[i] == '\n') {
      ++lf;
      if (i > 0 && text[i - 1] == '\r') ++crlf;
    }
  EXPECT_EQ(lf, crlf);
  // Two empty lines close it.
  EXPECT_EQ(text.substr(text.size() - 7), ".\r\n\r\n\r\n");
}

TEST(change_notes, the_form_of_the_text_follows_the_list) {
  const std::vector<base::version_changes> list = {{"9.1", "2030.01.02", {"egy", "kettő"}},
                                                   {"9.0", "2029.12.31", {}}};
  EXPECT_EQ(
      base::modos_text(list),
      "Programmódosítások: \r\n9.1 (2030.01.02) \r\n\t\tegy\r\n\t\tkettő\r\n9.0 (2029.12.31) \r\n\r\n\r\n");
  const auto& shipped = base::change_list();
  ASSERT_FALSE(shipped.empty());
  EXPECT_EQ(shipped.front().version, "2015.05");
  EXPECT_EQ(shipped.back().version, "2.03.");
}

TEST(change_notes, clearing_sets_modkell_false_from_data_version_101_on) {
  struct row {
    const char* verzio;
    bool cleared;
  };
  const row cases[] = {{"214", true}, {"101", true}, {"100", false}, {"099", false}, {"   ", false}};
  for (const row& c : cases) {
    support::temp_folder program;
    write_settings(program.path(), true, true, c.verzio);
    xbase::session s(program.path());
    quiet_messenger m;
    EXPECT_EQ(maintenance::szoveg_torlese(s, program.path(), m), c.cleared) << c.verzio;
    EXPECT_FALSE(s.used("beall"));
    EXPECT_EQ(dbfread_field(program.path() / "beall.dbf", "modkell"), c.cleared ? "False" : "True")
        << c.verzio;
  }
}

TEST(change_notes, another_user_can_start_while_the_notes_are_open_and_they_clear_all_the_same) {
  support::temp_folder program;
  write_settings(program.path(), true, true);
  const fs::path beall = program.path() / "beall.dbf";
  xbase::session s(program.path());
  s.settings().lock_retry_ms = 600;
  quiet_messenger m;
  // Opening the notes leaves nothing open.
  ASSERT_TRUE(maintenance::settings_available(s, program.path(), m));
  EXPECT_FALSE(s.used("beall"));
  other_process other([&](const other_process::stepper& step) {
    // Another user's start: it opens the settings and writes its record.
    xbase::open_options o;
    o.mode = xbase::share_mode::shared;
    auto t = xbase::table::open(beall, o);
    if (!t || !(*t)->go_top() || !(*t)->lock_record()) step('x');
    (void)(*t)->replace("novel", 1.2);
    (void)(*t)->unlock_record();
    step('w');  // written, still open
  });
  ASSERT_EQ(other.wait(), 'w');
  EXPECT_TRUE(maintenance::szoveg_torlese(s, program.path(), m));
  EXPECT_TRUE(m.shown.empty());
  other.go_on();
  EXPECT_EQ(dbfread_field(beall, "modkell"), "False");
  EXPECT_EQ(dbfread_field(beall, "novel"), "1.2");
}

TEST(change_notes, bevezet_prints_the_notes_to_pdf) {
  support::temp_folder program;
  write_settings(program.path(), true, true);
  xbase::session s(program.path());
  s.set_search_path({fs::path(DALVESTO_SOURCE_DIR) / "data/reports", program.path()});
  quiet_messenger m;
  auto doc = maintenance::bevezet_document(s, program.path(), "001", 2015, m);
  ASSERT_TRUE(doc) << doc.get_status().message();
  EXPECT_FALSE(s.used("beall"));
  const QString pdf = QString::fromStdString((program.path() / "bevezet.pdf").string());
  ASSERT_TRUE(report::write_pdf(*doc, pdf));
  // With DALVESTO_SHOTS set to a folder, the printout is left there to look at.
  if (const char* shots = std::getenv("DALVESTO_SHOTS"); shots != nullptr)
    (void)report::write_pdf(*doc, QString::fromLocal8Bit(shots) + QStringLiteral("/bevezet.pdf"));
  const support::process_result r =
      support::run_process({"/usr/bin/pdftotext", "-layout", pdf.toStdString(), "-"});
  ASSERT_EQ(r.exit_code, 0) << r.out;
  for (const char* want :
       {"Programmódosítások:", "2015.05 (2022.05.31)",
        "A szabályzat dokumentumként, RTF formátumban is elkészíthető.", "2.03. (2012.05.03)", "1/1. oldal"})
    EXPECT_NE(r.out.find(want), std::string::npos) << want << "\n" << r.out;
}

}  // namespace
}  // namespace maintenance_test
