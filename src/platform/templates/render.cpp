#include "platform/templates/render.h"

#include <algorithm>
#include <cmath>
#include <map>

#include <QDir>
#include <QFileInfo>

#include "platform/word/builder.h"
#include "platform/word/docx.h"
#include "platform/word/rtf.h"

namespace platform::templates {

namespace {

using word::alignment;

// An inch is 1440 twips or 25.4 mm: 170 mm gives 9637.8, rounded to 9638.
int twips_of_mm(double mm) { return static_cast<int>(std::lround(mm * 1440.0 / 25.4)); }

alignment to_word(align a) {
  switch (a) {
    case align::left:
      return alignment::left;
    case align::center:
      return alignment::center;
    case align::right:
      return alignment::right;
    case align::justify:
      break;
  }
  return alignment::justify;
}

// The width of the text on the page, in points (170 mm).
constexpr double text_width_pt = 170.0 * 72.0 / 25.4;

// A line of dots to write on by hand, about `width_pt` wide in the document's font: an
// ellipsis is one em wide in the serif fonts the documents use; two are left over so that the
// line never wraps.
QString dotted_line(double font_size, double width_pt = text_width_pt) {
  // At size 12 the full width of about 481.9 pt holds 40 ellipses, so 38 are written. A narrow
  // width still gets four. font_size must be above zero, as it divides the width.
  const int count = std::max(4, static_cast<int>(width_pt / font_size) - 2);
  return QString(count, QChar(0x2026));
}

// About how wide a line's text is, in points: half an em a letter, an em a dot of a blank.
double estimated_width(const line_text& t, part form, double font_size) {
  double ems = 0;
  for (const piece& p : t) {
    // Measured on the text as this form shows it, so a blank counts with the dots it will have.
    const QString shown = plain_text({p}, form);
    ems +=
        (p.what == piece::kind::fill && form == part::blank ? 1.0 : 0.5) * static_cast<double>(shown.size());
  }
  return ems * font_size;
}

// Writes one source in one form. It keeps references to the builder and the source, so both must
// outlive it. Writers can follow one another on the same builder, as render_all_annexes does.
class writer {
 public:
  writer(word::builder& b, const source& s, part form) : b_(b), s_(s), form_(form) {}

  void annex_heading() {
    start(alignment::right, 0, 0);
    b_.write(QStringLiteral("%1. számú melléklet").arg(s_.annex), {.italic = true, .size = 10});
    b_.paragraph_marks(1);
    start(alignment::center, 360, 360);
    b_.keep_with_next(true);
    b_.write(s_.title, {.bold = true, .size = 14});
    b_.paragraph_marks(1);
  }

  void body() {
    for (const element& e : s_.body) {
      if (shows(e.in, form_)) write(e);
    }
  }

 private:
  // Sets all the paragraph properties the writer uses, so that a block does not depend on the one
  // before it. It also clears keep_with_next, so a block that wants that must ask for it after
  // this call.
  void start(alignment a, int before, int after, int indent = 0) {
    b_.align(a);
    b_.spacing(before, after);
    b_.indent(indent);
    b_.keep_with_next(false);
  }

  // `bold_all` makes the text and fill pieces bold too; a bold piece is bold either way.
  // `in_table` affects only how a fill piece is shown.
  void text(const line_text& t, bool bold_all = false, bool in_table = false, double size = 0) {
    for (const piece& p : t) {
      switch (p.what) {
        case piece::kind::text:
          b_.write(p.text, {.bold = bold_all, .size = size});
          break;
        case piece::kind::bold:
          b_.write(p.text, {.bold = true, .size = size});
          break;
        case piece::kind::fill:
          // On the sample the places to fill are marked, so that the user sees what to replace.
          b_.write(plain_text({p}, form_, in_table),
                   {.bold = bold_all, .italic = form_ == part::sample, .size = size});
          break;
      }
    }
  }

