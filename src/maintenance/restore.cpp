#include "maintenance/restore.h"

#include <unistd.h>
#include <algorithm>
#include <array>
#include <cctype>
#include <ctime>
#include <fstream>
#include <map>
#include <set>
#include <system_error>

#include "base/client_year.h"
#include "maintenance/backup.h"
#include "maintenance/data_hold.h"
#include "maintenance/listed_folders.h"
#include "maintenance/restore_moves.h"
#include "store/cegadat.h"
#include "store/folders.h"
#include "xbase/env.h"
#include "xbase/session.h"
#include "xbase/table.h"

namespace maintenance {

namespace {

std::string lower(std::string t) {
  std::transform(t.begin(), t.end(), t.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  return t;
}

std::string upper(std::string t) {
  std::transform(t.begin(), t.end(), t.begin(), [](unsigned char c) { return char(std::toupper(c)); });
  return t;
}

std::string trim(const std::string& t) {
  const auto b = t.find_first_not_of(' ');
  if (b == std::string::npos) return {};
  return t.substr(b, t.find_last_not_of(' ') - b + 1);
}

bool digits(const std::string& t) {
  return !t.empty() && std::all_of(t.begin(), t.end(), [](unsigned char c) { return std::isdigit(c) != 0; });
}

std::vector<std::string> parts_of(const std::string& path) {
  std::vector<std::string> out;
  std::size_t start = 0;
  while (true) {
    const auto slash = path.find('/', start);
    out.push_back(path.substr(start, slash == std::string::npos ? std::string::npos : slash - start));
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  return out;
}

// A client-year folder name that the scope covers.
bool folder_fits(const std::string& name, const restore_scope& s) {
  if (!base::is_client_year_name(name)) return false;
  if (s.code != "***" && name.substr(0, 3) != s.code) return false;
  if (s.yy != "**" && name.substr(3, 2) != s.yy) return false;
  return true;
}

bool sample_folder(const std::string& top, bool legacy) {
  const std::string l = lower(top);
  return l == "minta" || l == "minta15" || (legacy && l == "minta11");
}

bool all_of_everything(const restore_scope& s) { return s.all || (s.code == "***" && s.yy == "**"); }

std::vector<fs::path> files_under(const fs::path& root) {
  std::vector<fs::path> out;
  std::error_code ec;
  for (fs::recursive_directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec)) {
    const auto st = it->symlink_status(ec);
    if (fs::is_regular_file(st)) out.push_back(it->path());
  }
  return out;
}

// A member name for a message: a control character (a line break in an ARJ name) shown as
// "?", and a name too long for the dialog cut short (between characters) with "...".
std::string shown_name(std::string name) {
  for (char& c : name)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
  constexpr std::size_t longest = 80;
  if (name.size() > longest) {
    std::size_t cut = longest - 3;
    while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) --cut;
    name = name.substr(0, cut) + "...";
  }
  return name;
}

// What the archiver left in the staging folder is exactly the listed files, each a plain file
// of its own (no second name of another one, as a hard link would make), and the folders on
// their way: a folder no member needs shows that a name led somewhere else than it said.
bool staged_as_listed(const fs::path& unpacked, const std::vector<std::string>& files) {
  std::set<std::string> listed(files.begin(), files.end()), folders, got;
  for (const auto& f : files)
    for (auto slash = f.find('/'); slash != std::string::npos; slash = f.find('/', slash + 1))
      folders.insert(f.substr(0, slash));
  std::error_code ec;
  for (fs::recursive_directory_iterator it(unpacked, ec), end; !ec && it != end; it.increment(ec)) {
    const auto st = it->symlink_status(ec);
    if (ec) return false;
    // By the names alone: nothing under the folder is followed.
    const std::string rel = it->path().lexically_relative(unpacked).generic_string();
    if (fs::is_directory(st)) {
      if (!folders.count(rel)) return false;
    } else if (fs::is_regular_file(st)) {
      if (!listed.count(rel) || fs::hard_link_count(it->path(), ec) > 1 || ec) return false;
      got.insert(rel);
    } else {
      return false;
    }
  }
  return !ec && got == listed;
}

// The files of one table as they will be used once the restore is in place: the table, its
// memo file and its index file, each the restored one or, when the archive has none, the live
// one beside it.
struct table_set {
  std::string folder;  // relative to the program folder, '/' between parts; empty for the top
  std::string stem;
  bool container = false;               // penzab.dbc with .dct and .dcx
  std::array<std::string, 3> restored;  // member names of table, memo, index ("" when none)
  std::array<const char*, 3> extensions() const {
    return container ? std::array<const char*, 3>{".dbc", ".dct", ".dcx"}
                     : std::array<const char*, 3>{".dbf", ".fpt", ".cdx"};
  }
};

std::vector<table_set> table_sets(const std::vector<std::string>& files) {
  std::map<std::string, table_set> by_key;
  for (const auto& f : files) {
    const auto slash = f.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string() : f.substr(0, slash);
    const fs::path name = slash == std::string::npos ? f : f.substr(slash + 1);
    const std::string ext = lower(name.extension().string());
    const int role = ext == ".dbf" || ext == ".dbc"   ? 0
                     : ext == ".fpt" || ext == ".dct" ? 1
                     : ext == ".cdx" || ext == ".dcx" ? 2
                                                      : -1;
    if (role < 0) continue;
    const bool container = ext == ".dbc" || ext == ".dct" || ext == ".dcx";
    table_set& set = by_key[lower(folder) + "/" + lower(name.stem().string()) + (container ? "|c" : "|t")];
    set.folder = folder;
    set.stem = name.stem().string();
    set.container = container;
    set.restored[static_cast<std::size_t>(role)] = f;
  }
  std::vector<table_set> out;
  for (auto& [key, set] : by_key) out.push_back(std::move(set));
  return out;
}

// The first table that would not open and verify once the archive's files are in place, as
// the message's second line; nothing when all are sound. A table that comes whole from the
// archive is verified where it was unpacked; one that joins live files (a memo or index file
// restored alone, a table restored without its memo file) is put together from copies in
// `check_root`. Legacy archives carry no index files, and the folders they restore are
// indexed afresh: their tables are checked without the live index files, which no longer
// describe them. A memo or index file whose table is nowhere is used by nothing.
std::optional<std::string> unsound_table(xbase::env& e, folder_names& names, const fs::path& program,
                                         const fs::path& unpacked, const fs::path& check_root,
                                         const std::vector<std::string>& files, bool legacy) {
  listed_folders once(e);  // thousands of tables in one folder: listed once, not per table
  std::size_t n = 0;
  for (const table_set& set : table_sets(files)) {
    const auto ext = set.extensions();
    const std::string prefix = set.folder.empty() ? std::string() : set.folder + "/";
    std::array<fs::path, 3> source;
    bool joins_live = false;
    std::string table_name;
    for (std::size_t role = 0; role < 3; ++role) {
      if (!set.restored[role].empty()) {
        source[role] = unpacked / set.restored[role];
        if (role == 0) table_name = set.restored[role];
        continue;
      }
      if (role == 2 && legacy) continue;
      const fs::path live = names.live(program, prefix + set.stem + ext[role]);
      std::error_code ec;
      if (!fs::is_regular_file(fs::symlink_status(live, ec))) continue;
      source[role] = live;
      joins_live = true;
      if (role == 0) table_name = prefix + live.filename().string();
    }
    if (source[0].empty()) continue;
    fs::path table = source[0];
    if (joins_live) {
      const fs::path dir = check_root / std::to_string(n++);
      std::error_code ec;
      fs::create_directories(dir, ec);
      for (std::size_t role = 0; role < 3 && !ec; ++role)
        if (!source[role].empty()) fs::copy_file(source[role], dir / (set.stem + ext[role]), ec);
      if (ec) return "A visszatöltött fájlok nem ellenőrizhetők: " + shown_name(table_name);
      table = dir / (set.stem + ext[0]);
    }
    xbase::status st;
    {
      // A table put together in its own check folder is alone there; one checked where it was
      // unpacked may stand among thousands.
      const auto table_env = joins_live ? nullptr : once.for_table(table);
      auto t =
          xbase::table::open(table, {xbase::share_mode::exclusive, true}, {}, table_env ? *table_env : e);
      st = t ? t.value()->verify() : t.get_status();
    }
    if (joins_live) {
      std::error_code ignore;
      fs::remove_all(table.parent_path(), ignore);
    }
    if (!st)
      return (joins_live ? "A visszatöltés után sérült lenne a tábla: " : "Sérült tábla a mentésben: ") +
             shown_name(table_name);
  }
  return std::nullopt;
}

std::string busy_line2(const restore_scope& s) {
  return all_of_everything(s) || s.code == "***" || s.yy == "**"
             ? "Minden más felhasználó lépjen ki a programból!"
             : "Minden más felhasználó lépjen ki a cégből!";
}

}  // namespace

std::optional<std::string> unfit_member(const std::vector<platform::member>& members,
                                        const restore_scope& scope) {
  const bool everything = all_of_everything(scope);
  for (const auto& m : members) {
    if (m.kind != platform::member_kind::file && m.kind != platform::member_kind::folder) return m.path;
    std::string path = m.path;
    if (m.kind == platform::member_kind::folder && !path.empty() && path.back() == '/') path.pop_back();
    if (!platform::plain_member_name(path)) return m.path;
    const auto parts = parts_of(path);
    // A backup never holds the program's own work files and folders (hidden names, a table's
    // NAME.~tmp.* beside it): under such a name a member would land where the next start or
    // the next open of its table moves it over the live files, past every check made here.
    if (std::any_of(parts.begin(), parts.end(), [](const std::string& p) { return is_work_file(p); }))
      return m.path;
    if (m.kind == platform::member_kind::folder) {
      if (everything ? sample_folder(parts[0], scope.legacy)
                     : (parts.size() != 1 || !folder_fits(parts[0], scope)))
        return m.path;
      continue;
    }
    // Index files too: older backups may carry them, and they are rebuilt after a restore anyway.
    if (!is_data_set_file(parts.back())) return m.path;
    if (everything) {
      if (parts.size() > 1 && sample_folder(parts[0], scope.legacy)) return m.path;
    } else if (parts.size() != 2 || !folder_fits(parts[0], scope)) {
      return m.path;
    }
  }
  return std::nullopt;
}

bool restore_archive(xbase::session& tables, const fs::path& program, const fs::path& archive,
                     platform::archiver_kind kind, const platform::archiver_locator& locator,
                     const restore_scope& scope, archive_view& view,
                     std::vector<fs::path>* restored_folders) {
  base::messenger& m = view.messages();
  xbase::env& e = tables.environment();
  const auto archiver = locator.find(kind);
  if (!archiver) {
    m.uzen1(platform::not_found_message(kind));
    return false;
  }
  const fs::path absolute = fs::absolute(archive);

  // 1. What the archive holds.
  const platform::run_result listed =
      platform::run(*archiver, platform::list_command(kind, absolute), program);
  const auto members = listed.ok() ? platform::parse_listing(kind, listed.output) : std::nullopt;
  if (!members) {
    m.uzen12("A visszatöltés nem sikerült!", "A mentett fájl nem olvasható vagy sérült.");
    return false;
  }
  std::vector<std::string> files;
  for (const auto& mem : *members)
    if (mem.kind == platform::member_kind::file) files.push_back(mem.path);
  if (const auto bad = unfit_member(*members, scope); bad || files.empty()) {
    m.uzen12(
        "A mentés nem ebből a programból készült!",
        bad ? "A mentett fájl nem oda való elemet tartalmaz: " + shown_name(*bad) : "A mentett fájl üres.");
    return false;
  }
  std::sort(files.begin(), files.end());
  if (std::adjacent_find(files.begin(), files.end(), [](const std::string& a, const std::string& b) {
        return lower(a) == lower(b);
      }) != files.end()) {
    m.uzen12("A mentés nem ebből a programból készült!", "A mentett fájl egy fájlt többször tartalmaz.");
    return false;
  }

  // 2. Exclusive use of what is restored: the tables the archive replaces and every table of
  // the folders it restores into.
  (void)tables.close_all(false);
  std::vector<fs::path> held;
  std::set<fs::path> folders;
  folder_names names(e);
  for (const auto& f : files) {
    held.push_back(names.live(program, f));
    const auto parts = parts_of(f);
    if (parts.size() == 2 && folder_fits(parts[0], restore_scope{false, "***", "**", scope.legacy}))
      folders.insert(held.back().parent_path());
  }
  if (all_of_everything(scope)) {
    for (const auto& f : backup_members('T', program, program, scope.legacy)) held.push_back(program / f);
  } else {
    for (const auto& folder : folders)
      for (const auto& f : files_under(folder))
        if (f.parent_path() == folder) held.push_back(f);
  }
  data_hold hold;
  if (!hold.take(e, held)) {
    m.uzen12("Az adatokat más felhasználó is használja, a visszatöltés nem történt meg!", busy_line2(scope));
    return false;
  }

  // 3. Extraction into a work folder of our own inside the program folder, so that the
  // moves into place are renames within one file system.
  const auto work = restore_work::begin(e, program);
  if (!work) {
    m.uzen12("A visszatöltés nem sikerült!", "A program mappájába nem lehet írni.");
    return false;
  }
  const fs::path unpacked = work->unpacked();
  view.archiver_started("Adatok visszatöltése");
  const platform::run_result run =
      platform::run(*archiver, platform::extract_command(kind, absolute, unpacked), program, {},
                    [&view] { return view.archiver_running(); });
  view.archiver_finished();
  if (const std::string failure = platform::failure_text(run); !failure.empty()) {
    m.uzen12("A visszatöltés nem sikerült!", failure);
    return false;
  }

  // 4. Exactly the listed files, plain, and every table sound with the files it will be used with.
  if (!staged_as_listed(unpacked, files)) {
    m.uzen12("A visszatöltés nem sikerült!", "A kicsomagolt fájlok nem egyeznek a mentés tartalmával.");
    return false;
  }
  if (const auto bad =
          unsound_table(e, names, program, unpacked, work->dir() / "proba", files, scope.legacy)) {
    m.uzen12("A visszatöltés nem sikerült!", *bad);
    return false;
  }

  // 5. Into place, the replaced files kept aside until every new one is in, under a journal
  // that lets the next start put the old ones back when the program is killed meanwhile.
  std::vector<restore_move> moves;
  moves.reserve(files.size());
  for (const auto& f : files) {
    restore_move mv;
    mv.member = f;
    mv.live = names.live(program, f);
    mv.placed = mv.live.parent_path() / parts_of(f).back();
    moves.push_back(std::move(mv));
  }
  // Live files that go aside with the moves and get no restored file in their place.
  std::set<fs::path> incoming;
  for (const auto& mv : moves) incoming.insert(mv.live);
  const auto retire = [&](const fs::path& live) {
    std::error_code ignore;
    if (incoming.count(live) || !fs::is_regular_file(fs::symlink_status(live, ignore))) return;
    restore_move mv;
    mv.member = fs::relative(live, program).generic_string();
    mv.live = live;
    mv.retire = true;
    incoming.insert(live);
    moves.push_back(std::move(mv));
  };
  // The index file that says a client-year's indexes are done, so that no interruption leaves
  // restored tables beside an index counted as done.
  for (const auto& folder : folders) retire(names.find(folder, "kesz.cdx"));
  // The live index of a table that comes without its own (legacy archives never carry one):
  // it describes the rows replaced and would hide the restored rows from every lookup.
  // Without it the next start or entry indexes the table afresh.
  for (const table_set& set : table_sets(files))
    if (!set.container && !set.restored[0].empty() && set.restored[2].empty())
      retire(names.live(program, (set.folder.empty() ? "" : set.folder + "/") + set.stem + ".cdx"));
  view.files_moving(0, moves.size());
  const bool moved = work->move_into_place(
      moves, [&view](std::size_t done, std::size_t total) { view.files_moving(done, total); });
  view.archiver_finished();
  if (!moved) {
    m.uzen12("A visszatöltés nem sikerült!",
             "A visszatöltött fájlok nem tehetők a helyükre; a korábbi adatok maradtak.");
    return false;
  }
  if (restored_folders != nullptr) restored_folders->assign(folders.begin(), folders.end());
  return true;
}

void indextor(const fs::path& program) {
  std::error_code ec;
  for (fs::directory_iterator it(program, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = trim(it->path().filename().string());
    const auto st = it->symlink_status(ec);
    if (ec || !fs::is_directory(st)) continue;
    // Only plain folders: a read-only one is left as it is.
    if ((st.permissions() & fs::perms::owner_write) == fs::perms::none) continue;
    // Client-year folders are five digits; "0010A" lies in the range by character order but
    // is no client-year of ours.
    if (!base::is_client_year_name(name) || name < "00100") continue;
    const fs::path kesz = xbase::find_case_insensitive(xbase::env::posix(), it->path(), "kesz.cdx");
    std::error_code ignore;
    if (fs::is_regular_file(fs::symlink_status(kesz, ignore))) fs::remove(kesz, ignore);
  }
}

void copy_header_into_register(const fs::path& program, const fs::path& client_year,
                               const std::string& code) {
  xbase::env& e = xbase::env::posix();
  xbase::settings s;
  auto ceg = xbase::table::open(store::register_path(e, program), {xbase::share_mode::shared}, s, e);
  if (!ceg) return;
  auto header = xbase::table::open(xbase::find_case_insensitive(e, client_year, "cegall.dbf"),
                                   {xbase::share_mode::exclusive}, s, e);
  if (!header) return;
  xbase::table& c = *ceg.value();
  xbase::table& h = *header.value();
  if (!h.go_top() || h.eof() || !h.has_field("cverzio") || xbase::rtrim(h.str("cverzio")) < "210") return;
  if (!c.set_order("vkod")) return;
  auto found = c.seek(xbase::value(code));
  if (!found || !found.value() || c.eof()) return;
  if (!c.lock_table()) return;
  (void)store::cegadat(false, c, h);
  (void)c.unlock_all();
}

restore_outcome run_restore(xbase::session& tables, const restore_request& r, archive_view& view) {
  base::messenger& m = view.messages();
  const std::string typed = trim(r.file_text);
  if (typed.empty()) {
    m.uzen1("Adja meg a visszatöltendő fájlt!");
    return restore_outcome::refused_input;
  }
  if (typed.find(' ') != std::string::npos) {
    m.uzen1("A visszatöltendő fájl neve és elérési útja ne tartalmazzon szóközt!");
    return restore_outcome::refused_input;
  }
  const fs::path file = local_folder(typed, r.home);
  std::error_code ec;
  if (!fs::is_regular_file(file, ec)) {
    m.uzen1("A megadott fájl nem létezik!");
    return restore_outcome::stopped;
  }
  const std::string fnev = file.filename().string();
  if (fnev.rfind("VUVOD", 0) != 0 || fnev.size() < 11) {
    m.uzen1("A mentés nem ebből a programból készült!");
    return restore_outcome::stopped;
  }
  const std::string kind_part = fnev.substr(6, 5);
  const bool all = upper(kind_part) == "OSSZM";
  // The five characters of a client-year in character order, as the names have them.
  if (!all && !(kind_part >= "00000" && kind_part <= "99999")) {
    m.uzen1("A mentés nem ebből a programból készült!");
    return restore_outcome::stopped;
  }
  const std::string code = all ? "összes" : kind_part.substr(0, 3);
  const std::string yy = all ? "összes" : kind_part.substr(3, 2);
  auto at = [&](std::size_t from, std::size_t n) {
    return from < fnev.size() ? fnev.substr(from, n) : std::string();
  };
  const std::string when =
      at(12, 2) + "." + at(14, 2) + "." + at(16, 2) + ".  " + at(19, 2) + ":" + at(21, 2) + ":" + at(23, 2);
  if (!m.uzen23h("A visszatöltendő ügyfél: " + code + "  Év: " + (all ? std::string("összes") : "20" + yy),
                 "Mentés időpontja: " + when, "Visszatöltés indítása?"))
    return restore_outcome::stopped;
  if (all) {
    if (!m.uzen23h(
            "",
            "Biztosan felül akarja írni az összes ügfél összes évi adatait a mentésben található adatokkal?",
            ""))
      return restore_outcome::stopped;
  } else if (code != r.code || yy != base::client_year_digits(r.year)) {
    m.uzen12("A mentés nem az aktuális ügyfél adataiból készült. Visszatölteni itt csak a " + r.code +
                 " kódú ügyfél " + std::to_string(r.year) + " évi adatait tudja.",
             "Mentett ügyfél: " + code + " mentés éve: 20" + yy);
    return restore_outcome::stopped;
  }
  if (!fs::is_directory(r.program, ec)) {
    m.uzen1("A könyvtár nem létezik: " + r.program.string());
    return restore_outcome::stopped;
  }
  const auto kind = platform::from_current_number(r.archiver).value_or(platform::archiver_kind::seven_zip);
  const std::string ext = platform::describe(kind).extension;
  const std::string lf = lower(fnev);
  if (lf.size() < ext.size() || lf.compare(lf.size() - ext.size(), ext.size(), ext) != 0) {
    m.uzen1("A mentett file nem ezzel a tömörítővel készült!");
    return restore_outcome::stopped;
  }
  restore_scope scope;
  scope.all = all;
  scope.code = all ? "***" : code;
  scope.yy = all ? "**" : yy;
  if (!restore_archive(tables, r.program, file, kind, r.locator, scope, view))
    return restore_outcome::stopped;
  if (all) {
    indextor(r.program);
  } else {
    copy_header_into_register(r.program, r.client_year, r.code);
    std::error_code ignore;
    fs::remove(xbase::find_case_insensitive(xbase::env::posix(), r.client_year, "kesz.cdx"), ignore);
  }
  m.uzen12("Visszatöltés befejeződött.", "Indítsa újra a programot");
  return restore_outcome::restored;
}

// ---- legacy ----

std::string legacy_marker(const std::string& code, const std::string& yy, int y, int mo, int d) {
  char date[16];
  std::snprintf(date, sizeof date, "%04d%2d%2d", y % 10000, mo % 100, d % 100);
  return code.substr(0, 3) + yy.substr(0, 2) + "PK" + date;
}

std::optional<marker> parse_marker(const std::string& bytes) {
  if (bytes.size() < 15) return std::nullopt;
  marker mk;
  mk.code = bytes.substr(0, 3);
  mk.yy = bytes.substr(3, 2);
  mk.program = bytes.substr(5, 2);
  if (!(mk.code == "***" || digits(mk.code)) || !(mk.yy == "**" || digits(mk.yy))) return std::nullopt;
  mk.date = bytes.substr(7, 4) + "." + bytes.substr(11, 2) + "." + bytes.substr(13, 2) + ".";
  return mk;
}

std::string program_label(const std::string& program_code) {
  return program_code == "PK" ? "Program: Dalvesto " : std::string();
}

std::string legacy_archive_name(const std::string& code, const std::string& yy,
                                platform::archiver_kind kind) {
  return (code == "***" ? std::string("MIND") : code) + (yy == "**" ? std::string("MIND") : yy) +
         platform::describe(kind).extension;
}

namespace {

enum class marker_read { missing, unreadable, read };
marker_read read_marker(const fs::path& folder, std::string& bytes) {
  const fs::path p = xbase::find_case_insensitive(xbase::env::posix(), folder, "MENTES.PAR");
  std::error_code ec;
  if (!fs::exists(p, ec)) return marker_read::missing;
  std::ifstream in(p, std::ios::binary);
  if (!in) return marker_read::unreadable;
  char buf[15];
  in.read(buf, 15);
  bytes.assign(buf, static_cast<std::size_t>(in.gcount()));
  return marker_read::read;
}

}  // namespace

restore_outcome run_legacy_restore(xbase::session& tables, const legacy_restore_request& r,
                                   archive_view& view) {
  base::messenger& m = view.messages();
  const std::string typed = trim(r.folder_text);
  if (typed.empty()) {
    m.uzen1("Adja meg a visszatöltendő mentés helyét!");
    return restore_outcome::refused_input;
  }
  if (typed.find(' ') != std::string::npos) {
    m.uzen1("A visszatöltendő adatok helye ne tartalmazzon szóközt!");
    return restore_outcome::refused_input;
  }
  const fs::path folder = *target_folder(typed, r.home);
  std::error_code ec;
  if (!fs::is_directory(folder, ec)) {
    m.uzen1("A megadott mappa nem létezik!");
    return restore_outcome::stopped;
  }
  std::string bytes;
  switch (read_marker(folder, bytes)) {
    case marker_read::missing:
      m.uzen1("A megadott helyen nincs mentett adat!");
      return restore_outcome::stopped;
    case marker_read::unreadable:
      m.uzen1("Olvasási hiba!");
      return restore_outcome::stopped;
    case marker_read::read:
      break;
  }
  const auto mk = parse_marker(bytes);
  // The marker names the archive: only digits or the "all" marks may go into that name.
  if (!mk || program_label(mk->program).empty()) {
    m.uzen1("A mentés nem ebből a programból készült!");
    return restore_outcome::stopped;
  }
  const std::string clients = mk->code == "***" ? "összes" : mk->code;
  const std::string years = mk->yy == "**" ? "összes" : mk->yy;
  const std::string label = program_label(mk->program);
  if (!m.uzen23h("A visszatöltendő ügyfél: " + clients + " Év: " + years,
                 label + "Mentés időpontja: " + mk->date, "Visszatöltés indítása?"))
    return restore_outcome::stopped;
  if (!fs::is_directory(r.program, ec)) {
    m.uzen1("A könyvtár nem létezik: " + r.program.string());
    return restore_outcome::stopped;
  }
  const auto kind = platform::from_legacy_number(r.archiver).value_or(platform::archiver_kind::arj);
  // Backups kept on FAT media often have their names in capitals (00115.ARJ).
  const fs::path archive =
      xbase::find_case_insensitive(xbase::env::posix(), folder, legacy_archive_name(mk->code, mk->yy, kind));
  if (!fs::is_regular_file(archive, ec)) {
    m.uzen1("Nincs mentett file, vagy nem ezzel a tömörítővel lett a file mentve!");
    return restore_outcome::stopped;
  }
  restore_scope scope;
  scope.legacy = true;
  scope.code = mk->code;
  scope.yy = mk->yy;
  scope.all = mk->code == "***" && mk->yy == "**";
  std::vector<fs::path> restored;
  if (!restore_archive(tables, r.program, archive, kind, r.locator, scope, view, &restored))
    return restore_outcome::stopped;
  if (mk->code != "***" && mk->yy != "**") {
    const fs::path client_year = r.program / (mk->code + mk->yy);
    copy_header_into_register(r.program, client_year, mk->code);
    std::error_code ignore;
    fs::remove(xbase::find_case_insensitive(xbase::env::posix(), client_year, "kesz.cdx"), ignore);
  } else {
    // The legacy archives hold no index files: every restored folder is indexed afresh.
    indextor(r.program);
  }
  m.uzen12("Visszatöltés befejeződött.", "Indítsa újra a programot");
  return restore_outcome::restored;
}

legacy_backup_outcome run_legacy_backup(xbase::session& tables, const legacy_backup_request& r,
                                        archive_view& view) {
  base::messenger& m = view.messages();
  const std::string typed = trim(r.folder_text);
  if (typed.empty()) {
    m.uzen1("Adja meg a mentés helyét!");
    return legacy_backup_outcome::refused_input;
  }
  if (typed.find(' ') != std::string::npos) {
    m.uzen1("A mentés helye ne tartalmazzon szóközt!");
    return legacy_backup_outcome::refused_input;
  }
  const fs::path folder = *target_folder(typed, r.home);
  std::error_code ec;
  if (!fs::is_directory(folder, ec)) {
    if (!m.uzen22i("A megadott mappa nem létezik!", "Létrehozza azt?"))
      return legacy_backup_outcome::refused_input;
    fs::create_directories(folder, ec);
    if (!fs::is_directory(folder, ec)) {
      m.uzen1("A mappát a program nem tudta létrehozni.");
      return legacy_backup_outcome::refused_input;
    }
  }
  const bool one = r.mode == 'A';
  // One client-year is named by its folder's name (code and two-digit year), all data by stars.
  const auto client_year = base::client_year_name(r.code, r.year);
  if (one && !client_year) {
    m.uzen12("A mentés nem sikerült!",
             "Érvénytelen ügyfélkód vagy év: " + r.code + " " + std::to_string(r.year));
    return legacy_backup_outcome::stopped_open;
  }
  const std::string code = one ? client_year->substr(0, 3) : "***";
  const std::string yy = one ? client_year->substr(3, 2) : "**";
  bool replace_agreed = false;
  std::string bytes;
  switch (read_marker(folder, bytes)) {
    case marker_read::unreadable:
      m.uzen1("Olvasási hiba!");
      return legacy_backup_outcome::stopped_open;
    case marker_read::missing:
      break;
    case marker_read::read: {
      const std::string mc = bytes.substr(0, std::min<std::size_t>(3, bytes.size()));
      const std::string my = bytes.size() >= 5 ? bytes.substr(3, 2) : std::string();
      const std::string mp = bytes.size() >= 7 ? bytes.substr(5, 2) : std::string();
      auto pos = [&](std::size_t from, std::size_t n) {
        return from < bytes.size() ? bytes.substr(from, n) : std::string();
      };
      const std::string whose = mc == "***" ? " az összes ügyfél " : " a " + mc + " sorszámú ügyfél ";
      const std::string years =
          my == "**" ? "összes évi adatainak mentése található." : my + " évi adatainak mentése található.";
      const std::string date = pos(7, 4) + "." + pos(11, 2) + "." + pos(13, 2) + ".";
      const bool same = mc == code && my == yy;
      const std::string line1 = "A mentés helyén" + whose + years;
      const std::string line2 = program_label(mp) + "Mentés időpontja: " + date;
      const std::string line3 = same ? "Felülírható a megadott helyen (" + folder.string() + ") lévő mentés?"
                                     : "Folytatja az adatok mentését a (" + folder.string() + ") mappába?";
      if (!m.uzen23h(line1, line2, line3)) return legacy_backup_outcome::stopped_open;
      replace_agreed = same;
      break;
    }
  }
  if (!fs::is_directory(r.program, ec)) {
    m.uzen1("A könyvtár nem létezik: " + r.program.string());
    return legacy_backup_outcome::ended;
  }
  const auto kind = platform::from_legacy_number(r.archiver).value_or(platform::archiver_kind::seven_zip);
  const fs::path archive = folder / legacy_archive_name(code, yy, kind);
  if (fs::exists(archive, ec) && !replace_agreed &&
      !m.uzen22i("Törölhető a korábbi mentés?", archive.string()))
    return legacy_backup_outcome::ended;
  store_backup_settings(tables, r.folder_text, r.archiver, "A");
  (void)tables.close_all(false);
  const auto members = backup_members(one ? 'A' : 'T', r.program, r.client_year, true);
  if (!write_archive(tables.environment(), r.program, members, archive, kind, r.locator, one, view))
    return legacy_backup_outcome::ended;
  // The marker only now, once its archive is there, and whole or not at all.
  std::tm now = r.now ? *r.now : [] {
    std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    return tm;
  }();
  const std::string text = legacy_marker(code, yy, now.tm_year + 1900, now.tm_mon + 1, now.tm_mday);
  const fs::path marker_path = xbase::find_case_insensitive(xbase::env::posix(), folder, "MENTES.PAR");
  const fs::path temp = folder / (".MENTES.PAR." + std::to_string(::getpid()));
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out << text;
    out.close();
    if (!out) ec = std::make_error_code(std::errc::io_error);
  }
  if (!ec) fs::rename(temp, marker_path, ec);
  if (ec) {
    std::error_code ignore;
    fs::remove(temp, ignore);
    m.uzen12("A mentett fájl létrehozása nem sikerült.",
             "A fájl használatban van, vagy más hiba miatt nem lehet létrehozni azt.");
    return legacy_backup_outcome::ended;
  }
  return legacy_backup_outcome::written;
}

}  // namespace maintenance
