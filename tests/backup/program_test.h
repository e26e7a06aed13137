#pragma once
// The frame of the backup and restore tests: a program folder with the client-year 00115 in
// a temporary folder, the menu's tables over it and a recording view; PATH, which the
// stand-in archivers change, is put back after each test.

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

#include "backup_fixture.h"
#include "maintenance/backup.h"
#include "support/temp_folder.h"
#include "xbase/session.h"

namespace backup_testing {

class program_test : public ::testing::Test {
 protected:
  explicit program_test(const char* temp_name) : tmp(temp_name) {}

  support::temp_folder tmp;
  fs::path program = tmp / "prog";
  xbase::session tables{program};
  recording_view view;
  std::string saved_path = std::getenv("PATH") ? std::getenv("PATH") : "";

  void make_program_folder() {
    make_program(program);
    tables.settings().lock_retry_ms = 300;
  }
  void TearDown() override { setenv("PATH", saved_path.c_str(), 1); }

  // A backup of 001/2015 of this program folder into `folder`.
  maintenance::backup_request backup_request_for(char mode, const fs::path& folder, int archiver,
                                                 std::optional<std::tm> now) const {
    maintenance::backup_request r;
    r.mode = mode;
    r.program = program;
    r.client_year = program / "00115";
    r.code = "001";
    r.year = 2015;
    r.folder_text = folder.string();
    r.archiver = archiver;
    r.home = tmp.path();
    r.now = now;
    return r;
  }
};

}  // namespace backup_testing
