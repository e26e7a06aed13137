// dalvesto-tool text: argument checks, the screen and print forms of a chapter, a client
// missing from the register, and the client-year's files left untouched.
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "chapters/rebuild.h"
#include "chapters/text_helpers.h"
#include "command.h"
#include "fixture.h"
#include "support/files.h"
#include "support/tool_command.h"

namespace chapters_test {
namespace {

using run_result = support::command_result;
using support::snapshot;

run_result run_text(const std::vector<std::string>& args) { return support::run_command("text", args); }

// Builds the expected text with the chapter code while a session is open, then closes it, so each
// test body runs the tool on a folder the fixture no longer holds open.
class TextTool : public data_set {
 protected:
  void SetUp() override {
    data_set::SetUp();
    // The expected screen text, built the way the chapter form builds it, then the
    // session is closed so that the tool meets the folder as a user left it.
    set("kerd", "megbizott", 3);
    check(chapters::rebuild_screen_text(s(), ctx_, "12"));
    check(t("szszab").go_top());
    // Has to be read before ny1 is emptied below; after that, screen_ is the only copy the fixture
    // keeps.
    screen_ = t("szszab").str("ny1");
    check(chapters::rebuild_print_text(s(), ctx_, "12"));
    // With ny1 emptied, a tool that merely printed the stored field would fail the comparison with
    // screen_.
    check(t("szszab").replace("ny1", std::string_view("")));
    s_.reset();
  }
  std::string screen_;
};

// Exit code 2 marks arguments rejected by their form, such as the client code 01 or the year
// 2015/.., and 1 a well-formed request for a year without data. Either way the message goes to the
// error output and standard output stays empty.
TEST_F(TextTool, RefusesBadArgumentsBeforeTouchingAnyPath) {
  const std::string p = program_.string();
  struct tc {
    std::vector<std::string> args;
    int rc;
    const char* says;
  } cases[] = {
      {{p, "001", "2015"}, 2, "Használat"},
      {{p, "01", "2015", "12"}, 2, "ügyfélkód"},
      {{p, "../001", "2015", "12"}, 2, "ügyfélkód"},
      {{p, "0a1", "2015", "12"}, 2, "ügyfélkód"},
      {{p, "001", "15", "12"}, 2, "év"},
      {{p, "001", "2015/..", "12"}, 2, "év"},
      {{p, "001", "2015", "14"}, 2, "fejezet"},
      {{p, "001", "2015", "12", "--wide"}, 2, "kapcsoló"},
      {{p, "001", "2016", "12"}, 1, "nincs 2016. évi adata"},
  };
  for (const auto& c : cases) {
    run_result r = run_text(c.args);
    EXPECT_EQ(r.rc, c.rc) << r.err;
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    EXPECT_TRUE(r.out.empty());
  }
}

TEST_F(TextTool, ShowsTheScreenTextAndLeavesTheFolderUntouched) {
  auto before = snapshot(folder_);
  run_result r = run_text({program_.string(), "001", "2015", "12"});
  ASSERT_EQ(r.rc, 0) << r.err;
  EXPECT_TRUE(r.err.empty()) << r.err;
  std::string want;
  // The tool ends lines with LF alone, so the CR LF form from sorkizar_screen would not match
  // here.
  for (const auto& line : chapters::sorkizar_lines(screen_)) want += line + "\n";
  EXPECT_EQ(r.out, want);
  EXPECT_NE(r.out.find("ügyvezető"), std::string::npos);
  EXPECT_EQ(snapshot(folder_), before) << "the client-year's files must not change";

  r = run_text({program_.string(), "001", "2015", "12", "--show-blanks"});
  ASSERT_EQ(r.rc, 0) << r.err;
  EXPECT_NE(r.out.find("\n1.·A···h·á·z·i"), std::string::npos);
  // No plain blank may remain anywhere, indents included. A byte search is enough, since no byte
  // of a multi-byte UTF-8 character equals a blank.
  EXPECT_EQ(r.out.find(' '), std::string::npos);
  EXPECT_EQ(snapshot(folder_), before);
}

TEST_F(TextTool, PrintFormNumbersTheLines) {
  run_result r = run_text({program_.string(), "001", "2015", "12", "--print"});
  ASSERT_EQ(r.rc, 0) << r.err;
  std::istringstream lines(r.out);
  std::string first, second;
  std::getline(lines, first);
  std::getline(lines, second);
  // The number is right-aligned in four columns and followed by one blank, which stays even when
  // the line itself is empty.
  EXPECT_EQ(first, "   1 ");
  EXPECT_EQ(second, "   2                 H Á Z I P É N Z T Á R I   P É N Z K E Z E L É S");
}

TEST_F(TextTool, EveryChapterOfTheTable) {
  for (const auto& c : chapters::chapter_table()) {
    for (bool print : {false, true}) {
      std::vector<std::string> args{program_.string(), "001", "2015", c.prefix};
      if (print) args.push_back("--print");
      run_result r = run_text(args);
      EXPECT_EQ(r.rc, 0) << c.prefix << ": " << r.err;
      EXPECT_FALSE(r.out.empty()) << c.prefix << (print ? " --print" : "");
    }
  }
}

TEST_F(TextTool, ClientMissingFromTheRegister) {
  // A data folder is named by the client code and the last two digits of the year, so 007 and 2015
  // lead to 00715. The data is then found while the register has no such client.
  fs::rename(folder_, program_ / "00715");
  run_result r = run_text({program_.string(), "007", "2015", "11"});
  // A missing register entry is only a warning: the exit code stays 0 and the text is printed with
  // the company name left empty.
  ASSERT_EQ(r.rc, 0) << r.err;
  EXPECT_NE(r.err.find("007 kódú ügyfél nincs a nyilvántartásban"), std::string::npos) << r.err;
  EXPECT_NE(r.out.find("\n  cégnév: \n"), std::string::npos) << r.out;
  fs::remove(program_ / "ceg.dbf");
  r = run_text({program_.string(), "007", "2015", "11"});
  ASSERT_EQ(r.rc, 0) << r.err;
  EXPECT_NE(r.err.find("nincs ügyfélnyilvántartás"), std::string::npos) << r.err;
}

}  // namespace
}  // namespace chapters_test
