/*
 * Makes a question page's controls from short calls by filling in what they share: the form's
 * bindings, the page widget looked up by number, and the object name or place where the page
 * convention fixes one. Fields given by bare name are resolved through own() in the one alias
 * stored at construction, while calls taking a field_ref can reach another table. The narrower
 * calls build on the general ones, so own_list goes through wide_grid to grid, and a change in
 * grid reaches all three.
 */
#include "chapter_forms/page_builder.h"

#include <cmath>

#include "chapter_forms/frame.h"
#include "ui/controls.h"

namespace chapter_forms {

// With count 4, n = 3 gives "sz3", while 0 and 5 both give "sz1".
std::string variant(int n, int count) { return "sz" + std::to_string(n >= 1 && n <= count ? n : 1); }

// The form becomes the QObject parent and deletes this object, so it must be created on the heap
// and have no other owner.
page_builder::page_builder(chapter_form& f, std::string own) : QObject(&f), f_(f), own_(std::move(own)) {}

ui::field_ref page_builder::own(const char* name) const { return f_.field(own_, name); }

// Rounds before narrowing, because a plain cast would turn a stored 1.9999 into 1.
int page_builder::answer(const ui::field_ref& r) { return static_cast<int>(std::lround(r.number())); }

QWidget* page_builder::done() const { return f_.done_button(); }

QWidget* page_builder::page_widget(int page) const { return f_.page(page); }

ui::text_block* page_builder::block(int page, int n, const char* memo, std::optional<ui::text_source> source,
                                    int y, int h, const QString& hint) {
  return block(page, n, own(memo), std::move(source), y, h, hint);
}

ui::text_block* page_builder::block(int page, int n, ui::field_ref memo,
                                    std::optional<ui::text_source> source, int y, int h,
                                    const QString& hint) {
  auto* b = new ui::text_block(f_.bindings(), f_.page(page), std::move(memo),
                               QStringLiteral("szovegbe%1").arg(n), std::move(source), hint);
  b->place(x0, y, wide, h);
  return b;
}

ui::option_pair* page_builder::pair(int page, int n, ui::field_ref field, const QStringList& options,
                                    ui::apply_on when) {
  return new ui::option_pair(f_.bindings(), f_.page(page), std::move(field), n, options, when);
}

ui::check_box* page_builder::check(int page, const char* field, const char* caption, int x, int y, int w) {
  auto* c = new ui::check_box(f_.bindings(), f_.page(page), own(field), QString::fromUtf8(caption));
  c->setObjectName(QStringLiteral("chk_") + QString::fromLatin1(field));
  c->setFocusPolicy(Qt::ClickFocus);
  ui::put(c, x, y, w, 20);
  return c;
}

std::vector<ui::check_box*> page_builder::tick_columns(int page, const std::vector<tick>& ticks,
                                                       std::size_t left, int y) {
  std::vector<ui::check_box*> boxes;
  for (std::size_t i = 0; i < ticks.size(); ++i) {
    // With left = 3, index 2 lands at x 30, y + 44, and index 3 starts the right column at x 470
    // back on y. A left at or above the list's size leaves the right column empty.
    const bool first = i < left;
    const int row = static_cast<int>(first ? i : i - left);
    boxes.push_back(check(page, ticks[i], first ? 30 : 470, y + row * 22, first ? 420 : 270));
  }
  return boxes;
}

ui::list_grid* page_builder::grid(int page, const QString& name, const char* alias,
                                  std::vector<ui::grid_column> columns,
                                  std::function<void(xbase::table&)> defaults) {
  auto* g = new ui::list_grid(f_.bindings(), f_.page(page), &f_.tables(), alias, std::move(columns),
                              f_.row_filter(alias), std::move(defaults));
  g->setObjectName(name);
  return g;
}

ui::list_grid* page_builder::wide_grid(int page, const char* alias, std::vector<ui::grid_column> columns,
                                       int y, int h, std::function<void(xbase::table&)> defaults) {
  auto* g = grid(page, QStringLiteral("Grid_") + QString::fromLatin1(alias), alias, std::move(columns),
                 std::move(defaults));
  ui::put(g, x0, y, wide, h);
  return g;
}

ui::list_grid* page_builder::own_list(int page, const char* alias, const char* header, int y, int h) {
  return wide_grid(page, alias, {{"nev", QString::fromUtf8(header), wide - 24, ui::column_kind::text, {}}}, y,
                   h);
}

void page_builder::other_box(ui::check_box* box, ui::list_grid* grid) {
  // Replaces a handler set on the box earlier, and shows or hides nothing until the box calls it.
  // The grid is captured as a bare pointer, so it must live as long as the box can change.
  box->on_change = [grid](bool on) {
    grid->setVisible(on);
    if (!on) return;
    // A row that is already current is kept. The first row is chosen only when there is none, and
    // an empty grid takes the focus without a current row.
    if (!grid->currentIndex().isValid() && grid->rows() > 0) grid->setCurrentIndex(grid->list()->index(0, 0));
    grid->setFocus(Qt::OtherFocusReason);
  };
}

}  // namespace chapter_forms
