// The annexes' RTF document (MINTA15/mellm.rtf) from the shipped template sources: well formed,
// every annex from a page of its own with its heading, tables with their cells, and the
// user-visible text escaped.
#include <gtest/gtest.h>

#include <string>

#include "output/annexes/annex_rtf.h"
#include "output/rtf/rtf.h"
#include "rtf_test_support.h"
#include "support/temp_folder.h"

namespace rtf_test {
namespace {

std::size_t count(const std::string& text, const std::string& part) {
  std::size_t n = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
  return n;
}

TEST(AnnexRtf, AllSixteenAnnexesEachFromANewPage) {
  support::temp_folder tmp("dalvesto-annex-rtf");
  const fs::path target = tmp.path() / "mellm.rtf";
  QString error = output::annexes::build_annexes_rtf(
      QString::fromStdString((fs::path(DALVESTO_SOURCE_DIR) / "data" / "templates").string()), target);
  ASSERT_TRUE(error.isEmpty()) << error.toStdString();
  const std::string bytes = read_file(target);
  structure st = parse(bytes);
  EXPECT_TRUE(st.balanced) << st.error;
  EXPECT_FALSE(st.text_after_end);
  EXPECT_GT(st.rows, 0);
  EXPECT_EQ(st.rows, st.rows_with_their_cells);
  for (int n = 1; n <= 16; ++n) {
    EXPECT_NE(bytes.find(output::rtf::rtf_karkod(std::to_string(n) + ". számú melléklet")), std::string::npos)
        << n;
  }
  EXPECT_EQ(count(bytes, "\\pagebb"), 15u);
  for (unsigned char c : bytes) ASSERT_LT(c, 0x80) << "a raw byte outside ASCII";
}

TEST(AnnexRtf, MissingSourcesWriteNothing) {
  support::temp_folder tmp("dalvesto-annex-rtf");
  const fs::path target = tmp.path() / "mellm.rtf";
  EXPECT_FALSE(
      output::annexes::build_annexes_rtf(QString::fromStdString(tmp.path().string()), target).isEmpty());
  EXPECT_FALSE(fs::exists(target));
}

}  // namespace
}  // namespace rtf_test
