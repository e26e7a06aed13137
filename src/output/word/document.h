#pragma once
// Making the Word documents without a window. The policy: the template is checked first, the
// tables are opened for shared use as the RTF writer opens them, the whole document is built
// in memory on the template's package and written beside its final name, so a failed save
// leaves an older file of that name as it was. The annexes: a new document from their
// template.

#include <filesystem>
#include <string>
#include <string_view>

#include <QString>

#include "base/messenger.h"
#include "xbase/status.h"

namespace output::word {

namespace fs = std::filesystem;

// The proposed save path `hova`: the program folder, the year's last two digits, "_", the
// first 20 characters of the client's name trimmed and cleaned as the RTF writer cleans it,
// and ".docx".
std::string proposed_path(const fs::path& program, std::string_view vnev, int year);

// Ok when written; otherwise the message as the program's dialogs show it (one line when
// the second is empty).
struct outcome : base::outcome {
  enum class kind { written, template_missing, tables_not_open, write_failed };
  kind k = kind::written;
  fs::path written;  // the document made
  xbase::status st = xbase::status::ok();
};

struct policy_request {
  fs::path program;        // ceg.dbf
  fs::path client_year;    // the chapter tables
  std::string code;        // client code
  fs::path word_template;  // pszab.dotx
  fs::path target;         // the .docx to write
  int year = 0;
  bool minta = false;  // the first row of each table shaded
};

// The policy document (`docfile`): cover and six chapters on the template, saved as `target`.
outcome write_policy(const policy_request& r);

// A new document from `word_template` saved as `target` (`docfile2` with automatic saving).
outcome write_from_template(const fs::path& word_template, const fs::path& target);

// A folder of its own under the system's temporary folder for an untitled document; empty
// when none can be made.
fs::path untitled_folder();

// The untitled document's name in such a folder.
inline constexpr const char* untitled_name = "Dokumentum1.docx";

}  // namespace output::word
