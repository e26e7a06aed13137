#pragma once
// The laid-out pages of a run: positioned texts, lines, boxes and pictures in millimetres
// from the paper's top-left corner. A document is painted onto any device (PDF writer,
// printer, preview image) by render.h, so every destination shows the same pages.

#include <QColor>
#include <QRectF>
#include <QString>
#include <filesystem>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "report/layout.h"

namespace report {

struct text_item {
  QRectF rect;   // mm
  QString text;  // one line, drawn as it is: never wrapped, never cut
  font_spec font;
  halign align = halign::left;
  valign vertical = valign::top;
  QColor color = Qt::black;
};

struct line_item {
  QPointF from, to;  // mm
  double thickness = 0.2;
  QColor color = Qt::black;
};

struct box_item {
  QRectF rect;
  double thickness = 0.2;
  std::optional<QColor> fill;
  QColor color = Qt::black;
};

struct picture_item {
  QRectF rect;
  std::filesystem::path file;
};

using item = std::variant<text_item, line_item, box_item, picture_item>;

struct page {
  std::vector<item> items;
};

struct document {
  std::string name;                  // the layout's name
  double width = 210, height = 297;  // mm
  std::vector<page> pages;
};

}  // namespace report
