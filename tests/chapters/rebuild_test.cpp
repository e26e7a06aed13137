// The screen-text and print-text rebuilds of a chapter, and sorkizar's print mode, over a
// new data set.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "chapters/builders.h"
#include "chapters/rebuild.h"
#include "chapters/text_helpers.h"
#include "fixture.h"

namespace chapters_test {
namespace {

using chapters::rebuild_print_text;
using chapters::rebuild_screen_text;

// Rebuilds chapters 11, 12 and 13 in a new data set and compares the tables with what the builders
// and sorkizar give directly. A print rebuild shows up in two places: a csopfej row with the
// joined text, and nyom rows with one numbered line each. A screen rebuild fills a memo field,
// such as ny1 of szszab. rows_of and chapter_rows copy table rows into plain values, so a result
// taken earlier can still be compared after a later rebuild. The PrintMode tests call sorkizar
// without the rebuild functions around it.
struct print_row {
  std::string cskod;
  int sor;
  std::string szov1;
};

std::vector<print_row> rows_of(xbase::table& nyom, const std::string& prefix) {
  std::vector<print_row> out;
  (void)nyom.set_order("");
  // The walk moves the table's own record pointer, so a caller that needs a certain row must
  // position again afterwards. A failing skip ends the loop like the end of the table does, giving
  // a shorter list.
  for (auto st = nyom.go_top(); st.is_ok() && !nyom.eof(); st = nyom.skip(1)) {
    // Searching from position 0 only makes this a starts-with test: prefix "12" takes "1201" and
    // passes over "1301".
    if (nyom.str("cskod").rfind(prefix, 0) != 0) continue;
    out.push_back({nyom.str("cskod"), static_cast<int>(nyom.num("sor")), nyom.str("szov1")});
  }
  return out;
}

// Removes blanks only, so a stray CR or LF at the end of a row would still show up as a
// difference.
std::string rtrim(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

class Rebuild : public data_set {
 protected:
  // The csopfej rows of a chapter as (cskod, nylist).
  std::vector<std::pair<std::string, std::string>> chapter_rows(const std::string& prefix) {
    std::vector<std::pair<std::string, std::string>> out;
    xbase::table& csopfej = t("csopfej");
    (void)csopfej.set_order("");
    for (auto st = csopfej.go_top(); st.is_ok() && !csopfej.eof(); st = csopfej.skip(1)) {
      if (csopfej.str("cskod").rfind(prefix, 0) == 0)
        out.emplace_back(csopfej.str("cskod"), csopfej.str("nylist"));
    }
    return out;
  }
};

TEST_F(Rebuild, PrintTextTwiceLeavesOneChapterRowAndLinesFromOne) {
  for (const char* prefix : {"11", "12", "13"}) {
    std::string text = built(chapters::find_chapter(prefix)->builder);
    check(rebuild_print_text(s(), ctx_, prefix));
    // The second run has to replace the rows of the first. If it added to them, the chapter would
    // have two csopfej rows and twice as many nyom rows as lines.
    check(rebuild_print_text(s(), ctx_, prefix));
    auto heads = chapter_rows(prefix);
    ASSERT_EQ(heads.size(), 1u) << prefix;
    EXPECT_EQ(heads[0].first, std::string(prefix) + "01");
    std::vector<std::string> lines = chapters::sorkizar_lines(text);
    std::string joined;
    for (const auto& l : lines) joined += l;
    EXPECT_EQ(heads[0].second, joined) << "nylist holds the lines joined without separators";
    auto rows = rows_of(t("nyom"), prefix);
    ASSERT_EQ(rows.size(), lines.size()) << prefix;
    for (std::size_t i = 0; i < rows.size(); ++i) {
      EXPECT_EQ(rows[i].cskod, std::string(prefix) + "01");
      EXPECT_EQ(rows[i].sor, static_cast<int>(i) + 1);
      EXPECT_EQ(rtrim(rows[i].szov1), rtrim(lines[i]));
    }
    EXPECT_EQ(rows.front().sor, 1);
    EXPECT_TRUE(rtrim(rows.front().szov1).empty()) << "every chapter's first line is empty";
  }
}

TEST_F(Rebuild, PrintTextOfOneChapterLeavesTheOthersAlone) {
  // The expected line count of 13 comes straight from its builder, so it does not depend on any
  // rebuild made here.
  const std::size_t lines13 = chapters::sorkizar_lines(built(chapters::nyszab2)).size();
  check(rebuild_print_text(s(), ctx_, "11"));
  check(rebuild_print_text(s(), ctx_, "12"));
  // Snapshot of chapter 11 before 12 is rebuilt over existing rows and 13 is added; both must
  // leave it unchanged.
  auto intro_rows = rows_of(t("nyom"), "11");
  auto intro_heads = chapter_rows("11");
  check(rebuild_print_text(s(), ctx_, "12"));
  check(rebuild_print_text(s(), ctx_, "13"));
  auto again = rows_of(t("nyom"), "11");
  ASSERT_EQ(again.size(), intro_rows.size());
  for (std::size_t i = 0; i < again.size(); ++i) EXPECT_EQ(again[i].szov1, intro_rows[i].szov1);
  EXPECT_EQ(chapter_rows("11"), intro_heads);
  EXPECT_EQ(chapter_rows("12").size(), 1u);
  EXPECT_EQ(chapter_rows("13").size(), 1u);
  // Rebuilding 12 after 13 exists must not justify 13's row a second time.
  check(rebuild_print_text(s(), ctx_, "12"));
  EXPECT_EQ(rows_of(t("nyom"), "13").size(), lines13);
  EXPECT_EQ(rows_of(t("nyom"), "11").size(), intro_rows.size());
}

TEST_F(Rebuild, ScreenTextIsTheJustifiedTextAndIsRebuiltFromEmpty) {
  struct tc {
    const char* prefix;
    const char* table;
    const char* memo;
    const char* golden;
  } cases[] = {{"11", "szbevez", "ny1", "intro_new_screen.txt"},
               {"12", "szszab", "ny1", "rules1_new_screen.txt"},
               {"13", "szszab", "ny2", "rules2_new_screen.txt"}};
  for (const auto& c : cases) {
    std::string text = built(chapters::find_chapter(c.prefix)->builder);
    set(c.table, c.memo, "régi szöveg");
    check(rebuild_screen_text(s(), ctx_, c.prefix));
    // Neither the old text set above nor the result of the first run may remain in the memo, or it
    // would differ from the single justified text.
    check(rebuild_screen_text(s(), ctx_, c.prefix));
    check(t(c.table).go_top());
    std::string screen = t(c.table).str(c.memo);
    // This ties the memo to the current builder, while the golden file also catches a change that
    // alters builder and memo alike. With DALVESTO_UPDATE_GOLDEN=1 the golden step only writes,
    // and this comparison alone still checks.
    EXPECT_EQ(screen, chapters::sorkizar_screen(text)) << c.prefix;
    expect_golden(c.golden, screen);
  }
  // The two chapters sharing szszab keep each other's memo.
  check(t("szszab").go_top());
  EXPECT_FALSE(t("szszab").str("ny1").empty());
  EXPECT_FALSE(t("szszab").str("ny2").empty());
}

TEST_F(Rebuild, UnknownChapterIsRefused) {
  EXPECT_EQ(rebuild_print_text(s(), ctx_, "99").kind(), xbase::error_kind::invalid);
  // "1" begins all three known prefixes, so this shows that a partial prefix does not pick a
  // chapter.
  EXPECT_EQ(rebuild_screen_text(s(), ctx_, "1").kind(), xbase::error_kind::invalid);
}

TEST_F(Rebuild, MissingTableIsReportedNotCrashed) {
  check(s().close("nyom"));
  xbase::status st = rebuild_print_text(s(), ctx_, "12");
  EXPECT_EQ(st.kind(), xbase::error_kind::missing) << st.to_string();
  check(s().close("pszab"));
  st = rebuild_screen_text(s(), ctx_, "12");
  EXPECT_EQ(st.kind(), xbase::error_kind::missing) << st.to_string();
}

TEST_F(Rebuild, TruncatedMemoFileIsReportedAndKeepsThePrintText) {
  check(rebuild_print_text(s(), ctx_, "12"));
  check(rebuild_screen_text(s(), ctx_, "12"));
  check(t("szszab").go_top());
  // Copied into a string now, because the session that holds the table is destroyed next.
  const std::string screen = t("szszab").str("ny1");
  // The tables are held exclusively, so the session must go before the memo file is cut and opened
  // again. From here on s() and t() would dereference a null pointer; the rest of the test works
  // on s2.
  s_.reset();
  const fs::path memo = folder_ / "pszab.fpt";
  ASSERT_TRUE(fs::exists(memo));
  fs::resize_file(memo, 700);  // the header and a few blocks survive, the texts are cut off
  xbase::session s2(folder_);
  xbase::status opened = xbase::status::ok();
  for (const auto& tab : store::data_set_tables()) {
    if (tab.name == "cegall") continue;
    opened = s2.use(tab.name, xbase::share_mode::exclusive, tab.name);
    if (!opened) break;
  }
  // The damage may be noticed at either of two points. If opening a table already reports it, the
  // test ends here; otherwise the rebuilds below have to report it.
  if (!opened) {
    EXPECT_EQ(opened.kind(), xbase::error_kind::damaged) << opened.to_string();
    return;
  }
  const std::size_t kept = rows_of(s2.area("nyom"), "12").size();
  // With no rows to begin with, the comparison after the failed rebuilds would prove nothing.
  ASSERT_GT(kept, 0u);
  for (const char* prefix : {"12", "13"}) {
    xbase::status st = rebuild_print_text(s2, ctx_, prefix);
    EXPECT_FALSE(st.is_ok()) << prefix;
    EXPECT_EQ(st.kind(), xbase::error_kind::damaged) << st.to_string();
    st = rebuild_screen_text(s2, ctx_, prefix);
    EXPECT_EQ(st.kind(), xbase::error_kind::damaged) << st.to_string();
  }
  EXPECT_EQ(rows_of(s2.area("nyom"), "12").size(), kept) << "a failed rebuild keeps the last print text";
  check(s2.area("szszab").go_top());
  EXPECT_EQ(s2.area("szszab").str("ny1"), screen) << "and the last screen text";
}

// --- sorkizar's print mode ---

class PrintMode : public data_set {};

TEST_F(PrintMode, RowsNumberedFromOnePerCallAndCallersTableCurrentAgain) {
  // Selects a table other than nyom, so that the alias checks below can tell whether sorkizar went
  // back to it.
  check(s().select("pszab"));
  std::string got = chapters::sorkizar(s(), "\r\nelső\r\n\r\nharmadik  sor", true, "1201");
  EXPECT_EQ(got, "elsőharmadik  sor");
  EXPECT_EQ(s().selected_alias(), "pszab");
  got = chapters::sorkizar(s(), "még egy", true, "1201");
  EXPECT_EQ(got, "még egy");
  auto rows = rows_of(t("nyom"), "12");
  ASSERT_EQ(rows.size(), 5u);
  std::vector<int> numbers;
  for (const auto& r : rows) numbers.push_back(r.sor);
  // The first text splits at its line ends into four lines, two of them blank, numbered 1 to 4.
  // The second call starts again at 1 and leaves the earlier rows in place, although both use the
  // key 1201.
  EXPECT_EQ(numbers, (std::vector<int>{1, 2, 3, 4, 1}));
  EXPECT_TRUE(rtrim(rows[0].szov1).empty()) << "a leading line end gives a blank first row";
  EXPECT_EQ(rtrim(rows[3].szov1), "harmadik  sor");
  EXPECT_EQ(s().selected_alias(), "pszab");
}

TEST_F(PrintMode, EmptyTextWritesNoRow) {
  EXPECT_EQ(chapters::sorkizar(s(), " \r\n \r\n", true, "1101"), "");
  EXPECT_TRUE(rows_of(t("nyom"), "").empty());
  EXPECT_EQ(chapters::sorkizar(s(), "x", false, "1101"), "x\r\n") << "screen mode writes no row";
  EXPECT_TRUE(rows_of(t("nyom"), "").empty());
}

TEST_F(PrintMode, RowsJoinedEqualTheResultOverGeneratedTexts) {
  // The fixed seed repeats the same texts on every run with the same standard library, so a
  // failing round can be reproduced.
  std::mt19937 rng(1101);
  std::uniform_int_distribution<int> pick(0, 99);
  // The run of 85 letters has no blank inside at which a line could be broken.
  const std::vector<std::string> vocabulary = {
      "pénztár", "ő", "a", "készpénz-helyettesítő", "Ft", "(pénztárak)", std::string(85, 'W')};
  for (int round = 0; round < 25; ++round) {
    std::string text;
    int n = 1 + pick(rng) % 60;
    for (int i = 0; i < n; ++i) {
      int r = pick(rng);
      // Of the 100 values of r, 0 to 7 give a line end, 8 to 11 a double blank and the rest a
      // single one. The separator comes before the word, so every text also starts with one.
      text += r < 8 ? "\r\n" : r < 12 ? "  " : " ";
      text += vocabulary[static_cast<std::size_t>(pick(rng)) % vocabulary.size()];
    }
    // sorkizar adds rows without removing old ones and the key is 1301 in every round, so without
    // this the rows of earlier rounds would be counted too.
    check(t("nyom").zap());
    std::string got = chapters::sorkizar(s(), text, true, "1301");
    auto rows = rows_of(t("nyom"), "13");
    std::vector<std::string> lines = chapters::sorkizar_lines(text);
    ASSERT_EQ(rows.size(), lines.size()) << "round " << round;
    std::string joined;
    for (std::size_t i = 0; i < rows.size(); ++i) {
      EXPECT_EQ(rows[i].sor, static_cast<int>(i) + 1);
      // Joined from the lines and not from the rows, because the rows are compared only after
      // trimming and the result must match blank for blank.
      joined += lines[i];
      EXPECT_EQ(rtrim(rows[i].szov1), rtrim(lines[i]));
    }
    EXPECT_EQ(got, joined) << "round " << round;
  }
}

}  // namespace
}  // namespace chapters_test
