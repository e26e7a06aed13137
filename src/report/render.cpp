#include "report/render.h"

#include <QFontMetricsF>
#include <QImageReader>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>

#include "base/versions.h"
#include "report/fonts.h"

namespace report {

namespace {

struct painter_visitor {
  QPainter& p;
  double k;  // device pixels per mm

  QRectF r(const QRectF& mm) const { return QRectF(mm.x() * k, mm.y() * k, mm.width() * k, mm.height() * k); }

  QPen pen(double thickness, const QColor& c) const {
    QPen pen(c);
    pen.setWidthF(std::max(thickness * k, 1.0));
    pen.setCapStyle(Qt::FlatCap);
    return pen;
  }

  void operator()(const text_item& t) const {
    if (t.text.isEmpty()) return;
    const QFont font = make_font(t.font);
    p.setFont(font);
    p.setPen(t.color);
    const QFontMetricsF fm(font, p.device());
    const QRectF box = r(t.rect);
    double x = box.left();
    if (t.align != halign::left) {
      const double w = fm.horizontalAdvance(t.text);
      x = t.align == halign::right ? box.right() - w : box.left() + (box.width() - w) / 2;
    }
    double baseline = box.top() + fm.ascent();
    if (t.vertical == valign::bottom) baseline = box.bottom() - fm.descent();
    if (t.vertical == valign::middle) baseline = box.top() + (box.height() - fm.height()) / 2 + fm.ascent();
    // One drawText per line at an exact point: nothing is wrapped, elided or clipped.
    p.drawText(QPointF(x, baseline), t.text);
  }
  void operator()(const line_item& l) const {
    p.setPen(pen(l.thickness, l.color));
    p.drawLine(QPointF(l.from.x() * k, l.from.y() * k), QPointF(l.to.x() * k, l.to.y() * k));
  }
  void operator()(const box_item& b) const {
    p.setPen(pen(b.thickness, b.color));
    p.setBrush(b.fill ? QBrush(*b.fill) : QBrush(Qt::NoBrush));
    p.drawRect(r(b.rect));
    p.setBrush(Qt::NoBrush);
  }
  void operator()(const picture_item& pic) const {
    QImageReader reader(QString::fromStdString(pic.file.string()));
    const QImage img = reader.read();
    if (img.isNull()) return;
    // Keep the picture's proportions inside its frame.
    const QRectF frame = r(pic.rect);
    QSizeF s = img.size();
    s.scale(frame.size(), Qt::KeepAspectRatio);
    const QRectF target(frame.left() + (frame.width() - s.width()) / 2,
                        frame.top() + (frame.height() - s.height()) / 2, s.width(), s.height());
    p.drawImage(target, img);
  }
};

}  // namespace

QPageLayout page_layout(const document& doc) {
  const bool landscape = doc.width > doc.height;
  const QSizeF size = landscape ? QSizeF(doc.height, doc.width) : QSizeF(doc.width, doc.height);
  return QPageLayout(QPageSize(size, QPageSize::Millimeter, QString(), QPageSize::FuzzyOrientationMatch),
                     landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(0, 0, 0, 0),
                     QPageLayout::Millimeter);
}

bool paint_all(const std::vector<const document*>& docs, QPagedPaintDevice& device, QPainter& painter) {
  bool first = true;
  for (const document* doc : docs) {
    for (int i = 0; i < static_cast<int>(doc->pages.size()); ++i) {
      if (!first) {
        device.setPageLayout(page_layout(*doc));
        if (!device.newPage()) return false;
      }
      first = false;
      paint_page(painter, *doc, i);
    }
  }
  return true;
}

void paint_page(QPainter& painter, const document& doc, int index) {
  if (index < 0 || index >= static_cast<int>(doc.pages.size())) return;
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing, true);
  painter.setRenderHint(QPainter::TextAntialiasing, true);
  const double k = painter.device()->logicalDpiX() / mm_per_inch;
  painter_visitor v{painter, k};
  for (const item& it : doc.pages[index].items) std::visit(v, it);
  painter.restore();
}

QImage page_image(const document& doc, int index, double dpi) {
  const double k = dpi / mm_per_inch;
  QImage img(std::max(1, static_cast<int>(doc.width * k + 0.5)),
             std::max(1, static_cast<int>(doc.height * k + 0.5)), QImage::Format_RGB32);
  const int dpm = static_cast<int>(dpi / mm_per_inch * 1000 + 0.5);
  img.setDotsPerMeterX(dpm);
  img.setDotsPerMeterY(dpm);
  img.fill(Qt::white);
  QPainter p(&img);
  paint_page(p, doc, index);
  return img;
}

xbase::status write_pdf(const std::vector<const document*>& docs, const QString& file) {
  if (docs.empty()) return xbase::status::error(xbase::error_kind::invalid, "nincs mit a PDF-be írni");
  QSaveFile out(file);
  if (!out.open(QIODevice::WriteOnly))
    return xbase::status::error(xbase::error_kind::io,
                                file.toStdString() + ": " + out.errorString().toStdString());
  {
    QPdfWriter writer(&out);
    writer.setResolution(600);
    writer.setCreator(QString::fromUtf8(base::program_title));
    writer.setTitle(QString::fromStdString(docs.front()->name));
    writer.setPageLayout(page_layout(*docs.front()));
    QPainter painter;
    if (!painter.begin(&writer)) {
      out.cancelWriting();
      return xbase::status::error(xbase::error_kind::io, file.toStdString() + ": a PDF nem írható");
    }
    const bool ok = paint_all(docs, writer, painter);
    painter.end();
    if (!ok) {
      out.cancelWriting();
      return xbase::status::error(xbase::error_kind::io, file.toStdString() + ": új oldal nem kezdhető");
    }
  }
  if (!out.commit())
    return xbase::status::error(xbase::error_kind::io,
                                file.toStdString() + ": " + out.errorString().toStdString());
  return xbase::status::ok();
}

}  // namespace report
