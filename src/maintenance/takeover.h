#pragma once
// The take-over (`nyito`, "Átvesz"): the texts and answers of another client-year replace
// those of the current one. Plain logic, no window: the form supplies the user's dialogs.
//
// Unlike an "empty the table, then append" done table by table, the take-over changes
// nothing until it knows it can finish:
//   1. the source folder must be another client-year's folder, named by a three-digit code
//      and a four-digit year (a year like "15" or "2115" would name the current folder);
//   2. all 26 source tables are opened and verified, and all 26 current tables are taken for
//      exclusive use, before anything is written;
//   3. each new table is written beside its table (NAME.~tmp.dbf, .fpt, .cdx) and the old
//      files are copied aside (NAME.~bak.*); only then are the new files renamed into place,
//      one table after another. A failure on the way puts every table already replaced back
//      from its copy, so the client-year holds either all its old tables or all the new ones.
//      Each rename step follows the table engine's own protocol for a structure change
//      (memo file aside as NAME.~old.fpt), so even a crash leaves every table whole: the
//      engine settles an interrupted step when the table is opened next.
// `kesz`, `bankkulf`, `bkartya` and the header `cegall` are never touched.

#include <filesystem>
#include <string>
#include <vector>

#include "base/messenger.h"
#include "base/versions.h"
#include "xbase/session.h"
#include "xbase/status.h"

namespace maintenance {

namespace fs = std::filesystem;

// The 26 tables the take-over replaces, in the order it copies them.
const std::vector<std::string>& takeover_tables();
// The tables of a data set that keep the current client-year's rows.
const std::vector<std::string>& kept_tables();

// Texts of the take-over.
inline constexpr const char* takeover_caption = "Dalvesto  -   Nyitás";
inline constexpr const char* no_code_message = "Adja meg az ügyfelet, akitől át szeretne venni!";
inline constexpr const char* no_client_message = "Ilyen ügyfél nincs!";
inline constexpr const char* self_message = "Saját magától nem tud adatot átvenni?!";
inline constexpr const char* question1_line1 =
    "Átvételkor az összes szöveg törlődik és az átveendő ügyfél szövegével felülíródik";
inline constexpr const char* question1_line2 = "Visszaállításra nincs lehetőség! FOLYTATJA?";
inline constexpr const char* exclusive_line1 =
    "Ehhez a művelethez az állományok kizárólagos használata szüséges!";
inline constexpr const char* exclusive_line2 = "Jelenleg más felhsználó dolgozik az állománnyal!";
inline constexpr const char* done_message = "Az adatok átvétele sikeresen befejeződött!";
inline constexpr const char* unreadable_line1 =
    "Az átveendő ügyfél adatállománya sérült, az átvétel nem történt meg!";
inline constexpr const char* failed_line1 =
    "Az adatok átvétele nem sikerült, a jelenlegi adatok változatlanok.";

// The second question, asked when the source year is not earlier than the current one.
std::string question2(const std::string& source_year, int current_year);
// The message of a source folder without data.
std::string no_data_message(const std::string& code, const std::string& year);

struct takeover_request {
  fs::path program;          // pakonyv: the client-year folders lie in it
  fs::path samples;          // pmkonyv: sample texts for fields an older source lacks
  fs::path client_year;      // pkonyv: the current client-year folder
  std::string current_code;  // pvkod
  int current_year = 0;      // pev
  std::string source_code;   // the source client's code, three digits (the register found it)
  std::string source_year;   // the year as typed (vev)
  std::string pcver = base::data_version;
  std::string pverzio = base::version_text;
};

enum class takeover_outcome {
  refused,        // stopped with a message or a "Nem"; the current client-year is unchanged
  failed,         // a write failed on the way; every table was put back as it was
  done,           // the 26 tables replaced and the database open again
  database_lost,  // the database did not open again: the program must end
};

struct takeover_result {
  takeover_outcome outcome = takeover_outcome::refused;
  fs::path source;   // the source folder (atkonyv), once named
  xbase::status st;  // why, for support, when not done
};

// "Átvesz" from the self-check on (the form has checked that the code is given and is in the
// register). `main` is the program's main set of open tables: at the end every table and the
// database are closed in it and the client-year's database `penzab` is opened shared again,
// with the client-year folder current. All file access goes through `main.environment()`.
takeover_result atvesz(xbase::session& main, const takeover_request& r, base::messenger& m);

}  // namespace maintenance
