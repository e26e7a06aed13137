/*
 * Turns a word document into RTF text and builds the annexes' file from their template sources.
 * build_annexes_rtf() parses and orders the sources, has them rendered into one document, passes
 * it to rtf_of() and writes the bytes. rtf_of() walks the body between the writer's header and
 * end, sending paragraphs and tables to helpers that append to one shared string. The order of
 * appending is therefore the order in the file, and paragraph settings must come before the runs
 * they govern.
 */
#include "output/annexes/annex_rtf.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <QDir>

#include "output/rtf/document.h"
#include "output/rtf/rtf.h"
#include "platform/templates/render.h"
#include "platform/templates/source.h"

namespace output::annexes {

namespace word = platform::word;

namespace {

// The fonts of the document header: Times New Roman, Arial, Courier New, Symbol, Wingdings.
int font_number(const QString& font) {
  // The numbers index the font table in the document header and must follow its order. Case is
  // ignored, and an unlisted font falls back to 0, Times New Roman.
  if (font.compare(QStringLiteral("Arial"), Qt::CaseInsensitive) == 0) return 1;
  if (font.compare(QStringLiteral("Courier New"), Qt::CaseInsensitive) == 0) return 2;
  if (font.compare(QStringLiteral("Symbol"), Qt::CaseInsensitive) == 0) return 3;
  if (font.compare(QStringLiteral("Wingdings"), Qt::CaseInsensitive) == 0) return 4;
  return 0;
}

// RTF gives font sizes in half points, so 10.5 points become 21.
int half_points(double points) { return static_cast<int>(std::lround(points * 2)); }

const char* align_word(word::alignment a) {
  switch (a) {
    case word::alignment::left:
      return "\\ql";
    case word::alignment::center:
      return "\\qc";
    case word::alignment::right:
      return "\\qr";
    case word::alignment::justify:
      break;
  }
  return "\\qj";
}

// A run's text: tabs and line breaks as the control words they are in a word processor;
// everything else escaped. Page breaks are the runs' business.
void run_text(std::string& out, const QString& text) {
  QString piece;
  // Text gathered so far is escaped and written before a control word, which keeps the order and
  // keeps the control word itself out of the escaping.
  auto flush = [&] {
    out += rtf::rtf_karkod(piece.toStdString());
    piece.clear();
  };
  for (QChar c : text) {
    switch (c.unicode()) {
      case 0x09:
        flush();
        out += "\\tab ";
        break;
      case 0x0B:
        flush();
        out += "\\line ";
        break;
      default:
        if (c.unicode() < 0x20) break;  // other control characters have no place in a text
        piece += c;
    }
  }
  flush();
}

void paragraph_words(std::string& out, const word::paragraph& p, const word::document& d, bool in_table) {
  // Both resets are needed: \pard drops the previous paragraph's settings, so zero spacing and
  // indent can be left out below, and \plain drops the character format, so font and size are
  // stated again each time.
  out += "\\pard\\plain";
  if (in_table) out += "\\intbl";
  out += align_word(p.align);
  if (p.space_before > 0) out += "\\sb" + std::to_string(p.space_before);
  if (p.space_after > 0) out += "\\sa" + std::to_string(p.space_after);
  if (p.indent_left > 0) out += "\\li" + std::to_string(p.indent_left);
  if (p.keep_with_next) out += "\\keepn";
  // A paragraph that begins with a page break starts a new page (readers keep that better
  // than a page break word in front of its text).
  if (!p.runs.empty() && p.runs.front().text.startsWith(QChar(0x0C))) out += "\\pagebb";
  out += "\\f" + std::to_string(font_number(d.default_font)) + "\\fs" +
         std::to_string(half_points(d.default_size)) + "\\lang1038 ";
}

void runs(std::string& out, const word::paragraph& p) {
  for (const word::run& r : p.runs) {
    // A page break stands between the run's groups: readers take it there, not inside one.
    const QStringList parts = r.text.split(QChar(0x0C));
    const bool leading_break_taken = &r == &p.runs.front();
    for (qsizetype i = 0; i < parts.size(); ++i) {
      // Splitting gives one part more than there are breaks, so each part after the first is
      // preceded by \page. The exception is a break opening the paragraph, already written as
      // \pagebb: "\fA" in the first run splits into "" and "A" and gets no \page, while "A\fB"
      // gets one before B.
      if (i > 1 || (i == 1 && !(leading_break_taken && parts[0].isEmpty()))) out += "\\page ";
      if (parts[i].isEmpty()) continue;
      // The braces confine bold, size and font to this piece, so the next one starts from the
      // paragraph's own format.
      out += "{";
      if (r.format.bold) out += "\\b";
      if (r.format.italic) out += "\\i";
      if (r.format.underline) out += "\\ul";
      if (r.format.size > 0) out += "\\fs" + std::to_string(half_points(r.format.size));
      if (!r.format.font.isEmpty()) out += "\\f" + std::to_string(font_number(r.format.font));
      out += " ";
      run_text(out, parts[i]);
      out += "}";
    }
  }
}

void table(std::string& out, const word::table& t, const word::document& d) {
  const char* border = t.lines == word::borders::single ? "\\brdrs\\brdrw10\\brdrcf1" : "\\brdrnone";
  for (std::size_t r = 0; r < t.rows.size(); ++r) {
    out += "\\trowd\\trgaph50\\trleft0\r\n";
    int edge = 0;
    for (std::size_t c = 0; c < t.rows[r].size(); ++c) {
      // \cellx takes the cell's right edge, not its width, so widths add up: 2000 and 3000 give
      // edges 2000 and 5000. A column without a width counts as 1000.
      edge += c < t.column_widths.size() ? t.column_widths[c] : 1000;
      for (const char* side : {"\\clbrdrl", "\\clbrdrr", "\\clbrdrt", "\\clbrdrb"}) {
        out += side;
        out += border;
      }
      // Borders and shading belong to the \cellx that follows, so they must be written before it.
      if (r == 0 && t.shade_first_row) out += "\\clcbpat5";
      out += "\\cellx" + std::to_string(edge) + "\r\n";
    }
    for (const word::table_cell& cell : t.rows[r]) {
      std::vector<word::paragraph> ps = cell.paragraphs;
      // An empty cell still needs its \cell, or the row would have fewer cells than edges; one
      // blank paragraph provides it.
      if (ps.empty()) ps.emplace_back();
      for (std::size_t i = 0; i < ps.size(); ++i) {
        paragraph_words(out, ps[i], d, true);
        runs(out, ps[i]);
        // The last paragraph is closed by \cell in place of \par: three paragraphs end in \par,
        // \par and \cell.
        out += i + 1 < ps.size() ? "\\par\r\n" : "\\cell\r\n";
      }
    }
    out += "\\row\r\n";
  }
}

}  // namespace

std::string rtf_of(const word::document& d) {
  std::string out;
  rtf::writer w(out);
  w.document_header();
  for (const word::block& b : d.body) {
    if (const auto* p = std::get_if<word::paragraph>(&b)) {
      paragraph_words(out, *p, d, false);
      runs(out, *p);
      out += "\\par\r\n";
    } else {
      table(out, std::get<word::table>(b), d);
      // Leaves the table's paragraph state, so that what follows is not taken as part of it.
      out += "\\pard\\plain\r\n";
    }
  }
  w.document_end();
  return out;
}

QString build_annexes_rtf(const QString& source_dir, const std::filesystem::path& target) {
  namespace tp = platform::templates;
  QDir dir(source_dir);
  if (!dir.exists()) return QStringLiteral("%1: nincs ilyen mappa").arg(source_dir);
  std::vector<tp::source> annexes;
  for (const QString& file : dir.entryList({QStringLiteral("*.txt")}, QDir::Files, QDir::Name)) {
    tp::parse_result parsed = tp::parse_file(dir.filePath(file));
    if (!parsed.parsed) return parsed.error;
    // Sources with annex number 0 are not annexes and are passed over, though a parse error in one
    // still stops the build.
    if (parsed.parsed->annex != 0) annexes.push_back(std::move(*parsed.parsed));
  }
  // Files arrive in name order, where a 10 would stand before a 2; the document needs the order of
  // the numbers.
  std::sort(annexes.begin(), annexes.end(),
            [](const tp::source& a, const tp::source& b) { return a.annex < b.annex; });
  for (int n = 1; n <= 16; ++n) {
    bool found =
        std::any_of(annexes.begin(), annexes.end(), [n](const tp::source& s) { return s.annex == n; });
    if (!found) return QStringLiteral("%1: hiányzik a(z) %2. melléklet forrása").arg(source_dir).arg(n);
  }
  const std::string bytes = rtf_of(tp::render_all_annexes(annexes, tp::part::sample));
  // Reached only after all sources were parsed and numbers 1 to 16 found, so an earlier error
  // leaves the target untouched.
  if (xbase::status st = rtf::write_replacing(target, bytes); !st) {
    return QStringLiteral("File írási hiba! (%1)").arg(QString::fromStdString(target.string()));
  }
  return {};
}

}  // namespace output::annexes
