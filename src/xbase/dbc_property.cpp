/*
 * Builds and reads property entries as byte strings. The three builders share one function for the
 * head and append the value to it; a memo is made by joining their results. Parsing walks the
 * entries by their lengths and keeps each value raw, and the lookup then cuts a value at its first
 * NUL.
 */
#include "xbase/dbc_property.h"

namespace xbase::detail {

namespace {
std::string head(std::uint8_t id, std::size_t value_length) {
  // The length counts the head too: `orders.dbf` with its NUL takes 7 + 11 = 18 bytes, written 12
  // 00 00 00.
  const auto len = static_cast<std::uint32_t>(7 + value_length);
  std::string h(7, '\0');
  for (int i = 0; i < 4; ++i) h[static_cast<std::size_t>(i)] = static_cast<char>((len >> (8 * i)) & 0xFF);
  h[4] = 1;
  h[5] = 0;
  h[6] = static_cast<char>(id);
  return h;
}
}  // namespace

result<std::vector<dbc_property>> parse_dbc_properties(std::string_view b) {
  std::vector<dbc_property> out;
  std::size_t pos = 0;
  while (pos < b.size()) {
    if (b.size() - pos < 7)
      return status::error(error_kind::damaged, "property entry at " + std::to_string(pos) + " is cut short");
    std::uint32_t len = 0;
    for (int i = 3; i >= 0; --i)
      len = (len << 8) | static_cast<unsigned char>(b[pos + static_cast<std::size_t>(i)]);
    // A length of 0 would leave `pos` standing still, and one under 7 would wrap `len - 7`.
    // Comparing with the bytes left avoids an overflow of `pos + len`.
    if (len < 7 || len > b.size() - pos)
      return status::error(error_kind::damaged,
                           "property entry at " + std::to_string(pos) + " has length " + std::to_string(len));
    dbc_property p;
    p.id = static_cast<std::uint8_t>(b[pos + 6]);
    p.value = std::string(b.substr(pos + 7, len - 7));
    out.push_back(std::move(p));
    pos += len;
  }
  return out;
}

std::string dbc_string_property(std::uint8_t id, std::string_view text) {
  return head(id, text.size() + 1) + std::string(text) + '\0';
}
std::string dbc_byte_property(std::uint8_t id, std::uint8_t v) { return head(id, 1) + static_cast<char>(v); }
std::string dbc_int_property(std::uint8_t id, std::uint32_t v) {
  std::string s = head(id, 4);
  for (int i = 0; i < 4; ++i) s += static_cast<char>((v >> (8 * (3 - i))) & 0xFF);
  return s;
}

std::optional<std::string> find_dbc_property(const std::vector<dbc_property>& props, std::uint8_t id) {
  for (const auto& p : props)
    if (p.id == id) {
      const auto nul = p.value.find('\0');
      return nul == std::string::npos ? p.value : p.value.substr(0, nul);
    }
  return std::nullopt;
}

}  // namespace xbase::detail
