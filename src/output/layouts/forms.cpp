/*
 * Turns parsed template sources into the text of print layouts and writes each to its own file.
 * build_layouts parses the whole source folder first, layouts_of decides which forms a source
 * gives, and a writer produces the text of one form. The writer appends lines to out_ in print
 * order: a band line, then the elements that belong to it, so band must be called before element
 * or text_line. Between elements it carries the current band kind, a pending page break and the
 * room to keep for a signature.
 */
#include "output/layouts/forms.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <cmath>

namespace output::layouts {

namespace t = platform::templates;

namespace {

// All in millimetres. body_width follows from the side margins, so changing those also moves
// whatever is placed by the full width.
constexpr double page_left = 20, page_right = 20, page_top = 18, page_bottom = 14;
constexpr double body_width = 210 - page_left - page_right;  // 170 mm, as the templates' tables
constexpr double footer_height = 10;

// Rounds to two decimals and drops what carries no value: 4.50 gives 4.5 and 170.00 gives 170. The
// loop stops at the decimal point, so the zeros of a whole number stay. Font sizes pass through
// here too.
QString mm(double v) {
  QString s = QString::number(std::round(v * 100) / 100, 'f', 2);
  while (s.endsWith(QLatin1Char('0'))) s.chop(1);
  if (s.endsWith(QLatin1Char('.'))) s.chop(1);
  return s;
}

// The distance of two lines of text in millimetres (the fonts' line spacing is about 1.15 em).
double line_height(double points) { return std::round(points * 0.3528 * 1.17 * 100) / 100; }

// The Liberation fonts have the same character widths as these three, so lines break alike.
// Another font name is passed on unchanged.
QString family_of(const QString& word_font) {
  const QString f = word_font.trimmed().toLower();
  if (f == QLatin1String("times new roman")) return QStringLiteral("Liberation Serif");
  if (f == QLatin1String("arial")) return QStringLiteral("Liberation Sans");
  if (f == QLatin1String("courier new")) return QStringLiteral("Liberation Mono");
  return word_font;
}

// A text literal of the expression language; a text holding both quote marks is joined from
// parts.
QString literal(const QString& text) {
  if (!text.contains(QLatin1Char('"'))) return QLatin1Char('"') + text + QLatin1Char('"');
  if (!text.contains(QLatin1Char('\''))) return QLatin1Char('\'') + text + QLatin1Char('\'');
  QStringList parts;
  const QStringList pieces = text.split(QLatin1Char('"'));
  // Cuts the text at its double quotes and puts each back as a single-quoted part: a"b'c becomes
  // "a" + '"' + "b'c". Empty pieces, as from a quote at the start of the text, are left out.
  for (qsizetype i = 0; i < pieces.size(); ++i) {
    if (i > 0) parts << QStringLiteral("'\"'");
    if (!pieces[i].isEmpty()) parts << QLatin1Char('"') + pieces[i] + QLatin1Char('"');
  }
  return parts.join(QStringLiteral(" + "));
}

// How a value the program knows is printed.
QString value_of(const QString& field) {
  if (field == QLatin1String("ceg.adoszam")) return QStringLiteral("mask(ceg.adoszam, \"########-#-##\")");
  if (field == QLatin1String("ceg.cegjegy"))
    return QStringLiteral("mask(ceg.cegjegy, \"##-##-###########\")");
  if (field == QLatin1String("ceg.ksh")) return QStringLiteral("mask(ceg.ksh, \"########-####-###-##\")");
  return QStringLiteral("trim(%1)").arg(field);
}

// The expression that prints a line of the source in `form`; `leader` is set when the line's
// last place to fill should run on to the end of the line as dots.
struct line_expr {
  QString expr;
  bool has_field = false;
  bool leader = false;
  bool bold = false;  // every piece of the line is bold
};

// Builds one expression from the pieces of a line. Text and unnamed places gather in pending; a
// place with a field first flushes pending, then adds a term that prints the value or, when that
// is empty, the place's own wording. A label followed by ceg.vnev thus becomes the quoted label +
// ifempty(trim(ceg.vnev), quoted wording).
line_expr expression_of(const t::line_text& text, t::part form, bool in_table, bool allow_leader) {
  line_expr out;
  t::line_text pieces = text;
  // Only an unnamed place at the very end of a line qualifies. It is taken off the text because
  // the leader attribute draws it instead.
  if (allow_leader && form == t::part::blank && !in_table && !pieces.empty() &&
      pieces.back().what == t::piece::kind::fill && pieces.back().field.isEmpty()) {
    pieces.pop_back();
    out.leader = true;
  }
  QStringList terms;
  QString pending;
  bool all_bold = !pieces.empty();
  for (const t::piece& p : pieces) {
    // Blank text between bold pieces does not count against bold, but a place to fill does.
    if (p.what != t::piece::kind::bold && !(p.what == t::piece::kind::text && p.text.trimmed().isEmpty()))
      all_bold = false;
    if (p.what == t::piece::kind::fill && !p.field.isEmpty()) {
      if (!pending.isEmpty()) terms << literal(pending);
      pending.clear();
      const QString fallback = t::plain_text({p}, form, in_table);
      terms << QStringLiteral("ifempty(%1, %2)").arg(value_of(p.field), literal(fallback));
      out.has_field = true;
    } else {
      pending += t::plain_text({p}, form, in_table);
    }
  }
  // With no terms at all an empty literal is still added, so expr is never an empty string;
  // write_table recognises empty cells by that literal.
  if (!pending.isEmpty() || terms.isEmpty()) terms << literal(pending);
  out.expr = terms.join(QStringLiteral(" + "));
  out.bold = all_bold;
  return out;
}

const char* align_word(t::align a) {
  switch (a) {
    case t::align::center:
      return "center";
    case t::align::right:
      return "right";
    default:
      return "left";
  }
}

// Makes one layout for one form of a source. run appends to out_ and does not clear it, so a
// writer serves a single run, and the source must outlive it because only a reference is held.
class writer {
 public:
  writer(const t::source& src, t::part form, QString name) : src_(src), form_(form), name_(std::move(name)) {
    size_ = src.size;
    // At 12 points this is 4.95 mm, the base of the band heights below.
    lh_ = line_height(size_);
  }

