#include "output/word/layer.h"

#include <cmath>

namespace output::word {

namespace pw = platform::word;

int twips(double points) { return static_cast<int>(std::lround(points * 20)); }

void layer::flush_marks() {
  if (pending_marks_ > 0) b_.paragraph_marks(pending_marks_);
  pending_marks_ = 0;
}

void layer::szovegny(std::string_view utf8, std::string_view letters, double points) {
  flush_marks();
  pw::run_format f = b_.format();
  f.bold = letters.find('b') != std::string_view::npos;
  f.underline = letters.find('u') != std::string_view::npos;
  f.italic = letters.find('i') != std::string_view::npos;
  double size = points > 0 ? points : alapbetumeret;
  // The base size is the document's own, so text at it carries no size of its own.
  f.size = size == alapbetumeret ? 0 : size;
  if (!utf8.empty()) b_.write(QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())), f);
}

void layer::usor(int n) {
  if (n <= 0) return;
  if (b_.in_table()) {
    pending_marks_ += n;
  } else {
    b_.paragraph_marks(n);
  }
}

void layer::font(std::string_view name) {
  b_.font(QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())));
}

// An alignment belongs to the paragraph it is given in: marks waiting in a scratch document
// are put in first, so that it reaches the next cell and not the one before.
void layer::centerpara() {
  flush_marks();
  b_.align(pw::alignment::center);
}
void layer::leftpara() {
  flush_marks();
  b_.align(pw::alignment::left);
}
void layer::rightpara() {
  flush_marks();
  b_.align(pw::alignment::right);
}
void layer::justifypara() {
  flush_marks();
  b_.align(pw::alignment::justify);
}

void layer::tablanyit() {
  pending_marks_ = 0;
  b_.begin_table();
}

bool layer::texttotable(int columns, double points) {
  // Marks after the last cell are dropped: they would only add an empty row.
  pending_marks_ = 0;
  return b_.text_to_table(columns, twips(points));
}

bool layer::tablecolumnwidth(int column, double points) { return b_.column_width(column, twips(points)); }

bool layer::tforma2() { return b_.format_table(pw::borders::single, minta); }
bool layer::tforma22() { return b_.format_table(pw::borders::none, minta); }

bool layer::tablazar() {
  pending_marks_ = 0;
  return b_.end_table();
}

}  // namespace output::word
