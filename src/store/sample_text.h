#pragma once
// The readable source of the tables of the sample folder `MINTA15` (doc/sample-text-format.md)
// and the build step that turns it into .dbf/.fpt/.cdx files in code page 1250.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "store/layouts.h"
#include "xbase/status.h"
#include "xbase/value.h"

namespace store {

namespace fs = std::filesystem;

struct sample_field_value {
  std::string field;  // as written in the source
  std::string text;   // UTF-8; a memo's paragraphs joined with CR LF
  int line = 0;       // where the value starts, for messages
};

struct sample_record {
  int line = 0;                            // of its "== VALUE" line
  std::vector<sample_field_value> values;  // the first field's value first
};

struct sample_table_source {
  std::string file;   // the source's name, for messages
  std::string table;  // lower case
  std::vector<xbase::field_def> fields;
  std::vector<index_tag> tags;
  std::vector<sample_record> records;
};

// Parses one source text. Every mistake is reported as kind `invalid` with "FILE:LINE: what":
// an unknown directive, a bad field type or name, a value that does not fit its field or
// has a character that code page 1250 lacks, a duplicate first-field value.
xbase::result<sample_table_source> parse_sample_text(std::string_view text, const std::string& file_name);

// Writes the table of `src` into `folder` (which must exist), replacing an earlier build of it.
// On failure no file of that table is left behind.
xbase::status build_sample_table(const sample_table_source& src, const fs::path& folder);

struct build_samples_report {
  std::vector<std::string> tables;    // built, in the order of their source files
  std::vector<std::string> copied;    // other files copied as they are (templates)
  std::vector<std::string> warnings;  // sample keys the program relies on that a source lacks
};

// Builds every `*.txt` of `source_folder` into `target_folder` (created when missing) and copies
// the folder's other files (document templates) beside them; `.md` files and hidden files stay.
// A source declaring a table the catalogue knows (p01sz … p06sz) must declare its catalogue
// layout and tags.
xbase::result<build_samples_report> build_samples(const fs::path& source_folder,
                                                  const fs::path& target_folder);

}  // namespace store
