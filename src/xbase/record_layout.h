#pragma once
// Internal: where each field lies in a stored record. Shared by the table and the index code.

#include <cstdint>
#include <string_view>
#include <vector>

#include "xbase/codepage.h"
#include "xbase/value.h"

namespace xbase::detail {

struct record_layout {
  std::vector<field_def> fields;  // every field in stored order, _NullFlags included
  std::vector<int> offsets;       // byte offset of each field in the record (after the delete flag: 1…)
  int record_length = 0;          // including the delete flag byte
  code_page cp = code_page::cp1250;
  int nullflags_field = -1;  // index into fields, -1 when none

  int find(std::string_view name) const;  // case-insensitive, -1 when missing
  std::string_view bytes(std::string_view record, int field) const {
    return record.substr(static_cast<std::size_t>(offsets[field]),
                         static_cast<std::size_t>(fields[field].width));
  }
};

}  // namespace xbase::detail
