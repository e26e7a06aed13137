/*
 * Turns a client code, a year or a file name into a path, and opens or creates the tables of the
 * program folder. Names are matched ignoring case through find_case_insensitive before a path is
 * used. The register goes from register_path to a single open or to use_waiting, and then gets its
 * code order. Failures go back to the caller as a status; no message is shown here.
 */
#include "store/folders.h"

#include <chrono>
#include <thread>

#include "base/client_year.h"
#include "xbase/table.h"

namespace store {

namespace {

bool is_digits(std::string_view s) {
  for (char c : s)
    if (c < '0' || c > '9') return false;
  // Empty text passes the loop untouched, so it is refused here.
  return !s.empty();
}

}  // namespace

xbase::result<fs::path> client_year_folder(const fs::path& program, std::string_view code, int year) {
  if (!valid_client_code(code))
    return xbase::status::error(xbase::error_kind::invalid, "the client code must be exactly three digits");
  const std::optional<std::string> name = base::client_year_name(code, year);
  if (!name) return xbase::status::error(xbase::error_kind::invalid, "the year must have four digits");
  return program / *name;
}

std::optional<int> parse_year(std::string_view text) {
  // These tests keep std::stoi from throwing: it only ever sees four digits from "1000" to "9999",
  // so "0999" and "15" give nullopt.
  if (text.size() != 4 || !is_digits(text) || text[0] == '0') return std::nullopt;
  return std::stoi(std::string(text));
}

std::vector<fs::path> search_path(xbase::session& s, const fs::path& program, const fs::path& samples) {
  return {file_in(s, program, reports_folder_name), program, samples};
}

// Needs no session, as it looks through the posix environment. An error in the existence test
// counts as no data instead of throwing.
bool has_data(const fs::path& client_year) {
  std::error_code ec;
  return fs::exists(xbase::find_case_insensitive(xbase::env::posix(), client_year, data_marker_file), ec);
}

fs::path file_in(xbase::session& s, const fs::path& folder, std::string_view name) {
  return xbase::find_case_insensitive(s.environment(), folder, std::string(name));
}

xbase::result<std::unique_ptr<xbase::table>> create_missing(xbase::env& e, const fs::path& program,
                                                            std::string_view name,
                                                            const std::vector<xbase::field_def>& fields) {
  const fs::path file = xbase::find_case_insensitive(e, program, std::string(name));
  // An ok result holding a null pointer means the table was there already, so callers must test
  // the pointer as well as the status.
  if (e.exists(file)) return std::unique_ptr<xbase::table>();
  xbase::create_options keep;
  keep.overwrite = false;  // another user's start may have made it a moment ago
  if (xbase::status st = xbase::table::create(file, fields, keep, e); !st) {
    // The file can appear between the first test and the creation; a failed creation with the file
    // now present is therefore not an error.
    if (e.exists(file)) return std::unique_ptr<xbase::table>();
    return st;
  }
  xbase::open_options excl;
  excl.mode = xbase::share_mode::exclusive;
  return xbase::table::open(file, excl, {}, e);
}

xbase::status use_waiting(xbase::session& s, const fs::path& file, xbase::share_mode mode,
                          const std::string& work_area, bool read_only) {
  using clock = std::chrono::steady_clock;
  const auto deadline = clock::now() + std::chrono::milliseconds(s.settings().lock_retry_ms);
  for (;;) {
    xbase::status st = s.use(file.string(), mode, work_area, read_only);
    const bool passing = st.kind() == xbase::error_kind::busy || st.kind() == xbase::error_kind::locked;
    // The deadline is tested after the attempt, so even a retry time of 0 tries once. With 1000 ms
    // and instant opens, the attempts fall at about 0, 300, 600, 900 and 1200 ms, and the last
    // status is returned. Other errors return at once.
    if (st || !passing || clock::now() >= deadline) return st;
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
  }
}

fs::path register_path(xbase::env& e, const fs::path& program) {
  return xbase::find_case_insensitive(e, program, register_file);
}

xbase::status open_register(xbase::session& s, const fs::path& program, const register_open& how) {
  const fs::path file = register_path(s.environment(), program);
  const xbase::status st = how.wait ? use_waiting(s, file, how.mode, "ceg", how.read_only)
                                    : s.use(file.string(), how.mode, "ceg", how.read_only);
  // Without its index file the register opens in record order; the entry's check of missing
  // files rebuilds the index.
  if (!st) return st;
  const xbase::status ordered = s.area("ceg").set_order("vkod");
  // Without code_order a missing tag is forgiven and the table stays open. With it, the work area
  // is closed again and the error of set_order is returned, not that of the close.
  if (ordered || !how.code_order) return xbase::status::ok();
  (void)s.close("ceg");
  return ordered;
}

}  // namespace store