  QString run() {
    const bool annex = src_.annex != 0;
    const bool sections =
        std::any_of(src_.body.begin(), src_.body.end(), [](const t::element& e) { return e.section; });
    out_ << QStringLiteral(
                "# %1: made by the build from %2 (doc/templates-format.md); edit the source, not this file.")
                .arg(name_, src_.file);
    if (annex && form_ == t::part::sample)
      out_ << QStringLiteral("# The filled-in sample of the annex (its second sample).");
    else if (annex)
      out_ << QStringLiteral(
          "# The form to fill in by hand, with the client's data where the program knows them.");
    if (sections)
      out_ << QStringLiteral("# Runs over MINTA15's mellekl: one section (kod, cim, szov) per row.");
    out_ << QStringLiteral("layout %1").arg(name_);
    out_ << QStringLiteral("page size=A4 orientation=portrait left=%1 right=%2 top=%3 bottom=%4")
                .arg(mm(page_left), mm(page_right), mm(page_top), mm(page_bottom));
    out_ << QStringLiteral("font family=\"%1\" size=%2").arg(family_of(src_.font), mm(size_));
    // Forms over one row (bevezet) print as title bands, once whatever the table holds; the
    // questionnaire prints as detail bands over the one register row of the current client.
    kind_ = annex ? QStringLiteral("title") : QStringLiteral("detail");
    if (annex) {
      band(6);
      element(QStringLiteral("text x=0 y=0 w=%1 h=5 size=9 italic align=right : %2. számú melléklet")
                  .arg(mm(body_width))
                  .arg(src_.annex));
      const double tsize = size_ + 2;
      const double th = line_height(tsize);
      // The title starts 3 mm down and leaves 4 mm under it: at size 12 it prints at 14 points,
      // 5.78 mm high, in a band of 12.78 mm.
      band(th + 7);
      element(QStringLiteral("text x=0 y=3 w=%1 h=%2 size=%3 bold align=center stretch : %4")
                  .arg(mm(body_width), mm(th), mm(tsize), text_payload(src_.title)));
    }
    bool after_sections = false;
    bool sections_written = false;
    for (std::size_t i = 0; i < src_.body.size(); ++i) {
      const t::element& e = src_.body[i];
      if (!t::shows(e.in, form_)) continue;
      // The line before a signature (the place and date) goes with it to the next page.
      keep_next_ = 0;
      // Looks only at the next element that this form shows, stepping over hidden ones. The sum is
      // the paragraph's own band plus the signature's band: 4.95 + 1.8 + 4.95 + 22 = 33.7 mm at 12
      // points. It must change together with the heights in write and write_signature.
      for (std::size_t j = i + 1; j < src_.body.size(); ++j) {
        if (!t::shows(src_.body[j].in, form_)) continue;
        if (src_.body[j].what == t::element::kind::signature) keep_next_ = lh_ + 1.8 + lh_ + 22;
        break;
      }
      // The section elements stand for the rows of the table, so the first one writes the bands
      // for a row and the others add nothing. What follows them becomes summary bands, printed
      // once at the end.
      if (e.section) {
        if (!sections_written) write_sections();
        sections_written = true;
        after_sections = true;
        continue;
      }
      if (after_sections) kind_ = QStringLiteral("summary");
      write(e);
    }
    // The foot of every page: the client and the form, the page number.
    out_ << QString();
    // Written directly, not through band, because its kind is fixed and it must not take up a
    // pending page break.
    out_ << QStringLiteral("band pagefooter height=%1").arg(mm(footer_height));
    out_ << QStringLiteral("  line x=0 y=2.5 w=%1 h=0 thickness=0.2").arg(mm(body_width));
    if (annex) {
      out_ << QStringLiteral("  field x=0 y=3.5 w=100 h=4.5 size=8 italic : trim(ceg.vnev)");
      // The page numbers are known only when the report runs, so this is a field with an
      // expression. Its width is what the client's name leaves: 170 - 100 = 70 mm.
      out_ << QStringLiteral(
                  "  field x=100 y=3.5 w=%1 h=4.5 size=8 italic align=right : \"%2. számú melléklet,  \" + "
                  "page() + \"/\" + pages() + \". oldal\"")
                  .arg(mm(body_width - 100))
                  .arg(src_.annex);
    } else {
      out_ << QStringLiteral("  text x=0 y=3.5 w=110 h=4.5 size=8 italic : %1").arg(text_payload(src_.title));
      out_ << QStringLiteral(
                  "  field x=110 y=3.5 w=%1 h=4.5 size=8 italic align=right : page() + \"/\" + pages() + \". "
                  "oldal\"")
                  .arg(mm(body_width - 110));
    }
    return out_.join(QLatin1Char('\n')) + QLatin1Char('\n');
  }

