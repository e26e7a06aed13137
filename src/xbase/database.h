#pragma once
// A database container (.dbc with its .dct memo and .dcx index) grouping the tables of a folder.

#include <memory>
#include <string>
#include <vector>

#include "xbase/env.h"
#include "xbase/status.h"
#include "xbase/table.h"

namespace xbase {

class database {
 public:
  ~database();
  database(const database&) = delete;
  database& operator=(const database&) = delete;

  static status create(const fs::path& dbc_path, env& e = env::posix());
  // Creates a container and keeps it open, for exclusive use, to be filled with members;
  // its index is made when close() succeeds, from all rows at once, instead of entry by entry.
  // Until then the container has no index: for a folder no one else uses yet (a data set
  // being built in a work folder), where its files are also written under their own names
  // (create_options::in_place).
  static result<std::unique_ptr<database>> build(const fs::path& dbc_path, env& e = env::posix(),
                                                 bool in_place = true);
  // Takes the container at `dbc_path` for exclusive use, whether it is sound, damaged or lacks
  // its memo or index file, and starts a new one beside it under work names, to replace it
  // whole by put_in_place(). Its members get the backlink of `dbc_path`'s file name from the
  // start, since that is the name the container will have. Fails with `busy` while another
  // process holds the old container; nothing has changed then. A builder dropped before
  // put_in_place() removes its work files and leaves the old container as it was.
  static result<std::unique_ptr<database>> build_beside(const fs::path& dbc_path, env& e = env::posix());
  static result<std::unique_ptr<database>> open(const fs::path& dbc_path, bool shared, env& e = env::posix());
  // Deletes the three files of a container and clears the backlinks of its members, which
  // stay as free tables. Fails with `busy` while another process holds the container or a
  // member.
  static status remove(const fs::path& dbc_path, env& e = env::posix());
  status close();
  // After build_beside(): writes the index, makes the work files durable and renames them into
  // place. The old .dbc is deleted first and the new one comes last, so a .dbc never stands
  // beside the memo or index file of another container: an interruption leaves the old
  // container, no container (which every entry rebuilds), or the new one. Closes the builder.
  status put_in_place();
  // After build_beside(): the member files of the old container, when it could be read.
  const std::vector<fs::path>& old_member_files() const;

  const fs::path& path() const;
  std::string name() const;  // file stem, lower case
  bool shared() const;

  // Adds a free table of the container's folder as a member: backlink written, Table, Field
  // and Index rows added. REQUIRES: exclusive use of the container.
  status add_table(const fs::path& dbf_path);
  // The same for a table of the container's folder that the caller holds open for exclusive
  // use (a data set being built), without opening it again; the rows reach the container's
  // files at its next flush or close, not at once.
  status add_open_table(table& member);
  // Removes a member by name: rows deleted, backlink cleared.
  status remove_table(const std::string& name);
  // Member names in the order they were added, lower case.
  result<std::vector<std::string>> members() const;
  // The file of a member, resolved against the container's folder.
  result<fs::path> member_path(const std::string& name) const;

 private:
  struct impl;
  explicit database(std::unique_ptr<impl> p);
  std::unique_ptr<impl> p_;
};

}  // namespace xbase
