#include "store/rebuild.h"

#include <algorithm>
#include <memory>

#include "store/folders.h"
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
  explicit progress_steps(base::messenger& m) : m_(m) {}
  void step() {
    m_.progress(std::min(value_, 100));
    value_ += lepes_;
  }

 private:
  base::messenger& m_;
  int value_ = 0;
  int lepes_ = 10;
};

// Drops every tag of the table and builds the listed ones, all in one new index file renamed
// into place: a run stopped half way leaves the old index file or the new one with every tag,
// never one with a part of them (a register without its code tag knows no client). The old
// file is not read, so a damaged one is replaced as well.
status retag(xbase::table& t, const std::vector<index_tag>& tags) {
  std::vector<xbase::tag_def> defs;
  for (const auto& tag : tags) defs.push_back({tag.name, tag.key, {}, false});
  return t.replace_tags(defs);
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
  static const std::vector<std::string> after{"nyom",   "bankok", "bankkulf", "pkez",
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
  if (status st = s.close_all(false); !st) return st;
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

std::vector<std::string> missing_members(const xbase::database& db) {
  auto have = db.members();
  if (!have) return container_members();
  std::vector<std::string> missing;
  for (const auto& m : container_members())
    if (std::find(have->begin(), have->end(), m) == have->end()) missing.push_back(m);
  return missing;
}

std::string failure_reason(const xbase::status& st) {
  switch (st.kind()) {
    case error_kind::none:
      return {};
    case error_kind::busy:
    case error_kind::locked:
      return "más felhasználó használja";
    case error_kind::missing:
      return "nincs meg";
    case error_kind::damaged:
      return "sérült";
    case error_kind::io:
      return "nem írható (" + st.message() + ")";
    case error_kind::invalid:
      break;
  }
  return "hibás (" + st.message() + ")";
}

base::outcome rebuild_outcome_of(const rebuild_report& r) {
  switch (r.outcome) {
    case rebuild_outcome::done:
      return base::outcome::done();
    case rebuild_outcome::container_busy:
      return base::outcome::failed(hiba1_line1, hiba1_line2);
    case rebuild_outcome::table_busy:
      return base::outcome::failed("A(z) " + r.failed_table + " tábla " + failure_reason(r.st) + ".",
                                   hiba1_line2);
    case rebuild_outcome::failed:
      break;
  }
  return base::outcome::failed("Az adatbázis nem készült el: " + failure_reason(r.st) + ".", hiba1_line2);
}

namespace {

using table_ptr = std::unique_ptr<xbase::table>;

rebuild_report stopped(rebuild_report& r, rebuild_outcome outcome, status st) {
  r.outcome = outcome;
  r.st = std::move(st);
  return r;
}

}  // namespace

rebuild_report rebuild_data_set(xbase::session& s, const data_folders& f, base::messenger& m) {
  rebuild_report report;
  progress_steps steps(m);
  xbase::env& e = s.environment();
  if (status st = s.close_all(false); !st) return stopped(report, rebuild_outcome::failed, st);

  // Take the old container and every table of the data set first, and hold them: nothing
  // changes until all of them could be had. Another user inside holds the container open.
  // A container that lacks its memo or index file, or whose rows are damaged, is taken all
  // the same: it is what the rebuild replaces. The new container is made beside it.
  const fs::path dbc = f.client_year / "penzab.dbc";
  auto builder = xbase::database::build_beside(dbc, e);
  if (!builder) {
    const status& st = builder.get_status();
    return stopped(report,
                   st.kind() == error_kind::busy ? rebuild_outcome::container_busy : rebuild_outcome::failed,
                   st);
  }
  xbase::database& fresh = *builder.value();
  std::vector<std::pair<std::string, table_ptr>> held;
  for (const auto& name : rebuild_test_order()) {
    auto t = detail::open_table(s, detail::table_in(s, f.client_year, name), xbase::share_mode::exclusive);
    if (!t) {
      report.failed_table = name;
      return stopped(report, rebuild_outcome::table_busy, t.get_status());
    }
    held.emplace_back(name, std::move(t).value());
  }

  // The tags of kesz, csopfej and nyom.
  for (auto& [name, t] : held) {
    if (const auto& tags = tags_of(name); !tags.empty())
      if (status st = retag(*t, tags); !st) return stopped(report, rebuild_outcome::failed, st);
    if (ticks_after(name)) steps.step();
  }

  // The register and the sample tables are shared by every user of the program folder: one
  // that somebody holds keeps its old tags, and the rebuild goes on.
  auto pass_over = [&](const std::string& name, const status& st) {
    report.passed_over.push_back(name);
    report.passed_over_why.push_back(st);
  };
  if (status st = test_and_retag(s, register_path(s.environment(), f.program), tags_of("ceg")); !st)
    pass_over("ceg", st);
  for (const std::string& sample : sample_table_names()) {
    if (status st = test_and_retag(s, detail::table_in(s, f.samples, sample), tags_of(sample)); !st)
      pass_over(sample, st);
    if (sample == "p03sz" || sample == "p06sz") steps.step();
  }

  // Members of the old container that are no tables of the data set become free tables.
  for (const fs::path& file : fresh.old_member_files()) {
    const std::string name = xbase::lower(file.stem().string());
    bool ours = std::any_of(held.begin(), held.end(), [&](const auto& h) { return h.first == name; });
    if (!ours && e.exists(file))
      if (status st = xbase::table::write_backlink(file, "", e); !st)
        return stopped(report, rebuild_outcome::failed, st);
  }

  // The header is a free table; a backlink in it is left from elsewhere.
  for (auto& [name, t] : held) {
    const auto members = container_members();
    if (std::find(members.begin(), members.end(), name) == members.end() && !t->header().backlink.empty())
      if (status st = t->set_backlink(""); !st) return stopped(report, rebuild_outcome::failed, st);
  }

  // The members join the new container while they are held; they name penzab.dbc, as they
  // did in the old one. A backlink to any other container is left from elsewhere: the table
  // is free.
  for (const auto& member : container_members()) {
    auto it = std::find_if(held.begin(), held.end(), [&](const auto& h) { return h.first == member; });
    if (it == held.end()) continue;  // the header is no member
    xbase::table& t = *it->second;
    const std::string link = t.header().backlink;
    if (!link.empty() && xbase::lower(link) != "penzab.dbc")
      if (status st = t.set_backlink(""); !st) return stopped(report, rebuild_outcome::failed, st);
    if (status st = fresh.add_open_table(t); !st) return stopped(report, rebuild_outcome::failed, st);
    if (member == "pszab" || member == "kpfel") steps.step();
  }
  if (status st = fresh.put_in_place(); !st) return stopped(report, rebuild_outcome::failed, st);
  for (auto& [name, t] : held)
    if (status st = t->close(); !st) return stopped(report, rebuild_outcome::failed, st);
  held.clear();
  builder.value().reset();

  if (status st = s.open_database(dbc.string()); !st) return stopped(report, rebuild_outcome::failed, st);
  report.outcome = rebuild_outcome::done;
  return report;
}

}  // namespace store