 private:
  // A static text as the payload of a text element (quoted when blanks at its ends or its
  // quotes would be lost).
  static QString text_payload(const QString& s) {
    if (s.startsWith(QLatin1Char(' ')) || s.endsWith(QLatin1Char(' ')) ||
        (s.startsWith(QLatin1Char('"')) && s.endsWith(QLatin1Char('"'))))
      return QLatin1Char('"') + s + QLatin1Char('"');
    return s;
  }

  // Starts a band of the current kind; later elements belong to it until the next call. A pending
  // page break goes to the first band after it and is cleared there; a summary band clears it
  // without printing newpage.
  void band(double height, double keep = 0) {
    out_ << QString();
    QString b = QStringLiteral("band %1 height=%2").arg(kind_, mm(height));
    if (keep > 0) b += QStringLiteral(" keep=%1").arg(mm(keep));
    if (newpage_ && kind_ != QLatin1String("summary")) b += QStringLiteral(" newpage");
    newpage_ = false;
    out_ << b;
  }
  void element(const QString& e) { out_ << QStringLiteral("  ") + e; }

  // One line of text at (x, y), wrapped within w.
  void text_line(const t::line_text& text, double x, double y, double w, t::align a,
                 const QString& extra = {}, bool in_table = false, bool allow_leader = true) {
    // Dots can run on only from a left-aligned line, so other alignments keep their last place as
    // text.
    line_expr le = expression_of(text, form_, in_table, allow_leader && a == t::align::left);
    QString attrs = QStringLiteral("x=%1 y=%2 w=%3 h=%4").arg(mm(x), mm(y), mm(w), mm(lh_));
    // Justified text gets no align attribute and so prints like left-aligned text.
    if (a != t::align::left && a != t::align::justify)
      attrs += QStringLiteral(" align=%1").arg(QLatin1String(align_word(a)));
    // Headings already bring bold in extra; the test keeps the word from appearing twice.
    if (le.bold && !extra.contains(QLatin1String("bold"))) attrs += QStringLiteral(" bold");
    if (!extra.isEmpty()) attrs += QLatin1Char(' ') + extra;
    attrs += QStringLiteral(" stretch");
    if (le.leader) attrs += QStringLiteral(" leader=\"…\"");
    element(QStringLiteral("field %1 : %2").arg(attrs, le.expr));
  }

