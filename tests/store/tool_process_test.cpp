// `dalvesto-tool` as a process: a creation killed at any moment, and the two executables
// the tool is made of (the data commands without Qt, the document commands beside them).
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <random>

#include "store/createab.h"
#include "store/layouts.h"
#include "support/files.h"
#include "test_support.h"
#include "xbase/database.h"
#include "xbase/table.h"

namespace {

namespace fs = std::filesystem;
using store_test::run_process;
using store_test::temp_folder;

const std::string tool = DALVESTO_TOOL;

// What a client-year folder holds after a creation stopped somewhere: "" (no folder or no
// data-set file in it), "complete" (every table and the container read and verify), or
// what is wrong.
std::string state_of(const fs::path& folder) {
  if (!fs::exists(folder)) return "";
  const auto present = store::data_set_files_present(folder);
  if (present.empty()) return "";
  if (!store::has_data(folder)) return "data-set files without kerd.dbf, e.g. " + present.front();
  if (present.size() != store::data_set_file_names().size())
    return std::to_string(present.size()) + " of " + std::to_string(store::data_set_file_names().size()) +
           " files";
  auto db = xbase::database::open(folder / "penzab.dbc", true);
  if (!db) return "penzab.dbc: " + db.get_status().to_string();
  auto members = db.value()->members();
  if (!members) return "penzab.dbc: " + members.get_status().to_string();
  if (members.value().size() != 29) return std::to_string(members.value().size()) + " members";
  (void)db.value()->close();
  for (const auto& name : present) {
    if (fs::path(name).extension() != ".dbf" && fs::path(name).extension() != ".dbc") continue;
    auto t = xbase::table::open(folder / name, {xbase::share_mode::shared, true});
    if (!t) return name + ": " + t.get_status().to_string();
    if (auto st = t.value()->verify(); !st) return name + ": " + st.to_string();
  }
  return "complete";
}

// The creation killed at random moments, from its start to past its end (every other one
// late, where the finished set is moved into place): the client-year folder is either
// missing (or without data-set files) or holds the whole data set, never a part of one; and
// a creation run afterwards makes it or refuses because it is there.
TEST(ToolCreateKilled, LeavesNoFolderOrTheWholeDataSet) {
  temp_folder program;
  store_test::build_test_samples(program.path() / "MINTA15");
  const fs::path folder = program.path() / "00115";
  const std::vector<std::string> argv{tool, "create", program.path().string(), "001", "2015"};

  // How long one creation takes here, so that the kills fall all over it.
  const auto t0 = std::chrono::steady_clock::now();
  ASSERT_EQ(run_process(argv).exit_code, 0);
  const auto took =
      std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - t0);
  ASSERT_EQ(state_of(folder), "complete");

  const unsigned seed = std::random_device{}();
  std::mt19937 rng(seed);
  int whole = 0, none = 0;
  for (int round = 0; round < 40; ++round) {
    fs::remove_all(folder);
    const long span = took.count() * 5 / 4 + 1;
    const long from = round % 2 ? took.count() * 3 / 4 : 0;
    const auto delay =
        std::chrono::microseconds(from + static_cast<long>(rng() % static_cast<unsigned long>(span - from)));
    const std::string where = "seed " + std::to_string(seed) + " round " + std::to_string(round) +
                              ", killed after " + std::to_string(delay.count()) + " µs";
    ASSERT_TRUE(support::run_killed_after(argv, delay)) << where;
    const std::string s = state_of(folder);
    ASSERT_TRUE(s.empty() || s == "complete") << where << ": " << s;
    (s.empty() ? none : whole) += 1;

    auto again = run_process(argv);
    if (s.empty()) {
      ASSERT_EQ(again.exit_code, 0) << where << ": " << again.out;
    } else {
      ASSERT_EQ(again.exit_code, 1) << where << ": " << again.out;
    }
    ASSERT_EQ(state_of(folder), "complete") << where;
  }
  // Nothing but the client-year folder and hidden work folders of killed creations.
  for (const auto& e : fs::directory_iterator(program.path())) {
    const std::string n = e.path().filename().string();
    EXPECT_TRUE(n == "MINTA15" || n == "00115" || n.rfind(".00115.", 0) == 0) << n;
  }
  RecordProperty("killed_before_the_end", none);
  RecordProperty("killed_after_the_end", whole);
}

// The data commands start without Qt: the document, report and template commands run in
// dalvesto-tool-qt beside the tool, which dalvesto-tool lists and hands them to.
TEST(ToolExecutables, TheDataToolLoadsNoQtAndHandsTheDocumentCommandsToItsSibling) {
  // The dynamic loader lists what it would load without running the program.
  std::vector<std::string> env_argv{"/usr/bin/env", "LD_TRACE_LOADED_OBJECTS=1", tool};
  auto libs = run_process(env_argv);
  ASSERT_EQ(libs.exit_code, 0) << libs.out;
  EXPECT_EQ(libs.out.find("libQt6"), std::string::npos) << libs.out;

  auto help = run_process({tool, "help"});
  ASSERT_EQ(help.exit_code, 0);
  for (const char* c : {"build-layouts", "build-samples", "build-templates", "create", "docx", "rebuild",
                        "report", "rtf", "text", "upgrade"})
    EXPECT_NE(help.out.find(std::string("\n  ") + c + " "), std::string::npos) << c << "\n" << help.out;

  // A command of the sibling, run through the tool: the sibling's own usage message.
  auto docx = run_process({tool, "docx"});
  EXPECT_EQ(docx.exit_code, 2) << docx.out;
  EXPECT_NE(docx.out.find("docx PROGRAMMAPPA"), std::string::npos) << docx.out;

  // Through a link in another folder the sibling is still found beside the real file.
  temp_folder elsewhere;
  fs::create_symlink(tool, elsewhere.path() / "dalvesto-tool");
  auto linked = run_process({(elsewhere.path() / "dalvesto-tool").string(), "report"});
  EXPECT_EQ(linked.exit_code, 2) << linked.out;
  EXPECT_NE(linked.out.find("report PROGRAMMAPPA"), std::string::npos) << linked.out;

  // A copy without its sibling says which program is missing; its own commands still work.
  temp_folder alone;
  fs::copy_file(tool, alone.path() / "dalvesto-tool");
  const std::string copy = (alone.path() / "dalvesto-tool").string();
  auto missing = run_process({copy, "report"});
  EXPECT_EQ(missing.exit_code, 1) << missing.out;
  EXPECT_NE(missing.out.find("dalvesto-tool-qt"), std::string::npos) << missing.out;
  store_test::build_test_samples(alone.path() / "MINTA15");
  auto made = run_process({copy, "create", alone.path().string(), "002", "2015"});
  EXPECT_EQ(made.exit_code, 0) << made.out;
  EXPECT_TRUE(store::has_data(alone.path() / "00215"));
}

}  // namespace
