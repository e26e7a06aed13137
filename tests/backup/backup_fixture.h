#pragma once
// Program folders for the backup tests: beall, ceg, MINTA15 and the client-year 00115 made
// by the data-set creation, with its questionnaire table renamed KERD.DBF as Windows leaves
// it; stand-in archiver scripts; the member list of a 7-Zip archive read by 7za itself.

#include <filesystem>
#include <string>
#include <vector>

#include "maintenance/archive_view.h"
#include "support/message_recorder.h"

namespace backup_testing {

namespace fs = std::filesystem;

void make_program(const fs::path& dir);

// An executable shell script `dir/name` with `body` after the "#!/bin/sh" line.
fs::path write_script(const fs::path& dir, const std::string& name, const std::string& body);

// The paths `7za l -slt` reports for the members of `archive` (folders left out), sorted.
std::vector<std::string> seven_zip_members(const fs::path& archive);

// Every regular file under `dir` with its contents, for "nothing changed" checks.
std::vector<std::pair<std::string, std::string>> snapshot(const fs::path& dir);

bool have_7za();
// The real 7za of the machine (not a stand-in on PATH).
std::string seven_zip_program();

// Records every message; questions are answered from `answers` ("Nem" when none is left).
class recording_view : public maintenance::archive_view, public support::message_recorder {
 public:
  int started = 0, ticks = 0, finished = 0;
  std::function<bool()> on_tick;

  ui::messenger& messages() override { return *this; }
  void archiver_started(const std::string&) override { ++started; }
  bool archiver_running() override {
    ++ticks;
    return on_tick ? on_tick() : true;
  }
  void archiver_finished() override { ++finished; }
};

}  // namespace backup_testing
