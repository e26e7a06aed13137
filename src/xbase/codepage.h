#pragma once
// Single-byte code pages of the tables. Text in the API is UTF-8; tables hold bytes.

#include <cstdint>
#include <string>
#include <string_view>

namespace xbase {

// Values are the code-page marks of byte 29 of a table header.
enum class code_page : std::uint8_t {
  none = 0x00,  // unmarked: read as 1250, the program's own
  cp437 = 0x01,
  cp850 = 0x02,
  cp1252 = 0x03,
  cp852 = 0x64,
  cp1250 = 0xC8,
};

// The code page of a header mark; 0x1F is another writer's mark for 852.
code_page code_page_from_mark(std::uint8_t mark);
const char* code_page_name(code_page cp);

// Bytes of the code page to UTF-8. Every byte maps to some character.
std::string to_utf8(code_page cp, std::string_view bytes);
// The same appended to `out`.
void append_utf8(code_page cp, std::string_view bytes, std::string& out);
// UTF-8 to bytes of the code page; a character the code page lacks becomes '?', and
// `lossy` (when given) is set.
std::string from_utf8(code_page cp, std::string_view utf8, bool* lossy = nullptr);

// UTF-8 text into a fixed-width field of `width` bytes of the code page: cut at the width,
// padded with blanks; characters the code page lacks become '?'.
void encode_text(code_page cp, std::string_view utf8, char* out, std::size_t width);

// Upper and lower case of code-page bytes, accented letters included (á→Á, ő→Ő, ű→Ű).
std::string upper_bytes(code_page cp, std::string_view bytes);
std::string lower_bytes(code_page cp, std::string_view bytes);
// The same for UTF-8 text, through the program's code page 1250.
std::string upper(std::string_view utf8);
std::string lower(std::string_view utf8);

// Number of characters of a UTF-8 text (not bytes): widths in the program are characters.
std::size_t utf8_length(std::string_view utf8);
// The first `count` characters of a UTF-8 text.
std::string utf8_left(std::string_view utf8, std::size_t count);
std::string utf8_substr(std::string_view utf8, std::size_t start, std::size_t count = std::string_view::npos);

}  // namespace xbase
