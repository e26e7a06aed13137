#pragma once
// The rebuild of a client-year data set: re-creates the index tags of the data set, of the
// client register and of the sample tables, and gathers the 29 member tables into a new
// container `penzab`. It changes no row.
//
// Unlike a plain "delete the container, then rebuild", `rebuild_data_set` first takes the old
// container and every table of the data set for exclusive use and holds them; when one of
// them cannot be had (another user is inside, a file is missing or damaged) nothing at all
// has changed, so the folder is never left half rebuilt or without a container.

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "base/messenger.h"
#include "xbase/database.h"
#include "xbase/session.h"
#include "xbase/status.h"

namespace store {

namespace fs = std::filesystem;

struct data_folders {
  fs::path program;      // the program folder (beall, ceg)
  fs::path samples;      // MINTA15
  fs::path client_year;  // the client-year folder being worked on
};

// The default title of the progress window, and the titles the callers pass.
inline constexpr const char* rebuild_default_title = "Á L L O M Á N Y O K   R E N D E Z É S E";
inline constexpr const char* rebuild_title_new = "HIBA!";
inline constexpr const char* rebuild_title_entry = "Állományok rendezése!";
inline constexpr const char* rebuild_title_upgrade = "Programmódosítás miatt az állományok rendezése!";
// The two lines shown when the container cannot be deleted because another user is inside.
inline constexpr const char* hiba1_line1 = "Az állományokat más felhasználó használja!";
inline constexpr const char* hiba1_line2 = "Az adatok rendezése nem történt meg.";

enum class rebuild_outcome {
  done,            // tags re-created, new container open in the session
  container_busy,  // the old container could not be deleted: another user is inside (hiba1)
  table_busy,      // a table of the data set could not be taken for exclusive use; old container kept
  failed,          // the new container could not be made (see status)
};

struct rebuild_report {
  rebuild_outcome outcome = rebuild_outcome::failed;
  xbase::status st;                            // why, when not done
  std::string failed_table;                    // the table that stopped it, when table_busy
  std::vector<std::string> passed_over;        // register or sample tables whose tags could not be rebuilt
  std::vector<xbase::status> passed_over_why;  // why, in the order of passed_over
};

// What stopped the rebuild or kept a table's tags, in the user's words: held by another
// user, missing, damaged or not writable. Empty for a status that is ok.
std::string failure_reason(const xbase::status& st);

// The rebuild as the user hears of it: done, or not with hiba1's lines when the old container
// is held, otherwise the table or file and what was wrong with it.
base::outcome rebuild_outcome_of(const rebuild_report& r);

// The 30 tables of a data set in the order the rebuild tests them (the header first).
const std::vector<std::string>& rebuild_test_order();

// The whole rebuild: closes every table and the database of `s`, takes the old container and
// the 30 tables for exclusive use, re-creates the tags of kesz, csopfej and nyom, deletes the
// old container, re-tags the register and the sample tables, and builds the new container,
// which is left open in `s`.
// Its progress goes to `m` as the progress window shows it: 0 … 100, twelve values in a
// complete run; the caller opens and closes the window around it.
rebuild_report rebuild_data_set(xbase::session& s, const data_folders& f,
                                base::messenger& m = base::nobody());

// The deletion pattern alone: closes everything and deletes the container when it exists.
// Kind `busy` when another user holds the container or a member.
xbase::status delete_container(xbase::session& s, const fs::path& client_year);

// The files whose absence at entry calls for a rebuild: the container's three files and the
// data set's index files in the client-year folder, `ceg.cdx` in the program folder.
std::vector<fs::path> missing_rebuild_files(const data_folders& f);

// The members of the data set that the container lacks (a rebuild stopped while it added
// them, by an older program); all of them when its rows cannot be read.
std::vector<std::string> missing_members(const xbase::database& db);

}  // namespace store
