#pragma once
// The printed forms of the annexes and of the questionnaire. Their layouts are not written by
// hand: each is made from the template source that also gives the word-processor templates
// (data/templates, doc/templates-format.md), so a form's wording is kept once. The build runs
// `dalvesto-tool build-layouts`, which writes them into the program folder's reports.
//
// What each layout prints:
//   mellN         the form to fill in by hand: the blank form's wording, the places to fill as
//                 dotted lines (empty cells in tables), the client's data where the program
//                 knows them (ceg.vnev, the seat, the tax number);
//   mell12b/13b   the second sample of annexes 12 and 13: the filled-in sample, with its
//                 example rows and the places to fill as [label];
//   mell5         runs over the rows of MINTA15's mellekl: the lines before `.sections` once at
//                 the top, one section per row, the lines after it once at the end;
//   kerdes        over the client register, one row (the current client).

#include <QString>
#include <QStringList>

#include "platform/templates/source.h"

namespace output::layouts {

// The layouts one source gives, with their names: mellN (and mellNb for 12 and 13) for an
// annex, kerdes for the questionnaire; none for the other templates.
struct named_layout {
  QString name;
  QString text;
};
std::vector<named_layout> layouts_of(const platform::templates::source& src);

// Reads every source of `source_dir` and writes the layouts into `out_dir` (made when
// missing). Each file is written whole or not at all.
struct build_result {
  QStringList written;  // layout names
  QString error;        // "mell06.txt:12: ..." or a file that could not be written
};
build_result build_layouts(const QString& source_dir, const QString& out_dir);

}  // namespace output::layouts
