#include "maintenance/restore_moves.h"

#include <algorithm>
#include <chrono>
#include <set>
#include <sstream>
#include <thread>

#include "maintenance/data_hold.h"
#include "maintenance/held_mark.h"
#include "xbase/ascii.h"

namespace maintenance {

namespace {

constexpr const char* work_prefix = ".visszatoltes-";
constexpr const char* guard_name = ".visszatoltes.zar";
constexpr const char* lock_name = "zar";
constexpr const char* journal_name = "naplo";
constexpr const char* journal_temp_name = "naplo.uj";
constexpr const char* finished_name = "befejezve";
constexpr const char* journal_head = "dalvesto visszatoltes 1";

bool exists_here(const fs::path& p) {
  std::error_code ec;
  return fs::exists(fs::symlink_status(p, ec));
}

// The lock of `p` (byte 0), tried until it is granted or `retry_ms` have passed.
std::unique_ptr<xbase::file> lock_file(xbase::env& e, const fs::path& p, bool create, int retry_ms) {
  auto flags = xbase::open_flags::read | xbase::open_flags::write;
  if (create) flags = flags | xbase::open_flags::create;
  auto f = e.open(p, flags);
  if (!f) return nullptr;
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(retry_ms);
  while (true) {
    const xbase::status st = f.value()->try_lock(0, 1, true);
    if (st) return std::move(f.value());
    if (st.kind() != xbase::error_kind::locked || std::chrono::steady_clock::now() >= until) return nullptr;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}

// The program folder's short-lived lock over making, settling and removing work folders.
std::optional<held_mark> take_guard(const fs::path& program, int retry_ms) {
  return held_mark::take(program / guard_name, retry_ms);
}

std::string relative_text(const fs::path& p, const fs::path& program) {
  return p.lexically_relative(program).generic_string();
}

// A journal line's path back under the program folder; nothing when it would leave it.
std::optional<fs::path> under(const fs::path& program, const std::string& rel) {
  if (rel.empty() || rel.front() == '/') return std::nullopt;
  const fs::path p = fs::path(rel).lexically_normal();
  for (const auto& part : p)
    if (part == "..") return std::nullopt;
  return program / p;
}

struct journal {
  std::vector<restore_move> moves;
  std::vector<fs::path> made_folders;  // folders the restore made for its files
};

std::string journal_text(const journal& j, const fs::path& program) {
  std::string out = std::string(journal_head) + "\n";
  for (const auto& f : j.made_folders) out += "D\t" + relative_text(f, program) + "\n";
  for (const auto& m : j.moves)
    out += m.retire ? "R\t" + m.member + "\t" + relative_text(m.live, program) + "\n"
                    : "F\t" + m.member + "\t" + relative_text(m.live, program) + "\t" +
                          relative_text(m.placed, program) + "\n";
  out += "vege\n";
  return out;
}

// The journal as written; nothing when it is not whole (it is renamed into place whole, so
// that means somebody else's file).
std::optional<journal> read_journal(xbase::env& e, const fs::path& p, const fs::path& program) {
  auto f = e.open(p, xbase::open_flags::read);
  if (!f) return std::nullopt;
  auto size = f.value()->size();
  if (!size || size.value() > (64u << 20)) return std::nullopt;
  std::string text(static_cast<std::size_t>(size.value()), '\0');
  std::size_t got = 0;
  if (!f.value()->read_at(0, text.data(), text.size(), &got) || got != text.size()) return std::nullopt;
  std::istringstream in(text);
  std::string line;
  if (!std::getline(in, line) || line != journal_head) return std::nullopt;
  journal j;
  bool ended = false;
  while (std::getline(in, line)) {
    if (line == "vege") {
      ended = true;
      break;
    }
    std::vector<std::string> cols;
    std::size_t start = 0;
    while (true) {
      const auto tab = line.find('\t', start);
      cols.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
      if (tab == std::string::npos) break;
      start = tab + 1;
    }
    if (cols.size() == 2 && cols[0] == "D") {
      const auto d = under(program, cols[1]);
      if (!d) return std::nullopt;
      j.made_folders.push_back(*d);
    } else if (cols.size() == 3 && cols[0] == "R") {
      const auto member = under(fs::path(), cols[1]);
      const auto live = under(program, cols[2]);
      if (!member || !live) return std::nullopt;
      j.moves.push_back({cols[1], *live, {}, true});
    } else if (cols.size() == 4 && cols[0] == "F") {
      const auto member = under(fs::path(), cols[1]);
      const auto live = under(program, cols[2]);
      const auto placed = under(program, cols[3]);
      if (!member || !live || !placed) return std::nullopt;
      j.moves.push_back({cols[1], *live, *placed});
    } else {
      return std::nullopt;
    }
  }
  if (!ended) return std::nullopt;
  return j;
}

xbase::status write_whole(xbase::env& e, const fs::path& p, const std::string& text) {
  auto f = e.open(p, xbase::open_flags::read | xbase::open_flags::write | xbase::open_flags::create |
                         xbase::open_flags::truncate);
  if (!f) return f.get_status();
  if (auto st = f.value()->write_at(0, text.data(), text.size()); !st) return st;
  return f.value()->sync();
}

// Puts the live files back as they were before the moves of `j`: each restored file that is
// in place goes back under uj/, each file kept aside under regi/ back to its own name. Each
// step looks at what is there, so it can be run again after an interruption.
bool put_back(xbase::env& e, const fs::path& dir, const journal& j) {
  bool whole = true;
  std::set<fs::path> touched;
  for (auto it = j.moves.rbegin(); it != j.moves.rend(); ++it) {
    const fs::path fresh = dir / "uj" / it->member;
    const fs::path aside = dir / "regi" / it->member;
    if (!it->retire && !exists_here(fresh) && exists_here(it->placed)) {
      (void)e.create_folder(fresh.parent_path());
      if (!e.rename(it->placed, fresh)) whole = false;
    }
    if (exists_here(aside)) {
      if (!e.rename(aside, it->live)) whole = false;
    }
    touched.insert(it->live.parent_path());
  }
  for (auto it = j.made_folders.rbegin(); it != j.made_folders.rend(); ++it) {
    std::error_code ec;
    if (fs::is_directory(fs::symlink_status(*it, ec)) && fs::is_empty(*it, ec)) fs::remove(*it, ec);
  }
  for (const auto& f : touched) (void)e.sync_folder(f);
  return whole;
}

// A work folder of an older program: no journal, only the replaced files under regi/. They
// go back to their places (letter case ignored); what the restore had moved in stays.
bool put_back_without_journal(xbase::env& e, const fs::path& dir, const fs::path& program) {
  const fs::path regi = dir / "regi";
  std::vector<fs::path> files;
  std::error_code ec;
  for (fs::recursive_directory_iterator it(regi, ec), end; !ec && it != end; it.increment(ec))
    if (fs::is_regular_file(it->symlink_status(ec))) files.push_back(it->path());
  folder_names names(e);
  bool whole = true;
  for (const auto& f : files) {
    const std::string member = f.lexically_relative(regi).generic_string();
    if (!under(fs::path(), member)) continue;
    if (!e.rename(f, names.live(program, member))) whole = false;
  }
  return whole;
}

// Removes a work folder whose live data are whole: its files first, the finished mark last,
// so an interruption leaves a folder that is still known to be only rubbish.
void remove_work_folder(const fs::path& dir) {
  std::error_code ec;
  for (const char* sub : {"uj", "regi"}) fs::remove_all(dir / sub, ec);
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
    if (it->path().filename() != finished_name) fs::remove_all(it->path(), ec);
  fs::remove_all(dir, ec);
}

}  // namespace

bool is_restore_work_folder(const std::string& name) { return name.rfind(work_prefix, 0) == 0; }

fs::path folder_names::find(const fs::path& folder, const std::string& name) {
  auto it = listed_.find(folder);
  if (it == listed_.end()) {
    std::map<std::string, fs::path> names;
    if (auto entries = env_.list(folder.empty() ? fs::path(".") : folder)) {
      // An exact name wins over one that differs only in case.
      for (const auto& p : entries.value()) names.emplace("=" + p.filename().string(), p.filename());
      for (const auto& p : entries.value())
        names.emplace(xbase::detail::lower_ascii(p.filename().string()), p.filename());
    }
    it = listed_.emplace(folder, std::move(names)).first;
  }
  auto hit = it->second.find("=" + name);
  if (hit == it->second.end()) hit = it->second.find(xbase::detail::lower_ascii(name));
  return hit == it->second.end() ? folder / name : folder / hit->second;
}

fs::path folder_names::live(const fs::path& program, const std::string& member) {
  fs::path folder = program;
  std::size_t start = 0;
  while (true) {
    const auto slash = member.find('/', start);
    const std::string part =
        member.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    if (slash == std::string::npos) return find(folder, part);
    folder = find(folder, part);
    start = slash + 1;
  }
}

restore_work::restore_work(xbase::env& e, fs::path program, fs::path dir, std::unique_ptr<xbase::file> lock)
    : env_(e), program_(std::move(program)), dir_(std::move(dir)), lock_(std::move(lock)) {}

std::unique_ptr<restore_work> restore_work::begin(xbase::env& e, const fs::path& program) {
  const auto guard = take_guard(program, 5000);
  if (!guard) return nullptr;
  fs::path dir;
  std::error_code ec;
  for (int i = 0; i < 10 && dir.empty(); ++i) {
    const fs::path d = program / (work_prefix + unique_tag());
    if (fs::create_directory(d, ec) && !ec) dir = d;
  }
  if (dir.empty()) return nullptr;
  auto lock = lock_file(e, dir / lock_name, true, 0);
  fs::create_directories(dir / "uj", ec);
  if (!ec) fs::create_directories(dir / "regi", ec);
  if (!lock || ec) {
    fs::remove_all(dir, ec);
    return nullptr;
  }
  return std::unique_ptr<restore_work>(new restore_work(e, program, dir, std::move(lock)));
}

restore_work::~restore_work() {
  // While the journal is there the live data are not known to be whole: the folder stays
  // for the next start to settle (that happens only when a put-back itself failed).
  if (exists_here(dir_ / journal_name)) return;
  const auto guard = take_guard(program_, 5000);
  if (!guard) return;  // settled later, by a start that finds it without its lock
  remove_work_folder(dir_);
}

bool restore_work::move_into_place(const std::vector<restore_move>& moves,
                                   const std::function<void(std::size_t, std::size_t)>& progress) {
  journal j;
  j.moves = moves;
  std::set<fs::path> seen;
  for (const auto& m : moves) {
    if (m.retire) continue;
    // Folders the restore makes, outermost first, so a put-back removes them again.
    std::vector<fs::path> missing;
    for (fs::path f = m.placed.parent_path(); f != program_ && !f.empty() && f != f.parent_path();
         f = f.parent_path())
      if (!seen.count(f) && !exists_here(f)) missing.push_back(f);
    for (auto it = missing.rbegin(); it != missing.rend(); ++it)
      if (seen.insert(*it).second) j.made_folders.push_back(*it);
    seen.insert(m.placed.parent_path());
  }
  // The journal whole and on disk before anything live changes.
  const fs::path temp = dir_ / journal_temp_name;
  if (!write_whole(env_, temp, journal_text(j, program_)) || !env_.rename(temp, dir_ / journal_name) ||
      !env_.sync_folder(dir_)) {
    (void)env_.remove(temp);
    (void)env_.remove(dir_ / journal_name);
    return false;
  }
  bool failed = false;
  std::set<fs::path> touched;
  for (std::size_t i = 0; i < moves.size() && !failed; ++i) {
    const restore_move& m = moves[i];
    const fs::path folder = m.retire ? m.live.parent_path() : m.placed.parent_path();
    if (!env_.create_folder(folder)) {
      failed = true;
      break;
    }
    touched.insert(folder);
    if (exists_here(m.live)) {
      const fs::path aside = replaced() / m.member;
      if (!env_.create_folder(aside.parent_path()) || !env_.rename(m.live, aside)) {
        failed = true;
        break;
      }
    }
    if (!m.retire && !env_.rename(unpacked() / m.member, m.placed)) failed = true;
    if (progress) progress(i + 1, moves.size());
  }
  if (failed) {
    if (!put_back(env_, dir_, j)) return false;  // the journal stays: the next start tries again
  } else {
    for (const auto& f : touched) (void)env_.sync_folder(f);
  }
  // The live data are whole: the journal becomes the finished mark.
  (void)env_.rename(dir_ / journal_name, dir_ / finished_name);
  (void)env_.sync_folder(dir_);
  return !failed;
}

restore_recovery recover_interrupted_restores(xbase::env& e, const fs::path& program, int retry_ms) {
  restore_recovery out;
  auto work_folders = [&] {
    std::vector<fs::path> found;
    if (auto l = e.list(program))
      for (const auto& p : l.value()) {
        std::error_code ec;
        if (is_restore_work_folder(p.filename().string()) && fs::is_directory(fs::symlink_status(p, ec)))
          found.push_back(p);
      }
    std::sort(found.begin(), found.end());
    return found;
  };
  // Every start and entry comes here: one listing when there is nothing to settle.
  const auto seen = work_folders();
  if (seen.empty()) return out;
  const auto guard = take_guard(program, retry_ms);
  if (!guard) {
    out.waiting = static_cast<int>(seen.size());
    return out;
  }
  for (const auto& dir : work_folders()) {
    std::unique_ptr<xbase::file> lock;
    const bool has_lock_file = exists_here(dir / lock_name);
    if (has_lock_file) {
      lock = lock_file(e, dir / lock_name, false, 0);
      if (!lock) {
        ++out.waiting;  // its restore is running
        continue;
      }
    }
    if (exists_here(dir / finished_name)) {
      remove_work_folder(dir);
      ++out.removed;
      continue;
    }
    const bool has_journal = exists_here(dir / journal_name);
    const auto j = has_journal ? read_journal(e, dir / journal_name, program) : std::nullopt;
    if (has_journal && !j) {
      ++out.waiting;  // not a journal of ours: left as it is
      continue;
    }
    // Nobody may be inside the tables that go back.
    std::vector<fs::path> held;
    if (j)
      for (const auto& m : j->moves) {
        held.push_back(m.live);
        if (!m.retire) held.push_back(m.placed);
      }
    data_hold hold;
    if (!hold.take(e, held)) {
      ++out.held;
      continue;
    }
    bool whole = true;
    bool moved = false;
    if (j) {
      whole = put_back(e, dir, *j);
      moved = true;
    } else if (!has_lock_file) {
      std::error_code ec;
      moved = fs::exists(dir / "regi", ec) && !fs::is_empty(dir / "regi", ec);
      whole = put_back_without_journal(e, dir, program);
    }
    if (!whole) {
      ++out.held;
      continue;
    }
    if (j) {
      (void)e.rename(dir / journal_name, dir / finished_name);
      (void)e.sync_folder(dir);
    }
    remove_work_folder(dir);
    if (moved)
      ++out.put_back;
    else
      ++out.removed;
  }
  return out;
}

bool settle_interrupted_restores(xbase::env& e, const fs::path& program, base::messenger& m) {
  const restore_recovery r = recover_interrupted_restores(e, program);
  if (r.put_back > 0)
    m.uzen12("A legutóbbi visszatöltés megszakadt, a korábbi adatok visszakerültek a helyükre.",
             "A visszatöltés megismételhető.");
  if (r.held > 0) {
    m.uzen12("Egy megszakadt visszatöltés adatait más felhasználó használja!",
             "Minden más felhasználó lépjen ki a programból!");
    return false;
  }
  return true;
}

}  // namespace maintenance
