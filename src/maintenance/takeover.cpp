#include "maintenance/takeover.h"

#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <system_error>

#include "store/createab.h"
#include "store/layouts.h"
#include "xbase/env.h"
#include "xbase/table.h"

namespace maintenance {

namespace {

using xbase::error_kind;
using xbase::status;

#define TAKEOVER_TRY(expr)                     \
  do {                                         \
    if (status st_ = (expr); !st_) return st_; \
  } while (false)

constexpr const char* broken_line1 =
    "Az adatok átvétele nem sikerült, az adatállomány helyreállítása szükséges!";
constexpr const char* damaged_current_line = "Az ügyfél adatállománya sérült, a művelet nem sikerült!";

// Name parts of the files that stand beside a table while it is replaced. ".~tmp" and ".~old"
// are the table engine's own names for a structure change, so an interrupted step is settled
// by the engine when the table is opened next.
constexpr const char* fresh_infix = ".~tmp";
constexpr const char* aside_infix = ".~old";
constexpr const char* copy_infix = ".~bak";
const char* const side_extensions[] = {".cdx", ".fpt"};

bool same_text(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

// Whether two paths name one folder.
bool same_folder(const fs::path& a, const fs::path& b) {
  if (a.lexically_normal() == b.lexically_normal()) return true;
  std::error_code ec;
  return fs::equivalent(a, b, ec) && !ec;
}

// The sample tables, opened shared and read-only when a value is first needed.
class sample_reader {
 public:
  sample_reader(fs::path folder, xbase::env& e) : folder_(std::move(folder)), env_(e) {}
  ~sample_reader() {
    for (auto& [name, t] : open_) (void)t->close();
  }

  // The text of `ref`, empty when the table has no row with that key.
  xbase::result<std::string> text(const store::sample_ref& ref) {
    auto it = open_.find(ref.table);
    if (it == open_.end()) {
      xbase::open_options o;
      o.mode = xbase::share_mode::shared;
      o.read_only = true;
      auto t =
          xbase::table::open(xbase::find_case_insensitive(env_, folder_, ref.table + ".dbf"), o, {}, env_);
      if (!t) return t.get_status();
      it = open_.emplace(ref.table, std::move(t.value())).first;
    }
    xbase::table& t = *it->second;
    try {
      TAKEOVER_TRY(t.set_order(""));
      TAKEOVER_TRY(t.go_top());
      while (!t.eof()) {
        if (xbase::rtrim(t.str("kod")) == ref.key) return t.str(ref.variant);
        TAKEOVER_TRY(t.skip(1));
      }
    } catch (const xbase::error& e) {
      return e.get_status();
    }
    return std::string();
  }

 private:
  fs::path folder_;
  xbase::env& env_;
  std::map<std::string, std::unique_ptr<xbase::table>> open_;
};

// The value a new data set gives `field` of a table of `layout`.
status set_start_value(xbase::table& t, const store::table_layout& layout, const xbase::field_def& field,
                       const takeover_request& r, sample_reader& samples) {
  for (const auto& v : layout.start) {
    if (!same_text(v.field, field.name)) continue;
    switch (v.from) {
      case store::start_value::source::constant:
        return t.replace(field.name, v.constant);
      case store::start_value::source::data_version:
        return t.replace(field.name, xbase::value(r.pcver));
      case store::start_value::source::program_year:
        return t.replace(field.name, xbase::value(r.pverzio.substr(0, 4)));
      case store::start_value::source::today:
        return t.replace(field.name, xbase::date::today());
      case store::start_value::source::sample: {
        auto text = samples.text(v.sample);
        if (!text) return text.get_status();
        return t.replace(field.name, xbase::value(text.value()));
      }
    }
  }
  if (field.type == xbase::field_type::logical) return t.replace(field.name, false);
  if (field.type == xbase::field_type::numeric || field.type == xbase::field_type::floating)
    return t.replace(field.name, 0.0);
  return status::ok();
}

// One of the 26 tables on its way from the source into the current client-year.
struct work_table {
  std::string name;
  const store::table_layout* layout = nullptr;
  fs::path source_path;
  std::unique_ptr<xbase::table> source;   // shared, read only
  fs::path path;                          // the current table's .dbf, as named in the folder
  std::unique_ptr<xbase::table> current;  // exclusive: nobody else works in it meanwhile
  std::unique_ptr<xbase::table> fresh;    // the new table beside it, exclusive across the renames
  bool copied = false;                    // its old files are copied aside
  bool replaced = false;                  // the new files are in place

  fs::path folder() const { return path.parent_path(); }
  std::string stem() const { return path.stem().string(); }
  fs::path beside(const std::string& infix, const std::string& ext) const {
    return folder() / (stem() + infix + ext);
  }
  // The table's own file with extension `ext` as named in the folder (it may be upper case).
  fs::path own(xbase::env& e, const std::string& ext) const {
    return xbase::find_case_insensitive(e, folder(), stem() + ext);
  }
};

void close_all(std::vector<work_table>& tables) {
  for (auto& t : tables) {
    if (t.fresh) (void)t.fresh->close();
    if (t.current) (void)t.current->close();
    if (t.source) (void)t.source->close();
    t.fresh.reset();
    t.current.reset();
    t.source.reset();
  }
}

// Removes whatever a take-over left beside a table: every file named after the table
// followed by ".~" (its new files, the copies of its old ones, and the engine's own
// temporary files of them).
void remove_leftovers(xbase::env& e, const work_table& t) {
  auto listed = e.list(t.folder());
  if (!listed) return;
  const std::string prefix = t.stem() + ".~";
  for (const auto& p : listed.value()) {
    const std::string name = p.filename().string();
    if (name.size() > prefix.size() && same_text(name.substr(0, prefix.size()), prefix)) (void)e.remove(p);
  }
}

status sync_file(xbase::env& e, const fs::path& p) {
  auto f = e.open(p, xbase::open_flags::read | xbase::open_flags::write);
  if (!f) return f.get_status();
  return f.value()->sync();
}

status copy_file(xbase::env& e, const fs::path& from, const fs::path& to) {
  auto in = e.open(from, xbase::open_flags::read);
  if (!in) return in.get_status();
  auto out = e.open(to, xbase::open_flags::read | xbase::open_flags::write | xbase::open_flags::create |
                            xbase::open_flags::truncate);
  if (!out) return out.get_status();
  auto size = in.value()->size();
  if (!size) return size.get_status();
  std::string buffer(64 * 1024, '\0');
  for (std::uint64_t at = 0; at < size.value();) {
    const std::size_t want =
        static_cast<std::size_t>(std::min<std::uint64_t>(buffer.size(), size.value() - at));
    std::size_t got = 0;
    TAKEOVER_TRY(in.value()->read_at(at, buffer.data(), want, &got));
    if (got != want)
      return status::error(error_kind::io,
                           from.filename().string() + ": short read at offset " + std::to_string(at));
    TAKEOVER_TRY(out.value()->write_at(at, buffer.data(), got));
    at += got;
  }
  return out.value()->sync();
}

// Renames the files STEM<infix>.dbf/.cdx/.fpt over the table's own files. The side files go
// first, the old ones aside, and the .dbf last: until it is renamed the old table is whole
// (the engine puts an aside memo file back when it opens a table whose new .dbf is still
// beside it), and once it is, the new one is. The index file is out of the way until the new
// .dbf is in place, so a table is never found with another table's index; a missing index
// file is rebuilt at the next entry. A failure before the .dbf is in place is undone here;
// `in_place` tells the caller that the old table must be put back from its copy instead.
status swap_in(xbase::env& e, const work_table& t, const std::string& infix, bool& in_place) {
  in_place = false;
  struct move {
    fs::path from, to;
  };
  std::vector<move> done;
  auto step = [&](const fs::path& from, const fs::path& to) -> status {
    if (status st = e.rename(from, to); !st) {
      if (!in_place)
        for (auto it = done.rbegin(); it != done.rend(); ++it) (void)e.rename(it->to, it->from);
      return st;
    }
    done.push_back({from, to});
    return status::ok();
  };
  std::vector<fs::path> asides;
  for (const char* ext : side_extensions) {
    const fs::path own = t.own(e, ext);
    if (!e.exists(own)) continue;
    const fs::path aside = t.beside(aside_infix, ext);
    TAKEOVER_TRY(step(own, aside));
    asides.push_back(aside);
  }
  const fs::path incoming_memo = t.beside(infix, ".fpt");
  if (e.exists(incoming_memo)) TAKEOVER_TRY(step(incoming_memo, t.folder() / (t.stem() + ".fpt")));
  TAKEOVER_TRY(step(t.beside(infix, ".dbf"), t.path));
  in_place = true;
  const fs::path incoming_index = t.beside(infix, ".cdx");
  if (e.exists(incoming_index)) TAKEOVER_TRY(step(incoming_index, t.folder() / (t.stem() + ".cdx")));
  for (const auto& a : asides) (void)e.remove(a);
  return status::ok();
}

// Builds the new table beside the current one from the source's rows.
status build_fresh(xbase::env& e, const xbase::settings& s, work_table& t, const takeover_request& r,
                   sample_reader& samples) {
  for (const char* ext : {".dbf", ".fpt", ".cdx"})
    if (e.exists(t.beside(fresh_infix, ext))) TAKEOVER_TRY(e.remove(t.beside(fresh_infix, ext)));
  const xbase::header_info h = t.current->header();
  xbase::create_options o;
  o.cp = t.current->codepage() == xbase::code_page::none ? xbase::code_page::cp1250 : t.current->codepage();
  o.version = (h.version == 0x31 || h.version == 0x32) ? h.version : 0x30;
  o.backlink = h.backlink;
  const fs::path dbf = t.beside(fresh_infix, ".dbf");
  std::vector<xbase::field_def> fields = t.current->fields();
  TAKEOVER_TRY(xbase::table::create(dbf, fields, o, e));
  auto opened = xbase::table::open(dbf, {xbase::share_mode::exclusive, false}, s, e);
  if (!opened) return opened.get_status();
  t.fresh = std::move(opened.value());
  xbase::table& n = *t.fresh;

  TAKEOVER_TRY(n.append_from(t.source_path));
  try {
    // Fields an older source does not have take what a new data set gives them.
    std::vector<xbase::field_def> missing;
    for (const auto& f : fields)
      if (!f.system && !t.source->has_field(f.name)) missing.push_back(f);
    if (!missing.empty()) {
      TAKEOVER_TRY(n.go_top());
      while (!n.eof()) {
        for (const auto& f : missing) TAKEOVER_TRY(set_start_value(n, *t.layout, f, r, samples));
        TAKEOVER_TRY(n.skip(1));
      }
    }
    // The chapters expect their one-row tables to hold their row.
    if (t.layout->new_rows == 1 && n.reccount() == 0) {
      TAKEOVER_TRY(n.append_blank());
      for (const auto& f : fields)
        if (!f.system) TAKEOVER_TRY(set_start_value(n, *t.layout, f, r, samples));
    }
  } catch (const xbase::error& x) {
    return x.get_status();
  }
  for (const auto& tag : t.layout->tags) TAKEOVER_TRY(n.create_tag(tag.name, tag.key));
  TAKEOVER_TRY(n.flush());
  for (const char* ext : {".dbf", ".fpt", ".cdx"})
    if (e.exists(t.beside(fresh_infix, ext))) TAKEOVER_TRY(sync_file(e, t.beside(fresh_infix, ext)));
  return status::ok();
}

// Copies the current table's files aside, so that it can be put back after a failure.
status copy_aside(xbase::env& e, work_table& t) {
  TAKEOVER_TRY(copy_file(e, t.path, t.beside(copy_infix, ".dbf")));
  for (const char* ext : side_extensions) {
    const fs::path own = t.own(e, ext);
    if (e.exists(own)) TAKEOVER_TRY(copy_file(e, own, t.beside(copy_infix, ext)));
  }
  t.copied = true;
  return status::ok();
}

// Puts a replaced table back from the copies of its old files.
status put_back(xbase::env& e, work_table& t) {
  for (const char* ext : {".dbf", ".fpt", ".cdx"}) {
    const fs::path fresh = t.beside(fresh_infix, ext);
    if (e.exists(fresh)) TAKEOVER_TRY(e.remove(fresh));
    const fs::path copy = t.beside(copy_infix, ext);
    if (e.exists(copy)) TAKEOVER_TRY(e.rename(copy, fresh));
  }
  bool in_place = false;
  TAKEOVER_TRY(swap_in(e, t, fresh_infix, in_place));
  t.replaced = false;
  return status::ok();
}

}  // namespace

const std::vector<std::string>& takeover_tables() {
  static const std::vector<std::string> names = {
      "kerd",   "csopfej", "nyom",    "szbevez", "bevezet",  "telhely", "bankok",  "valutap", "szszab",
      "pszab",  "pkez",    "vagyonv", "szfb",    "fuvbolt",  "valtop",  "kartyao", "szszab2", "pszab2",
      "elojog", "elism",   "pnov",    "pcsok",   "bankforg", "bankok2", "rendk",   "kpfel"};
  return names;
}

const std::vector<std::string>& kept_tables() {
  static const std::vector<std::string> names = {"kesz", "bankkulf", "bkartya", "cegall"};
  return names;
}

std::string question2(const std::string& source_year, int current_year) {
  return "Biztos benne, hogy " + source_year + "  év adataival felül szeretné írni " +
         std::to_string(current_year) + " év adatait?";
}

std::string no_data_message(const std::string& code, const std::string& year) {
  return "A " + code + " kódú ügyfélnek nincs adata a " + year + " évben!";
}

takeover_result atvesz(xbase::session& main, const takeover_request& r, base::messenger& m) {
  takeover_result res;
  xbase::env& e = main.environment();

  // Only a four-digit year names a folder: "15" or "2115" would name the current one.
  const std::optional<int> year = store::parse_year(xbase::alltrim(r.source_year));
  auto folder = year ? store::client_year_folder(r.program, r.source_code, *year)
                     : xbase::result<fs::path>(status::error(error_kind::invalid, "no year"));
  if (folder && ((r.source_code == r.current_code && *year == r.current_year) ||
                 same_folder(folder.value(), r.client_year))) {
    m.uzen12(self_message, "");
    return res;
  }
  if (!folder) {
    m.uzen12(no_data_message(r.source_code, r.source_year), "");
    return res;
  }
  if (!m.uzen22h(question1_line1, question1_line2)) return res;
  if (*year >= r.current_year && !m.uzen22h(question2(r.source_year, r.current_year), "")) return res;

  res.source = folder.value();
  if (!e.exists(xbase::find_case_insensitive(e, res.source, "penzab.dct"))) {
    m.uzen12(no_data_message(r.source_code, r.source_year), "");
    return res;
  }

  std::vector<work_table> tables;
  for (const auto& name : takeover_tables()) {
    work_table t;
    t.name = name;
    t.layout = store::find_layout(name);
    t.source_path = xbase::find_case_insensitive(e, res.source, name + ".dbf");
    t.path = xbase::find_case_insensitive(e, r.client_year, name + ".dbf");
    tables.push_back(std::move(t));
  }

  // Every source table is read whole before anything is changed.
  for (auto& t : tables) {
    xbase::open_options o;
    o.mode = xbase::share_mode::shared;
    o.read_only = true;
    auto opened = xbase::table::open(t.source_path, o, main.settings(), e);
    status st = opened ? opened.value()->verify() : opened.get_status();
    if (!st) {
      close_all(tables);
      res.st = st;
      if (st.kind() == error_kind::busy || st.kind() == error_kind::locked)
        m.uzen12(base::open_error_text, "");
      else
        m.uzen12(unreadable_line1, st.message());
      return res;
    }
    t.source = std::move(opened.value());
  }
  // Every current table is taken for exclusive use before anything is changed.
  for (auto& t : tables) {
    auto opened = xbase::table::open(t.path, {xbase::share_mode::exclusive, false}, main.settings(), e);
    if (!opened) {
      close_all(tables);
      res.st = opened.get_status();
      if (res.st.kind() == error_kind::busy || res.st.kind() == error_kind::locked) {
        m.uzen12(base::open_error_text, "");
        m.uzen12(exclusive_line1, exclusive_line2);
      } else {
        m.uzen12(damaged_current_line, res.st.message());
      }
      return res;
    }
    t.current = std::move(opened.value());
  }
  // What an interrupted take-over left beside the tables goes now: with all 26 held, no other
  // take-over of this client-year can be running.
  for (const auto& t : tables) remove_leftovers(e, t);

  status st = [&]() -> status {
    sample_reader samples(r.samples, e);
    for (auto& t : tables) {
      if (t.layout == nullptr) return status::error(error_kind::invalid, t.name + ": no layout");
      TAKEOVER_TRY(build_fresh(e, main.settings(), t, r, samples));
    }
    for (auto& t : tables) TAKEOVER_TRY(copy_aside(e, t));
    for (auto& t : tables) {
      bool in_place = false;
      const status swapped = swap_in(e, t, fresh_infix, in_place);
      t.replaced = in_place;
      TAKEOVER_TRY(swapped);
    }
    (void)e.sync_folder(r.client_year);
    return status::ok();
  }();

  if (!st) {
    // Put back what was replaced already, newest first, from the copies of the old files.
    status back = status::ok();
    for (auto it = tables.rbegin(); it != tables.rend(); ++it)
      if (it->replaced)
        if (status b = put_back(e, *it); !b && back) back = b;
    close_all(tables);
    // When a table could not be put back, the copies of the old files stay for its repair.
    if (back)
      for (const auto& t : tables) remove_leftovers(e, t);
    res.outcome = takeover_outcome::failed;
    res.st = back ? st : back;
    m.uzen12(back ? failed_line1 : broken_line1, res.st.message());
    return res;
  }
  close_all(tables);
  for (const auto& t : tables) remove_leftovers(e, t);

  // The database as the menu keeps it: the client-year current, the container open shared.
  (void)main.close_all(false);
  main.set_current_folder(r.client_year);
  const fs::path dbc = xbase::find_case_insensitive(e, r.client_year, "penzab.dbc");
  if (status opened = main.open_database(dbc.string(), xbase::share_mode::shared); !opened) {
    m.uzen12(base::open_error_text, "");
    res.outcome = takeover_outcome::database_lost;
    res.st = opened;
    return res;
  }
  m.uzen1(done_message);
  res.outcome = takeover_outcome::done;
  return res;
}

}  // namespace maintenance
