#include "chapters/text_helpers.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "chapters/text_util.h"

namespace chapters {

namespace {

// Texts are wrapped at the memo width of the environment settings, whatever the print width.
constexpr std::size_t wrap_width = 80;

bool is_line_break(char c) { return c == '\r' || c == '\n'; }

// Splits at line ends. CR LF is one line end; a CR alone and a LF alone (pasted text from
// other systems) end a paragraph too, so no control character reaches a print line.
std::vector<std::u32string> paragraphs(std::string_view text) {
  std::vector<std::u32string> out;
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (!is_line_break(text[i])) continue;
    out.push_back(text::decode(text.substr(start, i - start)));
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    start = i + 1;
  }
  out.push_back(text::decode(text.substr(start)));
  return out;
}

bool all_blank(const std::u32string& p, std::size_t from) {
  for (std::size_t i = from; i < p.size(); ++i) {
    if (p[i] != U' ') return false;
  }
  return true;
}

// Justifies one line that is not the last of its paragraph: trimmed, inner runs of blanks
// reduced to one, then the missing columns spread over the gaps, the leftmost gaps first.
std::u32string justify(const std::u32string& line, std::size_t lapsz) {
  std::vector<std::u32string> words;
  std::u32string word;
  for (char32_t c : line) {
    if (c == U' ') {
      if (!word.empty()) words.push_back(std::move(word));
      word.clear();
    } else {
      word.push_back(c);
    }
  }
  if (!word.empty()) words.push_back(std::move(word));
  std::u32string out;
  if (words.empty()) return out;
  // A single word (the first piece of a word cut at 80, after leading blanks) has no gap to
  // widen: the line stays exactly as the wrap gave it, its leading blanks included.
  if (words.size() == 1) return line;
  std::size_t length = words.size() - 1;
  for (const auto& w : words) length += w.size();
  std::size_t gaps = words.size() - 1;
  std::size_t missing = length < lapsz ? lapsz - length : 0;
  for (std::size_t i = 0; i < words.size(); ++i) {
    if (i > 0) {
      std::size_t width = 1;
      if (missing > 0) width += missing / gaps + ((i - 1) < missing % gaps ? 1 : 0);
      out.append(width, U' ');
    }
    out += words[i];
  }
  return out;
}

// Wraps one paragraph into lines of at most 80 characters and justifies all lines but the
// last to `lapsz`; the last line stays as the wrap gave it, leading blanks included.
void wrap_paragraph(const std::u32string& p, std::size_t lapsz, std::vector<std::string>& out) {
  std::vector<std::u32string> lines;
  std::size_t pos = 0;
  while (true) {
    std::size_t rest = p.size() - pos;
    if (rest <= wrap_width) {
      lines.push_back(p.substr(pos));
      break;
    }
    if (all_blank(p, pos + wrap_width)) {
      // Blanks at the very end of a paragraph never start a new line.
      lines.push_back(p.substr(pos, wrap_width));
      break;
    }
    std::size_t next;
    if (p[pos + wrap_width] == U' ') {
      // The window ends exactly at a word's end.
      lines.push_back(p.substr(pos, wrap_width));
      next = pos + wrap_width;
    } else {
      // The last blank of the window that follows a word of this line.
      std::size_t first_word = pos;
      while (first_word < pos + wrap_width && p[first_word] == U' ') ++first_word;
      std::size_t cut = std::u32string::npos;
      for (std::size_t i = pos + wrap_width; i-- > first_word;) {
        if (p[i] == U' ') {
          cut = i;
          break;
        }
      }
      if (cut == std::u32string::npos) {
        // A word longer than the line: cut after its 80th character.
        lines.push_back(p.substr(pos, wrap_width));
        pos += wrap_width;
        continue;
      }
      std::size_t end = cut;
      while (end > pos && p[end - 1] == U' ') --end;
      lines.push_back(p.substr(pos, end - pos));
      next = cut;
    }
    while (next < p.size() && p[next] == U' ') ++next;
    pos = next;
  }
  for (std::size_t i = 0; i + 1 < lines.size(); ++i) out.push_back(text::encode(justify(lines[i], lapsz)));
  out.push_back(text::encode(lines.back()));
}

}  // namespace

std::string memtor(std::string_view memszov) {
  std::size_t end = memszov.size();
  while (end > 0) {
    char c = memszov[end - 1];
    if (c != ' ' && c != '\r' && c != '\n') break;
    --end;
  }
  return std::string(memszov.substr(0, end));
}

std::string deci(double mit, int mhossz) {
  std::string digits;
  bool negative = false;
  if (!std::isfinite(mit) || std::fabs(mit) >= 1e18) {
    digits = "*";
  } else {
    double whole = std::round(std::fabs(mit));  // halves away from zero
    auto n = static_cast<std::uint64_t>(whole);
    digits = std::to_string(n);
    negative = mit < 0 && n != 0;  // a value that rounds to zero carries no sign
  }
  std::string grouped;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) grouped += '.';
    grouped += digits[i];
  }
  if (negative) grouped.insert(grouped.begin(), '-');
  if (mhossz > 0 && grouped.size() < static_cast<std::size_t>(mhossz)) {
    grouped.insert(0, static_cast<std::size_t>(mhossz) - grouped.size(), ' ');
  }
  return grouped;
}

std::vector<std::string> sorkizar_lines(std::string_view mem, int lapsz) {
  std::vector<std::string> lines;
  // A tab (pasted text, older data; the editors' Tab key moves the focus) counts as one
  // column, so it becomes a blank: a stored line then prints as wide as it counts, and the
  // wrap and the widening treat it as the gap between two words it stands for.
  std::string tabs_as_blanks(mem);
  std::replace(tabs_as_blanks.begin(), tabs_as_blanks.end(), '\t', ' ');
  std::string text = memtor(tabs_as_blanks);
  if (text.empty()) return lines;
  auto width = static_cast<std::size_t>(lapsz > 0 ? lapsz : 0);
  for (const auto& p : paragraphs(text)) wrap_paragraph(p, width, lines);
  return lines;
}

std::string sorkizar_screen(std::string_view mem, int lapsz) {
  std::string out;
  for (const auto& line : sorkizar_lines(mem, lapsz)) {
    out += line;
    out += text::crlf;
  }
  return out;
}

}  // namespace chapters
