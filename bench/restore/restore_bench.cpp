// The restore of one client-year whose archive holds N small tables in one folder, for N =
// 2,000, 5,000 and 10,000 (or the counts given): the whole run and, apart, the move of the
// files into place. Linear means the seconds per thousand files stay about the same.
// Needs 7za on PATH:
//   build/bin/restore_bench [N ...]
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "base/messenger.h"
#include "maintenance/restore.h"
#include "xbase/session.h"
#include "xbase/table.h"

namespace fs = std::filesystem;
using clock_type = std::chrono::steady_clock;

namespace {

struct yes_view : maintenance::archive_view {
  base::recorder rec;
  clock_type::time_point move_start, move_end;
  base::messenger& messages() override { return rec; }
  void files_moving(std::size_t done, std::size_t total) override {
    if (done == 0) move_start = clock_type::now();
    if (done == total) move_end = clock_type::now();
  }
};

double seconds(clock_type::duration d) { return std::chrono::duration<double>(d).count(); }

}  // namespace

int main(int argc, char** argv) {
  std::vector<int> counts;
  for (int i = 1; i < argc; ++i) counts.push_back(std::atoi(argv[i]));
  if (counts.empty()) counts = {2000, 5000, 10000};
  const fs::path root = fs::temp_directory_path() / ("dalvesto-restore-bench-" + std::to_string(::getpid()));
  std::printf("%8s %10s %10s %14s\n", "files", "run (s)", "move (s)", "move s/1000");
  for (int n : counts) {
    fs::remove_all(root);
    const fs::path program = root / "prog", src = root / "src";
    fs::create_directories(program / "00115");
    fs::create_directories(src / "00115");
    const fs::path list = root / "members.txt";
    std::string names;
    // One table made, the others copies of it (making each would list the folder each time).
    if (!xbase::table::create(root / "one.dbf", {xbase::C("nev", 10)})) return 1;
    for (int i = 0; i < n; ++i) {
      char name[32];
      std::snprintf(name, sizeof name, "00115/t%05d.dbf", i);
      fs::copy_file(root / "one.dbf", src / name);
      names += std::string(name) + "\n";
    }
    std::FILE* f = std::fopen(list.c_str(), "w");
    std::fputs(names.c_str(), f);
    std::fclose(f);
    const fs::path archive = root / "VUVOD_00115_150531_101500.7z";
    const std::string cmd = "cd '" + src.string() + "' && 7za a -bd '" + archive.string() + "' @'" +
                            list.string() + "' >/dev/null";
    if (std::system(cmd.c_str()) != 0) {
      std::fprintf(stderr, "7za failed\n");
      return 1;
    }
    xbase::session s(program);
    yes_view v;
    v.rec.answers = {true};
    maintenance::restore_request q;
    q.program = program;
    q.client_year = program / "00115";
    q.code = "001";
    q.year = 2015;
    q.file_text = archive.string();
    q.archiver = 1;
    q.home = root;
    const auto start = clock_type::now();
    const auto outcome = maintenance::run_restore(s, q, v);
    const double run = seconds(clock_type::now() - start);
    if (outcome != maintenance::restore_outcome::restored) {
      std::fprintf(stderr, "restore failed: %s\n", v.rec.shown.empty() ? "" : v.rec.shown.back().c_str());
      return 1;
    }
    const double move = seconds(v.move_end - v.move_start);
    std::printf("%8d %10.2f %10.2f %14.3f\n", n, run, move, move * 1000.0 / n);
  }
  fs::remove_all(root);
  return 0;
}
