// Database containers: the .dbc is a table of rows describing the container and its
// members, kept with the table code; its .dct memo holds the rows' properties and its .dcx
// the two tags by which the original runtime finds rows.
#include "xbase/database.h"

#include <algorithm>
#include <optional>
#include <set>

#include "xbase/ascii.h"
#include "xbase/codepage.h"
#include "xbase/dbc_property.h"
#include "xbase/lock_ranges.h"

namespace xbase {

namespace {

using namespace detail;

const std::vector<field_def>& container_fields() {
  static const std::vector<field_def> f = {I("OBJECTID"),        I("PARENTID"), C("OBJECTTYPE", 10),
                                           C("OBJECTNAME", 128), M("PROPERTY"), M("CODE"),
                                           C("RIINFO", 6),       M("USER")};
  return f;
}

// The property bytes of a row: memo text back to the code page's bytes.
std::string raw_memo(const table& t, std::string_view field) { return from_utf8(t.codepage(), t.str(field)); }
// Entry lengths count code page bytes, not UTF-8 bytes, so entries are built and parsed on the
// byte side of this conversion. `t` must already stand on the row to change.
status put_raw_memo(table& t, std::string_view field, const std::string& bytes) {
  return t.replace(field, value(to_utf8(t.codepage(), bytes)));
}

// A relative file name inside the container's folder: no folders, no way out of it.
bool plain_file_name(std::string_view n) {
  if (n.empty() || n == "." || n == "..") return false;
  // A backslash or colon is refused even where the platform allows it in names, as is a NUL, which
  // would end the path early in a system call. `orders.dbf` passes; `..\orders.dbf` fails at its
  // backslash.
  for (char c : n)
    if (c == '/' || c == '\\' || c == ':' || c == '\0') return false;
  return true;
}

// A copy of one live container row with the padding trimmed; `parent` is the record number of the
// row it belongs to, and row 1 is its own parent.
struct row {
  std::uint32_t recno = 0;
  std::int64_t id = 0, parent = 0;
  std::string type, name;
};

}  // namespace

struct database::impl {
  env* e = nullptr;
  fs::path path;
  bool shared = false;
  std::unique_ptr<table> t;
  // Exclusive use: the member names (lower case), read from the rows once and kept as
  // members are added, so that adding 29 tables does not read every row 29 times.
  std::optional<std::set<std::string>> member_names;
  bool tags_at_close = false;  // made by build(): the index is made by close()
  // build_beside(): the name the container will have, the old container held meanwhile (as a
  // table, or as a bare file when it does not open) and its members' files.
  fs::path final_path;
  std::unique_ptr<table> old_table;
  std::unique_ptr<file> old_file;
  std::vector<fs::path> old_members;
  bool placed = false;

  // The file name members carry in their backlink.
  std::string link_name() const { return (final_path.empty() ? path : final_path).filename().string(); }

  std::string what() const { return path.filename().string(); }
  status damaged(const std::string& why) const {
    return status::error(error_kind::damaged, what() + ": " + why);
  }
  status invalid(const std::string& why) const {
    return status::error(error_kind::invalid, what() + ": " + why);
  }

  // Every live row, checked: OBJECTID equals the record number and parents come first.
  result<std::vector<row>> rows() const {
    std::vector<row> out;
    const std::uint32_t n = t->reccount();
    for (std::uint32_t r = 1; r <= n; ++r) {
      if (auto st = t->go(r); !st) return st;
      if (t->deleted()) continue;
      row x;
      x.recno = r;
      try {
        x.id = static_cast<std::int64_t>(t->num("OBJECTID"));
        x.parent = static_cast<std::int64_t>(t->num("PARENTID"));
        x.type = rtrim(t->str("OBJECTTYPE"));
        x.name = rtrim(t->str("OBJECTNAME"));
      } catch (const error& err) {
        return err.get_status();
      }
      // Links between rows are plain record numbers, so a row whose id differs from its position
      // would be taken for another one: record 6 must say 6. Deleted rows keep their numbers and
      // do not shift the rest.
      if (x.id != r) return damaged("row " + std::to_string(r) + " has object id " + std::to_string(x.id));
      if (x.parent < 1 || x.parent > static_cast<std::int64_t>(n))
        return damaged("row " + std::to_string(r) + " has parent " + std::to_string(x.parent));
      out.push_back(std::move(x));
    }
    if (out.empty() || out.front().recno != 1 || out.front().type != "Database")
      return damaged("first row is not the Database row");
    return out;
  }

