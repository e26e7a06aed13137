#include "store/createab.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <map>
#include <memory>
#include <set>
#include <system_error>

#include "store/layouts.h"
#include "xbase/codepage.h"
#include "xbase/database.h"
#include "xbase/env.h"

namespace store {

namespace {

using xbase::error_kind;
using xbase::status;

#define STORE_TRY(expr)                        \
  do {                                         \
    if (status st_ = (expr); !st_) return st_; \
  } while (false)

std::string folder_label(const fs::path& p) { return p.filename().string(); }

// File access for the work folder of one creation: the folder is new and hidden, and only
// this creation writes into it, so which files it holds is known without asking the file
// system. The engine looks names up case-insensitively and checks for files before it
// writes (some 90 folder listings and 400 failed lookups for one data set); here those are
// answered from memory. Everything else goes to the file system as before.
class work_folder_env : public xbase::env {
 public:
  work_folder_env(xbase::env& real, fs::path folder) : real_(real), folder_(std::move(folder)) {}

  xbase::result<std::unique_ptr<xbase::file>> open(const fs::path& path, xbase::open_flags flags) override {
    auto f = real_.open(path, flags);
    if (f && xbase::has(flags, xbase::open_flags::create) && inside(path)) names_.insert(path.filename());
    return f;
  }
  xbase::status remove(const fs::path& path) override {
    xbase::status st = real_.remove(path);
    if (inside(path)) names_.erase(path.filename());
    return st;
  }
  xbase::status rename(const fs::path& from, const fs::path& to) override {
    xbase::status st = real_.rename(from, to);
    if (st) {
      if (inside(from)) names_.erase(from.filename());
      if (inside(to)) names_.insert(to.filename());
    }
    return st;
  }
  bool exists(const fs::path& path) override {
    return inside(path) ? names_.count(path.filename()) > 0 : real_.exists(path);
  }
  xbase::result<std::vector<fs::path>> list(const fs::path& folder) override {
    if (folder != folder_) return real_.list(folder);
    std::vector<fs::path> out;
    for (const auto& n : names_) out.push_back(folder_ / n);
    return out;
  }
  xbase::status create_folder(const fs::path& path) override { return real_.create_folder(path); }
  xbase::status sync_folder(const fs::path& folder) override { return real_.sync_folder(folder); }

 private:
  bool inside(const fs::path& p) const { return p.parent_path() == folder_; }

  xbase::env& real_;
  fs::path folder_;
  std::set<fs::path> names_;
};

// The sample tables, opened shared and read-only on first use.
class sample_source {
 public:
  sample_source(fs::path folder, xbase::env& e) : folder_(std::move(folder)), env_(e) {}
  ~sample_source() { close(); }

  // The text of `ref`; nullopt when the table holds no row with that key.
  xbase::result<std::optional<std::string>> text(const sample_ref& ref) {
    auto t = table(ref.table);
    if (!t) return t.get_status();
    xbase::table& tb = *t.value();
    try {
      if (tb.set_order("kod").is_ok()) {
        auto hit = tb.seek(xbase::value(ref.key));
        if (hit.is_ok()) {
          if (!hit.value()) return std::optional<std::string>();
          return std::optional<std::string>(tb.str(ref.variant));
        }
      }
      // Without a usable tag the rows are read in record order.
      STORE_TRY(tb.set_order(""));
      STORE_TRY(tb.go_top());
      while (!tb.eof()) {
        if (xbase::rtrim(tb.str("kod")) == ref.key) return std::optional<std::string>(tb.str(ref.variant));
        STORE_TRY(tb.skip(1));
      }
      return std::optional<std::string>();
    } catch (const xbase::error& e) {
      return e.get_status();
    }
  }

  // Opens a sample table ahead of its first use.
  status open(const std::string& name) {
    auto t = table(name);
    return t ? status::ok() : t.get_status();
  }
  void close() {
    for (auto& [name, t] : open_) (void)t->close();
    open_.clear();
  }

  // The table that failed to open, for the message.
  const std::string& failed() const { return failed_; }

 private:
  xbase::result<xbase::table*> table(const std::string& name) {
    if (auto it = open_.find(name); it != open_.end()) return it->second.get();
    fs::path path = xbase::find_case_insensitive(env_, folder_, name + ".dbf");
    xbase::open_options o;
    o.mode = xbase::share_mode::shared;
    o.read_only = true;
    auto t = xbase::table::open(path, o, {}, env_);
    if (!t) {
      failed_ = name;
      return t.get_status();
    }
    xbase::table* raw = t.value().get();
    open_.emplace(name, std::move(t.value()));
    return raw;
  }

