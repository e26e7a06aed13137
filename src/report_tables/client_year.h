#pragma once
// The tables each of the program's layouts runs over, opened in a session of their own the
// way the program's forms open them: for the support tool and for tests that run a shipped
// layout over a client-year folder. Every table is opened shared and read-only, so a run
// never changes or blocks the data of users working in the program.

#include <filesystem>
#include <string>

#include "report/report.h"
#include "xbase/session.h"

namespace report_tables {

struct client_year {
  std::filesystem::path program_folder;  // holds ceg, reports, MINTA15 and the client-year folders
  std::string code;                      // "001"
  int year = 0;                          // 2015

  // The program folder and the client-year folder's name (base/client_year.h); empty when the
  // code or the year names no folder.
  std::filesystem::path folder() const;
  // Checks the code (three digits), the year (1990-2099) and that the folder holds data.
  xbase::status validate() const;
};

// Sets up `s` for layout `name` over the client-year: current folder and search path
// (reports, program folder, MINTA15), the tables, their orders, the client's register row,
// the selected table and the relation; returns the request to pass to report::run with the
// offered values filled in. `prefix` (nyom1: the chapter prefix, two digits) filters the
// print lines on their chapter code.
xbase::result<report::request> prepare(xbase::session& s, const client_year& cy, const std::string& name,
                                       const std::string& prefix = {});

}  // namespace report_tables
