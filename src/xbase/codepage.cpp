/*
 * Converts text between UTF-8 and five single-byte code pages, changes its case, and counts or
 * cuts UTF-8 text by characters. Lookups start at page_of, which picks the tables of a code page;
 * from its upper half two further forms are derived on first use and then kept: a reverse map for
 * encoding and ready UTF-8 sequences for decoding. Bytes below 0x80 skip both and are copied as
 * they are, so the derived tables deal with the upper half alone. Case change of UTF-8 goes
 * through 1250 bytes and back, while the length and cutting functions look at lead bytes and need
 * no tables.
 */
#include "xbase/codepage.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>

#include "xbase/codepage_tables.h"

namespace xbase {

namespace {

struct page {
  // Indexed by byte minus 0x80, unlike the two case tables, which take the whole byte.
  const std::array<char16_t, 128>* high;
  const std::array<std::uint8_t, 256>* up;
  const std::array<std::uint8_t, 256>* low;
};

page page_of(code_page cp) {
  using namespace detail;
  switch (cp) {
    case code_page::cp852:
      return {&k852_high, &k852_upper, &k852_lower};
    case code_page::cp1252:
      return {&k1252_high, &k1252_upper, &k1252_lower};
    case code_page::cp437:
      return {&k437_high, &k437_upper, &k437_lower};
    case code_page::cp850:
      return {&k850_high, &k850_upper, &k850_lower};
    // Unmarked text shares the 1250 tables, and so does a value outside the enum, so the caller
    // gets valid pointers in each case.
    case code_page::cp1250:
    case code_page::none:
      break;
  }
  return {&k1250_high, &k1250_upper, &k1250_lower};
}

// Reverse map of the upper half (code point below 0x10000 to byte, 0 for none), built once
// per code page.
using reverse_map = std::array<std::uint8_t, 0x10000>;
const reverse_map& reverse_of(code_page cp) {
  // Each map takes 64 KB, hence the heap. If two bytes share a code point, the higher byte wins
  // because it is stored last.
  static const auto build = [](code_page c) {
    auto m = std::make_unique<reverse_map>();
    m->fill(0);
    const auto& high = *page_of(c).high;
    for (int i = 0; i < 128; ++i)
      (*m)[high[static_cast<std::size_t>(i)]] = static_cast<std::uint8_t>(0x80 + i);
    return m;
  };
  // All five maps are built on the first call, whichever page is asked for; initialisation of
  // local statics is thread-safe, and later calls just select one.
  static const auto m1250 = build(code_page::cp1250);
  static const auto m852 = build(code_page::cp852);
  static const auto m1252 = build(code_page::cp1252);
  static const auto m437 = build(code_page::cp437);
  static const auto m850 = build(code_page::cp850);
  switch (cp) {
    case code_page::cp852:
      return *m852;
    case code_page::cp1252:
      return *m1252;
    case code_page::cp437:
      return *m437;
    case code_page::cp850:
      return *m850;
    default:
      return *m1250;
  }
}

// The byte of code point `c`, 0 when the code page lacks it.
std::uint8_t byte_of(const reverse_map& rev, char32_t c) { return c < 0x10000 ? rev[c] : 0; }

// Example: U+20AC takes the three-byte branch and gives E2 82 AC. The callers here pass 16-bit
// table values, so they stay within the first three branches.
void put_utf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// Decodes one character at `i` and advances `i`; a malformed byte decodes as U+FFFD.
char32_t next_utf8(std::string_view s, std::size_t& i) {
  // Needs i < s.size(); callers test this in their loops.
  const auto b0 = static_cast<unsigned char>(s[i]);
  if (b0 < 0x80) {
    ++i;
    return b0;
  }
  // n is the number of continuation bytes the lead byte announces, or -1 for a byte that cannot
  // start a character.
  const int n = b0 >= 0xF8 ? -1 : b0 >= 0xF0 ? 3 : b0 >= 0xE0 ? 2 : b0 >= 0xC0 ? 1 : -1;
  // The sign is tested first, so -1 is never cast to a huge size. A sequence cut off by the end of
  // the text also counts as malformed.
  if (n < 0 || i + static_cast<std::size_t>(n) >= s.size()) {
    ++i;
    return 0xFFFD;
  }
  // The mask keeps the payload of the lead byte: 0x1F, 0x0F or 0x07 for n of 1, 2 or 3. C3 A9
  // gives 3, then (3 << 6) | 0x29 = 0xE9.
  char32_t c = b0 & (0x3F >> n);
  for (int k = 1; k <= n; ++k) {
    const auto b = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
    if ((b & 0xC0) != 0x80) {
      // Skips the lead byte alone, so the byte that broke the sequence is decoded afresh: C3 41
      // gives U+FFFD and then 'A'.
      ++i;
      return 0xFFFD;
    }
    c = (c << 6) | (b & 0x3F);
  }
  i += static_cast<std::size_t>(n) + 1;
  return c;
}

}  // namespace

code_page code_page_from_mark(std::uint8_t mark) {
  switch (mark) {
    case 0x64:
    case 0x1F:
      return code_page::cp852;
    case 0xC8:
      return code_page::cp1250;
    case 0x03:
      return code_page::cp1252;
    case 0x01:
      return code_page::cp437;
    case 0x02:
      return code_page::cp850;
    // An unlisted mark is no error: it becomes none, whose text is then read as 1250.
    default:
      return code_page::none;
  }
}

const char* code_page_name(code_page cp) {
  switch (cp) {
    case code_page::none:
      return "none";
    case code_page::cp437:
      return "437";
    case code_page::cp850:
      return "850";
    case code_page::cp1252:
      return "1252";
    case code_page::cp852:
      return "852";
    case code_page::cp1250:
      return "1250";
  }
  // Reached when the value is none of the enumerators, such as one cast from a raw byte.
  return "?";
}

namespace {

// The UTF-8 form of each upper-half byte of a code page, built once per code page.
struct utf8_of_high {
  struct seq {
    // A 16-bit code point needs at most three bytes; the fourth lets append_utf8 copy a fixed
    // four.
    char b[4];
    std::uint8_t n;
  };
  std::array<seq, 128> s;
};

utf8_of_high make_utf8_of_high(code_page cp) {
  const auto& high = *page_of(cp).high;
  utf8_of_high t{};
  for (std::size_t i = 0; i < 128; ++i) {
    std::string u;
    put_utf8(u, high[i]);
    std::memcpy(t.s[i].b, u.data(), u.size());
    t.s[i].n = static_cast<std::uint8_t>(u.size());
  }
  return t;
}

const utf8_of_high& utf8_table(code_page cp) {
  static const utf8_of_high t1250 = make_utf8_of_high(code_page::cp1250);
  static const utf8_of_high t852 = make_utf8_of_high(code_page::cp852);
  static const utf8_of_high t1252 = make_utf8_of_high(code_page::cp1252);
  static const utf8_of_high t437 = make_utf8_of_high(code_page::cp437);
  static const utf8_of_high t850 = make_utf8_of_high(code_page::cp850);
  switch (cp) {
    case code_page::cp852:
      return t852;
    case code_page::cp1252:
      return t1252;
    case code_page::cp437:
      return t437;
    case code_page::cp850:
      return t850;
    default:
      return t1250;
  }
}

}  // namespace

// Whether any of eight bytes has its high bit set.
bool any_high(const char* p) {
  // Needs eight readable bytes at p. memcpy allows any alignment, and the mask tests each byte
  // alike, so byte order does not matter.
  std::uint64_t w;
  std::memcpy(&w, p, 8);
  return (w & 0x8080808080808080ull) != 0;
}

void append_utf8(code_page cp, std::string_view bytes, std::string& out) {
  // Most text here is ASCII (blanks padding the fields above all): looked at eight bytes at a
  // time and copied whole.
  const char* const data = bytes.data();
  const std::size_t n = bytes.size();
  std::size_t first = 0;  // the first byte of the upper half
  while (first + 8 <= n && !any_high(data + first)) first += 8;
  while (first < n && static_cast<unsigned char>(data[first]) < 0x80) ++first;
  if (first == n) {
    out.append(bytes);
    return;
  }
  const auto& table = utf8_table(cp).s;
  // The exact output length: one per input byte, plus the extra bytes of each upper-half
  // character. Bytes 61 E9 in 1250 give 2 + 1 = 3.
  std::size_t len = n;
  for (std::size_t i = first; i < n; ++i)
    if (static_cast<unsigned char>(data[i]) >= 0x80)
      len += table[static_cast<unsigned char>(data[i]) - 0x80u].n - 1u;
  // Existing content of out is kept. From here on bytes must not point into out, as the resize may
  // move its buffer.
  const std::size_t start = out.size();
  // Each character's bytes are copied four at a time; the three spare bytes are cut after.
  out.resize(start + len + 3);
  char* o = out.data() + start;
  std::memcpy(o, data, first);
  o += first;
  for (std::size_t i = first; i < n;) {
    if (i + 8 <= n && !any_high(data + i)) {
      std::memcpy(o, data + i, 8);
      o += 8;
      i += 8;
      continue;
    }
    const auto b = static_cast<unsigned char>(data[i++]);
    if (b < 0x80) {
      *o++ = static_cast<char>(b);
      continue;
    }
    const auto& q = table[b - 0x80u];
    std::memcpy(o, q.b, 4);
    o += q.n;
  }
  out.resize(start + len);
}

std::string to_utf8(code_page cp, std::string_view bytes) {
  std::string out;
  append_utf8(cp, bytes, out);
  return out;
}

std::string from_utf8(code_page cp, std::string_view utf8, bool* lossy) {
  if (lossy) *lossy = false;
  const auto& rev = reverse_of(cp);
  // Each character takes at least one byte of UTF-8 and yields exactly one here, so the input size
  // is enough; the tail is cut at the end.
  std::string out(utf8.size(), '\0');
  std::size_t i = 0, o = 0;
  while (i < utf8.size()) {
    if (static_cast<unsigned char>(utf8[i]) < 0x80) {
      out[o++] = utf8[i++];
      continue;
    }
    const char32_t c = next_utf8(utf8, i);
    const std::uint8_t b = byte_of(rev, c);
    if (b != 0) {
      out[o++] = static_cast<char>(b);
    } else {
      out[o++] = '?';
      if (lossy) *lossy = true;
    }
  }
  out.resize(o);
  return out;
}

void encode_text(code_page cp, std::string_view utf8, char* out, std::size_t width) {
  std::size_t i = 0, o = 0;
  // Fetched at the first non-ASCII character, so plain ASCII fields never cause the maps to be
  // built.
  const reverse_map* rev = nullptr;
  while (i < utf8.size() && o < width) {
    const char c = utf8[i];
    if (static_cast<unsigned char>(c) < 0x80) {
      out[o++] = c;
      ++i;
      continue;
    }
    if (!rev) rev = &reverse_of(cp);
    const std::uint8_t b = byte_of(*rev, next_utf8(utf8, i));
    out[o++] = b ? static_cast<char>(b) : '?';
  }
  // Fills the rest with blanks and adds no terminator. One character is one byte here, so the cut
  // at the width cannot split a character.
  if (o < width) std::memset(out + o, ' ', width - o);
}

std::string upper_bytes(code_page cp, std::string_view bytes) {
  // One byte maps to one byte, so the length stays the same.
  const auto& t = *page_of(cp).up;
  std::string out(bytes);
  for (auto& ch : out) ch = static_cast<char>(t[static_cast<unsigned char>(ch)]);
  return out;
}

std::string lower_bytes(code_page cp, std::string_view bytes) {
  const auto& t = *page_of(cp).low;
  std::string out(bytes);
  for (auto& ch : out) ch = static_cast<char>(t[static_cast<unsigned char>(ch)]);
  return out;
}

namespace {
// Case change of UTF-8 text through 1250; characters outside 1250 stay as they are.
std::string change_case(std::string_view utf8, bool to_upper) {
  const auto& rev = reverse_of(code_page::cp1250);
  const auto& pg = page_of(code_page::cp1250);
  const auto& t = to_upper ? *pg.up : *pg.low;
  std::string out;
  out.reserve(utf8.size());
  std::size_t i = 0;
  while (i < utf8.size()) {
    const auto b0 = static_cast<unsigned char>(utf8[i]);
    if (b0 < 0x80) {
      out += static_cast<char>(t[b0]);
      ++i;
      continue;
    }
    const std::size_t start = i;
    const char32_t c = next_utf8(utf8, i);
    const std::uint8_t b = byte_of(rev, c);
    if (b == 0) {
      // Copies the source bytes and not the decoded character, so nothing is lost for characters
      // without a 1250 byte.
      out.append(utf8.substr(start, i - start));
      continue;
    }
    // Example: C3 A1 (á) is byte E1, its upper case is C1, and that is written back as C3 81 (Á).
    const std::uint8_t mapped = t[b];
    if (mapped < 0x80)
      out += static_cast<char>(mapped);
    else
      put_utf8(out, (*pg.high)[mapped - 0x80u]);
  }
  return out;
}
}  // namespace

std::string upper(std::string_view utf8) { return change_case(utf8, true); }
std::string lower(std::string_view utf8) { return change_case(utf8, false); }

std::size_t utf8_length(std::string_view utf8) {
  std::size_t n = 0;
  // Counts the bytes that are not continuation bytes, without validating: 61 C3 A9 gives 2.
  for (char ch : utf8)
    if ((static_cast<unsigned char>(ch) & 0xC0) != 0x80) ++n;
  return n;
}

namespace {
// Byte offset of character `index` (the size when past the end).
std::size_t byte_offset(std::string_view utf8, std::size_t index) {
  std::size_t chars = 0;
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    // Stops at lead bytes only, so a cut here never falls inside a character: in 61 C3 A9 20,
    // index 2 is offset 3.
    if ((static_cast<unsigned char>(utf8[i]) & 0xC0) != 0x80) {
      if (chars == index) return i;
      ++chars;
    }
  }
  return utf8.size();
}
}  // namespace

std::string utf8_left(std::string_view utf8, std::size_t count) {
  return std::string(utf8.substr(0, byte_offset(utf8, count)));
}

std::string utf8_substr(std::string_view utf8, std::size_t start, std::size_t count) {
  const std::size_t b = byte_offset(utf8, start);
  if (b >= utf8.size()) return {};
  auto rest = utf8.substr(b);
  if (count == std::string_view::npos) return std::string(rest);
  // The second offset is counted from the start of rest, so count is relative to start; a count
  // past the end takes what is left.
  return std::string(rest.substr(0, byte_offset(rest, count)));
}

}  // namespace xbase
