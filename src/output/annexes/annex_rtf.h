#pragma once
// A word-processor document of the program (platform::word) written as RTF: paragraphs with
// their alignment, spacing and indent, runs with their weight, slant, underline, size and
// font, tables with their column widths and lines. Texts are escaped as the policy document's
// are, so any word processor reads it. Used for the annexes' RTF document `mellm.rtf`, made
// from the same sources as the annex templates.

#include <filesystem>
#include <string>

#include <QString>

#include "platform/word/document.h"

namespace output::annexes {

std::string rtf_of(const platform::word::document& doc);

// Reads the template sources of `source_dir` (data/templates), renders all sixteen sample
// annexes into one document and writes it as RTF to `target` (put in place when complete).
// Returns the error in the program's words; empty on success.
QString build_annexes_rtf(const QString& source_dir, const std::filesystem::path& target);

}  // namespace output::annexes
