// xbase-tool's index and container subcommands on the runtime's files.
#include "support/fixtures.h"
#include "test_util.h"

namespace {

using namespace idx_test;

// Puts the tool's path before the arguments and stores the exit code in `rc`. Standard output and
// error arrive merged in the result, so the exact comparisons below also fail on any stray error
// text.
std::string tool_run(const std::vector<std::string>& args, int* rc) {
  std::vector<std::string> argv{XBASE_TOOL};
  argv.insert(argv.end(), args.begin(), args.end());
  std::string out;
  *rc = run(argv, &out);
  return out;
}

TEST(IndexTool, TagsSeekMembersAndOrder) {
  SKIP_WITHOUT_FIXTURES();
  const std::string nw = (fixtures() / "runtime-northwind").string();
  int rc = 0;
  std::string out = tool_run({"tags", nw + "/orders.dbf"}, &rc);
  EXPECT_EQ(rc, 0) << out;
  // Columns are tab separated: tag, key, FOR condition, kind. An empty condition still keeps its
  // tab, hence the two in a row.
  EXPECT_NE(out.find("ORDERID\torderid\t\tcandidate\n"), std::string::npos) << out;
  EXPECT_NE(out.find("SHIPPERID\tshipvia\t\t\n"), std::string::npos) << out;
  out = tool_run({"tags", nw + "/northwind.dbc"}, &rc);
  EXPECT_NE(out.find("OBJECTTYPE\tSTR(parentid)+objecttype\t.NOT.DELETED()\t\n"), std::string::npos) << out;

  out = tool_run({"seek", nw + "/orders.dbf", "ORDERID", "10300"}, &rc);
  EXPECT_EQ(rc, 0);
  EXPECT_EQ(out, "megvan 53\n");
  // A miss exits with 3, apart from failure (1) and wrong usage (2), yet still prints the record
  // it stands on. The lower-case tag name is accepted too.
  out = tool_run({"seek", nw + "/orders.dbf", "orderdate", "1996.07.06"}, &rc);
  EXPECT_EQ(rc, 3);
  EXPECT_EQ(out, "nincs meg, áll: 3\n");  // the next order after 5 July 1996 is of 8 July
  out = tool_run({"seek", nw + "/orders.dbf", "CUSTOMERID", "ZZZ"}, &rc);
  EXPECT_EQ(rc, 3);
  EXPECT_EQ(out, "nincs meg, fájl vége\n");
  // This value is refused as wrong usage, not reported as a miss.
  out = tool_run({"seek", nw + "/orders.dbf", "ORDERID", "abc"}, &rc);
  EXPECT_EQ(rc, 2);

  out = tool_run({"members", nw + "/northwind.dbc"}, &rc);
  EXPECT_EQ(rc, 0);
  // The 41 characters end inside the second line, after "custo".
  EXPECT_EQ(out.substr(0, 41), "categories\tcategories.dbf\ncustomers\tcusto");

  out = tool_run({"dump", nw + "/orders.dbf", "--order", "CUSTOMERID"}, &rc);
  EXPECT_EQ(rc, 0);
  EXPECT_EQ(out.substr(0, 4), "396\t");  // ALFKI's first order
  EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 830);
}

TEST(IndexTool, DamagedIndexIsReported) {
  SKIP_WITHOUT_FIXTURES();
  int rc = 0;
  const std::string out = tool_run({"tags", (fixtures() / "runtime-damaged-cdx/Corrupt2.dbf").string()}, &rc);
  // The message must name the index, although the argument was the table.
  EXPECT_EQ(rc, 1);
  EXPECT_NE(out.find("damaged: Corrupt2.cdx"), std::string::npos) << out;
}

}  // namespace
