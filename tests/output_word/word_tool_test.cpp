// dalvesto-tool docx: argument checks, the document written as the program writes it, the
// client-year only read, a held table and a missing template reported.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "chapters/fixture.h"
#include "command.h"
#include "output/word/document.h"
#include "platform/package.h"
#include "support/files.h"
#include "support/tool_command.h"
#include "word_test_support.h"

namespace word_test {
namespace {

using run_result = support::command_result;
using support::snapshot;

run_result run_docx(const std::vector<std::string>& args) { return support::run_command("docx", args); }

class WordTool : public chapters_test::data_set {
 protected:
  // A fatal failure in the base SetUp only returns from that function, so it is asked for here
  // before program_ is used. The session is dropped last, so that the tool finds the client-year
  // free.
  void SetUp() override {
    data_set::SetUp();
    if (HasFatalFailure()) return;
    build_templates(program_ / "MINTA15");
    s_.reset();
  }
};

// The result is empty when the package has no such part. Two empty results would compare equal, so
// the caller checks for emptiness first.
QByteArray main_part(const fs::path& file) {
  for (const auto& p : platform::read_package(QString::fromStdString(file.string())).parts)
    if (p.name == QLatin1String("word/document.xml")) return p.data;
  return {};
}

TEST_F(WordTool, ArgumentsDocumentAndReadOnly) {
  const std::string program = program_.string();
  const fs::path file = tmp_.path() / "policy.docx";
  // In turn: no arguments, no target file, a client code of one digit, a year of two digits. Wrong
  // arguments give 2, while a well-formed call that cannot be carried out gives 1.
  for (const auto& args : std::vector<std::vector<std::string>>{{},
                                                                {program, "001", "2015"},
                                                                {program, "1", "2015", file.string()},
                                                                {program, "001", "15", file.string()}})
    EXPECT_EQ(run_docx(args).rc, 2) << args.size();
  EXPECT_EQ(run_docx({program, "001", "2016", file.string()}).rc, 1) << "a year without data";
  EXPECT_FALSE(fs::exists(file));

  // Taken before the run, so that any change the tool makes in the client-year shows up in the
  // comparison.
  const auto before = snapshot(folder_);
  run_result r = run_docx({program, "001", "2015", file.string()});
  ASSERT_EQ(r.rc, 0) << r.err;
  EXPECT_EQ(r.out, file.string() + "\n");
  EXPECT_EQ(snapshot(folder_), before) << "the client-year is only read";

  // The same inputs go straight to the writer with another target; the tool must produce the same
  // main part.
  output::word::policy_request req;
  req.program = program_;
  req.client_year = folder_;
  req.code = "001";
  req.word_template = program_ / "MINTA15" / "pszab.dotx";
  req.target = tmp_.path() / "same.docx";
  req.year = 2015;
  ASSERT_EQ(output::word::write_policy(req).k, output::word::outcome::kind::written);
  EXPECT_FALSE(main_part(file).isEmpty());
  EXPECT_EQ(main_part(file), main_part(req.target));
}

TEST_F(WordTool, HeldTableAndMissingTemplateAreReported) {
  const fs::path file = tmp_.path() / "policy.docx";
  {
    // This second session holds kerd exclusively until the block closes. It must be gone before
    // the next case, or the lock would be reported instead of the missing template.
    xbase::session other(folder_);
    chapters_test::check(other.use("kerd", xbase::share_mode::exclusive, "kerd"));
    run_result r = run_docx({program_.string(), "001", "2015", file.string()});
    EXPECT_EQ(r.rc, 1);
    EXPECT_NE(r.err.find("Jelenleg másik felhasználó is használja az ügyfél adatait!"), std::string::npos)
        << r.err;
    EXPECT_FALSE(fs::exists(file));
  }
  fs::remove(program_ / "MINTA15" / "pszab.dotx");
  run_result r = run_docx({program_.string(), "001", "2015", file.string()});
  EXPECT_EQ(r.rc, 1);
  EXPECT_NE(r.err.find("A megadott fájl nem található!"), std::string::npos) << r.err;
  EXPECT_FALSE(fs::exists(file));
}

}  // namespace
}  // namespace word_test
