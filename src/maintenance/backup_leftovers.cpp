#include "maintenance/backup_leftovers.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <map>
#include <random>
#include <system_error>
#include <vector>

namespace maintenance {

namespace {

constexpr const char* mark_suffix = ".zar";
constexpr const char* temp_infix = ".tmp.";

bool lock_byte0(int fd) {
  struct flock fl {};
  fl.l_type = F_WRLCK;
  fl.l_whence = SEEK_SET;
  fl.l_start = 0;
  fl.l_len = 1;
  return ::fcntl(fd, F_OFD_SETLK, &fl) == 0;
}

// Whether `fd` is still the file named `p` (not one that another program removed meanwhile).
bool still_named(int fd, const fs::path& p) {
  struct stat a {
  }, b{};
  return ::fstat(fd, &a) == 0 && ::stat(p.c_str(), &b) == 0 && a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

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

std::optional<backup_mark> backup_mark::take(const fs::path& folder, const std::string& stem) {
  const fs::path p = folder / (stem + mark_suffix);
  for (int attempt = 0; attempt < 5; ++attempt) {
    const int fd = ::open(p.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) return std::nullopt;
    // A cleaner that found the mark before we locked it may have removed it: then again.
    if (lock_byte0(fd) && still_named(fd, p)) return backup_mark(p, fd);
    ::close(fd);
  }
  return std::nullopt;
}

backup_mark::~backup_mark() {
  if (fd_ < 0) return;
  ::unlink(path_.c_str());
  ::close(fd_);
}

fs::path backup_list_path(const std::string& stem) {
  std::error_code ec;
  return fs::temp_directory_path(ec) / ("dalvesto-" + stem.substr(1) + ".lst");
}

std::string backup_temp_stem(const std::string& name) {
  std::random_device rd;
  char tag[32];
  std::snprintf(tag, sizeof tag, "b%ld-%08x", static_cast<long>(::getpid()), static_cast<unsigned>(rd()));
  return "." + name + "." + tag;
}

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
    const int fd = ::open(mark.c_str(), O_RDWR | O_CLOEXEC);
    if (fd >= 0 && (!lock_byte0(fd) || !still_named(fd, mark))) {
      ::close(fd);  // a backup that runs now, or a mark made again meanwhile
      continue;
    }
    // The temporary archive first, the mark last: a mark without its archive is only a mark.
    std::sort(files.begin(), files.end(),
              [&](const fs::path& a, const fs::path& b) { return (a == mark) < (b == mark); });
    for (const auto& f : files)
      if (f != mark && fs::remove(f, ec)) ++removed;
    // The archiver's list of that backup, in the temporary folder of this machine.
    fs::remove(backup_list_path(stem), ec);
    if (fd >= 0) {
      if (::unlink(mark.c_str()) == 0) ++removed;
      ::close(fd);
    }
  }
  return removed;
}

}  // namespace maintenance
