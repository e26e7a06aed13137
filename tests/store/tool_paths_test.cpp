// The support commands on a program folder given relative to the shell's folder, and what
// they say when a table is missing rather than held.
#include <gtest/gtest.h>

#include "support/files.h"
#include "support/old_data_sets.h"
#include "support/temp_folder.h"
#include "xbase/table.h"

namespace {

using namespace testing_old;
namespace fs = std::filesystem;

// Runs the support tool as a child process on a newly made program folder and judges it by exit
// code and printed text. The fixture lets the tool itself create the 2015 data set of client 001,
// which the tests then rebuild, upgrade or read. One test reaches the folder by a relative path,
// the other takes the ceg table away first.
const std::string tool = DALVESTO_TOOL;

struct tool_paths : ::testing::Test {
  support::temp_folder tmp;
  fs::path program() const { return tmp.path() / "prog"; }

  void SetUp() override {
    make_program_folder(program());
    auto made = support::run_process({tool, "create", program().string(), "001", "2015"});
    ASSERT_EQ(made.exit_code, 0) << made.out;
  }
  // The tool run from the temporary folder, with the program folder written as "prog".
  support::process_result relative(std::vector<std::string> args) const {
    // env changes folder before it starts the tool, so "prog" resolves against the temporary
    // folder; DALVESTO_TOOL must be absolute to be found from there.
    std::vector<std::string> argv{"/usr/bin/env", "-C", tmp.path().string(), tool};
    argv.insert(argv.end(), args.begin(), args.end());
    return support::run_process(argv);
  }
  // A failed ASSERT leaves this helper but not the calling test.
  void set_data_version(const std::string& v) const {
    auto h = support::open_table(program() / "00115" / "cegall.dbf");
    ASSERT_TRUE(h && h->go_top());
    ASSERT_TRUE(h->replace("cverzio", v));
  }
};

TEST_F(tool_paths, a_relative_program_folder_works_for_every_command) {
  auto rebuilt = relative({"rebuild", "prog", "001", "2015"});
  EXPECT_EQ(rebuilt.exit_code, 0) << rebuilt.out;
  EXPECT_NE(rebuilt.out.find("Az állományok rendezése befejeződött."), std::string::npos) << rebuilt.out;

  // Gives the upgrade a known version to start from, whatever create stamped.
  set_data_version("213");
  auto upgraded = relative({"upgrade", "prog", "001", "2015"});
  EXPECT_EQ(upgraded.exit_code, 0) << upgraded.out;
  // "Jelenleg" opens the message that another user holds a table, which a wrongly resolved path
  // must not bring up.
  EXPECT_EQ(upgraded.out.find("Jelenleg"), std::string::npos) << upgraded.out;

  auto text = relative({"text", "prog", "001", "2015", "11"});
  EXPECT_EQ(text.exit_code, 0) << text.out;
  EXPECT_EQ(text.out.find("nincs ügyfélnyilvántartás"), std::string::npos) << text.out;
}

TEST_F(tool_paths, a_missing_register_is_called_missing_not_held) {
  // The index goes with its table, so nothing of the register is left.
  for (const char* f : {"ceg.dbf", "ceg.cdx"}) fs::remove(program() / f);
  auto rebuilt = support::run_process({tool, "rebuild", program().string(), "001", "2015"});
  // A missing table is reported, yet the rebuild still counts as done.
  EXPECT_EQ(rebuilt.exit_code, 0) << rebuilt.out;
  EXPECT_NE(rebuilt.out.find("A(z) ceg indexei nem készültek el újra: a tábla nincs meg."), std::string::npos)
      << rebuilt.out;
  EXPECT_EQ(rebuilt.out.find("foglalt"), std::string::npos) << rebuilt.out;

  set_data_version("212");
  auto upgraded = support::run_process({tool, "upgrade", program().string(), "001", "2015"});
  EXPECT_EQ(upgraded.out.find("Jelenleg másik felhasználó"), std::string::npos) << upgraded.out;
  EXPECT_NE(upgraded.out.find("Nem nyitható meg: ceg: nincs meg"), std::string::npos) << upgraded.out;
}

}  // namespace
