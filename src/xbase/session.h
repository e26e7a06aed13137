#pragma once
// A set of open tables with its environment settings: work areas by alias, the selected
// area, the open database, the current folder and the search path. The program has one
// main session; a working form that keeps its own set of open tables owns another.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "xbase/database.h"
#include "xbase/env.h"
#include "xbase/status.h"
#include "xbase/table.h"

namespace xbase {

class session {
 public:
  explicit session(fs::path current_folder = {}, env& e = env::posix());
  ~session();
  session(const session&) = delete;
  session& operator=(const session&) = delete;

  xbase::settings& settings() { return settings_; }
  const xbase::settings& settings() const { return settings_; }
  // Applies the settings to every open table (after a change of settings()).
  void apply_settings();
  env& environment() { return env_; }

  // --- folders: the process's working directory is never changed ---
  const fs::path& current_folder() const { return current_; }
  void set_current_folder(fs::path folder) { current_ = std::move(folder); }
  void set_search_path(std::vector<fs::path> folders) { search_ = std::move(folders); }
  const std::vector<fs::path>& search_path() const { return search_; }
  // A bare name is looked for in the current folder, then in the search path, matching
  // file names case-insensitively; `extension` (".dbf") is added when the name has none.
  // A name with a folder is taken relative to the current folder.
  result<fs::path> resolve(const std::string& name, const std::string& extension = ".dbf") const;

  // --- work areas ---
  // Opens a table into a new work area (alias: given, else the file stem, lower case) and
  // selects it. An alias in use is closed first.
  status use(const std::string& name, share_mode mode = share_mode::by_settings,
             const std::string& alias = {}, bool read_only = false);
  bool used(const std::string& alias) const;
  // REQUIRES: used(alias). Aliases are matched case-insensitively.
  table& area(const std::string& alias);
  table* find(const std::string& alias);
  status select(const std::string& alias);
  table* selected();
  const std::string& selected_alias() const { return selected_; }
  status close(const std::string& alias);
  // Closes every table; the open database stays open unless asked. In exclusive use the
  // buffered records and memos are written at close, so a failure there is a lost write:
  // the status names every table whose close failed (the first failure's kind). Every
  // table is closed either way.
  status close_all(bool keep_database = true);
  std::vector<std::string> aliases() const;

  // --- the open database ---
  status open_database(const std::string& name, share_mode mode = share_mode::by_settings);
  database* db() { return db_.get(); }
  status close_database();

 private:
  env& env_;
  xbase::settings settings_;
  fs::path current_;
  std::vector<fs::path> search_;
  std::map<std::string, std::unique_ptr<table>> areas_;
  std::string selected_;
  std::unique_ptr<database> db_;
};

}  // namespace xbase
