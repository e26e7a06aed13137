#include "maintenance/backup_leftovers.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <system_error>
#include <vector>

namespace maintenance {

namespace {

constexpr const char* mark_suffix = ".zar";
constexpr const char* temp_infix = ".tmp.";

// The tag of our temporary names: "b", the process number, "-", eight hex digits; an older
// version's plain process number counts too.
bool is_tag(const std::string& t) {
  if (!t.empty() && std::all_of(t.begin(), t.end(), [](unsigned char c) { return std::isdigit(c) != 0; }))
    return true;
  if (t.size() < 4 || t[0] != 'b') return false;
  const auto dash = t.find('-');
  if (dash == std::string::npos || dash < 2) return false;
  for (std::size_t i = 1; i < t.size(); ++i)
    if (i != dash && std::isxdigit(static_cast<unsigned char>(t[i])) == 0) return false;
  return true;
}

// The stem ".NAME.TAG" of a hidden file that a backup leaves: its temporary archive or its
// mark. Empty for any other file.
std::string stem_of(const std::string& file) {
  if (file.size() < 2 || file[0] != '.') return {};
  std::string stem;
  if (const auto at = file.rfind(temp_infix); at != std::string::npos && at > 1)
    stem = file.substr(0, at);
  else if (file.size() > 4 && file.compare(file.size() - 4, 4, mark_suffix) == 0)
    stem = file.substr(0, file.size() - 4);
  const auto dot = stem.rfind('.');
  if (dot == std::string::npos || dot < 2 || !is_tag(stem.substr(dot + 1))) return {};
  return stem;
}

}  // namespace

std::optional<held_mark> take_backup_mark(const fs::path& folder, const std::string& stem) {
  return held_mark::take(folder / (stem + mark_suffix));
}

fs::path backup_list_path(const std::string& stem) {
  std::error_code ec;
  return fs::temp_directory_path(ec) / ("dalvesto-" + stem.substr(1) + ".lst");
}

std::string backup_temp_stem(const std::string& name) { return "." + name + "." + unique_tag("b"); }

int remove_dead_backup_leftovers(const fs::path& folder) {
  std::map<std::string, std::vector<fs::path>> by_stem;
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    if (!fs::is_regular_file(it->symlink_status(ec))) continue;
    const std::string stem = stem_of(it->path().filename().string());
    if (!stem.empty()) by_stem[stem].push_back(it->path());
  }
  int removed = 0;
  for (auto& [stem, files] : by_stem) {
    const fs::path mark = folder / (stem + mark_suffix);
    // Held: a backup that runs now. Had: that backup is gone, and the mark goes with the hold.
    const auto hold = held_mark::take(mark);
    if (!hold) continue;
    for (const auto& f : files) {
      if (f == mark)
        ++removed;  // the hold removes it, last: a mark without its archive is only a mark
      else if (fs::remove(f, ec))
        ++removed;
    }
    // The archiver's list of that backup, in the temporary folder of this machine.
    fs::remove(backup_list_path(stem), ec);
  }
  return removed;
}

}  // namespace maintenance
