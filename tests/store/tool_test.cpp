// The support commands `dalvesto-tool create` and `dalvesto-tool build-samples`.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <future>
#include <set>

#include "store/createab.h"
#include "store/layouts.h"
#include "test_support.h"

namespace {

namespace fs = std::filesystem;
using store_test::run_process;
using store_test::temp_folder;

const std::string tool = DALVESTO_TOOL;

TEST(ToolCreate, RefusesCodesAndYearsThatAreNotDigitsAndMakesNoFolder) {
  temp_folder program;
  store_test::build_test_samples(program.path() / "MINTA15");
  const std::string dir = program.path().string();
  // The lists run through no arguments at all, a missing year, one argument too many, codes of the
  // wrong length or with path characters, and years that are too short, hold a letter or a path,
  // or begin with 0.
  for (const auto& args : std::vector<std::vector<std::string>>{{},
                                                                {dir, "001"},
                                                                {dir, "001", "2015", "x"},
                                                                {dir, "1", "2015"},
                                                                {dir, "0001", "2015"},
                                                                {dir, "../", "2015"},
                                                                {dir, "0/1", "2015"},
                                                                {dir, "001", "15"},
                                                                {dir, "001", "2o15"},
                                                                {dir, "001", "../2015"},
                                                                {dir, "001", "0215"}}) {
    std::vector<std::string> argv{tool, "create"};
    argv.insert(argv.end(), args.begin(), args.end());
    auto r = run_process(argv);
    // Exit code 2 means the command line itself was refused. A well-formed request that cannot be
    // carried out ends with 1 in the tests below.
    EXPECT_EQ(r.exit_code, 2) << r.out;
  }
  // The sample folder is the one entry the test itself put there, so a count above zero means a
  // refused call left something behind.
  std::size_t entries = 0;
  for (const auto& e : fs::directory_iterator(program.path()))
    entries += e.path().filename() == "MINTA15" ? 0 : 1;
  EXPECT_EQ(entries, 0u);
}

TEST(ToolCreate, CreatesADataSetOnceAndRefusesTheSecondTime) {
  temp_folder program;
  store_test::build_test_samples(program.path() / "MINTA15");
  auto r = run_process({tool, "create", program.path().string(), "007", "2015"});
  ASSERT_EQ(r.exit_code, 0) << r.out;
  // The folder name is the client code followed by the last two digits of the year: 007 and 2015
  // give 00715.
  EXPECT_TRUE(store::has_data(program.path() / "00715"));
  EXPECT_TRUE(fs::exists(program.path() / "00715" / "penzab.dbc"));

  // The support tool for tables shows what was made.
  auto dump = run_process({XBASE_TOOL, "dump", (program.path() / "00715" / "kesz.dbf").string()});
  ASSERT_EQ(dump.exit_code, 0) << dump.out;
  // This counts line breaks in the whole output, so a change in what the dump prints around the
  // rows alters the number too.
  EXPECT_EQ(std::count(dump.out.begin(), dump.out.end(), '\n'), 57) << dump.out;
  EXPECT_NE(dump.out.find("4105"), std::string::npos);

  // The same arguments again are still well formed, hence 1 and not 2, and the message has to name
  // the existing folder.
  r = run_process({tool, "create", program.path().string(), "007", "2015"});
  EXPECT_EQ(r.exit_code, 1) << r.out;
  EXPECT_NE(r.out.find("00715"), std::string::npos) << r.out;
}

// Two users creating the same client-year at the same moment: one data set is made, whole,
// and the other user is told that it exists.
TEST(ToolCreate, TwoAtOnceMakeOneWholeDataSet) {
  // Whether the two processes really overlap is up to the scheduler, so the race is tried three
  // times. Each round needs a new folder, because with 00315 already present neither process could
  // succeed.
  for (int round = 0; round < 3; ++round) {
    temp_folder program;
    store_test::build_test_samples(program.path() / "MINTA15");
    const std::vector<std::string> argv{tool, "create", program.path().string(), "003", "2015"};
    // The async policy starts a thread at once. With the default policy the call may be put off
    // until get(), and the two runs would then follow one another. Both lambdas refer to argv,
    // which outlives the two get() calls.
    auto first = std::async(std::launch::async, [&] { return run_process(argv); });
    auto second = std::async(std::launch::async, [&] { return run_process(argv); });
    const auto a = first.get(), b = second.get();
    // Either process may win. A minimum of 0 and a maximum of 1 together mean one success and one
    // refusal, in whichever order.
    EXPECT_EQ(std::min(a.exit_code, b.exit_code), 0) << a.out << b.out;
    EXPECT_EQ(std::max(a.exit_code, b.exit_code), 1) << a.out << b.out;
    EXPECT_NE((a.exit_code ? a.out : b.out).find("00315"), std::string::npos);
    std::set<std::string> files, left;
    for (const auto& e : fs::directory_iterator(program.path() / "00315"))
      files.insert(e.path().filename().string());
    // Finding each expected name shows that nothing is missing; the equal count after it shows
    // that nothing extra was left in the folder.
    for (const auto& n : store::data_set_file_names()) EXPECT_TRUE(files.contains(n)) << n;
    EXPECT_EQ(files.size(), store::data_set_file_names().size());
    for (const auto& e : fs::directory_iterator(program.path())) left.insert(e.path().filename().string());
    // Comparing the whole set also catches a working folder left beside the finished one by the
    // winner or the loser.
    EXPECT_EQ(left, (std::set<std::string>{"MINTA15", "00315"}));
  }
}

TEST(ToolCreate, WithoutAProgramFolder) {
  temp_folder dir;
  auto r = run_process({tool, "create", (dir.path() / "nincs").string(), "001", "2015"});
  EXPECT_EQ(r.exit_code, 1) << r.out;
  // The tool must not create the missing program folder on its way to the failure.
  EXPECT_FALSE(fs::exists(dir.path() / "nincs"));
}

TEST(ToolBuildSamples, BuildsTheTablesOfAFolder) {
  temp_folder dir;
  fs::create_directories(dir.path() / "src");
  // The unnamed stream is destroyed at the end of this statement, so the text is written and the
  // file closed before the tool reads it.
  std::ofstream(dir.path() / "src" / "p01sz.txt") << store_test::sample_source_of("p01sz", 2);
  auto r = run_process({tool, "build-samples", (dir.path() / "src").string(), (dir.path() / "out").string()});
  ASSERT_EQ(r.exit_code, 0) << r.out;
  EXPECT_TRUE(fs::exists(dir.path() / "out" / "p01sz.dbf"));
  EXPECT_TRUE(fs::exists(dir.path() / "out" / "p01sz.cdx"));

  // The good p01sz.txt is still in the folder, so the message must name p02sz.txt to tell the user
  // which source failed.
  std::ofstream(dir.path() / "src" / "p02sz.txt") << "% table p02sz\n% field kod C(9)\n";
  r = run_process({tool, "build-samples", (dir.path() / "src").string(), (dir.path() / "out").string()});
  EXPECT_EQ(r.exit_code, 1) << r.out;
  EXPECT_NE(r.out.find("p02sz.txt"), std::string::npos) << r.out;
  EXPECT_EQ(run_process({tool, "build-samples"}).exit_code, 2);
}

}  // namespace
