/*
 * Turns the text of a template source into a `source` value, or into one error message with file
 * and line. parse_file reads and decodes the file, then parse hands its lines one by one to a
 * parser object, which appends elements to the body and calls parse_inline to cut wording into
 * pieces. The parser carries state from line to line, namely the part in force and the table still
 * open, so lines must arrive in order and finish must run before take. The first failure ends the
 * parse and no partial source is returned. plain_text works the other way, from parsed pieces to
 * the wording of one form.
 */
#include "platform/templates/source.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace platform::templates {

namespace {

// Room for the text on the page of our documents: A4 less 2 cm on each side.
constexpr double text_width_mm = 170.0;

// What went wrong and on which line of the source. The functions returning an optional of this use
// an empty optional for success; parse_count is the opposite, there an empty optional means a bad
// number.
struct failure {
  int line;
  QString message;
};

// Splits at `sep` outside places to fill, so that "{ceg.vnev|a társaság neve}" stays whole.
QStringList split_outside_braces(const QString& text, QChar sep) {
  // The result has at least one entry: an empty text gives one empty string. The braces are kept
  // in the parts, since parse_inline reads them afterwards.
  QStringList out;
  QString current;
  int depth = 0;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text.at(i);
    // A doubled brace outside a place to fill is a literal one and must not raise the depth.
    // Otherwise "a {{ b | c" would stay at depth 2 and the bar would no longer split it. Both
    // characters are copied, because parse_inline turns the pair into a single brace later.
    if (c == QLatin1Char('{') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('{') && depth == 0) {
      current += QStringLiteral("{{");
      ++i;
      continue;
    }
    if (c == QLatin1Char('{')) ++depth;
    // A closing brace at depth 0 is ordinary text here, so the depth cannot go negative;
    // parse_inline decides whether it is a valid "}}".
    if (c == QLatin1Char('}') && depth > 0) --depth;
    if (c == sep && depth == 0) {
      out << current;
      current.clear();
    } else {
      current += c;
    }
  }
  out << current;
  return out;
}

// Walks the text once, gathering characters in `current` until a marker ends the piece. "a **b**
// {ceg.vnev|név}" gives the text "a ", the bold "b", the text " " and a fill with field "ceg.vnev"
// and label "név". On failure `out` may already hold the first pieces, so callers must drop it.
std::optional<failure> parse_inline(const QString& text, int line, line_text& out) {
  static const QRegularExpression field_name(QStringLiteral("^[a-z_][a-z0-9_]*(\\.[a-z_][a-z0-9_]*)?$"));
  bool bold = false;
  QString current;
  // Must run before the bold state changes or a fill is added, or the gathered text would get the
  // wrong kind or the wrong place. An empty buffer makes no piece, so "****" leaves `out` empty,
  // which text_element relies on to notice a line without content.
  auto flush = [&] {
    if (current.isEmpty()) return;
    out.push_back({bold ? piece::kind::bold : piece::kind::text, current, {}});
    current.clear();
  };
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text.at(i);
    const QChar next = i + 1 < text.size() ? text.at(i + 1) : QChar();
    if (c == QLatin1Char('*') && next == QLatin1Char('*')) {
      flush();
      bold = !bold;
      ++i;
    } else if (c == QLatin1Char('{') && next == QLatin1Char('{')) {
      current += c;
      ++i;
    } else if (c == QLatin1Char('}') && next == QLatin1Char('}')) {
      current += c;
      ++i;
    } else if (c == QLatin1Char('{')) {
      // The first closing brace ends the place, so a label cannot contain one. The inside is taken
      // as it stands: "**" within a label is not read as bold.
      const qsizetype close = text.indexOf(QLatin1Char('}'), i + 1);
      if (close < 0) return failure{line, QStringLiteral("lezáratlan kitöltendő hely: %1").arg(text.mid(i))};
      flush();
      const QString inner = text.mid(i + 1, close - i - 1);
      piece fill{piece::kind::fill, inner.trimmed(), {}};
      // Without a bar the whole inside is the label and the field stays empty. With one, the first
      // bar separates the two and later bars belong to the label; "{|név}" fails because an empty
      // field name does not match.
      if (const qsizetype bar = inner.indexOf(QLatin1Char('|')); bar >= 0) {
        fill.field = inner.left(bar).trimmed();
        fill.text = inner.mid(bar + 1).trimmed();
        if (!field_name.match(fill.field).hasMatch()) {
          return failure{line, QStringLiteral("hibás mezőnév: %1").arg(fill.field)};
        }
      }
      if (fill.text.isEmpty()) return failure{line, QStringLiteral("a kitöltendő helynek nincs felirata")};
      out.push_back(fill);
      i = close;
    } else if (c == QLatin1Char('}')) {
      return failure{line, QStringLiteral("magányos }")};
    } else {
      current += c;
    }
  }
  // Bold does not carry over to the next line, nor to the next cell or signature label, as each of
  // these is parsed by its own call.
  if (bold) return failure{line, QStringLiteral("lezáratlan ** kiemelés")};
  flush();
  return std::nullopt;
}

