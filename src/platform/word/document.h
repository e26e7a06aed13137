#pragma once
// The word-processor document as the program writes it: paragraphs of formatted runs and
// tables, on an A4 page, in one default font. docx.h saves it as a .docx document or a .dotx
// template; builder.h fills it the way the Word writer drives a word processor.
//
// Lengths are in twips (1/20 point, 1/1440 inch), the unit of the file format; font sizes in
// points (half points are kept: 10.5 is fine).

#include <variant>
#include <vector>

#include <QString>

namespace platform::word {

enum class alignment { left, center, right, justify };

struct run_format {
  bool bold = false;
  bool italic = false;
  bool underline = false;
  double size = 0;    // points; 0: the document's default size
  QString font = {};  // empty: the document's default font
  bool operator==(const run_format&) const = default;
};

// Text of one run. Inside it, a tab (U+0009) is a tab, U+000B a line break within the
// paragraph and U+000C a page break, as the word processor takes them from typed text.
// Other characters that XML cannot hold are dropped when the document is saved.
struct run {
  QString text = {};
  run_format format = {};
};

struct paragraph {
  alignment align = alignment::left;
  int space_before = 0;  // twips
  int space_after = 0;   // twips
  int indent_left = 0;   // twips
  bool keep_with_next = false;
  std::vector<run> runs = {};

  QString text() const;  // the runs' texts joined
};

enum class borders { single, none };

struct table_cell {
  std::vector<paragraph> paragraphs;  // at least one when saved (an empty one is added)
  QString text() const;               // paragraphs joined with "\n"
};

struct table {
  std::vector<int> column_widths;  // twips, one per column
  std::vector<std::vector<table_cell>> rows;
  borders lines = borders::single;  // inside and outside alike
  bool shade_first_row = false;     // a light grey background on the heading row
};

using block = std::variant<paragraph, table>;

// A4 upright with the margins of the program's documents: 2 cm left and right, about 3 cm top
// and bottom, header and footer 1.25 cm from the edge.
struct page_setup {
  int width = 11906;
  int height = 16838;
  int margin_left = 1134;
  int margin_right = 1134;
  int margin_top = 1693;
  int margin_bottom = 1693;
  int header = 708;
  int footer = 708;
  int text_width() const { return width - margin_left - margin_right; }
};

struct document {
  page_setup page;
  // The page number at the right of each page's footer, in the default font.
  bool page_numbers = false;
  // The first page (a cover) apart: its footer stays empty.
  bool title_page = false;
  QString default_font = QStringLiteral("Times New Roman");
  double default_size = 11;  // points
  QString language = QStringLiteral("hu-HU");
  QString title;  // the document property shown by the word processor
  std::vector<block> body;
};

}  // namespace platform::word
