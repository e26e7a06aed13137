/*
 * Keeps a set of open tables under lower-case aliases, with one of them selected, and at most one
 * open database beside them. File names given to it are turned into paths through the current
 * folder and the search path, ignoring case, and a table may also be found through the open
 * database. Opening and closing keep the alias map and the selection in step, so a closed area
 * does not stay selected. Tables and the database are released even when closing them fails, and
 * the failure is returned to the caller.
 */
#include "xbase/session.h"

namespace xbase {

namespace {
// Changes A to Z only and leaves bytes of accented letters alone, whatever the locale. Aliases
// must pass through it before they reach areas_.
std::string lower_ascii(std::string s) {
  for (auto& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  return s;
}
}  // namespace

session::session(fs::path current_folder, env& e) : env_(e), current_(std::move(current_folder)) {}

// Whoever needs to know whether the last writes reached the disk closes first.
session::~session() { (void)close_all(false); }

void session::apply_settings() {
  for (auto& [alias, t] : areas_) t->set_settings(settings_);
}

namespace {
// `relative` below `base`, each part matched ignoring case (data made on Windows says
// REPORTS\NYOM1.FRX).
fs::path find_parts(env& e, fs::path base, const fs::path& relative) {
  for (const auto& part : relative) {
    const std::string s = part.string();
    if (s.empty() || s == ".") continue;
    // A ".." is appended as it is, since it names the parent and not an entry to look up.
    base = s == ".." ? base / part : find_case_insensitive(e, base, s);
  }
  return base;
}
}  // namespace

result<fs::path> session::resolve(const std::string& name, const std::string& extension) const {
  if (name.empty()) return status::error(error_kind::invalid, "empty file name");
  std::string n = name;
  for (auto& c : n)
    if (c == '\\') c = '/';  // names written the Windows way
  fs::path p(n);
  // "customer" becomes "customer.dbf", while a name that has an extension keeps it.
  if (!p.has_extension() && !extension.empty()) p += extension;
  const std::string file = p.filename().string();
  if (p.has_parent_path()) {
    fs::path found;
    if (p.is_absolute())
      found = find_parts(env_, p.root_path(), p.relative_path());
    else
      found = find_parts(env_, current_.empty() ? fs::path(".") : current_, p);
    if (env_.exists(found)) return found;
    return status::error(error_kind::missing, file + ": file not found");
  }
  std::vector<fs::path> folders;
  folders.push_back(current_);
  // Relative search folders count from the session's current folder, not from the working
  // directory of the process.
  for (const auto& f : search_) folders.push_back(f.is_relative() && !current_.empty() ? current_ / f : f);
  // The first match wins, so a file in the current folder hides one of the same name further along
  // the search path.
  for (const auto& folder : folders) {
    const fs::path found = find_case_insensitive(env_, folder, file);
    if (env_.exists(found)) return found;
  }
  return status::error(error_kind::missing, file + ": file not found");
}

// The path is settled before anything is closed, so an unknown name leaves the areas as they were.
// If the open itself fails, the table that had the alias is already closed and the alias is free.
status session::use(const std::string& name, share_mode mode, const std::string& alias, bool read_only) {
  auto path = resolve(name);
  if (!path && db_) {
    // A member of the open database, found through the container.
    auto member = db_->member_path(lower_ascii(name));
    if (member) path = member.value();
  }
  if (!path) return path.get_status();
  const std::string key = lower_ascii(alias.empty() ? path->stem().string() : alias);
  if (used(key))
    if (auto st = close(key); !st) return st;
  auto t = table::open(path.value(), {mode, read_only}, settings_, env_);
  if (!t) return t.get_status();
  areas_[key] = std::move(t.value());
  selected_ = key;
  return status::ok();
}

bool session::used(const std::string& alias) const { return areas_.count(lower_ascii(alias)) > 0; }

table& session::area(const std::string& alias) {
  table* t = find(alias);
  if (!t) throw error(status::error(error_kind::missing, "no work area " + alias));
  return *t;
}

// The pointer is good until the area is closed or its alias is used again.
table* session::find(const std::string& alias) {
  auto it = areas_.find(lower_ascii(alias));
  return it == areas_.end() ? nullptr : it->second.get();
}

status session::select(const std::string& alias) {
  const std::string key = lower_ascii(alias);
  if (!areas_.count(key)) return status::error(error_kind::missing, "no work area " + alias);
  selected_ = key;
  return status::ok();
}

table* session::selected() { return selected_.empty() ? nullptr : find(selected_); }

status session::close(const std::string& alias) {
  auto it = areas_.find(lower_ascii(alias));
  // Closing an alias that is not open counts as success.
  if (it == areas_.end()) return status::ok();
  status st = it->second->close();
  // The area goes even if close() failed, so the status is the only sign of a lost write and a
  // second call cannot retry it.
  areas_.erase(it);
  if (selected_ == lower_ascii(alias)) selected_.clear();
  return st;
}

status session::close_all(bool keep_database) {
  error_kind first = error_kind::none;
  std::string failed;
  // Keeps the kind of the first failure and joins all the messages with "; ", so one bad table
  // does not stop the rest from closing.
  auto note = [&](const status& st) {
    if (st) return;
    if (first == error_kind::none) first = st.kind();
    failed += (failed.empty() ? "" : "; ") + st.message();
  };
  for (auto& [alias, t] : areas_) note(t->close());
  areas_.clear();
  selected_.clear();
  if (!keep_database) note(close_database());
  if (first == error_kind::none) return status::ok();
  return status::error(first, failed);
}

std::vector<std::string> session::aliases() const {
  std::vector<std::string> out;
  for (const auto& [alias, t] : areas_) out.push_back(alias);
  return out;
}

status session::open_database(const std::string& name, share_mode mode) {
  auto path = resolve(name, ".dbc");
  if (!path) return path.get_status();
  const bool shared = mode == share_mode::shared || (mode == share_mode::by_settings && !settings_.exclusive);
  // The old database is closed only after the new path is found; if opening then fails, no
  // database is open.
  if (auto st = close_database(); !st) return st;
  auto d = database::open(path.value(), shared, env_);
  if (!d) return d.get_status();
  db_ = std::move(d.value());
  return status::ok();
}

status session::close_database() {
  if (!db_) return status::ok();
  status st = db_->close();
  db_.reset();
  return st;
}

}  // namespace xbase
