#pragma once
// A run of a layout over a data source: the bands are filled row by row and laid out on
// pages. The result is a document that any destination paints.

#include <functional>

#include "report/data_source.h"
#include "report/document.h"
#include "report/expression.h"
#include "report/layout.h"
#include "xbase/status.h"

namespace report {

struct run_options {
  report::globals vars;  // the offered values (oldal, bmargo, fmargo, ffejlec, nydat, lapsz, pvkod, pev)
  // Rows for which the filter answers false are left out; none: every row.
  std::function<bool(data_source&)> filter;
};

// Runs `l` over the rows of `source` from where it stands (rewind() first). Zero rows give
// one page with the page header and footer (and title and summary, when the layout has
// them). Faults found while filling a band (an unknown field, a text given to num())
// give kind `invalid` with the layout's file and line.
xbase::result<document> run(const layout& l, data_source& source, const run_options& options = {});

// A filter that keeps the rows whose `field` (of the driving table) begins with `prefix`.
std::function<bool(data_source&)> prefix_filter(std::string field, std::string prefix);

// The offered values with the program's values at start: oldal 0, bmargo 10, fmargo 8,
// ffejlec 2, lapsz 80, nydat today; pvkod and pev as given.
report::globals default_globals(const std::string& pvkod, int pev);

}  // namespace report
