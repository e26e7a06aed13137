#pragma once
// The readable sources of the shipped templates (data/templates/*.txt, described in
// doc/templates-format.md): one file per annex of the policy, one for the questionnaire and one
// for the base of the policy's Word document. The same source serves every output of its
// wording: the .dotx templates built from it (render.h) and, later, the printed forms.
//
// A source holds its wording once, with marked places to fill ({label}, or {table.field|label}
// where the program knows the value) and parts that only the filled-in sample or only the
// blank form shows.

#include <optional>
#include <vector>

#include <QString>
#include <QStringList>

namespace platform::templates {

// Which of the two forms of a source a part belongs to.
enum class part { both, sample, blank };

// One piece of a line's text: plain, bold, or a place to fill.
struct piece {
  enum class kind { text, bold, fill };
  kind what = kind::text;
  QString text;   // the text, or the label of a place to fill ("a pénztáros neve")
  QString field;  // for a place to fill whose value the program knows: "ceg.vnev"; else empty
};
using line_text = std::vector<piece>;

enum class align { left, center, right, justify };

struct table_row {
  part in = part::both;
  std::vector<line_text> cells;
  std::vector<align> cell_align;  // one per cell
};

struct element {
  enum class kind {
    paragraph,   // one paragraph of text
    heading,     // a centred, bold heading
    subheading,  // a bold heading at the left, kept with what follows
    list_item,   // an indented item with a dash
    indented,    // an indented line without a dash (the options of a question)
    gap,         // `count` empty paragraphs
    lines,       // `count` dotted lines to write on by hand
    signature,   // signature lines side by side, each with its label (`labels`)
    table,       // a table (`widths` in millimetres, `rows`)
    page_break,
  };
  kind what = kind::paragraph;
  part in = part::both;
  align alignment = align::justify;
  line_text text;
  int count = 1;
  std::vector<line_text> labels;
  // tables
  std::vector<double> widths;
  bool ruled = true;
  bool shade_heading = false;
  int min_rows = 0;       // body rows (after the heading row) padded with empty ones up to this
  double table_size = 0;  // points of the table's text; 0: the document's size
  std::vector<table_row> rows;
  int line = 0;  // where it stands in the source, for messages
  // Read by `.sections` from a sample table's source: a printed form takes these from the
  // table's rows instead.
  bool section = false;
};

struct source {
  QString file;           // the file name, for messages
  int annex = 0;          // 1..16 for an annex; 0 for the other templates
  QString title;          // the annex's title exactly as the program shows it; the document's title
  QString report;         // the report layout that prints the same form ("mell1"), if any
  QStringList templates;  // for the other templates: "kerdes" (made from the sample form) ...
  QString font = QStringLiteral("Times New Roman");
  double size = 12;
  // Page margins in millimetres (left, right, top, bottom); empty: those of the program's
  // documents.
  std::vector<double> margins;
  // The page number at the right of the footer of every page but the first (a cover).
  bool page_numbers = false;
  std::vector<element> body;
};

struct parse_result {
  std::optional<source> parsed;
  QString error;  // "mell01.txt:12: ismeretlen utasítás: .foo"
};

// Parses one source. `file` is only used in messages; `base_dir` is where the sections of
// `.sections` are read from (the folder of the source file).
parse_result parse(const QString& text, const QString& file, const QString& base_dir = {});
parse_result parse_file(const QString& path);

// The plain text of a line as one form shows it: a place to fill is "[label]" in the sample and
// a dotted line in the blank form (`in_table`: nothing at all, the cell stays empty to write in).
QString plain_text(const line_text& text, part form, bool in_table = false);

// Whether an element or row marked `in` belongs to `form` (sample or blank).
inline bool shows(part in, part form) { return in == part::both || in == form; }

}  // namespace platform::templates