  // Each kind opens its own band, with the line height plus its spacing, and fills it; a page
  // break only sets a flag for the next band.
  void write(const t::element& e) {
    using k = t::element::kind;
    switch (e.what) {
      case k::paragraph:
        band(lh_ + 1.8, keep_next_);
        text_line(e.text, 0, 0, body_width, e.alignment);
        break;
      case k::heading:
        // The second number is the room the heading needs on the page. It exceeds the band by 21
        // mm, so some of the following text stays with the heading.
        band(lh_ + 9, lh_ + 30);
        text_line(e.text, 0, 4, body_width, t::align::center,
                  QStringLiteral("size=%1 bold").arg(mm(size_ + 1)), false, false);
        break;
      case k::subheading:
        band(lh_ + 4.5, lh_ + 25);
        text_line(e.text, 0, 3, body_width, t::align::left, QStringLiteral("bold"), false, false);
        break;
      case k::list_item:
        band(lh_ + 1);
        // The dash stands apart at 4 mm and the text starts at 9 mm, so wrapped lines stay clear
        // of the dash.
        element(QStringLiteral("text x=4 y=0 w=5 h=%1 : –").arg(mm(lh_)));
        text_line(e.text, 9, 0, body_width - 9, t::align::left);
        break;
      case k::indented:
        band(lh_ + 1);
        text_line(e.text, 8, 0, body_width - 8, t::align::left);
        break;
      case k::gap:
        // A count of zero still gives one line of space.
        band(std::max(1, e.count) * lh_);
        break;
      case k::lines: {
        // Ruled lines are at least 8 mm apart. At 12 points 4.95 + 3 is less, so three lines stand
        // at 8, 16 and 24 mm in a band of 25 mm.
        const double step = std::max(8.0, lh_ + 3);
        band(e.count * step + 1);
        for (int i = 0; i < e.count; ++i)
          element(QStringLiteral("line x=0 y=%1 w=%2 h=0 thickness=0.15 color=#606060")
                      .arg(mm(step * (i + 1)), mm(body_width)));
        break;
      }
      case k::signature:
        write_signature(e);
        break;
      case k::table:
        write_table(e);
        break;
      case k::page_break:
        newpage_ = true;
        break;
    }
  }

