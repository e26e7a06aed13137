// The support commands `dalvesto-tool create` and `dalvesto-tool build-samples`.
#include <gtest/gtest.h>

#include <fstream>

#include "store/createab.h"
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
    EXPECT_EQ(r.exit_code, 2) << r.out;
  }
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
  EXPECT_TRUE(store::has_data(program.path() / "00715"));
  EXPECT_TRUE(fs::exists(program.path() / "00715" / "penzab.dbc"));

  r = run_process({tool, "create", program.path().string(), "007", "2015"});
  EXPECT_EQ(r.exit_code, 1) << r.out;
  EXPECT_NE(r.out.find("00715"), std::string::npos) << r.out;
}

TEST(ToolCreate, WithoutAProgramFolder) {
  temp_folder dir;
  auto r = run_process({tool, "create", (dir.path() / "nincs").string(), "001", "2015"});
  EXPECT_EQ(r.exit_code, 1) << r.out;
  EXPECT_FALSE(fs::exists(dir.path() / "nincs"));
}

TEST(ToolBuildSamples, BuildsTheTablesOfAFolder) {
  temp_folder dir;
  fs::create_directories(dir.path() / "src");
  std::ofstream(dir.path() / "src" / "p01sz.txt") << store_test::sample_source_of("p01sz", 2);
  auto r = run_process({tool, "build-samples", (dir.path() / "src").string(), (dir.path() / "out").string()});
  ASSERT_EQ(r.exit_code, 0) << r.out;
  EXPECT_TRUE(fs::exists(dir.path() / "out" / "p01sz.dbf"));
  EXPECT_TRUE(fs::exists(dir.path() / "out" / "p01sz.cdx"));

  std::ofstream(dir.path() / "src" / "p02sz.txt") << "% table p02sz\n% field kod C(9)\n";
  r = run_process({tool, "build-samples", (dir.path() / "src").string(), (dir.path() / "out").string()});
  EXPECT_EQ(r.exit_code, 1) << r.out;
  EXPECT_NE(r.out.find("p02sz.txt"), std::string::npos) << r.out;
  EXPECT_EQ(run_process({tool, "build-samples"}).exit_code, 2);
}

}  // namespace