  fs::path folder_;
  xbase::env& env_;
  std::map<std::string, std::unique_ptr<xbase::table>> open_;
  std::string failed_;
};

status fill_row(xbase::table& t, const table_layout& layout, const create_context& c, sample_source& samples,
                std::vector<std::string>& missing) {
  // Every logical starts false and every number 0, so that no field of a new row is left
  // unset; the listed values follow.
  for (const auto& f : layout.fields) {
    if (f.type == xbase::field_type::logical) STORE_TRY(t.replace(f.name, false));
    if (f.type == xbase::field_type::numeric || f.type == xbase::field_type::floating)
      STORE_TRY(t.replace(f.name, 0.0));
  }
  for (const auto& v : layout.start) {
    switch (v.from) {
      case start_value::source::constant:
        STORE_TRY(t.replace(v.field, v.constant));
        break;
      case start_value::source::data_version:
        STORE_TRY(t.replace(v.field, xbase::value(c.pcver)));
        break;
      case start_value::source::program_year:
        STORE_TRY(t.replace(v.field, xbase::value(c.pverzio.substr(0, 4))));
        break;
      case start_value::source::today:
        STORE_TRY(t.replace(v.field, c.today.value_or(xbase::date::today())));
        break;
      case start_value::source::sample: {
        auto text = samples.text(v.sample);
        if (!text) return text.get_status();
        if (!text.value()) {
          missing.push_back(v.sample.table + " " + v.sample.key + " " + v.sample.variant);
          break;
        }
        STORE_TRY(t.replace(v.field, xbase::value(*text.value())));
        break;
      }
    }
  }
  return status::ok();
}

}  // namespace

status fill_start_row(xbase::table& t, const table_layout& layout, const create_context& c) {
  sample_source samples(c.samples, c.env ? *c.env : xbase::env::posix());
  std::vector<std::string> missing;
  return fill_row(t, layout, c, samples, missing);
}

namespace {

// Builds one table in the work folder; a member of the container joins it before it is
// closed, so it is opened once.
status build_table(const fs::path& folder, const table_layout& layout, const create_context& c, xbase::env& e,
                   xbase::database& db, sample_source& samples, std::vector<std::string>& missing) {
  const fs::path path = folder / (layout.name + ".dbf");
  xbase::create_options made;
  made.in_place = true;  // the work folder is ours alone
  STORE_TRY(xbase::table::create(path, layout.fields, made, e));
  xbase::open_options o;
  o.mode = xbase::share_mode::exclusive;
  auto opened = xbase::table::open(path, o, {}, e);
  if (!opened) return opened.get_status();
  xbase::table& t = *opened.value();
  if (layout.name == "kesz") STORE_TRY(tolkesz(t));
  for (int i = 0; i < layout.new_rows; ++i) {
    STORE_TRY(t.append_blank());
    STORE_TRY(fill_row(t, layout, c, samples, missing));
  }
  std::vector<xbase::tag_def> tags;
  for (const auto& tag : layout.tags) tags.push_back({tag.name, tag.key, {}, false});
  STORE_TRY(t.create_tags(tags));
  if (layout.container_member) STORE_TRY(db.add_open_table(t));
  return t.close();
}

status build_data_set(const fs::path& folder, const create_context& c, sample_source& samples,
                      std::vector<std::string>& missing) {
  work_folder_env e(c.env ? *c.env : xbase::env::posix(), folder);
  auto db = xbase::database::build(folder / "penzab.dbc", e);
  if (!db) return db.get_status();
  // The container is written when it is closed, after its last member: a creation stopped
  // before leaves only the work folder, which never becomes the data set.
  for (const auto& layout : data_set_tables())
    STORE_TRY(build_table(folder, layout, c, e, *db.value(), samples, missing));
  return db.value()->close();
}

// A fresh, empty folder beside `target` that nobody else uses.
xbase::result<fs::path> make_work_folder(const fs::path& target) {
  static std::atomic<unsigned> counter{0};
  for (int attempt = 0; attempt < 100; ++attempt) {
    fs::path p = target.parent_path() / ("." + target.filename().string() + ".uj-" +
                                         std::to_string(::getpid()) + "-" + std::to_string(counter++));
    std::error_code ec;
    if (fs::create_directory(p, ec)) return p;
    if (ec) return status::error(error_kind::io, p.string() + ": " + ec.message());
  }
  return status::error(error_kind::io, target.string() + ": no temporary folder could be made beside it");
}

// Moves the finished data set into `target`. When the folder is missing or empty, one rename
// does it; otherwise the files go one by one, `kerd.dbf` last, since its presence is what
// marks the folder as holding data. On failure the files already moved are removed again.
status move_into_place(const fs::path& work, const fs::path& target) {
  std::error_code ec;
  if (!fs::exists(target, ec)) {
    fs::rename(work, target, ec);
    if (ec) return status::error(error_kind::io, target.string() + ": " + ec.message());
    return status::ok();
  }
  if (fs::is_empty(target, ec)) {
    fs::rename(work, target, ec);  // replaces an empty folder
    if (!ec) return status::ok();
  }
  if (!data_set_files_present(target).empty())
    return status::error(error_kind::invalid, target.string() + ": holds data-set files already");

  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(work, ec)) files.push_back(entry.path().filename());
  if (ec) return status::error(error_kind::io, work.string() + ": " + ec.message());
  std::stable_partition(files.begin(), files.end(), [](const fs::path& p) { return p != "kerd.dbf"; });
  std::vector<fs::path> moved;
  for (const auto& name : files) {
    fs::rename(work / name, target / name, ec);
    if (ec) {
      status st = status::error(error_kind::io, (target / name).string() + ": " + ec.message());
      std::error_code ignore;
      for (const auto& m : moved) fs::remove(target / m, ignore);
      return st;
    }
    moved.push_back(name);
  }
  fs::remove_all(work, ec);
  return status::ok();
}

// The user's second line for a failed creation.
std::string reason_line(const status& st, const std::string& failed_sample) {
  if (!failed_sample.empty()) {
    switch (st.kind()) {
      case error_kind::busy:
      case error_kind::locked:
        return "Jelenleg másik felhasználó is használja a mintaszövegeket (" + failed_sample + ")!";
      case error_kind::missing:
        return "Hiányzik a mintaszövegeket tartalmazó tábla: MINTA15\\" + failed_sample;
      case error_kind::damaged:
        return "Sérült a mintaszövegeket tartalmazó tábla: MINTA15\\" + failed_sample;
      default:
        return "A mintaszövegek (" + failed_sample + ") nem olvashatók: " + st.message();
    }
  }
  return "Hiba: " + st.to_string();
}

}  // namespace

