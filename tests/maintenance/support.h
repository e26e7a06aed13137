#pragma once
// Shared pieces of the program-service tests: the stand-in maker's server on the loopback
// interface, version tables, a settings table, and recorders of what the check shows.

#include <QProcess>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "maintenance/update_check.h"
#include "support/temp_folder.h"

namespace maintenance_test {

namespace fs = std::filesystem;

// tests/maintenance/maker_server.py, run with the system's Python; its behaviour is chosen
// per request by the mode file in its folder.
class maker_server {
 public:
  maker_server();
  ~maker_server();
  bool running() const { return port_ > 0; }
  std::string address() const { return "http://127.0.0.1:" + std::to_string(port_); }
  const fs::path& folder() const { return folder_.path(); }
  // "file newer.dbf", "missing", "slow" … (see the script).
  void set_mode(const std::string& mode) const;
  // The paths asked for so far.
  std::vector<std::string> requests() const;

 private:
  support::temp_folder folder_{"dalvesto-maker"};
  std::unique_ptr<QProcess> process_;
  int port_ = 0;
};

// A version table with one row (and optionally more fields or rows).
void write_version_table(const fs::path& file, const std::string& vpenzkez, const std::string& vpenzkez2);

// A settings table as the program's start leaves it: the default row with `figyel`.
void write_settings(const fs::path& program, bool figyel, bool modkell, const std::string& verzio = "214");

class recording_view : public maintenance::update_view {
 public:
  std::vector<std::string> events;  // "status on", "status off", "notice update 2016.01 …"
  std::vector<maintenance::notice> notices;
  void status_line(bool shown) override { events.push_back(shown ? "status on" : "status off"); }
  void letolt(const maintenance::notice& n) override {
    notices.push_back(n);
    events.push_back(std::string("notice ") + (n.vfriss ? "update " : "order ") + n.vujver);
  }
};

// The system's Python, which has dbfread.
inline const char* const python = "/usr/bin/python3";

// A field of the first row of a table as dbfread reads it (repr of the value).
std::string dbfread_field(const fs::path& table, const std::string& field);

}  // namespace maintenance_test
