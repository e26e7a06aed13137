/*
 * Puts program folders and executable scripts on disk for the backup tests and reads the results
 * back in a form that can be compared. Member lists and snapshots come back sorted, so the order
 * of a folder or an archive does not matter. Archives are listed by a 7za at a fixed path, so a
 * script placed first on PATH cannot answer for it. Ask have_7za before listing an archive, as the
 * program name is empty when none is installed.
 */
#include "backup_fixture.h"

#include <algorithm>
#include <stdexcept>

#include "support/files.h"
#include "support/old_data_sets.h"
#include "support/samples.h"

namespace backup_testing {

void make_program(const fs::path& dir) {
  testing_old::make_program_folder(dir);
  const store::create_report r = support::create_client_year(dir / "00115", dir / "MINTA15");
  (void)r;
  if (!fs::exists(dir / "00115" / "kerd.dbf")) throw std::runtime_error("no data set made");
  // The database still refers to the table under its old name, so code using this folder has to
  // cope with the difference in case.
  fs::rename(dir / "00115" / "kerd.dbf", dir / "00115" / "KERD.DBF");
}

fs::path write_script(const fs::path& dir, const std::string& name, const std::string& body) {
  fs::create_directories(dir);
  const fs::path p = dir / name;
  support::write_file(p, "#!/bin/sh\n" + body + "\n");
  fs::permissions(p, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
  return p;
}

std::string seven_zip_program();

std::vector<std::string> seven_zip_members(const fs::path& archive) {
  const auto r = support::run_process({seven_zip_program(), "l", "-slt", "--", archive.string()},
                                      support::gather::standard_output);
  std::vector<std::string> out;
  // The listing opens with a block about the archive itself, which has a "Path = " line too.
  // Members count only after the dashed line.
  bool members = false;
  std::string path;
  std::size_t start = 0;
  const std::string& t = r.out;
  while (start < t.size()) {
    auto end = t.find('\n', start);
    if (end == std::string::npos) end = t.size();
    std::string line = t.substr(start, end - start);
    start = end + 1;
    if (line == "----------") members = true;
    if (!members) continue;
    if (line.rfind("Path = ", 0) == 0) path = line.substr(7);
    // A folder's attributes begin with "D".
    if (line.rfind("Attributes = ", 0) == 0 && line.rfind("Attributes = D", 0) != 0) out.push_back(path);
  }
  std::sort(out.begin(), out.end());
  return out;
}

std::vector<std::pair<std::string, std::string>> snapshot(const fs::path& dir) {
  std::vector<std::pair<std::string, std::string>> out;
  for (const auto& e : fs::recursive_directory_iterator(dir))
    if (e.is_regular_file())
      out.emplace_back(fs::relative(e.path(), dir).string(), support::read_file(e.path()));
  std::sort(out.begin(), out.end());
  return out;
}

std::string seven_zip_program() {
  for (const char* p : {"/usr/bin/7za", "/usr/local/bin/7za", "/bin/7za"})
    if (support::have_program(p)) return p;
  return {};
}

bool have_7za() { return !seven_zip_program().empty(); }

}  // namespace backup_testing