std::optional<int> parse_count(const QString& text) {
  // A missing number means one, so ".gap" alone is the same as ".gap 1".
  if (text.isEmpty()) return 1;
  bool ok = false;
  const int n = text.toInt(&ok);
  if (!ok || n < 1 || n > 200) return std::nullopt;
  return n;
}

// Reads a source line by line. While `table_` holds a value, line() accepts table rows, part
// switches and .end besides headers and comments; otherwise it accepts the body's instructions and
// plain paragraphs.
class parser {
 public:
  parser(QString file, QString base_dir) : base_dir_(std::move(base_dir)) { result_.file = std::move(file); }

  std::optional<failure> line(const QString& raw, int number) {
    QString text = raw;
    if (text.endsWith(QLatin1Char('\r'))) text.chop(1);
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty() || trimmed.startsWith(QLatin1Char('#'))) return std::nullopt;
    // Headers are tested before the table state, so they are accepted anywhere in the source, even
    // between the rows of a table.
    if (trimmed.startsWith(QLatin1Char('%'))) return header(trimmed.mid(1).trimmed(), number);
    if (table_) {
      if (trimmed.startsWith(QLatin1Char('|'))) return table_row_line(trimmed, number);
      if (trimmed == QLatin1String(".end")) {
        result_.body.push_back(std::move(*table_));
        // Moving the element out leaves the optional engaged, so without the reset the parser
        // would go on treating the following lines as table content.
        table_.reset();
        return std::nullopt;
      }
      // The switch changes the parser's own part, so it applies to the rows that follow and stays
      // in force after .end until another switch. The table itself keeps the part that held at its
      // .table line.
      if (part_switch(trimmed)) return std::nullopt;
      return failure{number,
                     QStringLiteral("a táblázatban csak | sor, .sample, .blank, .both vagy .end állhat")};
    }
    if (part_switch(trimmed)) return std::nullopt;
    if (trimmed.startsWith(QLatin1Char('|')))
      return failure{number, QStringLiteral("táblázatsor .table nélkül")};
    if (trimmed == QLatin1String(".end")) return failure{number, QStringLiteral(".end .table nélkül")};
    if (trimmed.startsWith(QLatin1String("- ")))
      return text_element(element::kind::list_item, align::justify, trimmed.mid(2), number);
    // The backslash lets a paragraph begin with a character that would otherwise be a marker: "\#
    // 1" gives the text "# 1". A backslash alone makes an empty paragraph.
    if (trimmed.startsWith(QLatin1Char('\\')))
      return text_element(element::kind::paragraph, align::justify, trimmed.mid(1), number);
    if (!trimmed.startsWith(QLatin1Char('.')))
      return text_element(element::kind::paragraph, align::justify, trimmed, number);

