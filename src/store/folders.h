#pragma once
// Where the program's files are and what they are called: the program folder's tables, the
// sample folder, the client-year folders and the files that mark a data set. Every layer that
// names one of them asks here; a code or a year that is not valid never becomes a path.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/client_year.h"
#include "xbase/env.h"
#include "xbase/session.h"
#include "xbase/status.h"
#include "xbase/table.h"

namespace store {

namespace fs = std::filesystem;

// Files of the program folder, and its sample folder.
inline constexpr const char* register_file = "ceg.dbf";  // the client register
inline constexpr const char* register_index = "ceg.cdx";
inline constexpr const char* settings_file = "beall.dbf";  // the settings table
inline constexpr const char* samples_folder_name = "MINTA15";
inline constexpr const char* reports_folder_name = "reports";  // the report layouts
// Files of a client-year folder.
inline constexpr const char* data_marker_file = "kerd.dbf";  // a folder with it has data for its year
inline constexpr const char* container_file = "penzab.dbc";

// A client code as the folders take it: exactly three digits (base/client_year.h).
using base::valid_client_code;

// The client-year folder of a client code and a year: the program folder and the folder's
// name (base/client_year.h: "001", 2015 → PROGRAM/00115). Kind `invalid` unless the code is
// exactly three digits and the year has four digits; no other text reaches the path.
xbase::result<fs::path> client_year_folder(const fs::path& program, std::string_view code, int year);
// A year typed as text: exactly four digits, not beginning with 0; nullopt otherwise.
std::optional<int> parse_year(std::string_view text);

// Where a session finds the tables and layouts it names without a folder: the program
// folder's reports, the program folder, the sample folder.
std::vector<fs::path> search_path(xbase::session& s, const fs::path& program, const fs::path& samples);

// Whether a client-year folder holds data for its year: it contains `kerd.dbf` (any case).
bool has_data(const fs::path& client_year);

// A file of `folder` by its name, matched ignoring case (data made on Windows says CEG.DBF);
// the name as given when there is none.
fs::path file_in(xbase::session& s, const fs::path& folder, std::string_view name);

// A table of the program folder made when the folder has none (another user's start making
// it at the same moment is no failure): the new table open exclusively for its first
// contents, or nullptr when it was there already.
xbase::result<std::unique_ptr<xbase::table>> create_missing(xbase::env& e, const fs::path& program,
                                                            std::string_view name,
                                                            const std::vector<xbase::field_def>& fields);

// An open that waits for a table another user holds for a moment (a start, a widening):
// retried while it is busy or locked, for the session's lock retry time.
xbase::status use_waiting(xbase::session& s, const fs::path& file, xbase::share_mode mode,
                          const std::string& work_area, bool read_only = false);

// The client register's file in the program folder (ceg.dbf in any case); for the few that
// open it as a table of its own rather than into a session.
fs::path register_path(xbase::env& e, const fs::path& program);

// How the register is opened: shared unless asked; with `wait`, an open refused because
// another user holds the register for a moment is retried for the session's lock retry time;
// `read_only` for readers that never write (the document writers, the support tool); with
// `code_order`, a register whose index lacks the code tag does not open (forms that seek it).
struct register_open {
  xbase::share_mode mode = xbase::share_mode::shared;
  bool wait = false;
  bool read_only = false;
  bool code_order = false;
};

// The client register of the program folder opened into the work area "ceg", in the code
// order `vkod` when its index has the tag (record order otherwise, unless `code_order` asks
// for it). The caller shows the open-error message where the pattern asks for it.
xbase::status open_register(xbase::session& s, const fs::path& program, const register_open& how);
inline xbase::status open_register(xbase::session& s, const fs::path& program,
                                   xbase::share_mode mode = xbase::share_mode::shared, bool wait = false) {
  return open_register(s, program, register_open{mode, wait, false, false});
}

}  // namespace store
