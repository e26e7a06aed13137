// dalvesto-tool rtf: argument checks, the document written as the program writes it, and the
// client-year's files left untouched.
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "chapters/fixture.h"
#include "command.h"
#include "output/rtf/document.h"
#include "rtf_test_support.h"
#include "support/files.h"
#include "support/tool_command.h"

namespace rtf_test {
namespace {

using run_result = support::command_result;
using support::snapshot;

// Runs the tool's rtf command with args as what follows the command word. The tests judge it by
// the exit code rc and by the captured out and err texts.
run_result run_rtf(const std::vector<std::string>& args) { return support::run_command("rtf", args); }

// The base class lays out the program folder and the client-year. The tests then run the tool on
// those folders and look at its exit code, its texts and the files it leaves.
class RtfTool : public chapters_test::data_set {
 protected:
  void SetUp() override {
    data_set::SetUp();
    // s_ is dropped once the data stands, so the fixture does not keep it while the tool runs.
    s_.reset();
  }
};

TEST_F(RtfTool, RefusesBadArguments) {
  const std::string program = program_.string();
  const std::string file = (tmp_.path() / "x.rtf").string();
  // In turn: no arguments, a missing target, a one-digit code, a letter in the code, a two-digit
  // year and one argument too many.
  for (const auto& args : std::vector<std::vector<std::string>>{{},
                                                                {program, "001", "2015"},
                                                                {program, "1", "2015", file},
                                                                {program, "00a", "2015", file},
                                                                {program, "001", "15", file},
                                                                {program, "001", "2015", file, "extra"}}) {
    EXPECT_EQ(run_rtf(args).rc, 2) << args.size();
  }
  // The form of this call is right, so it ends with 1 and not with the 2 of a malformed one.
  EXPECT_EQ(run_rtf({program, "001", "2016", file}).rc, 1) << "a year without data";
  EXPECT_FALSE(fs::exists(file));
}

TEST_F(RtfTool, WritesTheProgramsDocumentAndReadsOnly) {
  const auto before = snapshot(folder_);
  const fs::path file = tmp_.path() / "policy.rtf";
  run_result r = run_rtf({program_.string(), "001", "2015", file.string()});
  ASSERT_EQ(r.rc, 0) << r.err;
  EXPECT_EQ(r.out, "Az RTF fájl elkészül!\nFájlnév: policy.rtf\nMappa: " + tmp_.path().string() + "/\n");
  EXPECT_EQ(snapshot(folder_), before) << "the client-year is only read";

  // The same request made directly, under another file name. Equal bytes show that the target's
  // name does not enter the document.
  output::rtf::document_request req;
  req.program = program_;
  req.client_year = folder_;
  req.code = "001";
  req.target = tmp_.path() / "same.rtf";
  req.options.year = 2015;
  ASSERT_EQ(output::rtf::write_document(req).k, output::rtf::outcome::kind::written);
  EXPECT_EQ(read_file(file), read_file(req.target));
}

TEST_F(RtfTool, HeldTableIsReportedAndNoFileWritten) {
  // other lives to the end of the test, so the table stays held during the run.
  xbase::session other(folder_);
  chapters_test::check(other.use("kerd", xbase::share_mode::exclusive, "kerd"));
  const fs::path file = tmp_.path() / "policy.rtf";
  run_result r = run_rtf({program_.string(), "001", "2015", file.string()});
  EXPECT_EQ(r.rc, 1);
  EXPECT_NE(r.err.find("Jelenleg másik felhasználó is használja az ügyfél adatait!"), std::string::npos)
      << r.err;
  EXPECT_FALSE(fs::exists(file));
}

}  // namespace
}  // namespace rtf_test