    // From here the line starts with a dot: the word up to the first space is the instruction and
    // the rest its argument, empty when there is none.
    const qsizetype blank = trimmed.indexOf(QLatin1Char(' '));
    const QString word = blank < 0 ? trimmed : trimmed.left(blank);
    const QString rest = blank < 0 ? QString() : trimmed.mid(blank + 1).trimmed();
    if (word == QLatin1String(".h")) return text_element(element::kind::heading, align::center, rest, number);
    if (word == QLatin1String(".s"))
      return text_element(element::kind::subheading, align::left, rest, number);
    if (word == QLatin1String(".c"))
      return text_element(element::kind::paragraph, align::center, rest, number);
    if (word == QLatin1String(".r"))
      return text_element(element::kind::paragraph, align::right, rest, number);
    if (word == QLatin1String(".l")) return text_element(element::kind::paragraph, align::left, rest, number);
    if (word == QLatin1String(".j"))
      return text_element(element::kind::paragraph, align::justify, rest, number);
    if (word == QLatin1String(".i")) return text_element(element::kind::indented, align::left, rest, number);
    if (word == QLatin1String(".gap") || word == QLatin1String(".lines")) {
      const auto n = parse_count(rest);
      if (!n) return failure{number, QStringLiteral("hibás darabszám: %1").arg(rest)};
      element e = make(word == QLatin1String(".gap") ? element::kind::gap : element::kind::lines, number);
      e.count = *n;
      result_.body.push_back(std::move(e));
      return std::nullopt;
    }
    if (word == QLatin1String(".page")) {
      result_.body.push_back(make(element::kind::page_break, number));
      return std::nullopt;
    }
    if (word == QLatin1String(".sig")) {
      element e = make(element::kind::signature, number);
      // The bars between labels are split first and those inside a place to fill are left alone.
      // ".sig" without an argument still yields one signature line, with an empty label.
      for (const QString& label : split_outside_braces(rest, QLatin1Char('|'))) {
        line_text t;
        if (auto f = parse_inline(label.trimmed(), number, t)) return f;
        e.labels.push_back(std::move(t));
      }
      if (e.labels.size() > 3)
        return failure{number, QStringLiteral("legfeljebb három aláírás állhat egymás mellett")};
      result_.body.push_back(std::move(e));
      return std::nullopt;
    }
    if (word == QLatin1String(".table")) return table_start(rest, number);
    if (word == QLatin1String(".sections")) return sections(rest, number);
    return failure{number, QStringLiteral("ismeretlen utasítás: %1").arg(word)};
  }

  // Checks what can be judged only after the last line. An unclosed table is reported at the line
  // of its .table, the other faults at the last line. An annex needs a title; a source without an
  // annex number needs at least one template name.
  std::optional<failure> finish(int last_line) {
    if (table_) return failure{table_->line, QStringLiteral("a táblázatot nem zárja .end")};
    if (result_.annex != 0 && result_.title.isEmpty())
      return failure{last_line, QStringLiteral("a mellékletnek nincs címe (% title)")};
    if (result_.annex == 0 && result_.templates.isEmpty()) {
      return failure{last_line, QStringLiteral("sem % annex, sem % template nincs megadva")};
    }
    return std::nullopt;
  }

  // Moves the result out, so it is to be called once, as the last step.
  source take() { return std::move(result_); }

 private:
  // Stamps the part now in force and the source line on a new element, so a later switch does not
  // affect elements already made.
  element make(element::kind k, int number) const {
    element e;
    e.what = k;
    e.in = part_;
    e.line = number;
    return e;
  }

  // Returns false and changes nothing when the line is not exactly one of the three switches,
  // letting the caller try other meanings.
  bool part_switch(const QString& trimmed) {
    if (trimmed == QLatin1String(".sample"))
      part_ = part::sample;
    else if (trimmed == QLatin1String(".blank"))
      part_ = part::blank;
    else if (trimmed == QLatin1String(".both"))
      part_ = part::both;
    else
      return false;
    return true;
  }

  std::optional<failure> text_element(element::kind k, align a, const QString& text, int number) {
    element e = make(k, number);
    e.alignment = a;
    if (auto f = parse_inline(text, number, e.text)) return f;
    // An empty paragraph is allowed, so ".c" alone makes a blank line; a heading, list item or
    // indented line without text is an error.
    if (e.text.empty() && k != element::kind::paragraph)
      return failure{number, QStringLiteral("üres sor az utasítás után")};
    result_.body.push_back(std::move(e));
    return std::nullopt;
  }

  // A repeated key replaces the earlier value, except template, whose names add up.
  std::optional<failure> header(const QString& text, int number) {
    const qsizetype blank = text.indexOf(QLatin1Char(' '));
    const QString key = blank < 0 ? text : text.left(blank);
    const QString value = blank < 0 ? QString() : text.mid(blank + 1).trimmed();
    if (key == QLatin1String("annex")) {
      bool ok = false;
      const int n = value.toInt(&ok);
      if (!ok || n < 1 || n > 16)
        return failure{number, QStringLiteral("a melléklet száma 1 és 16 közötti: %1").arg(value)};
      result_.annex = n;
    } else if (key == QLatin1String("title")) {
      result_.title = value;
    } else if (key == QLatin1String("report")) {
      result_.report = value;
    } else if (key == QLatin1String("template")) {
      static const QRegularExpression name(QStringLiteral("^[a-z0-9_]+$"));
      if (!name.match(value).hasMatch())
        return failure{number, QStringLiteral("hibás sablonnév: %1").arg(value)};
      result_.templates << value;
    } else if (key == QLatin1String("font")) {
      if (value.isEmpty()) return failure{number, QStringLiteral("hiányzik a betűtípus neve")};
      result_.font = value;
    } else if (key == QLatin1String("size")) {
      bool ok = false;
      const double size = value.toDouble(&ok);
      if (!ok || size < 6 || size > 30)
        return failure{number, QStringLiteral("hibás betűméret: %1").arg(value)};
      result_.size = size;
    } else if (key == QLatin1String("margins")) {
      const QStringList words = value.split(QLatin1Char(' '), Qt::SkipEmptyParts);
      std::vector<double> mm;
      for (const QString& w : words) {
        bool ok = false;
        const double v = w.toDouble(&ok);
        // Stopping at the first bad value leaves `mm` short, which the size check below catches.
        // Both sizes are needed: "20 20 20 20 3" gives four good values but five words.
        if (!ok || v < 5 || v > 60) break;
        mm.push_back(v);
      }
      if (words.size() != 4 || mm.size() != 4)
        return failure{number, QStringLiteral("hibás margók (bal jobb felső alsó, 5-60 mm): %1").arg(value)};
      result_.margins = std::move(mm);
    } else if (key == QLatin1String("page-numbers")) {
      if (!value.isEmpty()) return failure{number, QStringLiteral("a % page-numbers fejléc nem kap értéket")};
      result_.page_numbers = true;
    } else {
      return failure{number, QStringLiteral("ismeretlen fejléc: %1").arg(key)};
    }
    return std::nullopt;
  }

  // The first word holds the column widths, separated by commas without spaces, and the rest are
  // options in any order. "60,110 shade rows=5" makes two columns filling the 170 mm, a shaded
  // heading and at least 5 body rows.
  std::optional<failure> table_start(const QString& rest, int number) {
    element e = make(element::kind::table, number);
    const QStringList words = rest.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (words.isEmpty()) return failure{number, QStringLiteral("hiányoznak az oszlopszélességek")};
    double total = 0;
    for (const QString& w : words.first().split(QLatin1Char(','))) {
      bool ok = false;
      const double mm = w.toDouble(&ok);
      if (!ok || mm <= 0) return failure{number, QStringLiteral("hibás oszlopszélesség: %1").arg(w)};
      e.widths.push_back(mm);
      total += mm;
    }
    // The half millimetre leaves room for rounded widths: three columns of 56.7 mm come to 170.1
    // mm and still pass.
    if (total > text_width_mm + 0.5) {
      return failure{
          number,
          QStringLiteral("a táblázat szélesebb a szövegnél (%1 mm > %2 mm)").arg(total).arg(text_width_mm)};
    }
    for (qsizetype i = 1; i < words.size(); ++i) {
      const QString& w = words[i];
      if (w == QLatin1String("shade")) {
        e.shade_heading = true;
      } else if (w == QLatin1String("lines=none")) {
        e.ruled = false;
      } else if (w == QLatin1String("lines=single")) {
        e.ruled = true;
      } else if (w.startsWith(QLatin1String("size="))) {
        bool ok = false;
        e.table_size = w.mid(5).toDouble(&ok);
        if (!ok || e.table_size < 6 || e.table_size > 30)
          return failure{number, QStringLiteral("hibás betűméret: %1").arg(w)};
      } else if (w.startsWith(QLatin1String("rows="))) {
        bool ok = false;
        e.min_rows = w.mid(5).toInt(&ok);
        if (!ok || e.min_rows < 0 || e.min_rows > 200)
          return failure{number, QStringLiteral("hibás sorszám: %1").arg(w)};
      } else {
        return failure{number, QStringLiteral("ismeretlen táblázat-beállítás: %1").arg(w)};
      }
    }
    // From here line() is in table mode; the element joins the body at .end, which keeps it in its
    // place among the others.
    table_ = std::move(e);
    return std::nullopt;
  }

  std::optional<failure> table_row_line(const QString& trimmed, int number) {
    QString body = trimmed.mid(1);
    // The closing bar is optional and makes no cell of its own: "| a | b |" and "| a | b" both
    // give two cells. An empty last cell therefore needs its own closing bar, as in "| a | |".
    if (body.endsWith(QLatin1Char('|'))) body.chop(1);
    table_row row;
    row.in = part_;
    for (QString cell : split_outside_braces(body, QLatin1Char('|'))) {
      cell = cell.trimmed();
      align a = align::left;
      // The marker must stand alone or be followed by a space, so a cell such as ".cm" remains
      // text.
      if (cell.startsWith(QLatin1String(".c ")) || cell == QLatin1String(".c")) {
        a = align::center;
        cell = cell.mid(2).trimmed();
      } else if (cell.startsWith(QLatin1String(".r ")) || cell == QLatin1String(".r")) {
        a = align::right;
        cell = cell.mid(2).trimmed();
      }
      line_text t;
      if (auto f = parse_inline(cell, number, t)) return f;
      row.cells.push_back(std::move(t));
      row.cell_align.push_back(a);
    }
    // A row may have fewer cells than the table has columns, but not more.
    if (row.cells.size() > table_->widths.size()) {
      return failure{
          number,
          QStringLiteral("%1 cella, de csak %2 oszlop").arg(row.cells.size()).arg(table_->widths.size())};
    }
    table_->rows.push_back(std::move(row));
    return std::nullopt;
  }

  // The sections of a sample table's source (the format of data/MINTA15/*.txt: "== kod" starts a
  // row, "-- cim" its heading line, "-- szov" its text, one paragraph a line), so that a form
  // whose wording the program also keeps in a table has it in one place only.
  std::optional<failure> sections(const QString& name, int number) {
    // The name may climb one folder with a single leading "../"; after that just plain folder
    // names and a .txt file are accepted, so absolute paths and further ".." are refused.
    static const QRegularExpression safe(QStringLiteral("^(\\.\\./)?[A-Za-z0-9_]+(/[A-Za-z0-9_]+)*\\.txt$"));
    if (!safe.match(name).hasMatch()) return failure{number, QStringLiteral("hibás forrásnév: %1").arg(name)};
    if (base_dir_.isEmpty())
      return failure{number, QStringLiteral(".sections csak fájlból olvasott forrásban állhat")};
    QFile f(QDir(base_dir_).filePath(name));
    if (!f.open(QIODevice::ReadOnly))
      return failure{number, QStringLiteral("%1: %2").arg(name, f.errorString())};
    const QStringList lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
    QString field;
    QString kod;
    int found = 0;
    // Remembers where the body ended, so that the loop at the end marks just the elements added
    // here.
    const std::size_t first = result_.body.size();
    for (QString l : lines) {
      if (l.endsWith(QLatin1Char('\r'))) l.chop(1);
      if (l.startsWith(QLatin1Char('#')) || l.startsWith(QLatin1Char('%'))) continue;
      // The markers count only at the very start of a line, as the line is not trimmed before
      // these tests; an indented "== " is ordinary text.
      if (l.startsWith(QLatin1String("== "))) {
        kod = l.mid(3).trimmed();
        // A new row starts without a field, so lines before its first "-- " are skipped instead of
        // joining the previous row's field.
        field.clear();
        ++found;
        continue;
      }
      if (l.startsWith(QLatin1String("-- "))) {
        field = l.mid(3).trimmed();
        continue;
      }
      if (l.trimmed().isEmpty()) continue;
      // Going through a number drops leading zeros: a row "07" is headed "7. ".
      const QString number_text = QString::number(kod.toInt()) + QStringLiteral(". ");
      if (field == QLatin1String("cim")) {
        // The wording passes through parse_inline, so braces and "**" have their meaning here too.
        // Errors and elements carry the line of the .sections instruction, not the line in the
        // file being read.
        if (auto fl = text_element(element::kind::subheading, align::left, number_text + l.trimmed(), number))
          return fl;
      } else if (field == QLatin1String("szov")) {
        const QString t = l.trimmed();
        if (t.startsWith(QLatin1String("- "))) {
          if (auto fl = text_element(element::kind::list_item, align::justify, t.mid(2), number)) return fl;
        } else if (auto fl = text_element(element::kind::paragraph, align::justify, t, number)) {
          return fl;
        }
      }
    }
    if (found == 0) return failure{number, QStringLiteral("%1: nincs benne egy szakasz sem").arg(name)};
    for (std::size_t i = first; i < result_.body.size(); ++i) result_.body[i].section = true;
    return std::nullopt;
  }

  // Folder against which .sections resolves names; empty when the caller of parse gave none.
  QString base_dir_;
  source result_;
  part part_ = part::both;
  // The table being read, holding a value from .table until .end.
  std::optional<element> table_;
};

}  // namespace