  void write(const element& e) {
    switch (e.what) {
      case element::kind::paragraph:
        start(to_word(e.alignment), 0, 120);
        // The blank form drops the closing fill piece and draws its own dots instead, as long as
        // the rest of the line allows. Other alignments, and the sample, keep the piece as it is.
        if (form_ == part::blank && e.alignment == align::left && ends_in_fill(e.text)) {
          // "Név: ……" on the blank form: the dots run on to the end of the line.
          line_text head(e.text.begin(), e.text.end() - 1);
          text(head);
          const double used = estimated_width(head, form_, s_.size);
          // A label estimated at 30 pt in size 12 leaves about 451.9 pt, which gives 35 dots. A
          // label that nearly fills the line is still given 60 pt, which comes to the minimum of
          // four dots.
          b_.insert(dotted_line(s_.size, std::max(60.0, text_width_pt - used)));
        } else {
          text(e.text);
        }
        b_.paragraph_marks(1);
        break;
      case element::kind::heading:
        start(alignment::center, 240, 120);
        b_.keep_with_next(true);
        text(e.text, true);
        b_.paragraph_marks(1);
        break;
      case element::kind::subheading:
        start(alignment::left, 180, 60);
        b_.keep_with_next(true);
        text(e.text, true);
        b_.paragraph_marks(1);
        break;
      case element::kind::list_item:
        start(alignment::justify, 0, 60, 567);
        b_.insert(QStringLiteral("– "));
        text(e.text);
        b_.paragraph_marks(1);
        break;
      case element::kind::indented:
        start(alignment::left, 0, 40, 567);
        text(e.text);
        b_.paragraph_marks(1);
        break;
      case element::kind::gap:
        start(alignment::left, 0, 0);
        b_.paragraph_marks(e.count);
        break;
      case element::kind::lines:
        for (int i = 0; i < e.count; ++i) {
          start(alignment::left, 120, 60);
          b_.insert(dotted_line(s_.size));
          b_.paragraph_marks(1);
        }
        break;
      case element::kind::signature:
        signature(e);
        break;
      case element::kind::table:
        table(e);
        break;
      case element::kind::page_break:
        start(alignment::left, 0, 0);
        b_.page_break();
        break;
    }
  }

  static bool ends_in_fill(const line_text& t) {
    if (t.empty() || t.back().what != piece::kind::fill) return false;
    // Counts the stored text of the pieces before the last one, so an earlier fill counts by its
    // own text and not by its dots. 59 characters pass, 60 do not.
    qsizetype before = 0;
    for (std::size_t i = 0; i + 1 < t.size(); ++i) before += t[i].text.size();
    return before < 60;  // a label and its blank, not a sentence that wraps
  }

  // A lone label gets an empty cell to its left and so makes two columns. At least one label is
  // needed, since the widths are divided by the number of columns. Two columns are 85 mm, or 4819
  // twips, each, and at size 12 the line above a label has 14 dots.
  void signature(const element& e) {
    std::vector<const line_text*> labels;
    if (e.labels.size() == 1) labels.push_back(nullptr);  // one signature stands at the right
    for (const auto& l : e.labels) labels.push_back(&l);
    start(alignment::left, 0, 0);
    b_.paragraph_marks(1);
    b_.begin_table();
    for (std::size_t i = 0; i < labels.size(); ++i) {
      if (i > 0) b_.paragraph_marks(1);
      start(alignment::center, 480, 0);
      // Skipped only after the paragraph mark and start(), so the empty cell still takes its place
      // in the row.
      if (labels[i] == nullptr) continue;
      const double cell_pt = text_width_pt / static_cast<double>(labels.size());
      // The 0x0B character breaks the line inside the paragraph. A paragraph mark here would begin
      // another cell and shift the label out of its column.
      b_.insert(dotted_line(s_.size, cell_pt * 0.8) + QChar(0x0B));
      text(*labels[i]);
    }
    const int width = twips_of_mm(170.0 / static_cast<double>(labels.size()));
    b_.text_to_table(static_cast<int>(labels.size()), width);
    b_.format_table(word::borders::none, false);
    b_.end_table();
  }

