// memtor, deci and the justification of chapter text (screen form, no tables involved).
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "chapters/text_helpers.h"
#include "chapters/text_util.h"

namespace chapters {
namespace {

using lines = std::vector<std::string>;

std::string rep(char c, std::size_t n) { return std::string(n, c); }

// n words of `len` letters each (a different letter per word), joined by single blanks.
std::string words(int n, std::size_t len, char first = 'a') {
  std::string out;
  for (int i = 0; i < n; ++i) {
    if (i > 0) out += ' ';
    out += rep(static_cast<char>(first + i % 26), len);
  }
  return out;
}

// Blanks made visible for failure messages.
std::string vis(const std::string& s) {
  std::string out;
  for (char c : s) out += c == ' ' ? std::string("·") : std::string(1, c);
  return out;
}

std::string show(const lines& ls) {
  std::string out;
  for (const auto& l : ls) out += "[" + vis(l) + "]\n";
  return out;
}

TEST(Memtor, TrimsOnlyTheEnd) {
  struct tc {
    std::string in, out;
  } cases[] = {
      {"", ""},
      {"   ", ""},
      {" \r\n \r\n\r\n  ", ""},
      {"abc", "abc"},
      {"a b  ", "a b"},
      {"abc \r\n \r\n", "abc"},
      {"\r\nabc", "\r\nabc"},
      {"  abc", "  abc"},
      {"a\r\n\r\nb  \r\n", "a\r\n\r\nb"},
      {"a\n", "a"},
      {"a\r", "a"},
      {"árvíztűrő ő \r\n", "árvíztűrő ő"},
  };
  for (const auto& c : cases) EXPECT_EQ(memtor(c.in), c.out) << vis(c.in);
}

TEST(Deci, FormatsWithMarksSignAndWidth) {
  struct tc {
    double value;
    std::string out;
  } cases[] = {
      {0, "         0"},        {999, "       999"},    {1000, "     1.000"},     {1000000, " 1.000.000"},
      {99999999, "99.999.999"}, {-1500, "    -1.500"},  {-9999999, "-9.999.999"}, {2.5, "         3"},
      {-2.5, "        -3"},     {2.4999, "         2"}, {12345.5, "    12.346"},  {100000, "   100.000"},
      {-999, "      -999"},     {-0.4, "         0"},
  };
  for (const auto& c : cases) EXPECT_EQ(deci(c.value, 10), c.out) << c.value;
}

TEST(Deci, WidthAndOverflow) {
  EXPECT_EQ(deci(1000, 0), "1.000");
  EXPECT_EQ(deci(1234567, 3), "1.234.567");  // too long for the width: nothing is cut off
  EXPECT_EQ(deci(-1, 4), "  -1");
}

TEST(Sorkizar, CasesOfTheJustifier) {
  // 10 words of 7 letters = 79 characters; an extra word does not fit on the line.
  const std::string ten7 = words(10, 7);
  ASSERT_EQ(ten7.size(), 79u);
  std::string ten7_widened = ten7;
  ten7_widened.insert(7, " ");  // the first gap takes the one missing column
  // The four leading blanks count for the wrap, so only nine words fit (75 columns); the
  // justified line is 71 characters with 8 gaps: every gap 2 blanks, the first 3.
  std::string nine7_widened;
  for (int i = 0; i < 9; ++i) {
    if (i > 0) nine7_widened += rep(' ', i == 1 ? 3 : 2);
    nine7_widened += rep(static_cast<char>('a' + i), 7);
  }
  // Exactly 80 characters: nine words of 8 letters (8 gaps).
  const std::string exact80 = words(8, 8) + " " + rep('y', 8);
  ASSERT_EQ(exact80.size(), 80u);
  // 74 characters with 4 gaps: every gap gets 2 blanks, the first two 3.
  const std::string w14 = words(5, 14);
  ASSERT_EQ(w14.size(), 74u);
  const std::string w14_out =
      rep('a', 14) + "   " + rep('b', 14) + "   " + rep('c', 14) + "  " + rep('d', 14) + "  " + rep('e', 14);
  const std::string a30 = rep('a', 30), b30 = rep('b', 30), c30 = rep('c', 30);
  const std::string long100 = rep('L', 100);

  struct tc {
    const char* name;
    std::string in;
    lines out;
  } cases[] = {
      {"empty", "", {}},
      {"blanks and line ends only", "  \r\n \r\n\r\n   ", {}},
      {"leading line end gives an empty first line", "\r\nabc", {"", "abc"}},
      {"two line ends give one empty line", "a\r\n\r\nb", {"a", "", "b"}},
      {"trailing line ends and blanks give no empty line", "a\r\n  \r\n \r\n", {"a"}},
      {"80 characters stay one line", exact80, {exact80}},
      {"80 characters with trailing blanks stay one line", exact80 + "    \r\nx", {exact80, "x"}},
      {"81 or more: first line 80, widened from the left",
       ten7 + " " + rep('k', 7),
       {ten7_widened, rep('k', 7)}},
      {"one gap takes all missing blanks", a30 + " " + b30 + " " + c30, {a30 + rep(' ', 20) + b30, c30}},
      {"the spec example of 74 characters", w14 + " " + rep('f', 10), {w14_out, rep('f', 10)}},
      {"a long word is cut after 80", long100, {rep('L', 80), rep('L', 20)}},
      {"a long word after a short one", "ab " + long100, {"ab", rep('L', 80), rep('L', 20)}},
      {"double blanks reduced on a justified line",
       "aaa    bbb " + words(8, 8, 'c') + " " + rep('z', 10),
       {"", ""}},  // filled in below
      {"last line keeps double blanks", "x  y", {"x  y"}},
      {"a one-line paragraph keeps its leading blanks", "      Cím:  x", {"      Cím:  x"}},
      {"leading blanks lost on a justified first line",
       "    " + ten7 + " " + rep('k', 7),
       {nine7_widened, rep('j', 7) + " " + rep('k', 7)}},
      {"blank runs at breaks are dropped",
       a30 + " " + b30 + "      " + c30 + "    " + "d",
       {a30 + rep(' ', 20) + b30, c30 + "    d"}},
      {"accented letters count as one character", words(10, 7, 'a') + " ő", {"", ""}},
      {"lone LF and lone CR end paragraphs too", "a\nb\rc", {"a", "b", "c"}},
      {"blank-only paragraph in the middle stays a line", "a\r\n   \r\nb", {"a", "   ", "b"}},
      {"a cut long word keeps the blanks before it",
       "     " + long100,
       {"     " + rep('L', 75), rep('L', 25)}},
      // A tab (pasted text, older data) takes the one column the count gives it, as a blank:
      // no print line holds a character that the printout would draw wider.
      {"a tab is a blank", "Második  sor\ttabulátorral\tválasztva", {"Második  sor tabulátorral választva"}},
      {"a line may break at a tab", ten7 + "\t" + rep('k', 7), {ten7_widened, rep('k', 7)}},
      {"tabs widen like blanks on a justified line",
       a30 + "\t" + b30 + " " + c30,
       {a30 + rep(' ', 20) + b30, c30}},
      {"tabs, blanks and line ends only", "\t \r\n\t\t", {}},
      {"tabs at the end of the text are dropped", "a\tb\t\t\r\n", {"a b"}},
  };
  // "aaa  bbb" + 9 words of 8: the first line takes aaa, bbb and 7 more words.
  {
    auto& c = cases[12];
    // The wrap counts the run of four blanks (j does not fit); the justifier then reduces
    // it: 70 characters, 8 gaps, 10 missing columns: every gap 2 blanks, the first two 3.
    std::vector<std::string> w = {"aaa", "bbb"};
    for (int i = 0; i < 7; ++i) w.push_back(rep(static_cast<char>('c' + i), 8));
    std::string out;
    for (std::size_t i = 0; i < w.size(); ++i) {
      if (i > 0) out += rep(' ', i <= 2 ? 3 : 2);
      out += w[i];
    }
    c.out = {out, rep('j', 8) + " " + rep('z', 10)};
  }
  {
    // The 80-column limit counts characters: ten words of seven "ő" need 79 columns.
    auto& c = cases[17];
    std::string o7;
    for (int i = 0; i < 7; ++i) o7 += "ő";
    std::string line;
    for (int i = 0; i < 10; ++i) line += (i ? " " : "") + o7;
    c.in = line + " " + o7;
    std::string widened = line;
    widened.insert(o7.size(), " ");
    c.out = {widened, o7};
  }
  for (const auto& c : cases) {
    lines got = sorkizar_lines(c.in);
    EXPECT_EQ(got, c.out) << c.name << "\n got:\n" << show(got) << " want:\n" << show(c.out);
  }
}

TEST(Sorkizar, ScreenModeEndsEveryLineWithALineEnd) {
  EXPECT_EQ(sorkizar_screen(""), "");
  EXPECT_EQ(sorkizar_screen("  \r\n"), "");
  EXPECT_EQ(sorkizar_screen("a\r\n\r\nb"), "a\r\n\r\nb\r\n");
  EXPECT_EQ(sorkizar_screen("\r\n  x"), "\r\n  x\r\n");
}

TEST(Sorkizar, JustifiesToThePrintWidth) {
  // Wrapping stays at 80 columns; a narrower print width only changes the widening.
  const std::string ten7 = words(10, 7);
  lines got = sorkizar_lines(ten7 + " kkkkkkk", 79);
  EXPECT_EQ(got, (lines{ten7, "kkkkkkk"}));
}

// --- properties over generated texts ---

struct generated {
  std::vector<std::string> paragraphs;  // without line ends
  std::string text;
  bool long_words = false;
};

generated generate(std::mt19937& rng) {
  static const std::vector<std::string> vocabulary = {
      "a",         "az",           "pénztár", "házipénztár", "készpénz", "bizonylat",   "ő",
      "árvíztűrő", "tükörfúrógép", "Ft",      "1.000.000",   "-",        "(pénztárak)", "utalványozó",
      "és",        "valamint",     "x",       "szabályzat",  "ÁÉÍÓÖŐÚÜŰ"};
  generated g;
  std::uniform_int_distribution<int> paragraphs(1, 6), word_count(0, 40), pick(0, 99);
  int n = paragraphs(rng);
  for (int p = 0; p < n; ++p) {
    std::string para;
    if (pick(rng) < 20) para += std::string(static_cast<std::size_t>(pick(rng) % 6), ' ');
    int wc = word_count(rng);
    for (int w = 0; w < wc; ++w) {
      if (w > 0) para += std::string(pick(rng) < 85 ? 1 : 1 + pick(rng) % 4, ' ');
      if (pick(rng) < 3) {
        para += std::string(static_cast<std::size_t>(81 + pick(rng)), 'W');
        g.long_words = true;
      } else {
        para += vocabulary[static_cast<std::size_t>(pick(rng)) % vocabulary.size()];
      }
    }
    // Paragraphs end in a word so that each paragraph can also be laid out on its own.
    para = text::rtrim(para);
    g.paragraphs.push_back(para);
  }
  for (std::size_t i = 0; i < g.paragraphs.size(); ++i) g.text += (i ? "\r\n" : "") + g.paragraphs[i];
  return g;
}

std::vector<std::string> split_words(const std::string& s) {
  std::vector<std::string> out;
  std::string w;
  for (char c : s) {
    if (c == ' ') {
      if (!w.empty()) out.push_back(w);
      w.clear();
    } else {
      w += c;
    }
  }
  if (!w.empty()) out.push_back(w);
  return out;
}

std::string without_blanks(const std::string& s) {
  std::string out;
  for (char c : s) {
    if (c != ' ' && c != '\r' && c != '\n') out += c;
  }
  return out;
}

TEST(SorkizarProperties, HoldOverGeneratedTexts) {
  std::mt19937 rng(20150531);
  for (int round = 0; round < 400; ++round) {
    generated g = generate(rng);
    lines all = sorkizar_lines(g.text);
    std::string trimmed = memtor(g.text);
    if (trimmed.empty()) {
      EXPECT_TRUE(all.empty());
      continue;
    }
    // Lines of each paragraph, found by laying the paragraph out alone.
    std::size_t at = 0;
    std::size_t kept_paragraphs = 0;
    {
      // memtor drops trailing paragraphs that hold nothing.
      std::size_t n = g.paragraphs.size();
      while (n > 0 && g.paragraphs[n - 1].find_first_not_of(' ') == std::string::npos) --n;
      kept_paragraphs = n;
    }
    for (std::size_t p = 0; p < kept_paragraphs; ++p) {
      lines own = sorkizar_lines(g.paragraphs[p]);
      if (own.empty()) own.push_back(g.paragraphs[p]);  // an empty paragraph is one empty line
      ASSERT_LE(at + own.size(), all.size()) << "round " << round;
      for (std::size_t i = 0; i < own.size(); ++i) {
        const std::string& line = all[at + i];
        EXPECT_EQ(line, own[i]) << "round " << round;
        EXPECT_LE(text::char_count(line), 80u) << "round " << round << ": " << vis(line);
        bool last = i + 1 == own.size();
        bool has_gap = text::trim(line).find(' ') != std::string::npos;
        if (!last && has_gap) {
          EXPECT_EQ(text::char_count(line), 80u) << "round " << round << ": " << vis(line);
        }
      }
      at += own.size();
    }
    EXPECT_EQ(at, all.size()) << "round " << round;

    // The words come out in order, nothing lost or added.
    std::string joined;
    for (const auto& l : all) joined += l + " ";
    EXPECT_EQ(without_blanks(joined), without_blanks(trimmed)) << "round " << round;
    if (!g.long_words) {
      std::string input = trimmed;
      for (char& c : input) {
        if (c == '\r' || c == '\n') c = ' ';
      }
      EXPECT_EQ(split_words(joined), split_words(input)) << "round " << round;
    }
    // Screen mode is the same lines, each ended.
    std::string screen;
    for (const auto& l : all) screen += l + "\r\n";
    EXPECT_EQ(sorkizar_screen(g.text), screen);
  }
}

}  // namespace
}  // namespace chapters
