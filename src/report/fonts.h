#pragma once
// Fonts of the engine (internal): a QFont for a font_spec, and measurements in millimetres
// on a fixed reference resolution, so a run lays out the same pages whatever it is sent to.
// REQUIRES: a QGuiApplication exists.

#include <QFont>
#include <QString>
#include <memory>

#include "report/layout.h"

namespace report {

QFont make_font(const font_spec& f);

class measurer {
 public:
  measurer();
  ~measurer();
  measurer(const measurer&) = delete;
  measurer& operator=(const measurer&) = delete;
  double width(const font_spec& f, const QString& text);  // mm
  double line_height(const font_spec& f);                 // mm, baseline to baseline
  double ascent(const font_spec& f);                      // mm

 private:
  struct impl;
  std::unique_ptr<impl> p_;
};

inline constexpr double reference_dpi = 1200;
inline constexpr double mm_per_inch = 25.4;

}  // namespace report
