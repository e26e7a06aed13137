/*
 * Backs up the data set by running an outside archiver over a list of files and putting the result
 * in the folder the user typed. run_backup drives it: it checks the folder, builds the archive's
 * name, stores the settings, closes the tables, lists the members and hands over to write_archive.
 * Member names are relative to the program folder and use "/", which lets the same strings locate
 * the files, feed the archiver and check its listing. The archive is built under a temporary name
 * and takes its final one only after its contents match the list. Failures reach the user through
 * the view's messenger.
 */
#include "maintenance/backup.h"

#include <unistd.h>
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <system_error>

#include "base/client_year.h"
#include "maintenance/backup_leftovers.h"
#include "maintenance/data_hold.h"
#include "store/messages.h"
#include "store/settings.h"
#include "xbase/session.h"
#include "xbase/table.h"

namespace maintenance {

namespace {

// The cast to unsigned char matters: std::tolower is undefined for negative values, which the
// bytes of accented UTF-8 letters are where char is signed.
std::string lower(std::string t) {
  std::transform(t.begin(), t.end(), t.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  return t;
}

std::string trim(const std::string& t) {
  const auto b = t.find_first_not_of(' ');
  if (b == std::string::npos) return {};
  return t.substr(b, t.find_last_not_of(' ') - b + 1);
}

// The last two digits with a leading zero, so 2024 gives "24" and 5 gives "05". The added 100
// keeps a negative n in 0 to 99: -3 gives "97".
std::string two(int n) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "%02d", ((n % 100) + 100) % 100);
  return buf;
}

}  // namespace

// Letter case is ignored. A name starting with "penzab." counts whatever its extension, so
// penzab.cdx is taken even when `legacy` drops the other .cdx files. A bare ".dbf" does not count,
// because something must stand before the ending.
bool is_data_set_file(const std::string& name, bool legacy) {
  const std::string l = lower(name);
  auto ends = [&](const char* e) {
    const std::string s = e;
    return l.size() > s.size() && l.compare(l.size() - s.size(), s.size(), s) == 0;
  };
  if (l.rfind("penzab.", 0) == 0) return true;
  return ends(".dbf") || ends(".fpt") || (!legacy && ends(".cdx"));
}

bool is_work_file(const std::string& name) {
  return (!name.empty() && name[0] == '.') || name.find(".~") != std::string::npos;
}

namespace {

// The folder's own name, also when the path ends in a separator.
std::string folder_name(const fs::path& folder) {
  fs::path p = folder.lexically_normal();
  // A normalised path that ends in a separator has an empty filename, so "data/2024/" needs the
  // step up to "data/2024" to give "2024".
  if (p.filename().empty()) p = p.parent_path();
  return p.filename().string();
}

// Appends the data files under `folder` to `out`, each as `prefix` plus its path below the folder.
// `top` is true only for the outermost call, so the sample folders are skipped there but not
// deeper down. A folder that cannot be opened adds nothing and raises no error.
void collect(const fs::path& folder, const std::string& prefix, bool top, bool recurse, bool legacy,
             std::vector<std::string>& out) {
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const fs::directory_entry& e = *it;
    const std::string name = e.path().filename().string();
    // The status of the entry itself, not of what a link points to: a symbolic link is then
    // neither folder nor regular file and is left out, and the recursion cannot run in circles
    // through one.
    const fs::file_status st = e.symlink_status(ec);
    if (ec) {
      // The loop condition tests `ec`, so without the clearing one unreadable entry would end the
      // listing of the whole folder.
      ec.clear();
      continue;
    }
    const std::string rel = prefix.empty() ? name : prefix + "/" + name;
    // The program's own work files are never data: hidden work folders (a restore's, a new
    // data set's), hidden temporary files, and the files that stand beside a table while it
    // is replaced (NAME.~tmp.dbf, NAME.~bak.fpt, NAME.~old.fpt).
    if (is_work_file(name)) continue;
    if (fs::is_directory(st)) {
      if (!recurse) continue;
      const std::string l = lower(name);
      if (top && (l == "minta" || l == "minta15" || (legacy && l == "minta11"))) continue;
      collect(e.path(), rel, false, true, legacy, out);
    } else if (fs::is_regular_file(st) && is_data_set_file(name, legacy) &&
               platform::plain_member_name(rel)) {
      out.push_back(rel);
    }
  }
}

