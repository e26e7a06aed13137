#pragma once
// The window zoom: scales a window and everything in it by a factor (0.80 to 2.00).
//
// Forms are laid out at design size with fixed geometry; the zoom multiplies positions,
// sizes and font sizes, rounding every product to the nearest whole number with halves away
// from zero (75 × 1.5 = 113, font 9 × 1.5 = 14, 9 × 0.8 = 7). A grid (QTableView) keeps its
// column widths, row height and header height through its own font change, and then has
// each of them scaled once. The pages of a page frame (QTabWidget, QStackedWidget) are not
// scaled themselves; their controls are. A drop-down list or list box may carry a list of
// column widths (see set_column_widths); each width is scaled. The cell editors of a grid
// are made by the view when a cell is edited and follow the grid's font, and the column
// headers are not changed by themselves.

#include <QString>

class QWidget;

namespace ui {

// value × factor, rounded to the nearest whole number, halves away from zero. The factor
// may be any positive number (1 / 1.5 when a preview is undone).
int zoom_round(double value, double factor);

// Scales `object` and every object inside it by `factor`. A window (or the form inside an
// MDI sub-window) keeps its place; the caller centres it again.
void meretez(QWidget* object, double factor);

// The list of column widths of a drop-down list or list box, widths separated by commas
// ("100,50,35"); empty when the list has none.
void set_column_widths(QWidget* list, const QString& widths);
QString column_widths(const QWidget* list);

}  // namespace ui
