#pragma once
// What the print dialog, the annex form and the questionnaire share: their own set of open
// tables opened the guarded way, the register on the current client, a layout run over the
// selected table sent to its destination, and the annexes' titles and layouts.

#include <array>
#include <memory>
#include <string>

#include "output/forms/annex_titles.h"
#include "output/forms/context.h"
#include "report/report.h"
#include "report_windows/send.h"
#include "xbase/session.h"

namespace output_forms {

// The eighteen layouts of the whole annex run, in their order.
extern const std::array<const char*, 18> annex_run;

inline constexpr const char* missing_table_text = "Hiánzik az állomány!";
inline constexpr const char* missing_file_text = "A megadott fájl nem található!";

// A form's own set of open tables in the client-year folder, with the program's settings and
// the search path (reports, program folder, MINTA15).
std::unique_ptr<xbase::session> own_tables(const output_context& ctx);

// One guarded open: the open-error message when it fails. `order` empty: record order.
bool open_guarded(xbase::session& s, const output_context& ctx, const std::string& file,
                  xbase::share_mode mode, const std::string& alias, const std::string& order = {},
                  bool read_only = false);

// The register shared, in code order, on the current client (cegnyit); false after the
// message.
bool cegnyit(xbase::session& s, const output_context& ctx);

// The sample table mellekl, shared and read-only: every client-year prints from it, so two
// users printing annex 5 at once both get it. False after the open-error message.
bool open_mellekl(xbase::session& s, const output_context& ctx);

// Runs `layout` over the selected table and sends it. False when the run or the destination
// failed; that has been said in the program's dialogs then.
bool run_and_send(xbase::session& s, const output_context& ctx, const report::request& r,
                  report::destination where, QWidget* parent);

// The request of a layout with the offered values of the program (oldal as given).
report::request request_for(const output_context& ctx, const std::string& layout, double oldal);

// A new document from the template `file` of the sample folder through the shell's "New";
// "A megadott fájl nem található!" and nothing started when it is missing. Returns the path.
QString new_from_template(const output_context& ctx, const std::string& file);

}  // namespace output_forms
