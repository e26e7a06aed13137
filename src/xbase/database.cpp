// Placeholder until database containers land.
#include "xbase/database.h"

namespace xbase {

struct database::impl {
  fs::path path;
};

namespace {
status not_yet() { return status::error(error_kind::missing, "database containers are not available"); }
}  // namespace

database::database(std::unique_ptr<impl> p) : p_(std::move(p)) {}
database::~database() = default;
status database::create(const fs::path&, env&) { return not_yet(); }
result<std::unique_ptr<database>> database::open(const fs::path&, bool, env&) { return not_yet(); }
status database::remove(const fs::path&, env&) { return not_yet(); }
status database::close() { return status::ok(); }
const fs::path& database::path() const { return p_->path; }
std::string database::name() const { return {}; }
bool database::shared() const { return false; }
status database::add_table(const fs::path&) { return not_yet(); }
status database::remove_table(const std::string&) { return not_yet(); }
result<std::vector<std::string>> database::members() const { return not_yet(); }
result<fs::path> database::member_path(const std::string&) const { return not_yet(); }

}  // namespace xbase
