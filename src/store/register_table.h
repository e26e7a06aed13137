#pragma once
// The client register's table `ceg` of the program folder as a file: its creation with its
// tags, the tags made again when the index file is missing, and the wider columns of data
// version 213. Opening it is `open_register` (folders.h); its rows are client_register.h's.

#include <filesystem>
#include <string_view>

#include "xbase/env.h"
#include "xbase/status.h"
#include "xbase/table.h"

namespace store {

// Creates ceg.dbf with its tags when the program folder has none; another user's start making
// it at the same moment is no failure.
xbase::status create_register(const std::filesystem::path& program, xbase::env& e = xbase::env::posix());

// Makes the register's tags (the upper-case name and the code) in `ceg`, open exclusively.
xbase::status tag_register(xbase::table& ceg);

// Whether the register's index file is there and lists every tag of the register whole: one
// without its code tag (left so by an older rebuild stopped between its two tags) knows no
// client, and the entry cannot mend it while the entry screens hold the register open.
bool register_index_whole(const std::filesystem::path& program, xbase::env& e = xbase::env::posix());

// Widens the town and street columns of a register made before data version 213 to the
// layout's widths, keeping the data; a register already as wide is left alone.
// REQUIRES: `ceg` open exclusively.
xbase::status widen_register(xbase::table& ceg);

// Stands the register on the client with `code`: through the code tag where the index has it,
// else by a walk in record order (the register is left in record order then). False when the
// client is not there.
bool seek_client(xbase::table& ceg, std::string_view code);

}  // namespace store
