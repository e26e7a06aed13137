#pragma once
// Shared by the subcommands: opening a table for looking only, with the error printed.

#include <iosfwd>
#include <memory>
#include <string>

#include "xbase/table.h"

namespace xbase_tool {

// Opens `path` shared and read only, reading records in blocks (one pass over the table);
// prints the error to `err` and returns null on failure.
std::unique_ptr<xbase::table> open_for_reading(const std::string& path, std::ostream& err);

// Opens `path` as open_for_reading does, in the order of the tag `tag`; prints the error to
// `err` and returns null on failure.
std::unique_ptr<xbase::table> open_in_order(const std::string& path, const std::string& tag,
                                            std::ostream& err);

// The fields of the current record, each after a tab, as the dump commands show them: .NULL.
// for a null, "<N bytes>" for binary contents, other values by one_line. Throws xbase::error
// as the field accessors do.
void write_fields(xbase::table& t, std::ostream& out);
// The same, appended to `line`.
void append_fields(xbase::table& t, std::string& line);

// Text with tabs, line ends and backslashes shown as \t, \r, \n and \\, for one-line output.
std::string one_line(const std::string& text);
void append_one_line(const std::string& text, std::string& out);

}  // namespace xbase_tool
