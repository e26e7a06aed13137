/*
 * Writes a document model as RTF text, in ASCII only, and saves it through a temporary file.
 * rtf_writer renders the body first and puts the header in front of it afterwards, since the font
 * table can be complete only when the runs have named their fonts. All output goes to one shared
 * buffer: paragraph_start resets and sets the paragraph properties, runs adds the formatted text
 * in groups, and text does the escaping. Sizes and table widths follow the same units as the
 * model, so few conversions are needed.
 */
#include "platform/word/rtf.h"

#include <algorithm>
#include <cmath>

#include <QSaveFile>
#include <QStringList>

#include "platform/word/docx.h"

namespace platform::word {

namespace {

// Colours of the table: 1 black lines, 2 the light grey of a shaded heading row (D9D9D9).
constexpr const char* color_table = "{\\colortbl;\\red0\\green0\\blue0;\\red217\\green217\\blue217;}";

// RTF counts font sizes in half points as well: 11 becomes 22.
int half_points(double points) { return static_cast<int>(std::lround(points * 2)); }

// What a reader without Unicode shows instead of a letter: its byte in code page 1250 for the
// Hungarian letters and the punctuation of our texts, else a question mark.
QByteArray fallback(char16_t c) {
  static const struct {
    char16_t letter;
    unsigned char byte;
  } cp1250[] = {
      {u'á', 0xE1}, {u'é', 0xE9}, {u'í', 0xED}, {u'ó', 0xF3}, {u'ö', 0xF6}, {u'ő', 0xF5},
      {u'ú', 0xFA}, {u'ü', 0xFC}, {u'ű', 0xFB}, {u'Á', 0xC1}, {u'É', 0xC9}, {u'Í', 0xCD},
      {u'Ó', 0xD3}, {u'Ö', 0xD6}, {u'Ő', 0xD5}, {u'Ú', 0xDA}, {u'Ü', 0xDC}, {u'Ű', 0xDB},
      {u'–', 0x96}, {u'„', 0x84}, {u'”', 0x94}, {u'…', 0x85}, {u'§', 0xA7}, {u'\u00A0', 0xA0},
  };
  for (const auto& e : cp1250) {
    if (e.letter == c) {
      static const char hex[] = "0123456789abcdef";
      // The high and the low half of the byte become two hex digits: ő is 0xF5 and gives \'f5.
      return QByteArray("\\'") + hex[e.byte >> 4] + hex[e.byte & 0xF];
    }
  }
  return "?";
}

class rtf_writer {
 public:
  explicit rtf_writer(const document& doc) : doc_(doc) { fonts_ << doc.default_font; }

  // Call it once for each writer: it builds on an empty buffer and leaves the finished file in it.
  QByteArray take() {
    // The body first: it names the fonts that the font table lists.
    write_body();
    // The body is set aside so that text can write font names and the title into the same buffer
    // with the same escaping.
    QByteArray content = std::move(out_);
    out_ = "{\\rtf1\\ansi\\ansicpg1250\\uc1\\deff0\\deflang1038\n{\\fonttbl";
    // The position in the list is the number that the body has already used in \fN, so the order
    // must stay as it is.
    for (int i = 0; i < fonts_.size(); ++i) {
      out_ += "{\\f" + QByteArray::number(i) + "\\fnil\\fcharset238 ";
      text(fonts_[i]);
      out_ += ";}";
    }
    out_ += "}\n";
    out_ += color_table;
    out_ += "\n";
    if (!doc_.title.isEmpty()) {
      out_ += "{\\info{\\title ";
      text(doc_.title);
      out_ += "}}\n";
    }
    const page_setup& p = doc_.page;
    out_ += "\\paperw" + QByteArray::number(p.width) + "\\paperh" + QByteArray::number(p.height) + "\\margl" +
            QByteArray::number(p.margin_left) + "\\margr" + QByteArray::number(p.margin_right) + "\\margt" +
            QByteArray::number(p.margin_top) + "\\margb" + QByteArray::number(p.margin_bottom) + "\\headery" +
            QByteArray::number(p.header) + "\\footery" + QByteArray::number(p.footer) + "\n";
    out_ += content;
    out_ += "}\n";
    return out_;
  }