  // Ignores case and gives the first match. The pointer leads into `rs`, so the caller must keep
  // that vector alive and unchanged while using it.
  result<const row*> find_table(const std::vector<row>& rs, const std::string& name) const {
    const std::string want = lower(name);
    for (const auto& r : rs)
      if (r.type == "Table" && lower(r.name) == want) return &r;
    return status::error(error_kind::missing, what() + ": no member " + name);
  }

  // Takes the file name from the row's path property, not from OBJECTNAME, and moves the table to
  // that row. When no file matches, the lookup hands back folder and name as stored, so success
  // does not prove that the file exists.
  result<fs::path> path_of(const row& r) const {
    if (auto st = t->go(r.recno); !st) return st;
    std::string memo;
    try {
      memo = raw_memo(*t, "PROPERTY");
    } catch (const error& err) {
      return err.get_status();
    }
    auto props = parse_dbc_properties(memo);
    if (!props) return damaged("row " + std::to_string(r.recno) + ": " + props.get_status().message());
    auto file = find_dbc_property(props.value(), kPropPath);
    if (!file) return damaged("member " + r.name + " has no file name");
    const std::string name = to_utf8(t->codepage(), *file);
    if (!plain_file_name(name))
      return damaged("member " + r.name + " names the file '" + name + "' outside the folder");
    return find_case_insensitive(*e, path.parent_path(), name);
  }

  // Whether a member of this name exists; in exclusive use from the names kept.
  result<bool> is_member(const std::string& name) {
    if (!shared && member_names) return member_names->count(lower(name)) > 0;
    auto rs = rows();
    if (!rs) return rs.get_status();
    std::set<std::string> names;
    for (const auto& r : rs.value())
      if (r.type == "Table") names.insert(lower(r.name));
    const bool found = names.count(lower(name)) > 0;
    if (!shared) member_names = std::move(names);
    return found;
  }

  // The rows of a new member (Table, its Fields and Indexes), its backlink already written.
  status add_member_rows(const fs::path& real, const std::string& name, const std::vector<field_def>& fields,
                         const std::vector<tag_info>& tags) {
    // The Table row goes first because its record number is the parent of the others. In a
    // container fresh from build() rows 1 to 5 are taken, so a table with three fields and two
    // tags gets row 6, its Field rows 7 to 9 and its Index rows 10 and 11, these five with parent
    // 6.
    std::string props = dbc_byte_property(kPropClass, 1) +
                        dbc_string_property(kPropPath, from_utf8(t->codepage(), real.filename().string()));
    for (const auto& g : tags)
      if (g.candidate) props += dbc_string_property(kPropPrimaryKey, lower_ascii(g.name));
    std::uint32_t table_row = 0;
    if (auto r = append_row(1, "Table", name, props, &table_row); !r) return r;
    // Entered as soon as the Table row exists; if a later row fails, the callers drop the whole
    // set so that the next check reads the rows.
    if (member_names) member_names->insert(lower(name));
    for (const auto& f : fields)
      if (auto r = append_row(table_row, "Field", lower_ascii(f.name), "", nullptr); !r) return r;
    for (const auto& g : tags)
      if (auto r = append_row(table_row, "Index", lower_ascii(g.name),
                              dbc_byte_property(kPropCandidate, g.candidate ? 1 : 0), nullptr);
          !r)
        return r;
    return status::ok();
  }

  // A table file of the container's folder, as named there.
  result<fs::path> in_folder(const fs::path& dbf_path) const {
    const fs::path folder = path.parent_path();
    const fs::path real = find_case_insensitive(
        *e, dbf_path.parent_path().empty() ? folder : dbf_path.parent_path(), dbf_path.filename().string());
    std::error_code ec;
    // Equal text settles the plain case; otherwise the two folders are compared on disk, so that
    // `data` and `./data` count as the same. If that comparison fails it yields false, and the
    // table is refused.
    if (real.parent_path() != folder &&
        !fs::equivalent(fs::absolute(real.parent_path(), ec), fs::absolute(folder, ec), ec))
      return invalid(real.filename().string() + " is not in the container's folder");
    return real;
  }

