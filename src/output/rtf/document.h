#pragma once
// The whole policy as one RTF document, written without a window: the tables are opened for
// shared use in a session of the writer's own (a chapter form open at this or another desk
// may hold them too), the whole document is built in memory first, and the file is written
// beside its final name and put in place only when complete, so a failure leaves no half
// document and an older file of that name stays as it was.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "base/messenger.h"
#include "xbase/status.h"

namespace xbase {
class session;
}

namespace output::rtf {

namespace fs = std::filesystem;

struct document_options {
  int year = 0;            // `pev`
  std::string owner_name;  // `hasznk`, in the footer
  std::string owner_town;  // `hasznv`
  int lapszel = 9600;
};

// The bytes of the document from the tables open in `s` under their names: `ceg` standing
// on the client, `kerd` and every chapter table. Engine errors come back as the status.
xbase::result<std::string> document_bytes(xbase::session& s, const document_options& o);

// Opens the register (positioned on `code`), `kerd` and every chapter table of the
// client-year folder that `s` works in, all for shared use. A table that cannot be opened
// (held for exclusive use elsewhere, missing, damaged) or a client missing from the
// register comes back as the failed status; tables opened before stay open in `s`.
xbase::status open_document_tables(xbase::session& s, const fs::path& program, std::string_view code);

// The name of client `code` in the register of the program folder, trimmed; the failed
// status when the register cannot be opened for shared use or holds no such client.
xbase::result<std::string> client_name(const fs::path& program, std::string_view code);

// Writes `bytes` into a temporary file beside `target` and renames it into place.
xbase::status write_replacing(const fs::path& target, std::string_view bytes);

// What the form or the support tool shows afterwards: when not ok the two-line message;
// when written the three lines of the message that says where the file is.
struct outcome : base::outcome {
  enum class kind { written, tables_not_open, write_failed };
  kind k = kind::written;
  std::string line3;                       // the third line when written
  xbase::status st = xbase::status::ok();  // the cause, for the support tool
};

struct document_request {
  fs::path program;      // the program folder holding ceg.dbf
  fs::path client_year;  // the client-year folder
  std::string code;      // client code
  fs::path target;       // the RTF file to write
  document_options options;
};

// The document run: opens the tables, builds the document and writes the file. On success
// the lines are "Az RTF fájl elkészül!", "Fájlnév: …" and "Mappa: …".
outcome write_document(const document_request& r);

// A client's name made fit to be part of a file name on Linux and Windows: characters a
// name cannot hold there ("/", "\", ":", "*", "?", "\"", "<", ">", "|" and control
// characters) become "_"; names Windows refuses get a "_" in front; blanks and points at the
// end are kept as they are. The double quotes and angle brackets disappear, as the program
// always removed them.
std::string clean_file_name_part(std::string_view name);

// The name the save dialog proposes: the folder text trimmed, the client's name trimmed
// without one final point and cleaned, a blank and the year in four digits.
std::string proposed_name(std::string_view folder, std::string_view vnev, int year);

// The warnings of the folder choice for a chosen folder (trimmed): a blank, a double quote,
// two backslashes in a row, each once, in this order. They warn; the folder is still used.
std::vector<std::string> folder_warnings(std::string_view folder);

}  // namespace output::rtf
