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

#include "maintenance/held_mark.h"

namespace maintenance {

namespace fs = std::filesystem;

// The held mark of one running backup, ".`stem`.zar" beside its temporary archive in
// `folder`; nothing when it cannot be made.
std::optional<held_mark> take_backup_mark(const fs::path& folder, const std::string& stem);

// The hidden name part that a backup's temporary files of archive `name` share:
// ".NAME.TAG" with a tag of this program's own.
std::string backup_temp_stem(const std::string& name);

// Where the backup of `stem` keeps the archiver's list of members while it runs.
fs::path backup_list_path(const std::string& stem);

// Removes the temporary archives and marks of backups into `folder` that are no longer
// running; the number of files removed.
int remove_dead_backup_leftovers(const fs::path& folder);

}  // namespace maintenance
