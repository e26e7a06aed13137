#pragma once
// The destinations of a document: a PDF file, a printer (with or without the printer
// dialog) and page images for the preview. All paint through paint_page.

#include <QImage>
#include <QString>
#include <vector>

#include "report/document.h"
#include "xbase/status.h"

class QPainter;
class QPrinter;
class QWidget;

namespace report {

// Paints page `index` of `doc` with the painter's device at its own resolution; the
// painter's origin is the paper's top-left corner.
void paint_page(QPainter& painter, const document& doc, int index);

// The page as an image at `dpi` (white paper).
QImage page_image(const document& doc, int index, double dpi);

// Writes the documents one after another into one PDF file (replaced whole, or left as it
// was when writing fails).
xbase::status write_pdf(const std::vector<const document*>& docs, const QString& file);
inline xbase::status write_pdf(const document& doc, const QString& file) { return write_pdf({&doc}, file); }

// Paints the documents on a printer that the caller has set up.
xbase::status print(const std::vector<const document*>& docs, QPrinter& printer);

enum class print_outcome { printed, cancelled, failed };

// The printer dialog ("Nyomtatás"), then the printer the user chose.
print_outcome print_with_dialog(const document& doc, QWidget* parent, xbase::status* error = nullptr);
// The current (default) printer, no dialog. Fails when the system has no printer.
print_outcome print_to_current_printer(const document& doc, xbase::status* error = nullptr);

}  // namespace report
