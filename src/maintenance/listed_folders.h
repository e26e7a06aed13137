#pragma once
// Opening a table looks for its memo and index files with letter case ignored, which lists
// the table's folder whenever the exact name is missing; over thousands of tables in one
// folder that is thousands of entries read per table. `listed_folders` lists each folder
// once and keeps its entries by the part of the name before the first dot; the env of one
// table (`for_table`) then answers a listing with the entries that share the table's name
// part, which is all that an open of that table looks for. A change made through it makes
// the folder be listed again; changes made by others meanwhile are not seen, so it serves
// one pass over a folder that only its user changes (the restored files before they move).

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "xbase/ascii.h"
#include "xbase/env.h"

namespace maintenance {

class listed_folders {
 public:
  explicit listed_folders(xbase::env& base) : base_(base) {}

  // An env over the real one for opening the table `table_path`.
  std::unique_ptr<xbase::env> for_table(const xbase::fs::path& table_path) {
    return std::make_unique<one_table>(*this, key_of(table_path.filename().string()));
  }

 private:
  static std::string key_of(const std::string& name) {
    return xbase::detail::lower_ascii(std::string_view(name).substr(0, name.find('.')));
  }

  using by_key = std::map<std::string, std::vector<xbase::fs::path>>;

  xbase::result<const by_key*> entries(const xbase::fs::path& folder) {
    if (auto it = listed_.find(folder); it != listed_.end()) return &it->second;
    auto got = base_.list(folder);
    if (!got) return got.get_status();
    by_key keyed;
    for (auto& p : got.value()) keyed[key_of(p.filename().string())].push_back(std::move(p));
    return &listed_.emplace(folder, std::move(keyed)).first->second;
  }

  class one_table : public xbase::env {
   public:
    one_table(listed_folders& owner, std::string key) : owner_(owner), key_(std::move(key)) {}
    xbase::result<std::unique_ptr<xbase::file>> open(const xbase::fs::path& path,
                                                     xbase::open_flags flags) override {
      if (xbase::has(flags, xbase::open_flags::create)) owner_.listed_.erase(path.parent_path());
      return owner_.base_.open(path, flags);
    }
    xbase::status remove(const xbase::fs::path& path) override {
      owner_.listed_.erase(path.parent_path());
      return owner_.base_.remove(path);
    }
    xbase::status rename(const xbase::fs::path& from, const xbase::fs::path& to) override {
      owner_.listed_.erase(from.parent_path());
      owner_.listed_.erase(to.parent_path());
      return owner_.base_.rename(from, to);
    }
    bool exists(const xbase::fs::path& path) override { return owner_.base_.exists(path); }
    xbase::result<std::vector<xbase::fs::path>> list(const xbase::fs::path& folder) override {
      auto e = owner_.entries(folder);
      if (!e) return e.get_status();
      const auto it = e.value()->find(key_);
      if (it == e.value()->end()) return std::vector<xbase::fs::path>{};
      return it->second;
    }
    xbase::status create_folder(const xbase::fs::path& path) override {
      owner_.listed_.clear();
      return owner_.base_.create_folder(path);
    }
    xbase::status sync_folder(const xbase::fs::path& folder) override {
      return owner_.base_.sync_folder(folder);
    }

   private:
    listed_folders& owner_;
    std::string key_;
  };

  xbase::env& base_;
  std::map<xbase::fs::path, by_key> listed_;
};

}  // namespace maintenance
