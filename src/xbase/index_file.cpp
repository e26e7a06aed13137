// Placeholder until the compound index lands: every call reports that indexes are missing.
#include "xbase/index_file.h"

namespace xbase {

struct index_file::impl {
  fs::path path;
};

namespace {
status not_yet() { return status::error(error_kind::missing, "compound indexes are not available"); }
}  // namespace

index_file::index_file(std::unique_ptr<impl> p) : p_(std::move(p)) {}
index_file::~index_file() = default;
result<std::unique_ptr<index_file>> index_file::open(env&, const fs::path&, const detail::record_layout&, bool) {
  return not_yet();
}
result<std::unique_ptr<index_file>> index_file::create(env&, const fs::path&, const detail::record_layout&) {
  return not_yet();
}
std::vector<tag_info> index_file::tags() const { return {}; }
bool index_file::has_tag(std::string_view) const { return false; }
status index_file::create_tag(std::string_view, std::string_view, std::string_view, bool, const record_walker&) {
  return not_yet();
}
status index_file::delete_tag(std::string_view) { return not_yet(); }
status index_file::rebuild(const record_walker&) { return not_yet(); }
status index_file::record_added(std::uint32_t, std::string_view) { return not_yet(); }
status index_file::record_changed(std::uint32_t, std::string_view, std::string_view) { return not_yet(); }
status index_file::records_cleared() { return not_yet(); }
result<std::uint32_t> index_file::first(std::string_view) { return not_yet(); }
result<std::uint32_t> index_file::last(std::string_view) { return not_yet(); }
result<std::uint32_t> index_file::next(std::string_view, std::uint32_t, std::string_view) { return not_yet(); }
result<std::uint32_t> index_file::prev(std::string_view, std::uint32_t, std::string_view) { return not_yet(); }
result<index_file::seek_result> index_file::seek(std::string_view, const value&, bool) { return not_yet(); }
status index_file::flush() { return not_yet(); }
const fs::path& index_file::path() const { return p_->path; }

}  // namespace xbase
