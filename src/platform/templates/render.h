#pragma once
// Turns template sources into documents and builds the shipped set of templates:
// for annex n the filled-in sample "smell<n>" and the blank form "mell<n>", all sixteen sample
// annexes in one document "mellm" (also as "mellm.rtf"), and each other source's own templates
// ("kerdes", "pszab").

#include <vector>

#include <QString>
#include <QStringList>

#include "platform/templates/source.h"
#include "platform/word/document.h"

namespace platform::templates {

// The document of one source in one form. An annex starts with "<n>. számú melléklet" at the
// right and its title, centred and bold, before its own wording.
word::document render(const source& s, part form);

// All annexes in one document, each from a new page, in the order of their numbers.
word::document render_all_annexes(const std::vector<source>& annexes, part form);

struct build_result {
  QStringList written;  // the template files, in the order written
  QString error;        // empty on success
};

// Reads every *.txt of `source_dir`, checks the set (each annex 1..16 exactly once, no template
// name twice) and writes the templates as .dotx files into `out_dir`, and the annexes also as
// mellm.rtf. Nothing is written when a source does not parse.
build_result build_templates(const QString& source_dir, const QString& out_dir);

}  // namespace platform::templates
