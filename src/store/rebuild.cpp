#include "store/rebuild.h"

#include <algorithm>
#include <memory>

#include "store/layouts.h"
#include "store/table_access.h"
#include "xbase/database.h"
#include "xbase/table.h"

namespace store {

namespace {

using xbase::error_kind;
using xbase::status;

// The tags a table of the catalogue carries (kesz, csopfej, nyom, ceg and the sample tables).
const std::vector<index_tag>& tags_of(const std::string& table) {
  static const std::vector<index_tag> none;
  const table_layout* layout = find_layout(table);
  return layout ? layout->tags : none;
}

// Shows a value, then advances by `lepes`; the window never shows more than 100.
class progress_steps {
 public:
  explicit progress_steps(const progress_fn& fn) : fn_(fn) {}
  void step() {
    if (fn_) fn_(std::min(value_, 100));
    value_ += lepes_;
  }

 private:
  const progress_fn& fn_;
  int value_ = 0;
  int lepes_ = 10;
};

// Drops every tag of the table and builds the listed ones in order. The index file is
// removed whatever it holds: a damaged one lists no tags, yet the engine refuses changes until
// it is gone, and it is exactly what a rebuild is there to replace.
status retag(xbase::table& t, const std::vector<index_tag>& tags) {
  if (auto st = t.delete_all_tags(); !st) return st;
  for (const auto& tag : tags) {
    if (auto st = t.create_tag(tag.name, tag.key); !st) return st;
  }
  return status::ok();
}

// Opens one table for exclusive use, re-creates its tags when it has any, closes it.
status test_and_retag(xbase::session& s, const fs::path& path, const std::vector<index_tag>& tags) {
  auto t = detail::open_table(s, path, xbase::share_mode::exclusive);
  if (!t) return t.get_status();
  status st = tags.empty() ? status::ok() : retag(**t, tags);
  status closed = (*t)->close();
  return st ? closed : st;
}

bool ticks_after(const std::string& table) {
  static const std::vector<std::string> after{"nyom",  "bankok", "bankkulf", "pkez",
                                              "valtop", "elojog", "bankforg", "kpfel"};
  return std::find(after.begin(), after.end(), table) != after.end();
}

}  // namespace

const std::vector<std::string>& rebuild_test_order() {
  static const std::vector<std::string> order = [] {
    std::vector<std::string> names{"cegall"};
    for (const auto& m : container_members()) names.push_back(m);
    return names;
  }();
  return order;
}

status delete_container(xbase::session& s, const fs::path& client_year) {
  s.close_all(false);
  fs::path dbc = xbase::find_case_insensitive(s.environment(), client_year, "penzab.dbc");
  if (!s.environment().exists(dbc)) return status::ok();
  return xbase::database::remove(dbc, s.environment());
}

std::vector<fs::path> missing_rebuild_files(const data_folders& f) {
  auto& e = xbase::env::posix();
  std::vector<fs::path> missing;
  for (const char* name : {"penzab.dbc", "penzab.dct", "penzab.dcx", "csopfej.cdx", "kesz.cdx", "nyom.cdx"}) {
    fs::path p = xbase::find_case_insensitive(e, f.client_year, name);
    if (!e.exists(p)) missing.push_back(p);
  }
  fs::path ceg = xbase::find_case_insensitive(e, f.program, "ceg.cdx");
  if (!e.exists(ceg)) missing.push_back(ceg);
  return missing;
}

rebuild_report rebuild_data_set(xbase::session& s, const data_folders& f, const progress_fn& progress) {
  rebuild_report report;
  progress_steps steps(progress);
  s.close_all(false);

  // Every table must be ours before anything is taken apart.
  for (const auto& name : rebuild_test_order()) {
    status st = test_and_retag(s, detail::table_in(s, f.client_year, name), tags_of(name));
    if (!st) {
      report.outcome = rebuild_outcome::table_busy;
      report.failed_table = name;
      report.st = st;
      return report;
    }
    if (ticks_after(name)) steps.step();
  }

  if (status st = delete_container(s, f.client_year); !st) {
    report.outcome = st.kind() == error_kind::busy ? rebuild_outcome::container_busy : rebuild_outcome::failed;
    report.st = st;
    return report;
  }

  // The register and the sample tables are shared by every user of the program folder: one
  // that somebody holds keeps its old tags, and the rebuild goes on.
  if (status st = test_and_retag(s, detail::table_in(s, f.program, "ceg"), tags_of("ceg")); !st) {
    report.passed_over.push_back("ceg");
  }
  for (const char* sample : {"p01sz", "p02sz", "p03sz", "p04sz", "p05sz", "p06sz"}) {
    if (status st = test_and_retag(s, detail::table_in(s, f.samples, sample), tags_of(sample)); !st) {
      report.passed_over.push_back(sample);
    }
    if (std::string(sample) == "p03sz" || std::string(sample) == "p06sz") steps.step();
  }

  fs::path dbc = f.client_year / "penzab.dbc";
  if (status st = xbase::database::create(dbc, s.environment()); !st) {
    report.st = st;
    return report;
  }
  {
    auto db = xbase::database::open(dbc, false, s.environment());
    if (!db) {
      report.st = db.get_status();
      return report;
    }
    for (const auto& member : container_members()) {
      // The old container is gone, so a backlink still in a header (its files were deleted
      // by hand or by a restore) is stale: the table is free.
      fs::path file = detail::table_in(s, f.client_year, member);
      if (status st = xbase::table::write_backlink(file, "", s.environment()); !st) {
        report.st = st;
        return report;
      }
      if (status st = (*db)->add_table(file); !st) {
        report.st = st;
        return report;
      }
      if (member == "pszab" || member == "kpfel") steps.step();
    }
    if (status st = (*db)->close(); !st) {
      report.st = st;
      return report;
    }
  }

  s.close_all(false);
  if (status st = s.open_database(dbc.string()); !st) {
    report.st = st;
    return report;
  }
  report.outcome = rebuild_outcome::done;
  return report;
}

}  // namespace store
