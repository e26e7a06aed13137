#include "ui/zoom.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QHash>
#include <QHeaderView>
#include <QListView>
#include <QMdiSubWindow>
#include <QScrollArea>
#include <QStackedWidget>
#include <QStringList>
#include <QTabWidget>
#include <QTableView>
#include <QVariant>
#include <QWidget>
#include <algorithm>
#include <cmath>

namespace ui {

namespace {

constexpr const char* column_widths_property = "columnWidths";

// Qt's own helpers inside composite widgets (the line edit of a spin box, the viewport of a
// scroll area, the tab bar) are named "qt_…"; they follow their owner's font and size.
bool is_internal(const QWidget* w) { return w->objectName().startsWith(QLatin1String("qt_")); }

// The members of an object, in member order, that the zoom passes on to.
QList<QWidget*> members(QWidget* w) {
  QList<QWidget*> out;
  if (auto* tabs = qobject_cast<QTabWidget*>(w)) {
    for (int i = 0; i < tabs->count(); ++i) out.append(tabs->widget(i));
    return out;
  }
  if (auto* stack = qobject_cast<QStackedWidget*>(w)) {
    for (int i = 0; i < stack->count(); ++i) out.append(stack->widget(i));
    return out;
  }
  if (auto* area = qobject_cast<QScrollArea*>(w)) {
    if (area->widget() != nullptr) out.append(area->widget());
    return out;
  }
  // Composite controls hold only Qt's helpers; a grid's columns are handled with the grid.
  if (qobject_cast<QAbstractScrollArea*>(w) != nullptr || qobject_cast<QAbstractSpinBox*>(w) != nullptr ||
      qobject_cast<QComboBox*>(w) != nullptr)
    return out;
  for (QObject* child : w->children()) {
    auto* cw = qobject_cast<QWidget*>(child);
    if (cw != nullptr && !cw->isWindow() && !is_internal(cw)) out.append(cw);
  }
  return out;
}

bool is_page_of(const QWidget* page, const QWidget* frame) {
  if (auto* tabs = qobject_cast<const QTabWidget*>(frame))
    return tabs->indexOf(const_cast<QWidget*>(page)) >= 0;
  if (auto* stack = qobject_cast<const QStackedWidget*>(frame))
    return stack->indexOf(const_cast<QWidget*>(page)) >= 0;
  return false;
}

// Font sizes are read before anything changes: a widget that inherits its font would
// otherwise see its parent's new size and be scaled twice.
void collect_fonts(QWidget* w, QHash<QWidget*, QFont>& fonts) {
  fonts.insert(w, w->font());
  for (QWidget* m : members(w)) collect_fonts(m, fonts);
}

QFont scaled_font(QFont font, double f) {
  if (font.pointSize() > 0)
    font.setPointSize(std::max(1, zoom_round(font.pointSize(), f)));
  else if (font.pixelSize() > 0)
    font.setPixelSize(std::max(1, zoom_round(font.pixelSize(), f)));
  return font;
}

int scale_limit(int v, double f, int unlimited) {
  if (v <= 0 || v >= unlimited) return v;
  return zoom_round(v, f);
}

void scale_geometry(QWidget* w, double f, bool keep_place) {
  const QRect g = w->geometry();
  const int nw = zoom_round(g.width(), f);
  const int nh = zoom_round(g.height(), f);
  // Size limits scale with the size, so a fixed-size control stays fixed at its new size.
  const QSize min = w->minimumSize();
  const QSize max = w->maximumSize();
  w->setMinimumSize(0, 0);
  w->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  if (keep_place)
    w->resize(nw, nh);
  else
    w->setGeometry(zoom_round(g.x(), f), zoom_round(g.y(), f), nw, nh);
  w->setMinimumSize(scale_limit(min.width(), f, QWIDGETSIZE_MAX),
                    scale_limit(min.height(), f, QWIDGETSIZE_MAX));
  w->setMaximumSize(scale_limit(max.width(), f, QWIDGETSIZE_MAX),
                    scale_limit(max.height(), f, QWIDGETSIZE_MAX));
}

int header_height(QHeaderView* h) {
  if (h->minimumHeight() > 0 && h->minimumHeight() == h->maximumHeight()) return h->height();
  return h->sizeHint().height();
}

void set_row_height(QTableView* grid, int height) {
  QHeaderView* rows = grid->verticalHeader();
  rows->setMinimumSectionSize(std::min(rows->minimumSectionSize(), height));
  rows->setDefaultSectionSize(height);
  for (int i = 0; i < rows->count(); ++i) rows->resizeSection(i, height);
}

void scale_grid_font(QTableView* grid, const QFont& font) {
  QHeaderView* cols = grid->horizontalHeader();
  QList<int> widths;
  for (int i = 0; i < cols->count(); ++i) widths.append(cols->sectionSize(i));
  const int row = grid->verticalHeader()->defaultSectionSize();
  const int head = header_height(cols);
  grid->setFont(font);
  for (int i = 0; i < widths.size(); ++i) cols->resizeSection(i, widths[i]);
  set_row_height(grid, row);
  cols->setFixedHeight(head);
}

void scale_grid(QTableView* grid, double f) {
  QHeaderView* cols = grid->horizontalHeader();
  cols->setFixedHeight(zoom_round(header_height(cols), f));
  set_row_height(grid, zoom_round(grid->verticalHeader()->defaultSectionSize(), f));
  // The columns: their widths only.
  cols->setMinimumSectionSize(std::min(cols->minimumSectionSize(), 1));
  for (int i = 0; i < cols->count(); ++i) cols->resizeSection(i, zoom_round(cols->sectionSize(i), f));
}

void scale_list_widths(QWidget* w, double f) {
  const QString widths = column_widths(w);
  if (widths.isEmpty()) return;
  QStringList parts = widths.split(QLatin1Char(','));
  for (QString& p : parts) {
    bool ok = false;
    const double v = p.trimmed().toDouble(&ok);
    if (ok) p = QString::number(zoom_round(v, f));
  }
  set_column_widths(w, parts.join(QLatin1Char(',')));
}

void zoom_one(QWidget* w, double f, bool root, const QHash<QWidget*, QFont>& fonts) {
  // A page of a page frame has no size of its own to scale (its frame's stack holds it).
  const bool page = !root && w->parentWidget() != nullptr && is_page_of(w, w->parentWidget());
  if (!page) {
    const bool keep_place =
        root && (w->isWindow() || qobject_cast<QMdiSubWindow*>(w->parentWidget()) != nullptr);
    scale_geometry(w, f, keep_place);
    const QFont font = scaled_font(fonts.value(w, w->font()), f);
    if (auto* grid = qobject_cast<QTableView*>(w))
      scale_grid_font(grid, font);
    else
      w->setFont(font);
  }
  if (auto* grid = qobject_cast<QTableView*>(w)) scale_grid(grid, f);
  if (qobject_cast<QComboBox*>(w) != nullptr || qobject_cast<QListView*>(w) != nullptr)
    scale_list_widths(w, f);
  for (QWidget* m : members(w)) zoom_one(m, f, false, fonts);
}

}  // namespace

int zoom_round(double value, double factor) {
  const double p = value * factor;
  // A tiny allowance keeps products such as 19.4999999 (binary noise of 15 × 1.3) on the
  // half they stand for.
  const double r = std::floor(std::fabs(p) + 0.5 + 1e-9);
  return static_cast<int>(p < 0 ? -r : r);
}

void meretez(QWidget* object, double factor) {
  if (object == nullptr || factor <= 0) return;
  QHash<QWidget*, QFont> fonts;
  collect_fonts(object, fonts);
  zoom_one(object, factor, true, fonts);
}

void set_column_widths(QWidget* list, const QString& widths) {
  if (list != nullptr) list->setProperty(column_widths_property, widths);
}

QString column_widths(const QWidget* list) {
  return list == nullptr ? QString() : list->property(column_widths_property).toString();
}

}  // namespace ui
