#pragma once
// Program folders for the backup tests: beall, ceg, MINTA15 and the client-year 00115 made
// by the data-set creation, with its questionnaire table renamed KERD.DBF as Windows leaves
// it; stand-in archiver scripts; the member list of a 7-Zip archive read by 7za itself.

#include <filesystem>
#include <string>
#include <vector>

#include "maintenance/archive_view.h"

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
class recording_view : public maintenance::archive_view, public ui::messenger {
 public:
  std::vector<std::string> shown;
  std::vector<bool> answers;
  int started = 0, ticks = 0, finished = 0;
  std::function<bool()> on_tick;

  ui::messenger& messages() override { return *this; }
  void archiver_started(const std::string&) override { ++started; }
  bool archiver_running() override {
    ++ticks;
    return on_tick ? on_tick() : true;
  }
  void archiver_finished() override { ++finished; }

  void uzen1(const std::string& a) override { shown.push_back("uzen1: " + a); }
  void uzen12(const std::string& a, const std::string& b) override {
    shown.push_back("uzen12: " + a + " | " + b);
  }
  void uzen13(const std::string& a, const std::string& b, const std::string& c) override {
    shown.push_back("uzen13: " + a + " | " + b + " | " + c);
  }
  bool uzen22i(const std::string& a, const std::string& b) override {
    return ask("uzen22i: " + a + " | " + b);
  }
  bool uzen22h(const std::string& a, const std::string& b) override {
    return ask("uzen22h: " + a + " | " + b);
  }
  bool uzen23h(const std::string& a, const std::string& b, const std::string& c) override {
    return ask("uzen23h: " + a + " | " + b + " | " + c);
  }
  bool uzen3(const std::string& a) override { return ask("uzen3: " + a); }
  void warning(const std::string& t) override { shown.push_back("warning: " + t); }

 private:
  bool ask(const std::string& line) {
    shown.push_back(line);
    if (answers.empty()) return false;
    const bool a = answers.front();
    answers.erase(answers.begin());
    return a;
  }
};

}  // namespace backup_testing