  // Fills the new row field by field, relying on it staying the current record until the last
  // replace. The id is the record number the append gave, which is what rows() checks. Empty
  // `props` leaves the memo unwritten, and `recno` may be null.
  status append_row(std::int64_t parent, const std::string& type, const std::string& name,
                    const std::string& props, std::uint32_t* recno) {
    if (auto st = t->append_blank(); !st) return st;
    const std::uint32_t n = t->recno();
    if (auto st = t->replace("OBJECTID", value(static_cast<std::int64_t>(n))); !st) return st;
    if (auto st = t->replace("PARENTID", value(parent)); !st) return st;
    if (auto st = t->replace("OBJECTTYPE", type); !st) return st;
    if (auto st = t->replace("OBJECTNAME", name); !st) return st;
    if (!props.empty())
      if (auto st = put_raw_memo(*t, "PROPERTY", props); !st) return st;
    if (recno) *recno = n;
    return status::ok();
  }

  // Marks a member's rows deleted: the Table row and every row under it.
  status delete_rows(std::uint32_t table_recno) {
    // Rows are only marked, since removing them physically would renumber the rest and break the
    // OBJECTID and PARENTID links. For a member at row 6 with children 7 to 11 this marks 6 to 11;
    // one level is enough because Field and Index rows hang directly under the Table row.
    const std::uint32_t n = t->reccount();
    for (std::uint32_t r = 1; r <= n; ++r) {
      if (auto st = t->go(r); !st) return st;
      if (t->deleted()) continue;
      std::uint32_t parent = 0;
      try {
        parent = static_cast<std::uint32_t>(t->num("PARENTID"));
      } catch (const error& err) {
        return err.get_status();
      }
      if (r == table_recno || (parent == table_recno && r != 1))
        if (auto st = t->delete_record(); !st) return st;
    }
    // The set still holds the removed name; without this the same table could not be added again.
    member_names.reset();
    return t->flush();
  }
};

database::database(std::unique_ptr<impl> p) : p_(std::move(p)) {}
database::~database() {
  if (p_ && p_->t) (void)p_->t->close();
  if (p_ && !p_->final_path.empty() && !p_->placed) {
    // A replacement given up: its work files go, the old container stays as it was.
    const fs::path folder = p_->path.parent_path();
    const std::string stem = p_->path.stem().string();
    for (const char* ext : {".dbc", ".dct", ".dcx"})
      if (p_->e->exists(folder / (stem + ext))) (void)p_->e->remove(folder / (stem + ext));
  }
}

namespace {

// The tags by which the original runtime finds a container's rows.
const std::vector<tag_def>& container_tags() {
  // Keys start with the parent, so the rows under one parent lie together, sorted by type. STR()
  // gives ten characters by default: for the table Orders under row 1 the first key is nine
  // blanks, `1`, `Table` padded to ten, then `orders`.
  static const std::vector<tag_def> tags = {
      {"OBJECTNAME", "STR(parentid)+objecttype+LOWER(objectname)", ".NOT.DELETED()"},
      {"OBJECTTYPE", "STR(parentid)+objecttype", ".NOT.DELETED()"}};
  return tags;
}

}  // namespace

// Creates the file, opens it again for exclusive use and writes the five Database rows. Their
// order matters: rows() insists that record 1 has type Database, and that record names itself as
// parent.
result<std::unique_ptr<database>> database::build(const fs::path& dbc_path, env& e, bool in_place) {
  if (lower_ascii(dbc_path.extension().string()) != ".dbc")
    return status::error(error_kind::invalid,
                         dbc_path.filename().string() + ": a container's file name ends in .dbc");
  create_options o;
  o.container = true;
  o.memo_block_size = 64;
  o.in_place = in_place;
  if (auto st = table::create(dbc_path, container_fields(), o, e); !st) return st;
  auto t = table::open(dbc_path, {share_mode::exclusive, false}, {}, e);
  if (!t) return t.get_status();
  auto p = std::make_unique<impl>();
  p->e = &e;
  p->path = t.value()->path();
  p->t = std::move(t.value());
  // An empty set, unlike no set, says that the names are known and there are none, so the first
  // member is added without a scan of the rows.
  p->member_names.emplace();
  const std::string db_props = dbc_int_property(kPropVersion, 11) + dbc_string_property(kPropComment, "") +
                               dbc_byte_property(0x56, 1) + dbc_byte_property(0x57, 0);
  if (auto st = p->append_row(1, "Database", "Database", db_props, nullptr); !st) return st;
  for (const char* n :
       {"TransactionLog", "StoredProceduresSource", "StoredProceduresObject", "StoredProceduresDependencies"})
    if (auto st = p->append_row(1, "Database", n, "", nullptr); !st) return st;
  p->tags_at_close = true;
  return std::unique_ptr<database>(new database(std::move(p)));
}

result<std::unique_ptr<database>> database::build_beside(const fs::path& dbc_path, env& e) {
  if (lower_ascii(dbc_path.extension().string()) != ".dbc")
    return status::error(error_kind::invalid,
                         dbc_path.filename().string() + ": a container's file name ends in .dbc");
  const fs::path folder = dbc_path.parent_path();
  const fs::path old = find_case_insensitive(e, folder, dbc_path.filename().string());
  std::unique_ptr<table> old_table;
  std::unique_ptr<file> old_file;
  std::vector<fs::path> old_members;
  if (e.exists(old)) {
    auto db = open(old, false, e);
    if (db) {
      if (auto rs = db.value()->p_->rows())
        for (const auto& r : rs.value())
          if (r.type == "Table")
            if (auto file = db.value()->p_->path_of(r)) old_members.push_back(file.value());
      old_table = std::move(db.value()->p_->t);
    } else if (db.get_status().kind() == error_kind::busy) {
      return db.get_status();
    } else {
      // A container that does not open (its memo or index file gone, its rows damaged) is
      // held as a bare file: nobody may be using it while it is replaced.
      auto f = e.open(old, open_flags::read | open_flags::write);
      if (!f) return f.get_status();
      if (auto st = f.value()->try_lock(detail::kOpenLock, 1, true); !st) {
        if (st.kind() == error_kind::locked)
          return status::error(error_kind::busy, old.filename().string() + ": in use by another user");
        return st;
      }
      old_file = std::move(f.value());
    }
  }
  const fs::path work = folder / (dbc_path.stem().string() + ".~new.dbc");
  auto db = build(work, e, true);
  if (!db) return db.get_status();
  impl& p = *db.value()->p_;
  p.final_path = folder / dbc_path.filename();
  p.old_table = std::move(old_table);
  p.old_file = std::move(old_file);
  p.old_members = std::move(old_members);
  return db;
}

status database::put_in_place() {
  if (p_->final_path.empty() || p_->placed || !p_->t)
    return p_->invalid("not a container built beside another");
  env& e = *p_->e;
  const fs::path folder = p_->path.parent_path();
  const std::string work_stem = p_->path.stem().string();
  const std::string stem = p_->final_path.stem().string();
  // The new container stays open, and so held, until it is in place: while the folder has no
  // .dbc another user's entry starts a rebuild of its own, which must not write over these
  // work files (it finds them held and gives up).
  if (p_->tags_at_close) {
    p_->tags_at_close = false;
    if (auto st = p_->t->create_tags(container_tags()); !st) return st;
  }
  if (auto st = p_->t->flush(); !st) return st;
  static const char* const exts[] = {".dct", ".dcx", ".dbc"};
  for (const char* ext : exts) {
    auto f = e.open(folder / (work_stem + ext), open_flags::read | open_flags::write);
    if (!f) return f.get_status();
    if (auto st = f.value()->sync(); !st) return st;
  }
  // The old .dbc first, while it is still held: from here until the new one is renamed in,
  // the folder has no container, which is what an entry rebuilds. Its memo and index files
  // are replaced next, also when they are spelled in another case.
  const auto old = find_case_insensitive(e, folder, {stem + ".dbc", stem + ".dct", stem + ".dcx"});
  if (e.exists(old[0]))
    if (auto st = e.remove(old[0]); !st) return st;
  for (std::size_t i = 1; i < old.size(); ++i)
    if (old[i].filename().string() != stem + exts[i - 1] && e.exists(old[i]))
      if (auto st = e.remove(old[i]); !st) return st;
  for (const char* ext : exts)
    if (auto st = e.rename(folder / (work_stem + ext), folder / (stem + ext)); !st) return st;
  p_->placed = true;
  p_->path = p_->final_path;
  status st = e.sync_folder(folder);
  if (status closed = p_->t->close(); st && !closed) st = closed;
  p_->t.reset();
  if (p_->old_table) (void)p_->old_table->close();
  p_->old_table.reset();
  p_->old_file.reset();
  return st;
}

const std::vector<fs::path>& database::old_member_files() const { return p_->old_members; }

status database::create(const fs::path& dbc_path, env& e) {
  auto db = build(dbc_path, e, false);
  if (!db) return db.get_status();
  return db.value()->close();
}

result<std::unique_ptr<database>> database::open(const fs::path& dbc_path, bool shared, env& e) {
  const share_mode mode = shared ? share_mode::shared : share_mode::exclusive;
  auto t = table::open(dbc_path, {mode, false}, {}, e);
  // A container on read-only media can still be read.
  if (!t && t.get_status().kind() == error_kind::io) t = table::open(dbc_path, {mode, true}, {}, e);
  if (!t) return t.get_status();
  auto p = std::make_unique<impl>();
  p->e = &e;
  p->path = t.value()->path();
  p->shared = shared;
  p->t = std::move(t.value());
  const auto& f = p->t->fields();
  auto has = [&](const char* name, field_type type) {
    const int i = p->t->field_index(name);
    return i >= 0 && f[static_cast<std::size_t>(i)].type == type;
  };
  // Checks just the columns this code reads, so a container lacking CODE, RIINFO or USER still
  // opens. The flag bit tells a container from a plain table with the same columns.
  if ((p->t->header().flags & 0x04) == 0 || !has("OBJECTID", field_type::integer) ||
      !has("PARENTID", field_type::integer) || !has("OBJECTTYPE", field_type::character) ||
      !has("OBJECTNAME", field_type::character) || !has("PROPERTY", field_type::memo))
    return p->damaged("not a database container (flags or fields)");
  return std::unique_ptr<database>(new database(std::move(p)));
}

status database::remove(const fs::path& dbc_path, env& e) {
  std::vector<std::unique_ptr<table>> held;
  {
    // Exclusive use of the container and of every member first: nothing is changed while
    // another user holds any of them.
    auto db = open(dbc_path, false, e);
    if (!db) return db.get_status();
    auto rs = db.value()->p_->rows();
    if (!rs) return rs.get_status();
    for (const auto& r : rs.value()) {
      if (r.type != "Table") continue;
      auto file = db.value()->p_->path_of(r);
      if (!file) return file.get_status();
      if (!e.exists(file.value())) continue;  // a member gone already stays gone
      auto m = table::open(file.value(), {share_mode::exclusive, false}, {}, e);
      if (!m) return m.get_status();
      held.push_back(std::move(m.value()));
    }
    // All backlinks are cleared before the first member is closed, so no member is released while
    // another still names the container. The container itself is closed before table::remove()
    // deletes its files.
    for (auto& m : held)
      if (auto st = m->set_backlink(""); !st) return st;
    for (auto& m : held)
      if (auto st = m->close(); !st) return st;
    if (auto st = db.value()->close(); !st) return st;
  }
  return table::remove(dbc_path, e);
}

status database::close() {
  // A second call succeeds and does nothing, because the first one lets go of the table whether or
  // not it succeeded.
  if (!p_->t) return status::ok();
  if (p_->tags_at_close) {
    p_->tags_at_close = false;
    if (auto st = p_->t->create_tags(container_tags()); !st) {
      (void)p_->t->close();
      p_->t.reset();
      return st;
    }
  }
  status st = p_->t->close();
  p_->t.reset();
  return st;
}

const fs::path& database::path() const { return p_->path; }
std::string database::name() const { return lower_ascii(p_->path.stem().string()); }
bool database::shared() const { return p_->shared; }

status database::add_table(const fs::path& dbf_path) {
  if (!p_->t) return p_->invalid("closed");
  if (p_->shared) return p_->invalid("adding a table needs exclusive use of the container");
  auto found = p_->in_folder(dbf_path);
  if (!found) return found.get_status();
  const fs::path& real = found.value();
  const std::string name = real.stem().string();
  auto member = p_->is_member(name);
  if (!member) return member.get_status();
  if (member.value()) return p_->invalid(name + " is a member already");
  // Read what the rows describe, then link the table to the container.
  std::vector<field_def> fields;
  std::vector<tag_info> tags;
  {
    auto m = table::open(real, {share_mode::exclusive, false}, {}, *p_->e);
    if (!m) return m.get_status();
    if (!m.value()->header().backlink.empty())
      return p_->invalid(real.filename().string() + " belongs to the container " +
                         m.value()->header().backlink);
    fields = m.value()->fields();
    tags = m.value()->tags();
    if (auto st = m.value()->set_backlink(p_->link_name()); !st) return st;
    if (auto st = m.value()->close(); !st) return st;
  }
  status st = p_->add_member_rows(real, name, fields, tags);
  if (st) st = p_->t->flush();
  if (!st) {
    p_->member_names.reset();
    (void)table::write_backlink(real, "", *p_->e);  // back to a free table
  }
  return st;
}

status database::add_open_table(table& m) {
  if (!p_->t) return p_->invalid("closed");
  if (p_->shared) return p_->invalid("adding a table needs exclusive use of the container");
  if (m.shared())
    return p_->invalid(m.path().filename().string() + ": a new member must be held exclusively");
  auto found = p_->in_folder(m.path());
  if (!found) return found.get_status();
  const fs::path& real = found.value();
  const std::string name = real.stem().string();
  auto member = p_->is_member(name);
  if (!member) return member.get_status();
  if (member.value()) return p_->invalid(name + " is a member already");
  // A member of the container being replaced already names the new one.
  if (!m.header().backlink.empty() && lower(m.header().backlink) != lower(p_->link_name()))
    return p_->invalid(real.filename().string() + " belongs to the container " + m.header().backlink);
  if (m.header().backlink != p_->link_name())
    if (auto st = m.set_backlink(p_->link_name()); !st) return st;
  status st = p_->add_member_rows(real, name, m.fields(), m.tags());
  if (!st) {
    p_->member_names.reset();
    (void)m.set_backlink("");  // back to a free table
  }
  return st;
}

status database::remove_table(const std::string& name) {
  if (!p_->t) return p_->invalid("closed");
  if (p_->shared) return p_->invalid("removing a table needs exclusive use of the container");
  auto rs = p_->rows();
  if (!rs) return rs.get_status();
  auto r = p_->find_table(rs.value(), name);
  if (!r) return r.get_status();
  auto file = p_->path_of(*r.value());
  if (!file) return file.get_status();
  // A member whose file is gone can still be removed: there is no backlink to clear and only its
  // rows are marked. A row without a usable file name fails earlier, in path_of(), before anything
  // is changed.
  if (p_->e->exists(file.value()))
    if (auto st = table::write_backlink(file.value(), "", *p_->e); !st) return st;
  return p_->delete_rows(r.value()->recno);
}

result<std::vector<std::string>> database::members() const {
  if (!p_->t) return p_->invalid("closed");
  auto rs = p_->rows();
  if (!rs) return rs.get_status();
  std::vector<std::string> out;
  for (const auto& r : rs.value())
    if (r.type == "Table") {
      // rows() checks the parent only for its range. A table under another row counts as damage
      // and ends the listing instead of being left out.
      if (r.parent != 1)
        return p_->damaged("table row " + std::to_string(r.recno) + " is not under the database");
      out.push_back(lower(r.name));
    }
  return out;
}

result<fs::path> database::member_path(const std::string& name) const {
  if (!p_->t) return p_->invalid("closed");
  auto rs = p_->rows();
  if (!rs) return rs.get_status();
  auto r = p_->find_table(rs.value(), name);
  if (!r) return r.get_status();
  return p_->path_of(*r.value());
}

}  // namespace xbase
