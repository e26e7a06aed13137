#pragma once
// How the data-set logic finds and opens the tables of a folder: file names are matched
// ignoring case (data made on Windows says KERD.DBF), and every open takes the session's
// environment settings and file access, so tests can fail or slow any of them.

#include <filesystem>
#include <memory>
#include <string>

#include "xbase/session.h"
#include "xbase/table.h"

namespace store::detail {

// The file of table `name` (without extension) in `folder`.
inline std::filesystem::path table_in(xbase::session& s, const std::filesystem::path& folder,
                                      const std::string& name) {
  return xbase::find_case_insensitive(s.environment(), folder, name + ".dbf");
}

inline xbase::result<std::unique_ptr<xbase::table>> open_table(xbase::session& s,
                                                               const std::filesystem::path& path,
                                                               xbase::share_mode mode) {
  xbase::open_options o;
  o.mode = mode;
  return xbase::table::open(path, o, s.settings(), s.environment());
}

}  // namespace store::detail
