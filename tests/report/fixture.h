#pragma once
// A program folder with one client-year (001, 2015) built with the table engine: the
// register ceg, and in 00115 the print tables csopfej and nyom, and bevezet, with the
// layouts the program creates them with. The print lines are chapter texts justified to 80
// columns, stored in a shuffled chapter order so that only the tag cskod puts them right.

#include <QString>
#include <filesystem>
#include <string>
#include <vector>

#include "xbase/status.h"

namespace report_test {

struct print_line {
  std::string cskod;
  int sor;
  QString text;
};

struct fixture_options {
  bool with_lines = true;
  int repeat = 1;    // each chapter's paragraphs this many times (for longer documents)
  bool tags = true;  // the tags cskod and vkod, nagynev
};

// Builds the program folder in `root` (which must exist); `reports` is copied from the
// shipped layouts. Returns the lines in their print order (by chapter code, then sor).
xbase::result<std::vector<print_line>> build_program_folder(const std::filesystem::path& root,
                                                            const fixture_options& o = {});

// Justifies a text to `width` columns paragraph by paragraph, every line but a paragraph's
// last widened by spreading blanks into its gaps (as the chapter forms store their lines).
std::vector<QString> justify(const QString& text, int width = 80);

}  // namespace report_test
