#pragma once
// Internal: byte-level facts of the .dbf and .fpt formats shared by the table code and the
// tools (header parsing with validation, field encoding and decoding).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "xbase/lock_ranges.h"
#include "xbase/record_layout.h"
#include "xbase/status.h"
#include "xbase/table.h"
#include "xbase/value.h"

namespace xbase::detail {

constexpr std::uint32_t kMaxRecords = 0x7FFFFFF0u;

inline std::uint16_t get_le16(const char* p) {
  return static_cast<std::uint16_t>(static_cast<unsigned char>(p[0]) |
                                    (static_cast<unsigned char>(p[1]) << 8));
}
inline std::uint32_t get_le32(const char* p) {
  return static_cast<std::uint32_t>(static_cast<unsigned char>(p[0])) |
         (static_cast<std::uint32_t>(static_cast<unsigned char>(p[1])) << 8) |
         (static_cast<std::uint32_t>(static_cast<unsigned char>(p[2])) << 16) |
         (static_cast<std::uint32_t>(static_cast<unsigned char>(p[3])) << 24);
}
inline std::uint32_t get_be32(const char* p) {
  return (static_cast<std::uint32_t>(static_cast<unsigned char>(p[0])) << 24) |
         (static_cast<std::uint32_t>(static_cast<unsigned char>(p[1])) << 16) |
         (static_cast<std::uint32_t>(static_cast<unsigned char>(p[2])) << 8) |
         static_cast<std::uint32_t>(static_cast<unsigned char>(p[3]));
}
inline void put_le16(char* p, std::uint16_t v) {
  p[0] = static_cast<char>(v & 0xFF);
  p[1] = static_cast<char>(v >> 8);
}
inline void put_le32(char* p, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}
inline void put_be32(char* p, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<char>((v >> (8 * (3 - i))) & 0xFF);
}

// A parsed table header. `raw` holds the whole header as stored (header_length bytes).
struct parsed_header {
  header_info info;
  record_layout layout;
  std::vector<int> null_bit;    // per layout field: bit in _NullFlags, -1 none
  std::vector<int> varlen_bit;  // per layout field: varlength bit, -1 none
  std::string raw;
  bool memo_needed = false;
  bool ascii_memo_pointers = false;  // 10-digit memo block numbers (older FoxPro)
};

// Validates and parses a header. `name` is used in messages.
result<parsed_header> parse_header(std::string raw, const std::string& name);
// Reads and parses the header of an open file, checking the file holds every record.
result<parsed_header> read_header(file& f, const std::string& name, std::uint64_t* file_size = nullptr);

// Builds the header bytes of a new 0x30 table (count 0, today's date).
result<std::string> build_header(const std::vector<field_def>& fields, const create_options& options);

bool is_memo_type(field_type t);  // M, G, W: a block number in the record

// Stored numeric text of N/F of `width` and `decimals`; nullopt when it does not fit.
std::optional<std::string> format_number(double v, int width, int decimals);

}  // namespace xbase::detail
