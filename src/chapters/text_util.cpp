/*
 * Measures, cuts and pads UTF-8 text by code points instead of bytes, so columns stay aligned when
 * letters take several bytes. Counting and cutting go through decode, and encode turns the pieces
 * back into bytes. Bytes that are not valid UTF-8 pass through this pair unchanged, each counting
 * as one character. The trimming functions and the blank test work directly on bytes, which is
 * sound because a blank's byte never occurs inside a multi-byte sequence.
 */
#include "chapters/text_util.h"

namespace chapters::text {

namespace {
// An invalid byte is kept as this base plus its value, so 0xE9 becomes 0xDCE9. The range belongs
// to the surrogates, which decode rejects as characters, so an escape cannot be confused with real
// text.
constexpr char32_t escape_base = 0xDC00;

bool continuation(unsigned char c) { return (c & 0xC0) == 0x80; }
}  // namespace

// The lead byte gives the sequence length and the first bits, and each continuation byte adds six
// more. C3 A9 starts with 3 and gives (3 << 6) | 0x29 = 0xE9.
std::u32string decode(std::string_view s) {
  std::u32string out;
  out.reserve(s.size());
  std::size_t i = 0;
  while (i < s.size()) {
    auto c = static_cast<unsigned char>(s[i]);
    int extra = 0;
    char32_t cp = 0;
    char32_t min = 0;
    if (c < 0x80) {
      out.push_back(c);
      ++i;
      continue;
    } else if ((c & 0xE0) == 0xC0) {
      extra = 1, cp = c & 0x1F, min = 0x80;
    } else if ((c & 0xF0) == 0xE0) {
      extra = 2, cp = c & 0x0F, min = 0x800;
    } else if ((c & 0xF8) == 0xF0) {
      extra = 3, cp = c & 0x07, min = 0x10000;
    } else {
      out.push_back(escape_base + c);
      ++i;
      continue;
    }
    // A sequence cut off by the end of the text fails here, before any byte past the end is read.
    bool ok = i + static_cast<std::size_t>(extra) < s.size();
    for (int k = 1; ok && k <= extra; ++k) {
      auto n = static_cast<unsigned char>(s[i + k]);
      if (!continuation(n)) {
        ok = false;
      } else {
        cp = (cp << 6) | (n & 0x3F);
      }
    }
    // `min` is the smallest value that needs this length, which rejects overlong forms: C0 80
    // would give 0, below 0x80.
    if (ok && (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))) ok = false;
    // Only the lead byte is escaped and skipped. The bytes after it are examined afresh, so in E2
    // 41 the "A" survives.
    if (!ok) {
      out.push_back(escape_base + c);
      ++i;
      continue;
    }
    out.push_back(cp);
    i += 1 + static_cast<std::size_t>(extra);
  }
  return out;
}

std::string encode(std::u32string_view chars) {
  std::string out;
  out.reserve(chars.size());
  for (char32_t cp : chars) {
    // This test must precede the length branches, or an escaped byte would be written as a
    // three-byte sequence instead of itself.
    if (cp >= escape_base + 0x80 && cp <= escape_base + 0xFF) {
      out.push_back(static_cast<char>(cp - escape_base));
    } else if (cp < 0x80) {
      out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
      out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
  }
  return out;
}

// A combining mark counts as a character of its own.
std::size_t char_count(std::string_view s) { return decode(s).size(); }

// A start at or past the end gives an empty text, where substr could throw; a count reaching past
// the end is shortened.
std::string char_substr(std::string_view s, std::size_t first, std::size_t count) {
  std::u32string chars = decode(s);
  if (first >= chars.size()) return {};
  return encode(std::u32string_view(chars).substr(first, count));
}

// A longer text is returned whole, never cut. The comparison also keeps the unsigned width - n
// from wrapping round.
std::string pad_right(std::string_view s, std::size_t width) {
  std::size_t n = char_count(s);
  return n >= width ? std::string(s) : std::string(s) + blanks(width - n);
}

// Unlike the two pads, this also cuts, so the result has exactly `width` characters.
std::string fit(std::string_view s, std::size_t width) {
  std::size_t n = char_count(s);
  return n >= width ? char_substr(s, 0, width) : std::string(s) + blanks(width - n);
}

std::string pad_left(std::string_view s, std::size_t width) {
  std::size_t n = char_count(s);
  return n >= width ? std::string(s) : blanks(width - n) + std::string(s);
}

// Only blanks are removed; tabs and line ends stay.
std::string rtrim(std::string_view s) {
  std::size_t end = s.find_last_not_of(' ');
  return end == std::string_view::npos ? std::string() : std::string(s.substr(0, end + 1));
}

std::string ltrim(std::string_view s) {
  std::size_t begin = s.find_first_not_of(' ');
  return begin == std::string_view::npos ? std::string() : std::string(s.substr(begin));
}

std::string trim(std::string_view s) { return ltrim(rtrim(s)); }

// True for an empty text as well.
bool blank(std::string_view s) { return s.find_first_not_of(' ') == std::string_view::npos; }

}  // namespace chapters::text
