#pragma once
// The report engine as the program's forms use it:
//
//   report::request r;
//   r.layout = "nyom1";
//   r.filter = report::prefix_filter("cskod", "12");
//   r.vars = report::default_globals(pvkod, pev);
//   auto doc = report::run(session, r);            // over the session's selected table
//   if (!doc) { /* show doc.get_status().message() */ }
//   report::write_pdf(*doc, file);                 // or, with report_windows: report::send
//
// Layouts are files "<name>.layout"; a bare name is looked for in the session's current
// folder, then in its search path (reports, the program folder, MINTA15).

#include <string>
#include <vector>

#include "report/data_source.h"
#include "report/document.h"
#include "report/engine.h"
#include "report/layout.h"
#include "report/render.h"
#include "report/session_source.h"
#include "xbase/session.h"

namespace report {

struct request {
  std::string layout;               // bare name: "nyom1"
  std::vector<relation> relations;  // e.g. {"cskod", "csopfej", "cskod"}
  std::function<bool(data_source&)> filter;
  bool from_top = true;  // false: from the selected table's current row
  report::globals vars;
};

xbase::result<layout> find_layout(const xbase::session& s, const std::string& name);

// Runs the named layout over the selected table of `s` in its current order.
xbase::result<document> run(xbase::session& s, const request& r);

}  // namespace report