  void write_signature(const t::element& e) {
    const std::size_t n = std::max<std::size_t>(1, e.labels.size());
    // The width is shared by at least two, so a single signature does not get a line across the
    // page. One label gives a 70 mm line from 95 to 165 mm; two give 70 mm lines from 7.5 and 92.5
    // mm.
    const double slot = body_width / static_cast<double>(std::max<std::size_t>(n, 2));
    const double width = std::min(70.0, slot - 10);
    // Height and kept room are equal, so the line and its label stay on one page. The rule at 16
    // mm leaves space above it to sign.
    band(lh_ + 22, lh_ + 22);
    for (std::size_t i = 0; i < e.labels.size(); ++i) {
      // One signature stands at the right; several share the width.
      const double c =
          n == 1 ? body_width - 40 : body_width / static_cast<double>(n) * (static_cast<double>(i) + 0.5);
      const double x = std::max(0.0, c - width / 2);
      element(QStringLiteral("line x=%1 y=16 w=%2 h=0 thickness=0.25").arg(mm(x), mm(width)));
      text_line(e.labels[i], x, 17, width, t::align::center, QStringLiteral("size=%1").arg(mm(size_ - 1)),
                false, false);
    }
  }

  void write_table(const t::element& e) {
    double total = 0;
    std::vector<double> xs;
    // xs holds the left edge of each column and total ends as the right edge of the table: widths
    // 30, 50 and 90 give 0, 30, 80 and a total of 170.
    for (double w : e.widths) {
      xs.push_back(total);
      total += w;
    }
    // Without a size of its own a table takes the form's size, but at most 10 points.
    const double tsize = e.table_size > 0 ? e.table_size : std::min(size_, 10.0);
    const double tlh = line_height(tsize);
    std::vector<const t::table_row*> rows;
    for (const t::table_row& r : e.rows)
      if (t::shows(r.in, form_)) rows.push_back(&r);
    // The heading is the first row shown in this form, which need not be the first in the source.
    const bool heading = e.shade_heading && !rows.empty();
    int body_rows = static_cast<int>(rows.size()) - (heading ? 1 : 0);
    // min_rows counts rows under the heading: with five required and two present, three empty ones
    // are added.
    const int empty_rows = std::max(0, e.min_rows - body_rows);
    const double row_h = tlh + 2;
    const double empty_h = std::max(row_h, 7.5);
    // Writes one row as a band of its own. A null r gives an empty row, with nothing but the rules
    // if the table has them.
    auto row = [&](const t::table_row* r, bool head, double h, double keep) {
      band(h, keep);
      if (head)
        element(QStringLiteral("box x=0 y=0 w=%1 h=%2 thickness=0.1 color=#d8d8d8 fill=#e8e8e8 grow")
                    .arg(mm(total), mm(h)));
      if (r != nullptr) {
        // Stops at the shorter of the two lists: cells beyond the last column are left out, and a
        // short row leaves its last columns empty.
        for (std::size_t c = 0; c < e.widths.size() && c < r->cells.size(); ++c) {
          const t::align a = c < r->cell_align.size() ? r->cell_align[c] : t::align::left;
          line_expr le = expression_of(r->cells[c], form_, true, false);
          if (le.expr == QLatin1String("\"\"")) continue;
          // The text keeps 1.2 mm from both sides of its column, hence 2.4 off the width.
          QString attrs = QStringLiteral("x=%1 y=1 w=%2 h=%3 size=%4")
                              .arg(mm(xs[c] + 1.2), mm(e.widths[c] - 2.4), mm(tlh), mm(tsize));
          if (a == t::align::center || a == t::align::right)
            attrs += QStringLiteral(" align=%1").arg(QLatin1String(align_word(a)));
          if (head || le.bold) attrs += QStringLiteral(" bold");
          attrs += QStringLiteral(" stretch");
          element(QStringLiteral("field %1 : %2").arg(attrs, le.expr));
        }
      }
      if (e.ruled) {
        element(QStringLiteral("line x=0 y=0 w=%1 h=0 thickness=%2").arg(mm(total), head ? "0.4" : "0.2"));
        element(QStringLiteral("line x=0 y=%1 w=%2 h=0 thickness=%3")
                    .arg(mm(h), mm(total), head ? "0.4" : "0.2"));
        // Runs one step past the last column to draw the right edge at total.
        for (std::size_t c = 0; c <= e.widths.size(); ++c) {
          const double x = c < xs.size() ? xs[c] : total;
          element(QStringLiteral("line x=%1 y=0 w=0 h=%2 thickness=0.2 grow").arg(mm(x), mm(h)));
        }
      }
    };
    std::size_t i = 0;
    // The height has room for a second line of heading text: at 10 points 6.13 + 4.63 = 10.76 mm,
    // with 26.65 mm kept.
    if (heading) {
      // The heading row keeps two rows with it, so it is never left alone at a page's foot.
      row(rows[0], true, row_h + (tlh + 0.5), row_h * 3 + tlh * 2);
      i = 1;
    }
    for (; i < rows.size(); ++i) row(rows[i], false, row_h, 0);
    for (int n = 0; n < empty_rows; ++n) row(nullptr, false, empty_h, 0);
    // Room below the table.
    band(2);
  }

