#pragma once
// The temporary archive of a running backup and what a killed one leaves behind.
//
// A backup writes its new archive under a hidden temporary name in the backup folder,
// ".NAME.TAG.tmpEXT", and holds the lock of a mark beside it, ".NAME.TAG.zar", for as long
// as it runs. The mark is made and locked before the temporary archive exists and goes only
// after it, so a temporary archive whose mark nobody holds belongs to a backup that is gone:
// the next backup into the folder removes it, while another user's running backup, which
// holds its mark, is left alone. The backup folder may be shared by several machines, so
// the test is the mark's lock (as for the tables), never a process number.

#include <filesystem>
#include <optional>
#include <string>

namespace maintenance {

namespace fs = std::filesystem;

// The held mark of one running backup; the mark file is removed when it ends.
class backup_mark {
 public:
  // Makes and locks ".`stem`.zar" in `folder`; nothing when that cannot be done.
  static std::optional<backup_mark> take(const fs::path& folder, const std::string& stem);
  backup_mark(backup_mark&& o) noexcept : path_(std::move(o.path_)), fd_(o.fd_) { o.fd_ = -1; }
  backup_mark& operator=(backup_mark&&) = delete;
  backup_mark(const backup_mark&) = delete;
  ~backup_mark();

 private:
  backup_mark(fs::path p, int fd) : path_(std::move(p)), fd_(fd) {}
  fs::path path_;
  int fd_ = -1;
};

// The hidden name part that a backup's temporary files of archive `name` share:
// ".NAME.TAG" with a tag of this program's own.
std::string backup_temp_stem(const std::string& name);

// Where the backup of `stem` keeps the archiver's list of members while it runs.
fs::path backup_list_path(const std::string& stem);

// Removes the temporary archives and marks of backups into `folder` that are no longer
// running; the number of files removed.
int remove_dead_backup_leftovers(const fs::path& folder);

}  // namespace maintenance
