#pragma once
// Exclusive use of a set of tables for as long as an archiver reads or writes them: each
// table file (.dbf, and the container's .dbc) gets the exclusive open lock that an exclusive
// open of the table engine takes, so nobody can open them while we hold it and we learn
// before we start whether somebody is inside. The lock is taken on the file itself, without
// reading the table, so a damaged table is held (and backed up) like any other.

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "xbase/env.h"

namespace maintenance {

namespace fs = std::filesystem;

class data_hold {
 public:
  data_hold() = default;
  ~data_hold() { release(); }
  data_hold(const data_hold&) = delete;
  data_hold& operator=(const data_hold&) = delete;
  data_hold(data_hold&&) = default;
  data_hold& operator=(data_hold&&) = default;

  // Takes every file of `files` that is a table or a container (other files are skipped).
  // False, holding nothing, when another user holds one of them; `busy_file()` names it.
  bool take(xbase::env& e, const std::vector<fs::path>& files);
  void release() { held_.clear(); }
  bool holding() const { return !held_.empty(); }
  const fs::path& busy_file() const { return busy_; }

  // Whether `name` is a file whose open lock says who is inside (.dbf, .dbc).
  static bool lockable(const fs::path& name);

 private:
  std::vector<std::unique_ptr<xbase::file>> held_;
  fs::path busy_;
};

}  // namespace maintenance
