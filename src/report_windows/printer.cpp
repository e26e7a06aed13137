/*
 * Prints documents through Qt. Both single-document functions set up a QPrinter, hand it to
 * print() and turn its status into a print_outcome, filling the optional error on failure. print()
 * applies the page layout, opens the painter on the printer and has paint_all() draw the pages.
 */
#include "report_windows/printer.h"

#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

#include "report/render.h"

namespace report {

xbase::status print(const std::vector<const document*>& docs, QPrinter& printer) {
  // Has to come first, because the layout and the job name are taken from the first document.
  if (docs.empty()) return xbase::status::ok();
  printer.setFullPage(true);
  printer.setPageLayout(page_layout(*docs.front()));
  // A job name the caller has already set on the printer is kept.
  if (!docs.front()->name.empty() && printer.docName().isEmpty())
    printer.setDocName(QString::fromStdString(docs.front()->name));
  QPainter painter;
  if (!painter.begin(&printer))
    return xbase::status::error(xbase::error_kind::io,
                                "A nyomtató nem használható: " + printer.printerName().toStdString());
  const bool ok = paint_all(docs, printer, painter);
  // Ended before the result is looked at, so the print job is closed on failure too.
  painter.end();
  if (!ok) return xbase::status::error(xbase::error_kind::io, "A nyomtatás megszakadt");
  return xbase::status::ok();
}

print_outcome print_with_dialog(const document& doc, QWidget* parent, xbase::status* error) {
  QPrinter printer(QPrinter::HighResolution);
  // Set before the dialog so that it opens with the document's paper; print() applies the layout
  // again afterwards.
  printer.setPageLayout(page_layout(doc));
  QPrintDialog dialog(&printer, parent);
  dialog.setWindowTitle(QStringLiteral("Nyomtatás"));
  if (dialog.exec() != QDialog::Accepted) return print_outcome::cancelled;
  xbase::status s = print({&doc}, printer);
  if (!s) {
    if (error) *error = s;
    return print_outcome::failed;
  }
  return print_outcome::printed;
}

print_outcome print_to_current_printer(const document& doc, xbase::status* error) {
  const QPrinterInfo info = QPrinterInfo::defaultPrinter();
  // Checked here so that a system without a default printer gets a message of its own.
  if (info.isNull()) {
    if (error) *error = xbase::status::error(xbase::error_kind::missing, "Nincs beállított nyomtató");
    return print_outcome::failed;
  }
  QPrinter printer(info, QPrinter::HighResolution);
  xbase::status s = print({&doc}, printer);
  if (!s) {
    if (error) *error = s;
    return print_outcome::failed;
  }
  return print_outcome::printed;
}

}  // namespace report