std::tm local_now() {
  std::time_t t = std::time(nullptr);
  std::tm tm{};
  localtime_r(&t, &tm);
  return tm;
}

}  // namespace

// Does nothing when the settings table is not open. The writes stop at the first that fails, and
// the result is dropped on purpose, since remembering the settings is not a condition of the
// backup. A null `meghajt` leaves that field as it was.
void store_backup_settings(xbase::session& tables, const std::string& folder_text, int number,
                           const char* meghajt) {
  xbase::table* beall = tables.find(store::settings::alias);
  if (beall == nullptr) return;
  // A lock that cannot be had within the retry time skips the write; the backup goes on.
  (void)store::settings::write_locked(*beall, [&] {
    xbase::status st = beall->replace("mentm", folder_text);
    if (st) st = beall->replace("mentpr", number);
    if (st && meghajt != nullptr && beall->has_field("meghajt")) st = beall->replace("meghajt", meghajt);
    return st;
  });
}

fs::path home_folder() {
  const char* h = std::getenv("HOME");
  if (h != nullptr && *h != '\0') return fs::path(h);
  std::error_code ec;
  return fs::current_path(ec);
}

// Maps a drive path into the home folder: with home /home/u, "C:\Mentes\2024" becomes
// /home/u/Mentes/2024, and "C:" alone becomes /home/u. The drive letter itself is dropped. Text
// without a drive is returned as a path with only its outer blanks removed.
fs::path local_folder(const std::string& text, const fs::path& home) {
  std::string t = trim(text);
  const bool drive = t.size() >= 2 && std::isalpha(static_cast<unsigned char>(t[0])) && t[1] == ':';
  if (!drive) return fs::path(t);
  std::string rest = t.substr(2);
  std::replace(rest.begin(), rest.end(), '\\', '/');
  fs::path out = home;
  std::size_t start = 0;
  while (start <= rest.size()) {
    const auto slash = rest.find('/', start);
    const std::string part =
        rest.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    // No part of a mapped folder may climb out of the home folder.
    if (!part.empty() && part != "." && part != "..") out /= part;
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  return out;
}

// Empty for blank text. One trailing separator is removed, but a lone "/" stays, as it would
// otherwise turn into an empty path.
std::optional<fs::path> target_folder(const std::string& text, const fs::path& home) {
  std::string t = trim(text);
  if (t.empty()) return std::nullopt;
  if (t.size() > 1 && (t.back() == '\\' || t.back() == '/')) t.pop_back();
  return local_folder(t, home);
}

// Mode 'A' names one client-year, any other mode the whole data set. For 5 March 2024, 14:07:09,
// the latter gives "VUVOD_OSSZM_240305_140709" plus the archiver's extension; tm_year counts from
// 1900 and tm_mon from 0, hence the additions.
std::optional<std::string> archive_name(char mode, const std::string& code, int year, const std::tm& at,
                                        platform::archiver_kind kind) {
  std::string name = "VUVOD_";
  if (mode == 'A') {
    // The client-year's folder name: a code or a year that names no folder names no archive.
    const auto client_year = base::client_year_name(code, year);
    if (!client_year) return std::nullopt;
    name += *client_year;
  } else {
    name += "OSSZM";
  }
  name += "_" + two(at.tm_year + 1900) + two(at.tm_mon + 1) + two(at.tm_mday);
  name += "_" + two(at.tm_hour) + two(at.tm_min) + two(at.tm_sec);
  name += platform::describe(kind).extension;
  return name;
}

// In mode 'A' only the files directly in the client-year folder are taken, prefixed with that
// folder's name. write_archive resolves them against the program folder, so the client-year folder
// must lie directly in it. Sorting makes the order independent of the directory's own.
std::vector<std::string> backup_members(char mode, const fs::path& program, const fs::path& client_year,
                                        bool legacy) {
  std::vector<std::string> out;
  if (mode == 'A')
    collect(client_year, folder_name(client_year), false, false, legacy, out);
  else
    collect(program, "", true, true, legacy, out);
  std::sort(out.begin(), out.end());
  return out;
}

// Rounds the stored number and falls back to 1 outside 1 to 3: 2.4 gives 2, while 0 and 7 give 1.
// A NaN fails both comparisons and gives 1 too.
int current_archiver_number(double stored) {
  const double r = std::round(stored);
  return r >= 1 && r <= 3 ? static_cast<int>(r) : 1;
}

bool write_archive(xbase::env& e, const fs::path& program_folder, const std::vector<std::string>& members,
                   const fs::path& archive, platform::archiver_kind kind,
                   const platform::archiver_locator& locator, bool one_client_year, archive_view& view) {
  base::messenger& m = view.messages();
  const auto program = locator.find(kind);
  if (!program) {
    m.uzen1(platform::not_found_message(kind));
    return false;
  }
  if (members.empty()) {
    m.uzen1("Nincs mentendő adat!");
    return false;
  }
  std::vector<fs::path> files;
  for (const auto& member : members) files.push_back(program_folder / member);
  data_hold hold;
  if (!hold.take(e, files)) {
    m.uzen12("Az adatokat más felhasználó is használja, a mentés nem történt meg!",
             one_client_year ? "Minden más felhasználó lépjen ki a cégből!"
                             : "Minden más felhasználó lépjen ki a programból!");
    return false;
  }

  // The new archive under a temporary name beside the old one, so that a failure leaves the
  // old one whole.
  std::error_code ec;
  const fs::path folder = archive.parent_path();
  const std::string name = archive.filename().string();
  // What killed backups left in the folder goes first; a running one keeps its mark locked.
  (void)remove_dead_backup_leftovers(folder);
  const std::string stem = backup_temp_stem(name);
  const auto mark = take_backup_mark(folder, stem);
  if (!mark) {
    m.uzen12("A mentés nem sikerült!", "A mentés helyére nem lehet írni: " + folder.string());
    return false;
  }
  // The archiver's own extension last: ARJ would add ".arj" to a name without it.
  const std::string ext = platform::describe(kind).extension;
  const fs::path temp = folder / (stem + ".tmp" + ext);
  const fs::path list = backup_list_path(stem);
  // An add command extends an archive that already exists, so a file of this name has to go first
  // or its old members would stay in.
  fs::remove(temp, ec);
  const platform::command add = platform::add_command(kind, temp, members, list);
  view.archiver_started("Adatok mentése");
  const platform::run_result run =
      platform::run(*program, add, program_folder, list, [&view] { return view.archiver_running(); });
  // The data files are needed only while the archiver reads them; the check below looks at the
  // archive alone, so other users need not wait for it.
  hold.release();
  fs::remove(list, ec);

  // From here an empty `failure` means success so far, and each later step runs only while it is
  // empty. This way every path reaches archiver_finished() and the shared clean-up.
  std::string failure = platform::failure_text(run);
  if (failure.empty()) {
    // The archive must hold exactly the files we gave it.
    const platform::run_result listed =
        platform::run(*program, platform::list_command(kind, temp), program_folder);
    const auto found = listed.ok() ? platform::parse_listing(kind, listed.output) : std::nullopt;
    std::set<std::string> stored;
    if (found)
      for (const auto& mem : *found)
        if (mem.kind == platform::member_kind::file) stored.insert(mem.path);
    // Compared as sets, so the archiver's order does not matter, and folder entries were left out
    // above. A missing file, an extra one or an unreadable listing each fail the backup.
    if (!found || stored != std::set<std::string>(members.begin(), members.end()))
      failure = "A mentett fájl tartalma nem egyezik a mentendő adatokkal.";
  }
  if (failure.empty()) {
    // Both names are in the same folder, so the rename replaces an older archive in one step, and
    // that one stays whole until then.
    fs::rename(temp, archive, ec);
    if (ec) failure = "A mentett fájl nem tehető a helyére: " + archive.string();
  }
  view.archiver_finished();
  if (!failure.empty()) {
    fs::remove(temp, ec);
    m.uzen12("A mentés nem sikerült!", failure);
    return false;
  }
  return true;
}

// The order matters: the settings are stored while their table is still open, and the tables are
// closed before the files are listed and archived. Problems with the typed folder return
// refused_input; later failures leave the outcome as backup_result initialises it.
backup_result run_backup(xbase::session& tables, const backup_request& r, archive_view& view) {
  base::messenger& m = view.messages();
  backup_result res;

  // The folder checks.
  const std::string typed = trim(r.folder_text);
  if (typed.empty()) {
    m.uzen1("Adja meg a mentés helyét!");
    res.outcome = backup_outcome::refused_input;
    return res;
  }
  if (typed.find(' ') != std::string::npos) {
    m.uzen1("A mentés helye ne tartalmazzon szóközt!");
    res.outcome = backup_outcome::refused_input;
    return res;
  }
  // `typed` is not empty here, so target_folder has a value to dereference.
  const fs::path folder = *target_folder(typed, r.home);
  std::error_code ec;
  if (!fs::is_directory(folder, ec)) {
    if (!m.uzen22i("A megadott mappa nem létezik!", "Létrehozza azt?")) {
      res.outcome = backup_outcome::refused_input;
      return res;
    }
    fs::create_directories(folder, ec);
    // Success is judged by the folder being there, not by `ec`, so one that somebody else created
    // in the meantime will do.
    if (!fs::is_directory(folder, ec)) {
      m.uzen1("A mappát a program nem tudta létrehozni.");
      res.outcome = backup_outcome::refused_input;
      return res;
    }
  }

  // 1. The program folder.
  if (!fs::is_directory(r.program, ec)) {
    m.uzen1("A könyvtár nem létezik: " + r.program.string());
    return res;
  }
  // 2.–3. The name, and an old archive of that name.
  const auto kind = platform::from_current_number(r.archiver).value_or(platform::archiver_kind::seven_zip);
  const auto name = archive_name(r.mode, r.code, r.year, r.now ? *r.now : local_now(), kind);
  if (!name) {
    m.uzen12("A mentés nem sikerült!",
             "Érvénytelen ügyfélkód vagy év: " + r.code + " " + std::to_string(r.year));
    return res;
  }
  res.archive = folder / *name;
  // Asked before anything is stored or closed, so a "no" leaves the settings and the open tables
  // untouched. A "yes" deletes nothing yet; the old archive is replaced only by the final rename.
  if (fs::exists(res.archive, ec) && !m.uzen22i("Törölhető a korábbi mentés?", res.archive.string()))
    return res;

  // 4.–5. The settings, then every table and the database closed.
  store_backup_settings(tables, r.folder_text, r.archiver);
  // What the forms left unwritten is missing from the backup: said, and the backup goes on
  // with the files as they are.
  if (xbase::status st = tables.close_all(false); !st) m.uzen12(store::write_failed_line, st.message());

  res.members = backup_members(r.mode, r.program, r.client_year);
  if (!write_archive(tables.environment(), r.program, res.members, res.archive, kind, r.locator,
                     r.mode == 'A', view))
    return res;
  res.outcome = backup_outcome::written;
  return res;
}

}  // namespace maintenance
