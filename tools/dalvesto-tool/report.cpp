// dalvesto-tool report PROGRAMFOLDER CODE YEAR LAYOUT --pdf FILE [--prefix CC]
// Runs a layout (or several joined by commas, e.g. "fedolap,nyom2") over a client-year as
// the program runs it and writes the pages to one PDF file. The tables are opened shared
// and read-only; no window is shown.
#include <QGuiApplication>
#include <memory>
#include <ostream>

#include "command.h"
#include "qt_commands.h"
#include "report/report.h"
#include "report_tables/client_year.h"
#include "store/createab.h"

namespace {

// Runs one or more layouts over a client-year and writes their pages to a single PDF. Options are
// separated from the four positional arguments, the client-year is validated, and a Qt application
// is set up before any layout runs. Each layout is then prepared and run in turn, and its document
// is kept until all are done. The PDF is written last, so a layout that fails ends the command
// before the output is touched.
int run_report(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  std::vector<std::string> positional;
  std::string pdf, prefix;
  for (std::size_t i = 0; i < args.size(); ++i) {
    // An option takes the next argument as its value unread. As the last argument it has none,
    // fails this test and ends below as an unknown switch.
    if (args[i] == "--pdf" && i + 1 < args.size()) {
      pdf = args[++i];
    } else if (args[i] == "--prefix" && i + 1 < args.size()) {
      prefix = args[++i];
    } else if (args[i].rfind("--", 0) == 0) {
      err << "Ismeretlen kapcsoló: " << args[i] << "\n";
      return 2;
    } else {
      positional.push_back(args[i]);
    }
  }
  if (positional.size() != 4 || pdf.empty()) {
    err << "Használat: dalvesto-tool report PROGRAMMAPPA KÓD ÉV NYOMTATVÁNY --pdf FÁJL [--prefix CC]\n";
    return 2;
  }
  report_tables::client_year cy;
  cy.program_folder = tool::program_folder_argument(positional[0]);
  cy.code = positional[1];
  const std::string& year = positional[2];
  const auto parsed_year = store::parse_year(year);
  if (!parsed_year) {
    err << "Érvénytelen év: " << year << "\n";
    return 2;
  }
  cy.year = *parsed_year;
  if (xbase::status st = cy.validate(); !st) {
    err << st.message() << "\n";
    // Only the kind invalid is a usage error; any other failed validation returns 1.
    return st.kind() == xbase::error_kind::invalid ? 2 : 1;
  }

  // Fonts need a QGuiApplication; without a display the offscreen platform serves.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // QGuiApplication keeps a reference to argc and uses argv for as long as it lives, so these are
  // static and outlast it.
  static int argc = 1;
  static char name[] = "dalvesto-tool";
  static char* argv[] = {name, nullptr};
  std::unique_ptr<QGuiApplication> app;
  if (QGuiApplication::instance() == nullptr) app = std::make_unique<QGuiApplication>(argc, argv);

  std::vector<report::document> docs;
  std::string layouts = positional[3];
  // For "fedolap,nyom2" the first pass cuts at 7 and goes on from 8; the second finds no comma,
  // cuts at the length 13 and sets start to 14, which ends the loop. Because of <=, a trailing
  // comma gives one more pass with an empty layout name.
  for (std::size_t start = 0; start <= layouts.size();) {
    std::size_t comma = layouts.find(',', start);
    if (comma == std::string::npos) comma = layouts.size();
    const std::string layout = layouts.substr(start, comma - start);
    start = comma + 1;
    // A new session for each layout, so no table opened for one is still selected in the next.
    xbase::session s;
    auto req = report_tables::prepare(s, cy, layout, prefix);
    if (!req) {
      err << layout << ": " << req.get_status().message() << "\n";
      return req.get_status().kind() == xbase::error_kind::invalid ? 2 : 1;
    }
    auto doc = report::run(s, *req);
    if (!doc) {
      err << layout << ": " << doc.get_status().message() << "\n";
      return 1;
    }
    docs.push_back(std::move(*doc));
  }
  // The pointers are taken only after the loop, since a growing docs moves its elements; docs must
  // not change before the PDF is written.
  std::vector<const report::document*> all;
  std::size_t pages = 0;
  for (const auto& d : docs) {
    all.push_back(&d);
    pages += d.pages.size();
  }
  if (xbase::status st = report::write_pdf(all, QString::fromStdString(pdf)); !st) {
    err << st.message() << "\n";
    return 1;
  }
  out << pdf << ": " << pages << " oldal\n";
  return 0;
}

const tool::command_registrar registrar(tool::qt_commands::report(run_report));

}  // namespace
