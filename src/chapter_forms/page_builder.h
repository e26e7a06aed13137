#pragma once
// What every chapter's pages object (description.h: `build`) makes its controls with: the
// standard left edge and width of a question page, and the text blocks, option pairs, labels,
// check boxes and list grids as every chapter names and places them. A chapter's pages
// object derives from it, naming the table its memos and boxes are in.

#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "ui/bound.h"
#include "ui/list_grid.h"
#include "ui/place.h"

namespace chapter_forms {

class chapter_form;

// The sample variant "szN" of answer n of `count` options; an answer out of range reads as the first.
std::string variant(int n, int count);

// One check box of a tick list: field and caption.
struct tick {
  const char* field;
  const char* caption;
};

class page_builder : public QObject {
 protected:
  // `own`: the alias of the chapter's answer table, where its memos and check boxes are.
  page_builder(chapter_form& f, std::string own);

  using apply_on = ui::apply_on;
  using option_pair = ui::option_pair;
  using text_block = ui::text_block;
  using text_source = ui::text_source;

  static constexpr int x0 = 12;       // left edge of the page's controls
  static constexpr int wide = 724;    // width of a text block with its buttons
  static constexpr int gx = x0 + 34;  // left edge of an option group beside its box

  // Makes the question pages in their order, each by a member function of the chapter's pages.
  template <class P>
  void make_pages(std::initializer_list<void (P::*)()> makers) {
    for (auto make : makers) (static_cast<P*>(this)->*make)();
  }

  ui::field_ref own(const char* name) const;
  // An option answer read as its digit.
  static int answer(const ui::field_ref& r);
  QWidget* done() const;

  // Text block `szovegbe<n>` over a memo of the answer table (or any memo), at the page's left
  // edge and full width.
  text_block* block(int page, int n, const char* memo, std::optional<text_source> source, int y, int h,
                    const QString& hint = QString::fromUtf8(ui::standard_hint));
  text_block* block(int page, int n, ui::field_ref memo, std::optional<text_source> source, int y, int h,
                    const QString& hint = QString::fromUtf8(ui::standard_hint));

  option_pair* pair(int page, int n, ui::field_ref field, const QStringList& options, apply_on when);

  template <class W>
  W* label(int page, const char* name, int x, int y, int w, int h, const QString& text) {
    return ui::place<W>(page_widget(page), QString::fromLatin1(name), x, y, w, h, text);
  }
  template <class W>
  W* label(int page, const char* name, int x, int y, int w, int h, const char* text) {
    return label<W>(page, name, x, y, w, h, QString::fromUtf8(text));
  }

  // Check box `chk_<field>` over a logical field of the answer table; like the options, it
  // takes no tab stop.
  ui::check_box* check(int page, const char* field, const char* caption, int x, int y, int w);
  ui::check_box* check(int page, const tick& t, int x, int y, int w) {
    return check(page, t.field, t.caption, x, y, w);
  }
  // A tick list in two columns from `y`, 22 apart: the first `left` ticks in the left column,
  // the others beside them. The boxes in the list's order.
  std::vector<ui::check_box*> tick_columns(int page, const std::vector<tick>& ticks, std::size_t left, int y);

  // A list grid over `alias`, showing the description's rows of it, named `name`; not placed.
  ui::list_grid* grid(int page, const QString& name, const char* alias, std::vector<ui::grid_column> columns,
                      std::function<void(xbase::table&)> defaults = {});
  // A list grid `Grid_<alias>` at the page's left edge and full width.
  ui::list_grid* wide_grid(int page, const char* alias, std::vector<ui::grid_column> columns, int y, int h,
                           std::function<void(xbase::table&)> defaults = {});
  // The one-column grid of an "egyéb" box's own items.
  ui::list_grid* own_list(int page, const char* alias, const char* header, int y, int h);

  // An "egyéb" box shows its grid while ticked; a tick by the user puts the focus in it.
  static void other_box(ui::check_box* box, ui::list_grid* grid);

  chapter_form& f_;

 private:
  QWidget* page_widget(int page) const;

  std::string own_;
};

}  // namespace chapter_forms
