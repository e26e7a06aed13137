#pragma once
// Shared by the subcommands: opening a table for looking only, with the error printed.

#include <iosfwd>
#include <memory>
#include <string>

#include "xbase/table.h"

namespace xbase_tool {

// Opens `path` shared and read only; prints the error to `err` and returns null on failure.
std::unique_ptr<xbase::table> open_for_reading(const std::string& path, std::ostream& err);

// Text with tabs, line ends and backslashes shown as \t, \r, \n and \\, for one-line output.
std::string one_line(const std::string& text);

}  // namespace xbase_tool
