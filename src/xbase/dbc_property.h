#pragma once
// Internal: the PROPERTY memo of a container row, a sequence of entries
//   length (4, little-endian, including the 7-byte head), 01 00, property id (1), value
// with strings NUL-terminated, logicals one byte and integers four bytes big-endian.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "xbase/status.h"

namespace xbase::detail {

enum dbc_property_id : std::uint8_t {
  kPropPath = 1,   // file name of a member table, relative to the container
  kPropClass = 2,  // 1 for a table
  kPropComment = 7,
  kPropPrimaryKey = 20,  // the candidate tag that is the primary key
  kPropCandidate = 17,   // of an Index row: 1 for a candidate tag
  kPropVersion = 24,     // of the Database row
};

struct dbc_property {
  std::uint8_t id = 0;
  std::string value;  // raw value bytes (a string without its NUL)
};

// Kind `damaged` for an entry whose length runs outside the memo or is shorter than its head.
result<std::vector<dbc_property>> parse_dbc_properties(std::string_view bytes);
std::string dbc_string_property(std::uint8_t id, std::string_view text);
std::string dbc_byte_property(std::uint8_t id, std::uint8_t v);
std::string dbc_int_property(std::uint8_t id, std::uint32_t v);
// The value of `id` as a string (up to its NUL), nullopt when absent.
std::optional<std::string> find_dbc_property(const std::vector<dbc_property>& props, std::uint8_t id);

}  // namespace xbase::detail