status tolkesz(xbase::table& kesz) {
  for (const auto& code : kesz_page_codes()) {
    STORE_TRY(kesz.append_blank());
    STORE_TRY(kesz.replace("lap", xbase::value(code)));
    STORE_TRY(kesz.replace("lkesz", false));
  }
  return status::ok();
}

std::vector<std::string> data_set_files_present(const fs::path& folder) {
  std::vector<std::string> found;
  std::error_code ec;
  if (!fs::is_directory(folder, ec)) return found;
  const auto names = data_set_file_names();
  for (const auto& entry : fs::directory_iterator(folder, ec)) {
    const std::string name = entry.path().filename().string();
    if (std::find(names.begin(), names.end(), xbase::lower(name)) != names.end()) found.push_back(name);
  }
  std::sort(found.begin(), found.end());
  return found;
}

create_report createab(const create_context& c) {
  create_report r;
  fs::path target = c.client_year;
  if (target.filename().empty()) target = target.parent_path();
  const std::string label = folder_label(target);
  std::error_code ec;

  const fs::path parent = target.parent_path().empty() ? fs::path(".") : target.parent_path();
  if (label.empty() || !fs::is_directory(parent, ec)) {
    r.st = status::error(error_kind::invalid, target.string() + ": the folder above it does not exist");
    r.line1 = "Az adatállományok létrehozása nem sikerült!";
    r.line2 = "Nem létező mappa: " + parent.string();
    return r;
  }
  if (fs::exists(target, ec) && !fs::is_directory(target, ec)) {
    r.st = status::error(error_kind::invalid, target.string() + ": not a folder");
    r.line1 = "Az adatállományok létrehozása nem sikerült!";
    r.line2 = "A(z) " + label + " nem mappa.";
    return r;
  }

  // A folder with a data set, whole or in part, is never written over.
  if (const auto present = data_set_files_present(target); !present.empty()) {
    r.line1 = "A(z) " + label + " mappában már vannak adatállományok, új adatállomány nem készült.";
    if (has_data(target)) {
      r.st = status::error(error_kind::invalid, target.string() + ": holds a data set already");
    } else {
      r.st = status::error(error_kind::invalid, target.string() + ": holds data-set files (" +
                                                    present.front() + ", …) but no kerd.dbf");
      r.line2 = "Hiányzik belőle a kerd.dbf (megvan például: " + present.front() +
                "). A program nem írja felül ezeket az állományokat; töltse vissza az adatokat a mentésből!";
    }
    return r;
  }

  // Every sample table is opened before anything is written, so that a held or missing one
  // stops the creation at once.
  sample_source samples(c.samples, c.env ? *c.env : xbase::env::posix());
  for (const auto& name : sample_table_names()) {
    if (status st = samples.open(name); !st) {
      r.st = st;
      r.line1 = "Az adatállományok létrehozása nem sikerült, a(z) " + label + " mappa nem változott.";
      r.line2 = reason_line(st, name);
      return r;
    }
  }

  auto work = make_work_folder(target);
  if (!work) {
    r.st = work.get_status();
    r.line1 = "Az adatállományok létrehozása nem sikerült!";
    r.line2 = "Átmeneti mappa nem hozható létre: " + parent.string();
    return r;
  }

  status st = build_data_set(work.value(), c, samples, r.missing_samples);
  const std::string failed_sample = samples.failed();
  samples.close();
  if (st) st = move_into_place(work.value(), target);
  if (!st) {
    fs::remove_all(work.value(), ec);
    r.st = st;
    if (has_data(target)) {
      // Two users creating the same client-year at once: the other one was first.
      r.line1 = "A(z) " + label + " mappában már vannak adatállományok, új adatállomány nem készült.";
      r.line2 = "Közben egy másik felhasználó létrehozta őket.";
    } else {
      r.line1 = "Az adatállományok létrehozása nem sikerült, a(z) " + label + " mappa nem változott.";
      r.line2 = reason_line(st, failed_sample);
    }
    r.missing_samples.clear();
    return r;
  }
  r.ok = true;
  return r;
}

}  // namespace store

#undef STORE_TRY