parse_result parse(const QString& text, const QString& file, const QString& base_dir) {
  parser p(file, base_dir);
  const QStringList lines = text.split(QLatin1Char('\n'));
  for (int i = 0; i < lines.size(); ++i) {
    // Lines are counted from 1 in messages, while the list starts at 0.
    if (auto f = p.line(lines[i], i + 1))
      return {std::nullopt, QStringLiteral("%1:%2: %3").arg(file).arg(f->line).arg(f->message)};
  }
  if (auto f = p.finish(static_cast<int>(lines.size()))) {
    return {std::nullopt, QStringLiteral("%1:%2: %3").arg(file).arg(f->line).arg(f->message)};
  }
  return {p.take(), {}};
}

parse_result parse_file(const QString& path) {
  QFile f(path);
  const QString name = QFileInfo(path).fileName();
  if (!f.open(QIODevice::ReadOnly))
    return {std::nullopt, QStringLiteral("%1: %2").arg(path, f.errorString())};
  const QByteArray bytes = f.readAll();
  const QString text = QString::fromUtf8(bytes);
  // Decoding replaces invalid bytes with a substitute character, so encoding the text again gives
  // different bytes exactly where something was lost. This stops a file in another encoding from
  // ending up as garbled wording.
  if (text.toUtf8() != bytes) return {std::nullopt, QStringLiteral("%1: nem UTF-8 szöveg").arg(name)};
  // The folder is made absolute from the file's own path, so .sections finds its files beside the
  // source.
  return parse(text, name, QFileInfo(path).absolutePath());
}

// Bold pieces come out as plain text. In the blank form a label of 30 characters becomes 20
// ellipsis characters, while one of 6 would give 4 and is raised to the minimum of 8.
QString plain_text(const line_text& text, part form, bool in_table) {
  QString out;
  for (const auto& p : text) {
    if (p.what != piece::kind::fill) {
      out += p.text;
    } else if (form == part::sample) {
      out += QLatin1Char('[') + p.text + QLatin1Char(']');
    } else if (!in_table) {
      // As long as the label, so that a line to write on has room for what it asks for.
      out += QString(std::max<qsizetype>(8, p.text.size() * 2 / 3), QChar(0x2026));
    }
  }
  return out;
}

}  // namespace platform::templates
