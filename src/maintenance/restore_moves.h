#pragma once
// The last step of a restore, the one that changes the live data: the restored files are
// moved from the restore's hidden work folder into place, the files they replace kept aside
// in the same folder. A killed program must not leave a client-year half old and half new,
// so the moves are written down first:
//
//   .visszatoltes-TAG/       the work folder of one restore, inside the program folder
//     zar                    held locked by the restoring program for as long as it runs
//     uj/                    the restored files, verified, waiting to be moved into place
//     regi/                  the files they replace, once moved aside
//     naplo                  written (whole, then renamed) before the first move: every move
//     befejezve              naplo renamed once the live data are whole again: all new
//                            files in place, or every old one put back
//
// A work folder whose program is gone (its `zar` is not locked) is settled by the next start
// or entry: with `naplo` the old files are put back and the new ones taken out of the way,
// with `befejezve` it is only removed. Both are repeatable, so a settling killed in turn is
// finished by the next one. The program folder's `.visszatoltes.zar` is held briefly by
// whoever makes, settles or removes a work folder, so a work folder is never seen half made
// and two programs never settle the same one.

#include <cstddef>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/messenger.h"
#include "xbase/env.h"

namespace maintenance {

namespace fs = std::filesystem;

// The entries of folders found by name, letter case ignored (KERD.DBF for kerd.dbf), each
// folder listed once: a restore of thousands of files looks each one up in constant time.
class folder_names {
 public:
  explicit folder_names(xbase::env& e) : env_(e) {}
  // The entry of `folder` named `name` ignoring case; `folder / name` when none.
  fs::path find(const fs::path& folder, const std::string& name);
  // The live path of `member` ("00115/kerd.dbf") under `program`, every part looked up so.
  fs::path live(const fs::path& program, const std::string& member);
  // Forgets what was listed (after the folders changed).
  void clear() { listed_.clear(); }

 private:
  xbase::env& env_;
  std::map<fs::path, std::map<std::string, fs::path>> listed_;
};

// One file of the restore on its way into place.
struct restore_move {
  std::string member;   // its path in the archive and under uj/ and regi/
  fs::path live;        // the live file it replaces (as named in its folder), or where none is
  fs::path placed;      // where the restored file goes: the live folder, the member's own name
  bool retire = false;  // no restored file: the live one only goes aside (under regi/member)
};

// The work folder of one running restore, held for as long as the object lives; removed
// when it ends (the live data are whole by then, or they are settled at the next start).
class restore_work {
 public:
  // Makes a new work folder in `program`; nothing when it cannot be made.
  static std::unique_ptr<restore_work> begin(xbase::env& e, const fs::path& program);
  ~restore_work();
  restore_work(const restore_work&) = delete;
  restore_work& operator=(const restore_work&) = delete;

  const fs::path& dir() const { return dir_; }
  fs::path unpacked() const { return dir_ / "uj"; }
  fs::path replaced() const { return dir_ / "regi"; }

  // Moves every file of `moves` into place, in order, after writing them down; `progress`
  // hears (done, total) after each move. On a failure every file is put back as it was and
  // the result is false. Either way the live data are whole on return.
  bool move_into_place(const std::vector<restore_move>& moves,
                       const std::function<void(std::size_t, std::size_t)>& progress);

 private:
  restore_work(xbase::env& e, fs::path program, fs::path dir, std::unique_ptr<xbase::file> lock);
  xbase::env& env_;
  fs::path program_;
  fs::path dir_;
  std::unique_ptr<xbase::file> lock_;
};

// What the settling of interrupted restores did.
struct restore_recovery {
  int put_back = 0;  // restores whose old files were put back
  int removed = 0;   // work folders that only had to go
  int waiting = 0;   // work folders left because their restore is still running
  int held = 0;      // work folders left because another user is inside the files that go back
};

// Settles every work folder in `program` whose restore is no longer running. Cheap when
// there is none. `retry_ms` bounds the wait for another program settling at the same moment.
restore_recovery recover_interrupted_restores(xbase::env& e, const fs::path& program, int retry_ms = 30000);

// At a start or an entry: settles the interrupted restores and tells the user when old files
// were put back. False when one is left whose files another user is inside: the entry must
// wait until they have left.
bool settle_interrupted_restores(xbase::env& e, const fs::path& program, base::messenger& m);

// The name part of the work folders ("" when `name` is none).
bool is_restore_work_folder(const std::string& name);

}  // namespace maintenance
