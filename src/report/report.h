#pragma once
// The report engine as the program's forms use it:
//
//   report::request r;
//   r.layout = "nyom1";
//   r.filter = report::prefix_filter("cskod", "12");
//   r.vars = report::default_globals(pvkod, pev);
//   auto doc = report::run(session, r);            // over the session's selected table
//   if (!doc) { /* show doc.get_status().message() */ }
//   report::preview(*doc, this);                   // or print_with_dialog / write_pdf
//
// Layouts are files "<name>.layout"; a bare name is looked for in the session's current
// folder, then in its search path (reports, the program folder, MINTA15).

#include <string>
#include <vector>

#include "report/data_source.h"
#include "report/document.h"
#include "report/engine.h"
#include "report/layout.h"
#include "report/preview.h"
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

enum class destination {
  preview,         // maximised modal preview window; returns when the user closes it
  printer_dialog,  // the printer dialog, then the chosen printer
  printer,         // the current printer, no dialog
};

// Sends a document to a destination. A cancelled printer dialog is no failure.
xbase::status send(const document& doc, destination where, QWidget* parent = nullptr);

// Runs the named layout over the selected table of `s` in its current order.
xbase::result<document> run(xbase::session& s, const request& r);

}  // namespace report