  // `e.widths` sets the number of columns and must not be empty. Rows are written cell by cell,
  // left to right, and become a table only at text_to_table.
  void table(const element& e) {
    const std::size_t columns = e.widths.size();
    start(alignment::left, 0, 0);
    b_.begin_table();
    bool first_cell = true;
    int body_rows = 0;
    bool heading = e.shade_heading;
    auto cell = [&](const line_text* t, align a, bool bold, bool empty_row) {
      // The mark goes before each cell but the first, so none is left over after the last cell to
      // count as one more.
      if (!first_cell) b_.paragraph_marks(1);
      first_cell = false;
      start(to_word(a), empty_row ? 100 : 40, empty_row ? 100 : 40);
      if (t) text(*t, bold, true, e.table_size);
    };
    for (const table_row& row : e.rows) {
      if (!shows(row.in, form_)) continue;
      for (std::size_t c = 0; c < columns; ++c) {
        // A short row is filled up with empty cells, since one missing cell would shift all the
        // rows after it; cells beyond the columns are left out. `cell_align` needs an entry for
        // each cell used.
        if (c < row.cells.size()) {
          cell(&row.cells[c], row.cell_align[c], heading, false);
        } else {
          cell(nullptr, align::left, false, false);
        }
      }
      // Only the first row shown can be the heading, and it does not count towards min_rows. With
      // min_rows 5, a heading and two more rows, the loop below adds three empty rows.
      if (!heading) ++body_rows;
      heading = false;
    }
    for (; body_rows < e.min_rows; ++body_rows) {
      for (std::size_t c = 0; c < columns; ++c) cell(nullptr, align::left, false, true);
    }
    b_.text_to_table(static_cast<int>(columns), twips_of_mm(e.widths.front()));
    // text_to_table takes a single width, so each column is set to its own afterwards.
    for (std::size_t c = 0; c < columns; ++c) b_.column_width(static_cast<int>(c), twips_of_mm(e.widths[c]));
    b_.format_table(e.ruled ? word::borders::single : word::borders::none, e.shade_heading);
    b_.end_table();
    // An empty line between the table and the text after it.
    start(alignment::left, 0, 0);
    b_.paragraph_marks(1);
  }

