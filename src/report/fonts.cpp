/*
 * Builds QFonts from font specs and measures text with them in millimetres. The metrics are taken
 * against a one-pixel image set to the reference resolution, so the real output device has no part
 * in a result. A measurer creates the metrics of a spec on first use and keeps them for its own
 * lifetime.
 */
#include "report/fonts.h"

#include <QFontMetricsF>
#include <QImage>
#include <memory>
#include <vector>

namespace report {

QFont make_font(const font_spec& f) {
  QFont font(f.family);
  font.setPointSizeF(f.size);
  font.setBold(f.bold);
  font.setItalic(f.italic);
  font.setUnderline(f.underline);
  // Unhinted outlines keep the advances proportional to the size on every device, so a
  // line measured here has the same width on the preview, the printer and the PDF.
  font.setHintingPreference(QFont::PreferNoHinting);
  font.setKerning(false);
  const QString lower = f.family.toLower();
  if (lower.contains(QLatin1String("mono")) || lower.contains(QLatin1String("courier")))
    font.setStyleHint(QFont::TypeWriter, QFont::PreferOutline);
  else
    font.setStyleStrategy(QFont::PreferOutline);
  return font;
}

struct measurer::impl {
  QImage device{1, 1, QImage::Format_ARGB32};
  struct entry {
    font_spec spec;
    std::unique_ptr<QFontMetricsF> metrics;
  };
  // Grows by one entry per distinct spec and is searched linearly. The metrics sit behind
  // unique_ptr, so a reference returned by get() stays valid when the vector reallocates.
  std::vector<entry> cache;

  impl() {
    // 1200 / 25.4 * 1000 is 47244.09; adding 0.5 before the cast rounds to the nearest whole
    // number, 47244.
    const int dpm = static_cast<int>(reference_dpi / mm_per_inch * 1000 + 0.5);
    device.setDotsPerMeterX(dpm);
    device.setDotsPerMeterY(dpm);
  }
  QFontMetricsF& get(const font_spec& f) {
    for (auto& e : cache)
      if (e.spec == f) return *e.metrics;
    cache.push_back({f, std::make_unique<QFontMetricsF>(make_font(f), &device)});
    return *cache.back().metrics;
  }
};

measurer::measurer() : p_(std::make_unique<impl>()) {}
measurer::~measurer() = default;

constexpr double px_to_mm = mm_per_inch / reference_dpi;

double measurer::width(const font_spec& f, const QString& text) {
  return p_->get(f).horizontalAdvance(text) * px_to_mm;
}
double measurer::line_height(const font_spec& f) { return p_->get(f).lineSpacing() * px_to_mm; }
double measurer::ascent(const font_spec& f) { return p_->get(f).ascent() * px_to_mm; }

}  // namespace report
