#include "store/folders.h"

#include <chrono>
#include <thread>

#include "xbase/table.h"

namespace store {

namespace {

bool is_digits(std::string_view s) {
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return !s.empty();
}

}  // namespace

bool valid_client_code(std::string_view code) { return code.size() == 3 && is_digits(code); }

xbase::result<fs::path> client_year_folder(const fs::path& program, std::string_view code, int year) {
  if (!valid_client_code(code))
    return xbase::status::error(xbase::error_kind::invalid, "the client code must be exactly three digits");
  if (year < 1000 || year > 9999)
    return xbase::status::error(xbase::error_kind::invalid, "the year must have four digits");
  const std::string y = std::to_string(year);
  return program / (std::string(code) + y.substr(2, 2));
}

std::optional<int> parse_year(std::string_view text) {
  if (text.size() != 4 || !is_digits(text) || text[0] == '0') return std::nullopt;
  return std::stoi(std::string(text));
}

bool has_data(const fs::path& client_year) {
  std::error_code ec;
  return fs::exists(xbase::find_case_insensitive(xbase::env::posix(), client_year, data_marker_file), ec);
}

fs::path file_in(xbase::session& s, const fs::path& folder, std::string_view name) {
  return xbase::find_case_insensitive(s.environment(), folder, std::string(name));
}

xbase::status use_waiting(xbase::session& s, const fs::path& file, xbase::share_mode mode,
                          const std::string& work_area) {
  using clock = std::chrono::steady_clock;
  const auto deadline = clock::now() + std::chrono::milliseconds(s.settings().lock_retry_ms);
  for (;;) {
    xbase::status st = s.use(file.string(), mode, work_area);
    const bool passing = st.kind() == xbase::error_kind::busy || st.kind() == xbase::error_kind::locked;
    if (st || !passing || clock::now() >= deadline) return st;
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
  }
}

xbase::status open_register(xbase::session& s, const fs::path& program, xbase::share_mode mode, bool wait) {
  const fs::path file = file_in(s, program, register_file);
  const xbase::status st = wait ? use_waiting(s, file, mode, "ceg") : s.use(file.string(), mode, "ceg");
  // Without its index file the register opens in record order; the entry's check of missing
  // files rebuilds the index.
  if (st) s.area("ceg").set_order("vkod").is_ok();
  return st;
}

}  // namespace store