  word::builder& b_;
  const source& s_;
  part form_;
};

word::document blank_document(const source& s) {
  word::document doc;
  doc.default_font = s.font;
  doc.default_size = s.size;
  doc.title = s.title;
  if (s.margins.size() == 4) {
    auto twips = [](double mm) { return static_cast<int>(std::lround(mm * 1440 / 25.4)); };
    doc.page.margin_left = twips(s.margins[0]);
    doc.page.margin_right = twips(s.margins[1]);
    doc.page.margin_top = twips(s.margins[2]);
    doc.page.margin_bottom = twips(s.margins[3]);
  }
  doc.page_numbers = s.page_numbers;
  doc.title_page = s.page_numbers;
  return doc;
}

}  // namespace

word::document render(const source& s, part form) {
  word::document doc = blank_document(s);
  word::builder b(doc);
  writer w(b, s, form);
  // Annex number 0 marks a source that is not an annex; it gets neither the annex line nor the
  // title above its body.
  if (s.annex != 0) w.annex_heading();
  w.body();
  return doc;
}

word::document render_all_annexes(const std::vector<source>& annexes, part form) {
  // Pointers are sorted so that the caller's list is neither copied nor reordered; they are valid
  // only while `annexes` is unchanged.
  std::vector<const source*> ordered;
  for (const auto& s : annexes) {
    if (s.annex != 0) ordered.push_back(&s);
  }
  std::sort(ordered.begin(), ordered.end(),
            [](const source* a, const source* b) { return a->annex < b->annex; });
  // The lowest-numbered annex gives the default font and size for the whole document. Without any
  // annex the result has a title and no content.
  word::document doc = ordered.empty() ? word::document{} : blank_document(*ordered.front());
  doc.title = QStringLiteral("A pénzkezelési szabályzat mellékletei");
  word::builder b(doc);
  for (std::size_t i = 0; i < ordered.size(); ++i) {
    if (i > 0) {
      // Resets the format left by the last element of the previous annex before the break is
      // written.
      b.align(alignment::left);
      b.spacing(0, 0);
      b.page_break();
    }
    writer w(b, *ordered[i], form);
    w.annex_heading();
    w.body();
  }
  return doc;
}

build_result build_templates(const QString& source_dir, const QString& out_dir) {
  build_result result;
  const QDir dir(source_dir);
  if (!dir.exists()) {
    result.error = QStringLiteral("%1: nincs ilyen mappa").arg(source_dir);
    return result;
  }
  std::vector<source> sources;
  std::map<int, QString> annex_files;
  std::map<QString, QString> names;  // template name -> source file
  // Gives a template name to one source file. A second claim fails and names both files in
  // result.error, so that one output cannot silently overwrite another.
  auto claim = [&](const QString& name, const QString& file) {
    if (auto it = names.find(name); it != names.end()) {
      result.error = QStringLiteral("%1: a %2 sablont már %3 is adja").arg(file, name, it->second);
      return false;
    }
    names[name] = file;
    return true;
  };
  // Sorted by name, so the same folder reports the same first error on each run.
  for (const QString& file : dir.entryList({QStringLiteral("*.txt")}, QDir::Files, QDir::Name)) {
    parse_result parsed = parse_file(dir.filePath(file));
    if (!parsed.parsed) {
      result.error = parsed.error;
      return result;
    }
    // The reference holds only until the next emplace_back, which may move the elements, so it is
    // not used beyond this pass of the loop.
    source& s = sources.emplace_back(std::move(*parsed.parsed));
    if (s.annex != 0) {
      if (annex_files.count(s.annex)) {
        result.error = QStringLiteral("%1: a(z) %2. mellékletet már %3 is leírja")
                           .arg(file)
                           .arg(s.annex)
                           .arg(annex_files[s.annex]);
        return result;
      }
      annex_files[s.annex] = file;
      // Annex 3, for example, takes "smell3" for its sample and "mell3" for its blank form, so no
      // source may list either among its own templates.
      if (!claim(QStringLiteral("smell%1").arg(s.annex), file) ||
          !claim(QStringLiteral("mell%1").arg(s.annex), file)) {
        return result;
      }
    }
    for (const QString& name : s.templates) {
      if (!claim(name, file)) return result;
    }
  }
  // Every annex from 1 to 16 must have a source; the first gap ends the build before the output
  // folder is made.
  for (int n = 1; n <= 16; ++n) {
    if (!annex_files.count(n)) {
      result.error = QStringLiteral("%1: hiányzik a(z) %2. melléklet forrása").arg(source_dir).arg(n);
      return result;
    }
  }
  // The collected annexes have no source file of their own, so a description takes the file's
  // place in the map. A source that lists this name makes the claim fail.
  if (!claim(QStringLiteral("mellm"), QStringLiteral("(minden melléklet)"))) return result;
  if (!QDir().mkpath(out_dir)) {
    result.error = QStringLiteral("%1: a mappa nem hozható létre").arg(out_dir);
    return result;
  }
  // Adds the path to result.written only after a successful save. When a later save fails, the
  // files already written stay on disk and in that list.
  auto save = [&](const word::document& doc, const QString& name) {
    const QString path = QDir(out_dir).filePath(name + QStringLiteral(".dotx"));
    if (QString error = word::save(doc, path, word::package_kind::template_file); !error.isEmpty()) {
      result.error = error;
      return false;
    }
    result.written << path;
    return true;
  };
  std::sort(sources.begin(), sources.end(), [](const source& a, const source& b) {
    // Sources without an annex number sort as 100, after annexes 1 to 16. This sets the order of
    // saving and of result.written.
    return (a.annex == 0 ? 100 : a.annex) < (b.annex == 0 ? 100 : b.annex);
  });
  for (const source& s : sources) {
    if (s.annex != 0) {
      if (!save(render(s, part::sample), QStringLiteral("smell%1").arg(s.annex))) return result;
      if (!save(render(s, part::blank), QStringLiteral("mell%1").arg(s.annex))) return result;
    }
    for (const QString& name : s.templates) {
      if (!save(render(s, part::blank), name)) return result;
    }
  }
  const word::document all = render_all_annexes(sources, part::sample);
  if (!save(all, QStringLiteral("mellm"))) return result;
  // The same annexes for the readers that take RTF only.
  const QString rtf = QDir(out_dir).filePath(QStringLiteral("mellm.rtf"));
  // Saved from the same rendered document as the .dotx, so both hold the sample form of the
  // annexes.
  if (QString error = word::save_rtf(all, rtf); !error.isEmpty()) {
    result.error = error;
    return result;
  }
  result.written << rtf;
  return result;
}

}  // namespace platform::templates