 private:
  // Returns the number for \fN and adds a new name at the end. An empty name and the document's
  // default font both give 0; the first other font gets 1.
  int font_index(const QString& name) {
    if (name.isEmpty()) return 0;
    qsizetype i = fonts_.indexOf(name);
    if (i < 0) {
      fonts_ << name;
      i = fonts_.size() - 1;
    }
    return static_cast<int>(i);
  }

  // Escapes a text: the three RTF specials, tabs and breaks as control words, everything
  // beyond ASCII as \uN with "?" for readers without Unicode.
  void text(const QString& raw) {
    const QString t = xml_safe(raw);
    for (qsizetype i = 0; i < t.size(); ++i) {
      const char16_t c = t.at(i).unicode();
      if (c == u'\\' || c == u'{' || c == u'}') {
        out_ += '\\';
        out_ += static_cast<char>(c);
      } else if (c == u'\t') {
        out_ += "\\tab ";
      } else if (c == u'\n' || c == u'\r') {
        if (c == u'\r' && i + 1 < t.size() && t.at(i + 1) == QLatin1Char('\n')) ++i;
        out_ += "\\line ";
      } else if (c < 0x80) {
        out_ += static_cast<char>(c);
      } else {
        out_ += "\\u" + QByteArray::number(static_cast<int>(static_cast<int16_t>(c)));
        out_ += fallback(c);
      }
    }
  }

  // A run's text with its breaks: U+000B a line break, U+000C a page break.
  void run_text(const QString& t) {
    qsizetype from = 0;
    // Runs one step past the end so that the last piece is written too. The cut has to come before
    // text, whose xml_safe call would drop both break characters.
    for (qsizetype i = 0; i <= t.size(); ++i) {
      const bool end = i == t.size();
      if (!end && t.at(i) != QChar(0x0B) && t.at(i) != QChar(0x0C)) continue;
      text(t.mid(from, i - from));
      if (!end) out_ += t.at(i) == QChar(0x0B) ? "\\line " : "\\page ";
      from = i + 1;
    }
  }

  void paragraph_start(const paragraph& p, bool in_table) {
    // RTF properties carry over from one paragraph to the next; \pard and \plain clear them, so
    // only what differs from the defaults needs writing.
    out_ += "\\pard\\plain";
    if (in_table) out_ += "\\intbl";
    switch (p.align) {
      case alignment::left:
        out_ += "\\ql";
        break;
      case alignment::center:
        out_ += "\\qc";
        break;
      case alignment::right:
        out_ += "\\qr";
        break;
      case alignment::justify:
        out_ += "\\qj";
        break;
    }
    if (p.space_before > 0) out_ += "\\sb" + QByteArray::number(p.space_before);
    if (p.space_after > 0) out_ += "\\sa" + QByteArray::number(p.space_after);
    if (p.indent_left > 0) out_ += "\\li" + QByteArray::number(p.indent_left);
    if (p.keep_with_next) out_ += "\\keepn";
    // \plain also resets font and size, so the document's defaults are set again. write_paragraph
    // searches for this "\f0\fs" to insert its page break; change both together.
    out_ += "\\f0\\fs" + QByteArray::number(half_points(doc_.default_size)) + " ";
  }

  void runs(const paragraph& p) {
    for (const run& r : p.runs) {
      if (r.text.isEmpty()) continue;
      // The braces confine the format to this run; after the closing one the paragraph's defaults
      // apply again.
      out_ += "{";
      if (r.format.bold) out_ += "\\b";
      if (r.format.italic) out_ += "\\i";
      if (r.format.underline) out_ += "\\ul";
      if (r.format.size > 0) out_ += "\\fs" + QByteArray::number(half_points(r.format.size));
      if (!r.format.font.isEmpty()) out_ += "\\f" + QByteArray::number(font_index(r.format.font));
      if (out_.endsWith('{')) {
        // No control word: a blank here would be text.
      } else {
        // The blank ends the last control word and isn't shown. Bold text of 14 points opens with
        // {\b\fs28 and then this blank.
        out_ += " ";
      }
      run_text(r.text);
      out_ += "}";
    }
  }

