#pragma once
// The update check at start-up (`httpletolt`) as window-free logic: fetch the version table
// from the maker's server into verzio.dbf of the program folder, read its first row and
// decide whether the update notice comes, and in which variant. The notice itself, the status
// line and the links are the caller's (update_view).
//
// The version table is outside input. It is fetched to a temporary file that replaces
// verzio.dbf only when the transfer is complete, within the timeout and the size cap, with
// status 200, and the table engine's validating reader has read it as a version table; so a
// failed or foreign download leaves the old verzio.dbf as it was, and another user starting
// at the same moment reads either the old file or the new one, never a torn one. The row
// used is the one read from our own download, not whatever stands in verzio.dbf a moment
// later.

#include <filesystem>
#include <optional>
#include <string>

#include "base/messenger.h"
#include "base/versions.h"
#include "maintenance/maker_site.h"
#include "platform/http.h"

namespace xbase {
class session;
}

namespace maintenance {

namespace fs = std::filesystem;

inline constexpr const char* searching_text = "A program legfrissebb verziójának keresése ...";
inline constexpr const char* version_file = "verzio.dbf";

// The two fields of the version table's first row, as UTF-8, trailing blanks kept.
struct version_row {
  std::string vpenzkez;   // data version of the newest program
  std::string vpenzkez2;  // version text of the newest program
};

// Reads a version table: a table the engine reads without complaint, with the character
// fields `vpenzkez` and `vpenzkez2` and at least one live row. Anything else: nullopt.
std::optional<version_row> read_version_table(const fs::path& file);

// Text comparison as the program compares texts: byte by byte in the code page 1250, the
// shorter text padded with blanks.
bool text_less(const std::string& a, const std::string& b);

enum class notice_variant { none, update, order };

// Newer data version and newer edition year: order; newer data version only: update.
notice_variant judge(const std::string& pcver, const std::string& pverzio, const version_row& row);

// What the notice `letolt` is opened with.
struct notice {
  std::string vujver;   // newest version text, as plain text (control characters removed)
  bool vfriss = false;  // true: update variant; false: order variant
};

// What the check shows: the status line and the notice (modal: returns when it closes).
class update_view {
 public:
  virtual ~update_view() = default;
  virtual void status_line(bool shown) = 0;
  virtual void letolt(const notice& n) = 0;
};

struct check_settings {
  fs::path program;  // pakonyv
  std::string pcver = base::data_version;
  std::string pverzio = base::version_text;
  maker_site site;
  platform::http::options http;  // the program's: 5 s, 64 KiB
};

// The program's transfer limits for the version table.
platform::http::options version_table_limits();

// What the check did, for tests and for a support call's log.
struct check_report {
  bool attempted = false;  // a server was configured and the fetch was tried
  platform::http::result download;
  std::optional<version_row> row;
  notice_variant variant = notice_variant::none;
};

// The check. Returns in every case; reports no failure to the user.
check_report httpletolt(const check_settings& c, update_view& view);

// The notice's switch "Frissítések keresésének kikapcsolása": opens beall of the program
// folder shared (the open-error message when it cannot), locks its record and turns
// `figyel` off when it is on. True when `figyel` was on and is now off (the button and its
// frame are then hidden); false when nothing changed.
bool switch_off_figyel(xbase::session& s, const fs::path& program, base::messenger& m);

}  // namespace maintenance
