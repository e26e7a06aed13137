/*
 * Routes a document to the preview or to one of the two print functions, and turns a failed print
 * into its error status.
 */
#include "report_windows/send.h"

namespace report {

xbase::status send(const document& doc, destination where, QWidget* parent) {
  xbase::status error = xbase::status::ok();
  switch (where) {
    case destination::preview:
      preview(doc, parent);
      return xbase::status::ok();
    case destination::printer_dialog:
      // Cancelling is not failed, so it falls through to ok.
      if (print_with_dialog(doc, parent, &error) == print_outcome::failed) return error;
      return xbase::status::ok();
    case destination::printer:
      if (print_to_current_printer(doc, &error) == print_outcome::failed) return error;
      return xbase::status::ok();
  }
  return xbase::status::ok();
}

}  // namespace report