  // Writes two detail bands, the numbered title and the text, which repeat for each table row.
  // kind_ is switched for them and put back, so the caller's kind is not lost.
  void write_sections() {
    const QString saved = kind_;
    kind_ = QStringLiteral("detail");
    band(lh_ + 4.5, lh_ + 25);
    element(QStringLiteral("field x=0 y=3 w=%1 h=%2 bold stretch : val(kod) + \". \" + trim(cim)")
                .arg(mm(body_width), mm(lh_)));
    band(lh_ + 1.8);
    // Only the end is trimmed, so an indent at the start of the text is kept.
    element(QStringLiteral("field x=0 y=0 w=%1 h=%2 stretch : rtrim(szov)").arg(mm(body_width), mm(lh_)));
    kind_ = saved;
  }

  const t::source& src_;
  t::part form_;
  QString name_;
  double size_ = 12;
  double lh_ = 5;
  QString kind_;
  // Set by a page break, taken by the next band.
  bool newpage_ = false;
  double keep_next_ = 0;  // room a paragraph keeps for the signature after it
  QStringList out_;
};

}  // namespace

// Names come from the annex number, not from the file name: annex 5 gives mell5, annex 12 gives
// mell12 and mell12b. A source that is neither an annex nor kerdes gives an empty list.
std::vector<named_layout> layouts_of(const t::source& src) {
  std::vector<named_layout> out;
  if (src.annex != 0) {
    const QString name = QStringLiteral("mell%1").arg(src.annex);
    out.push_back({name, writer(src, t::part::blank, name).run()});
    if (src.annex == 12 || src.annex == 13)
      out.push_back({name + QLatin1Char('b'), writer(src, t::part::sample, name + QLatin1Char('b')).run()});
  } else if (src.report == QLatin1String("kerdes")) {
    out.push_back({src.report, writer(src, t::part::blank, src.report).run()});
  }
  return out;
}

// Works in two passes: all sources are parsed before anything is written, so an error in one of
// them leaves the output folder untouched.
build_result build_layouts(const QString& source_dir, const QString& out_dir) {
  build_result r;
  QDir in(source_dir);
  // Sorted by name, so the order of the layouts, and which error is met first, do not depend on
  // the file system.
  const QStringList files = in.entryList({QStringLiteral("*.txt")}, QDir::Files, QDir::Name);
  std::vector<named_layout> all;
  for (const QString& f : files) {
    t::parse_result p = t::parse_file(in.filePath(f));
    if (!p.parsed) {
      r.error = p.error;
      return r;
    }
    for (auto& l : layouts_of(*p.parsed)) all.push_back(std::move(l));
  }
  if (!QDir().mkpath(out_dir)) {
    r.error = out_dir + QStringLiteral(": a mappa nem hozható létre");
    return r;
  }
  for (const named_layout& l : all) {
    // QSaveFile writes to a temporary file and puts it in place at commit, so a failed write
    // leaves an earlier layout as it was. Layouts committed before the failure stay and are listed
    // in written.
    QSaveFile f(QDir(out_dir).filePath(l.name + QStringLiteral(".layout")));
    if (!f.open(QIODevice::WriteOnly) || f.write(l.text.toUtf8()) < 0 || !f.commit()) {
      r.error = f.fileName() + QStringLiteral(": ") + f.errorString();
      return r;
    }
    r.written << l.name;
  }
  return r;
}

}  // namespace output::layouts
