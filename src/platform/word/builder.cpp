/*
 * Writes formatted text and tables at the end of a document. Text goes to the last paragraph,
 * which current() creates if needed. A table is built aside: begin_table() opens a scratch list,
 * text_to_table() turns the paragraphs written there into cells, column_width() and format_table()
 * adjust the result, and end_table() moves it into the document.
 */
#include "platform/word/builder.h"

#include <algorithm>

namespace platform::word {

builder::builder(document& doc) : doc_(doc) {
  if (doc_.body.empty() || !std::holds_alternative<paragraph>(doc_.body.back()))
    doc_.body.emplace_back(paragraph{});
}

paragraph& builder::current() {
  auto& blocks = target();
  if (blocks.empty() || !std::holds_alternative<paragraph>(blocks.back())) blocks.emplace_back(paragraph{});
  return std::get<paragraph>(blocks.back());
}

// The new paragraph takes over the layout but no runs, so spacing and indent set once also hold
// for the paragraphs that follow.
void builder::new_paragraph() {
  const paragraph& was = current();
  paragraph next;
  next.align = was.align;
  next.space_before = was.space_before;
  next.space_after = was.space_after;
  next.indent_left = was.indent_left;
  next.keep_with_next = was.keep_with_next;
  target().emplace_back(std::move(next));
}

void builder::spacing(int before, int after) {
  current().space_before = std::max(0, before);
  current().space_after = std::max(0, after);
}

void builder::indent(int left) { current().indent_left = std::max(0, left); }

void builder::insert(const QString& text) {
  QString piece;
  auto flush = [&] {
    if (piece.isEmpty()) return;
    paragraph& p = current();
    // Text in an unchanged format joins the last run instead of starting another.
    if (!p.runs.empty() && p.runs.back().format == format()) {
      p.runs.back().text += piece;
    } else {
      p.runs.push_back({piece, format()});
    }
    piece.clear();
  };
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text.at(i);
    if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
      // A "\r\n" pair counts as one break, so "a\r\nb" makes two paragraphs and not three.
      if (c == QLatin1Char('\r') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n')) ++i;
      flush();
      new_paragraph();
    } else {
      piece += c;
    }
  }
  flush();
}

void builder::write(const QString& text, const run_format& f) {
  const run_format before = format();
  format() = f;
  insert(text);
  format() = before;
}

void builder::paragraph_marks(int n) {
  for (int i = 0; i < n; ++i) new_paragraph();
}

void builder::begin_table() {
  // Starting again before end_table() drops the unfinished table and its text.
  scratch_.clear();
  scratch_.emplace_back(paragraph{});
  scratch_format_ = {};
  scratch_active_ = true;
}

table* builder::scratch_table() {
  if (!scratch_active_) return nullptr;
  for (auto& b : scratch_) {
    if (auto* t = std::get_if<table>(&b)) return t;
  }
  return nullptr;
}

// Each scratch paragraph becomes a cell, row by row: 5 paragraphs in 2 columns make 3 rows, the
// last filled up with an empty cell. A second call is refused, as std::get would throw on the
// table.
bool builder::text_to_table(int columns, int width) {
  if (!scratch_active_ || columns < 1 || scratch_table() != nullptr) return false;
  table t;
  t.column_widths.assign(static_cast<std::size_t>(columns), std::max(width, 1));
  std::vector<table_cell> row;
  for (auto& b : scratch_) {
    table_cell cell;
    cell.paragraphs.push_back(std::move(std::get<paragraph>(b)));
    row.push_back(std::move(cell));
    if (row.size() == static_cast<std::size_t>(columns)) {
      t.rows.push_back(std::move(row));
      row.clear();
    }
  }
  if (!row.empty()) {
    row.resize(static_cast<std::size_t>(columns));
    t.rows.push_back(std::move(row));
  }
  scratch_.clear();
  scratch_.emplace_back(std::move(t));
  scratch_.emplace_back(paragraph{});
  return true;
}

bool builder::column_width(int column, int width) {
  table* t = scratch_table();
  if (t == nullptr || column < 0 || column >= static_cast<int>(t->column_widths.size())) return false;
  t->column_widths[static_cast<std::size_t>(column)] = std::max(width, 1);
  return true;
}

bool builder::format_table(borders lines, bool shade_first_row) {
  table* t = scratch_table();
  if (t == nullptr) return false;
  t->lines = lines;
  t->shade_first_row = shade_first_row;
  return true;
}

bool builder::end_table() {
  table* t = scratch_table();
  if (t == nullptr) {
    // Closing a scratch document that holds no table drops what was written into it.
    scratch_active_ = false;
    scratch_.clear();
    return false;
  }
  // The table is moved out first, because clearing the scratch list destroys what `t` points to.
  // scratch_active_ goes off before current() is called, as the steps below work on the end of
  // doc_.body.
  table moved = std::move(*t);
  scratch_.clear();
  scratch_active_ = false;
  paragraph& here = current();
  if (here.runs.empty()) {
    // An empty paragraph at the insertion point stays after the table, keeping its format.
    paragraph after = std::move(here);
    doc_.body.back() = std::move(moved);
    doc_.body.emplace_back(std::move(after));
  } else {
    // Copied before the body grows, because `here` may not stay valid through emplace_back().
    const alignment a = here.align;
    doc_.body.emplace_back(std::move(moved));
    paragraph after;
    after.align = a;
    doc_.body.emplace_back(std::move(after));
  }
  return true;
}

}  // namespace platform::word
