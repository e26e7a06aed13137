#pragma once
// Character-counted text operations for the chapter texts. Widths in the policy are counted
// in characters, while the texts travel as UTF-8, so "ő" is one column but two bytes. Bytes
// that are not valid UTF-8 are kept: each counts as one character and comes back unchanged.

#include <cstddef>
#include <string>
#include <string_view>

namespace chapters::text {

// UTF-8 to code points; an invalid byte b becomes U+DC00 + b so that encode() restores it.
std::u32string decode(std::string_view utf8);
std::string encode(std::u32string_view chars);

std::size_t char_count(std::string_view utf8);
// `count` characters from character `first` (0-based); shorter when the text ends first.
std::string char_substr(std::string_view utf8, std::size_t first, std::size_t count = std::string_view::npos);

inline std::string blanks(std::size_t n) { return std::string(n, ' '); }
// Filled with blanks on the right to `width` characters; a longer text stays as it is.
std::string pad_right(std::string_view utf8, std::size_t width);
// Filled with blanks on the right, or cut, to exactly `width` characters.
std::string fit(std::string_view utf8, std::size_t width);
// Right-aligned in `width` characters; a longer text stays as it is.
std::string pad_left(std::string_view utf8, std::size_t width);

// Leading and trailing blanks (only the blank, code 32).
std::string rtrim(std::string_view s);
std::string ltrim(std::string_view s);
std::string trim(std::string_view s);

// True when the text holds nothing but blanks.
bool blank(std::string_view s);

inline constexpr std::string_view crlf = "\r\n";

}  // namespace chapters::text
