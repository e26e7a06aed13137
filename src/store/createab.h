#pragma once
// Creation of a client-year data set (`createab`, with `tolkesz` for the page codes).
//
// The creation is all or nothing: the data set is built in a temporary folder beside the
// client-year folder and moved into place only when every table, row, sample text and tag
// is there, so a failure leaves the folder as it was. The sample tables of `MINTA15` are
// only read, and are opened shared, so users working in a chapter form do not stop it.
// A folder that already holds data-set files (even without `kerd.dbf`) is never written.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/messenger.h"
#include "base/versions.h"
#include "store/folders.h"
#include "store/layouts.h"
#include "xbase/env.h"
#include "xbase/status.h"
#include "xbase/table.h"
#include "xbase/value.h"

namespace store {

namespace fs = std::filesystem;

struct create_context {
  // The folder to hold the data set; created when missing, its parent must exist.
  fs::path client_year;
  // The sample folder MINTA15 (pmkonyv).
  fs::path samples;
  // The current data version, and the version text whose first four characters are the program year.
  std::string pcver = base::data_version;
  std::string pverzio = base::version_text;
  // The date of the creation; the system date when not given.
  std::optional<xbase::date> today;
  // File access of the tables; the real file system when null.
  xbase::env* env = nullptr;
};

// The outcome (ok, and the user's two lines when not) with what support needs besides.
struct create_report : base::outcome {
  create_report() { ok = false; }
  xbase::status st;  // why not, for support: names the file and the engine's reason
  // Sample texts that were missing from their sample table; their memos stay empty.
  std::vector<std::string> missing_samples;
};

// Creates the whole data set: the container `penzab` with its 29 members in the order of
// creation, the free header `cegall`, the default rows and values, the sample texts and the
// 57 page codes of `kesz`, and the tags of `kesz`, `csopfej` and `nyom`. On return every
// table and the container are closed; the caller opens the database.
// Refuses, writing nothing, when the folder holds `kerd.dbf` or any other file of a data set.
create_report createab(const create_context& c);

// Writes the starting values of `layout` into the current row of `t`: every logical false and
// every number 0, then the layout's own values. For the program folder's tables made outside a
// data set (the settings); a sample text the layout asks for is read from `c.samples`.
xbase::status fill_start_row(xbase::table& t, const table_layout& layout, const create_context& c);

// Appends the 57 page-code rows to `kesz`, each with `lkesz` false, in ascending order.
// REQUIRES: `kesz` open for exclusive use; the caller builds the tag `lap` afterwards.
xbase::status tolkesz(xbase::table& kesz);

// The files of a data set that a folder holds already (as named in the folder).
std::vector<std::string> data_set_files_present(const fs::path& folder);

}  // namespace store