  void write_paragraph(const paragraph& p) {
    // A page break that opens a paragraph becomes "page break before": readers honour that
    // also right after a table, where a \page at the start of the paragraph may be lost.
    if (!p.runs.empty() && p.runs.front().text.startsWith(QChar(0x0C))) {
      paragraph rest = p;
      rest.runs.front().text.remove(0, 1);
      paragraph_start(rest, false);
      // The last match is the one paragraph_start has just written, so \pagebb lands among the
      // properties of this paragraph. The break character was removed from the copy; if it was the
      // whole run, runs skips it as empty.
      out_.insert(out_.lastIndexOf("\\f0\\fs"), "\\pagebb");
      runs(rest);
    } else {
      paragraph_start(p, false);
      runs(p);
    }
    out_ += "\\par\n";
  }

  void write_table(const table& t) {
    std::size_t columns = t.column_widths.size();
    for (const auto& row : t.rows) columns = std::max(columns, row.size());
    // 10 twips is half a point, the same line as in the .docx file.
    const char* border = t.lines == borders::single ? "\\brdrs\\brdrw10\\brdrcf1" : "\\brdrnone";
    const table_cell empty;
    for (std::size_t r = 0; r < t.rows.size(); ++r) {
      const bool shaded = t.shade_first_row && r == 0;
      out_ += "\\trowd\\trgaph70\\trleft0";
      if (shaded) out_ += "\\trhdr";
      int edge = 0;
      for (std::size_t c = 0; c < columns; ++c) {
        for (const char* side : {"\\clbrdrt", "\\clbrdrl", "\\clbrdrb", "\\clbrdrr"}) {
          out_ += side;
          out_ += border;
        }
        if (shaded) out_ += "\\clcbpat2";
        // \cellx gives the right edge of a cell, not its width, so the widths add up: 2400 and
        // 2400 give 2400 and 4800. A column without a width counts 1000, and the minimum of 1
        // keeps the edges rising.
        edge += c < t.column_widths.size() ? std::max(t.column_widths[c], 1) : 1000;
        out_ += "\\cellx" + QByteArray::number(edge);
      }
      out_ += "\n";
      for (std::size_t c = 0; c < columns; ++c) {
        const table_cell& cell = c < t.rows[r].size() ? t.rows[r][c] : empty;
        // Even an empty cell needs \intbl and a reset before its \cell, or it would take over the
        // alignment of the cell before it.
        if (cell.paragraphs.empty()) {
          paragraph_start(paragraph{}, true);
        }
        for (std::size_t i = 0; i < cell.paragraphs.size(); ++i) {
          paragraph_start(cell.paragraphs[i], true);
          runs(cell.paragraphs[i]);
          // \par only separates the paragraphs; \cell ends the last one, and a \par before it
          // would add an empty line to the cell.
          if (i + 1 < cell.paragraphs.size()) out_ += "\\par ";
        }
        out_ += "\\cell\n";
      }
      out_ += "\\row\n";
    }
    // Clears \intbl, so that what follows is outside the table.
    out_ += "\\pard\n";
  }

  void write_body() {
    for (const auto& b : doc_.body) {
      if (const auto* p = std::get_if<paragraph>(&b)) {
        write_paragraph(*p);
      } else {
        write_table(std::get<table>(b));
      }
    }
  }

  const document& doc_;
  QStringList fonts_;
  QByteArray out_;
};

}  // namespace

QByteArray rtf_text(const document& doc) { return rtf_writer(doc).take(); }

QString save_rtf(const document& doc, const QString& path) {
  // QSaveFile writes to a temporary file and replaces the target only in commit, so a failure
  // leaves an existing file as it was.
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return QStringLiteral("%1: %2").arg(path, file.errorString());
  // The result needs no check here: after a failed write, commit returns false.
  file.write(rtf_text(doc));
  if (!file.commit()) return QStringLiteral("%1: %2").arg(path, file.errorString());
  return {};
}

}  // namespace platform::word
