#pragma once
// What a document is drawn on without a window: page images, a PDF file, and any paged
// device (the printer of report_windows paints through paint_all). All paint through
// paint_page.

#include <QImage>
#include <QPageLayout>
#include <QString>
#include <vector>

#include "report/document.h"
#include "xbase/status.h"

class QPagedPaintDevice;
class QPainter;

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

// The paper of a document: its size and orientation, no margins.
QPageLayout page_layout(const document& doc);

// Paints the documents one after another on a paged device whose painter has begun; each
// page after the first gets the paper of its document. False when a new page cannot be begun.
bool paint_all(const std::vector<const document*>& docs, QPagedPaintDevice& device, QPainter& painter);

}  // namespace report
