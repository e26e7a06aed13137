#pragma once
// Shared by the index subcommands: the structural index of a table opened directly, for
// checks and key types the table itself does not show.

#include <iosfwd>
#include <memory>
#include <string>

#include "xbase/index_file.h"
#include "xbase/table_format.h"

namespace xbase_tool {

struct open_index {
  xbase::detail::parsed_header header;
  std::unique_ptr<xbase::index_file> index;
};

// The .cdx (.dcx for a container) beside `table_path`, read only; prints the error and
// returns false on failure.
bool open_index_of(const std::string& table_path, open_index& out, std::ostream& err);

}  // namespace xbase_tool
