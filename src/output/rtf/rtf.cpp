/*
 * Builds RTF by appending to one string that the caller owns and that must outlive the writer.
 * Stored text reaches it through escape_into, while the writer's own control words go in raw
 * through markup, so the two must not be mixed. blocks walks a list of blocks and hands each to
 * the matching method; a table row is a definition, its cells and a row end, in that order.
 * document_header opens a brace that only document_end closes, so everything else has to be
 * written between the two.
 */
#include "output/rtf/rtf.h"

#include <cmath>
#include <cstdint>

#include "chapters/text_helpers.h"
#include "chapters/text_util.h"
#include "chapters/texts/texts.h"

namespace output::rtf {

namespace {

// The letters of the policy that readers without Unicode support show by their low byte.
bool with_low_byte(char32_t c) {
  switch (c) {
    case U'Á':
    case U'É':
    case U'Í':
    case U'Ó':
    case U'Ö':
    case U'Ő':
    case U'Ú':
    case U'Ü':
    case U'Ű':
    case U'á':
    case U'é':
    case U'í':
    case U'ó':
    case U'ö':
    case U'ő':
    case U'ú':
    case U'ü':
    case U'ű':
    case U'§':
      return true;
    default:
      return false;
  }
}

void append_number(std::string& out, long n) { out += std::to_string(n); }

// \uN takes a signed 16-bit number.
void append_unicode(std::string& out, char32_t unit) {
  out += "\\u";
  // Units above 32767 wrap to negative: 0xD83D is 55357 and is written as -10179.
  append_number(out, unit > 32767 ? static_cast<long>(unit) - 65536 : static_cast<long>(unit));
}

void escape_char(std::string& out, char32_t c) {
  if (c < 0x80) {
    if (c == U'\\' || c == U'{' || c == U'}') out += '\\';
    out += static_cast<char>(c);
    return;
  }
  if (with_low_byte(c)) {
    static const char hex[] = "0123456789abcdef";
    append_unicode(out, c);
    out += "\\'";
    out += hex[(c >> 4) & 0xF];
    out += hex[c & 0xF];
    return;
  }
  if (c >= 0xDC80 && c <= 0xDCFF) {  // a byte that was not UTF-8
    out += '?';
    return;
  }
  if (c > 0xFFFF) {
    char32_t v = c - 0x10000;
    append_unicode(out, 0xD800 + (v >> 10));
    out += '?';
    append_unicode(out, 0xDC00 + (v & 0x3FF));
    out += '?';
    return;
  }
  append_unicode(out, c);
  out += '?';
}

void escape_into(std::string& out, std::string_view utf8) {
  std::size_t i = 0;
  while (i < utf8.size()) {
    // Plain ASCII runs go through unchanged but for the three markup characters.
    std::size_t j = i;
    while (j < utf8.size()) {
      auto b = static_cast<unsigned char>(utf8[j]);
      if (b >= 0x80 || b == '\\' || b == '{' || b == '}') break;
      ++j;
    }
    out.append(utf8, i, j - i);
    if (j == utf8.size()) return;
    auto b = static_cast<unsigned char>(utf8[j]);
    if (b < 0x80) {
      out += '\\';
      out += static_cast<char>(b);
      i = j + 1;
      continue;
    }
    // The lead byte gives the length of the sequence. A stray continuation byte (0x80 to 0xBF)
    // counts as 1, so the loop still moves on; a sequence cut off by the end of the text is
    // shortened to the bytes that are left.
    std::size_t len = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
    if (j + len > utf8.size()) len = utf8.size() - j;
    std::u32string cs = chapters::text::decode(utf8.substr(j, len));
    for (char32_t c : cs) escape_char(out, c);
    i = j + len;
  }
}

void format_words(std::string& out, const doc::format& f) {
  auto word = [&](std::string_view w) {
    // An empty word is left out altogether, so the setting it stands for keeps the value it had
    // before this line.
    if (chapters::text::blank(w)) return;
    out += '\\';
    out += chapters::text::trim(w);
  };
  word(f.style);
  word(f.align);
  word(f.font);
  // \fs counts half points, so 12 points become \fs24; 0 points leaves the size alone.
  if (f.points > 0) {
    out += "\\fs";
    append_number(out, 2L * f.points);
  }
  word(f.weight);
  out += " \r\n";
}

}  // namespace

std::string rtf_karkod(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size() + utf8.size() / 4);
  escape_into(out, utf8);
  return out;
}

// The text between line ends is escaped piece by piece and the line-end characters are copied as
// they are. RTF readers ignore bare CR and LF, so only the \par words added here make visible
// paragraphs: "a", CR, LF, "b" becomes "a", CR, LF, "\par b".
std::string memtor_rtf(std::string_view memo) {
  std::string t = chapters::memtor(memo);
  std::string out;
  out.reserve(t.size() + t.size() / 4);
  std::size_t start = 0;
  for (std::size_t i = 0; i < t.size(); ++i) {
    char c = t[i];
    if (c != '\n' && c != '\r') continue;
    escape_into(out, std::string_view(t).substr(start, i - start));
    out += c;
    start = i + 1;
    char before = i > 0 ? t[i - 1] : '\0';
    if (c == '\n' && before == '\r') {
      out += "\\par ";
    } else if (c == '\r' && before == '\n') {
      // The neighbours show whether this LF CR really stands alone. In CR LF CR LF the middle two
      // characters look like such a pair, but before_lf is CR, so nothing is added and each CR LF
      // gives its single \par. In LF CR LF the character after is LF, and the CR LF branch handles
      // it on the next turn.
      char before_lf = i > 1 ? t[i - 2] : '\0';
      char after = i + 1 < t.size() ? t[i + 1] : '\0';
      if (before_lf != '\r' && before_lf != '\n' && after != '\n' && after != '\r') out += "\\par \\par ";
    }
  }
  escape_into(out, std::string_view(t).substr(start));
  return out;
}

// Edges are positions of the right side of each column, not widths, and must rise from left to
// right. With equal columns a width of 9638 over 3 columns rounds to 3213, less 1 is 3212, giving
// 3212, 6424 and 9636. A column count of 0 or less is taken as 1, which avoids dividing by zero.
// Given edges are used as they stand, but only the first ten.
std::vector<int> column_edges(const doc::table_geometry& g) {
  std::vector<int> edges;
  if (g.equal) {
    int n = g.columns > 0 ? g.columns : 1;
    long w = std::lround(static_cast<double>(g.width) / n) - 1;
    for (int i = 1; i <= n; ++i) edges.push_back(static_cast<int>(i * w));
  } else {
    for (std::size_t i = 0; i < g.edges.size() && i < 10; ++i) edges.push_back(g.edges[i]);
  }
  return edges;
}

void writer::format_line(const doc::format& f) { format_words(out_, f); }

void writer::text_group(std::string_view text) {
  out_ += '{';
  escape_into(out_, text);
  out_ += '}';
}

void writer::group(const std::vector<doc::piece>& pieces) {
  out_ += '{';
  for (const doc::piece& p : pieces) {
    switch (p.k) {
      case doc::piece::kind::text:
        // Line ends inside a text piece are copied but start no paragraph in the reader; that
        // takes a memo or a par piece.
        escape_into(out_, p.text);
        break;
      case doc::piece::kind::memo:
        out_ += memtor_rtf(p.text);
        break;
      case doc::piece::kind::par:
        out_ += "\\par ";
        break;
    }
  }
  out_ += '}';
}

void writer::breaks(int n) {
  if (n <= 0) return;
  // The words need no blank between them, since the next backslash ends the one before and the CR
  // LF ends the last.
  for (int i = 0; i < n; ++i) out_ += "\\par";
  out_ += "\r\n";
}

void writer::row_definition(const doc::table_geometry& g) {
  markup(
      "\\trowd\\trql\\ltrrow\\trpaddft3\\trpaddt0\\trpaddfl3\\trpaddl0\\trpaddfb3\\trpaddb0\\trpaddfr3"
      "\\trpaddr0\\trleft");
  append_number(out_, g.left);
  markup("\r\n");
  std::vector<int> edges = column_edges(g);
  for (std::size_t i = 0; i < edges.size(); ++i) {
    markup("\\clbrdrl\\brdrs\\brdrw10\\brdrcf1");
    // Each cell draws its own left border, which also serves as the line between columns; only the
    // last cell needs a right one. The row written next must have as many cells as there are edges
    // here.
    if (i + 1 == edges.size()) markup("\\clbrdrr\\brdrs\\brdrw10\\brdrcf1");
    markup("\\clbrdrt\\brdrs\\brdrw10\\brdrcf1\\clbrdrb\\brdrs\\brdrw10\\brdrcf1\\cellx");
    append_number(out_, edges[i]);
    markup(" \r\n");
  }
}

// Each case resets paragraph and character settings, then sets them again with \intbl, which keeps
// the paragraph in the table. The brace opened in the case is closed after the text, ahead of
// \cell.
void writer::cell(doc::cell_kind kind, std::string_view text) {
  switch (kind) {
    case doc::cell_kind::heading:
      markup("\\pard\\plain\\li50\\ri50\\qc\\b\\f0\\fs24\\intbl{");
      break;
    case doc::cell_kind::left:
      markup("\\pard\\plain\\li50\\ri50\\ql\\b0\\f0\\fs24\\intbl{");
      break;
    case doc::cell_kind::centre:
      markup("\\pard\\plain\\li50\\ri50\\qc\\f0\\fs24\\intbl{");
      break;
    case doc::cell_kind::right:
      markup("\\pard\\plain\\li50\\ri50\\qr\\b0\\f0\\fs24\\intbl{");
      break;
  }
  escape_into(out_, text);
  markup_line("}\\cell");
}

void writer::row_end() {
  // \pard takes the following text out of the table. The cells' \plain has also dropped the body
  // font and size, so the body format is written again for whatever comes next.
  markup_line("\\row\\pard");
  format_line(doc::body_format());
}

void writer::table(const doc::table& t) {
  if (!t.heading.empty()) {
    row_definition(t.geometry);
    for (const std::string& h : t.heading) cell(doc::cell_kind::heading, h);
    row_end();
  }
  for (const auto& r : t.rows) {
    // The definition is repeated for each row, heading included, because \trowd starts from
    // nothing.
    row_definition(t.geometry);
    for (const doc::cell& c : r) cell(c.kind, c.text);
    row_end();
  }
}

void writer::blocks(const std::vector<doc::block>& bs) {
  for (const doc::block& b : bs) {
    switch (b.k) {
      case doc::block::kind::format:
        // Written outside any group, so it stays in force for the groups after it until the next
        // format or table.
        format_line(b.format);
        break;
      case doc::block::kind::group:
        group(b.pieces);
        break;
      case doc::block::kind::breaks:
        breaks(b.count);
        break;
      case doc::block::kind::table:
        table(b.table);
        break;
    }
  }
}

void writer::document_header() {
  markup_line("{\\rtf1\\ansi\\deff0");
  markup_line(
      "{\\fonttbl {\\f0 Times New Roman;}{\\f1 Arial;}{\\f2 Courier New;}{\\f3 Symbol;}{\\f4 Wingdings;}}");
  markup_line(
      "{\\colortbl;\\red0\\green0\\blue0;\\red190\\green190\\blue190;\\red255\\green255\\blue255;"
      "\\red255\\green0"
      "\\blue0;\\red235\\green235\\blue235;\\red128\\green128\\blue128;}");
  // The numbers defined here are used elsewhere: s1 by the cover, s2 by the page header and
  // footer. The doubled brace after the last style closes the stylesheet.
  markup_line("{\\stylesheet");
  markup_line("{\\s0\\snext0\\nowidctlpar\\cf0\\dbch\\qj\\f0\\fs24\\lang1038 Normal;}");
  markup_line("{\\s1\\sbasedon0\\snext0\\sa0\\sb0\\keep\\dbch\\f0\\fs30\\qc\\b Cimsor;}");
  markup_line(
      "{\\s2\\sbasedon0\\ql\\b\\i\\f0\\fs24\\widctlpar\\tqc\\tx4536\\tqr\\tx9072\\lang1038\\snext0\\li100\\ri"
      "100 "
      "Fejlec;}");
  markup_line("{\\s3\\sbasedon0\\snext0\\sb0\\sa120 Szovegtorzs;}}");
  // Sizes are in twips: 11906 less two margins of 1134 leaves 9638, the right edge of the header
  // and footer rows.
  markup_line("\\paperh16838\\paperw11906\\margl1134\\margr1134\\margt1693\\margb1693");
  markup_line("\\pgwsxn11906\\pghsxn16838\\marglsxn1134\\margrsxn1134\\margtsxn1693\\margbsxn1693");
  // \titlepg gives the first page a header and footer of its own; none is defined, so the cover
  // shows neither.
  markup_line("\\ltrpar\\headery708\\footery708\\titlepg\\sectlinegrid360\\sectdefaultcl");
}

namespace {
// Takes (start, count) pairs in characters from 0 and joins the pieces with hyphens: the pairs for
// a tax number turn 12345678901 into 12345678-9-01.
std::string cut(std::string_view stored, std::initializer_list<std::pair<std::size_t, std::size_t>> parts) {
  std::string out;
  bool first = true;
  for (auto [from, count] : parts) {
    if (!first) out += "-";
    out += chapters::text::char_substr(stored, from, count);
    first = false;
  }
  return out;
}
}  // namespace

void writer::cover(const cover_details& c, std::string_view title) {
  namespace d = chapters::texts::document;
  auto fmt = [this](std::string style, std::string align, int points, std::string weight) {
    format_line({std::move(style), std::move(align), "", points, std::move(weight)});
  };
  fmt("s1", "ql", 20, "b");
  text_group(c.name);
  breaks(1);
  fmt("", "", 14, "");
  text_group(c.irszam + " " + c.town + ", " + c.address);
  breaks(4);
  text_group(std::string(d::tax_number_label) +
             cut(chapters::text::pad_right(c.adoszam, 11), {{0, 8}, {8, 1}, {9, 2}}));
  breaks(1);
  text_group(std::string(d::registration_label) +
             cut(chapters::text::pad_right(c.cegjegy, 15), {{0, 2}, {2, 2}, {4, 11}}));
  breaks(1);
  text_group(std::string(d::statistical_label) +
             cut(chapters::text::pad_right(c.ksh, 17), {{0, 8}, {8, 4}, {12, 3}, {15, 2}}));
  breaks(9);
  fmt("", "qc", 26, "");
  text_group(title);
  breaks(3);
  fmt("", "qc", 24, "");
  std::string year = std::to_string(c.year);
  // The year is filled to four digits: 987 becomes 0987.
  if (year.size() < 4) year.insert(0, 4 - year.size(), '0');
  markup("{");
  escape_into(out_, year);
  markup("\\par}");
  fmt("", "qr", 12, "");
  breaks(9);
  markup("{");
  escape_into(out_, d::signature_line);
  markup("\\par}");
  breaks(10);
  fmt("", "ql", 9, "");
  // \pard resets paragraph settings such as alignment, but the character size of the cover's last
  // line lasts until the next format line.
  markup_line("\\page");
  markup_line("\\s0\\pard");
}

void writer::page_header_footer(std::string_view title, std::string_view client_name,
                                std::string_view made_by) {
  // Header and footer are each a table row of two cells, with a hairline under the header and
  // above the footer. The two braces opened here are closed by the "}}" after \row, and the footer
  // repeats the pattern.
  markup_line("{\\headerr\\pard\\plain\\s2{");
  markup_line(
      "\\trowd\\trql\\ltrrow\\trpaddft3\\trpaddt10\\trpaddfl3\\trpaddl0\\trpaddfb3\\trpaddb0\\trpaddfr3\\trpa"
      "ddr0");
  markup_line(
      "\\clbrdrt\\brdrnone\\brdrw0\\brdrcf1\\clbrdrl\\brdrnone\\brdrw0\\brdrcf1\\clbrdrb\\brdrhair\\brdrw1\\b"
      "rdrcf1"
      "\\cellx3800");
  markup_line(
      "\\clbrdrt\\brdrnone\\brdrw0\\brdrcf1\\clbrdrl\\brdrnone\\brdrw0\\brdrcf1\\clbrdrb\\brdrhair\\brdrw1\\b"
      "rdrcf1"
      "\\clbrdrr\\brdrnone\\brdrw0\\brdrcf1\\cellx9638");
  markup("\\intbl\\sa50");
  text_group(title);
  markup("\r\n");
  markup("\\cell\\intbl\\f1\\qr\\sa50");
  text_group(client_name);
  markup("\r\n");
  markup_line("\\cell\\row }}");
  markup_line("{\\footerr\\pard\\plain\\s2{");
  markup_line(
      "\\trowd\\trql\\ltrrow\\trpaddft3\\trpaddt0\\trpaddfl3\\trpaddl0\\trpaddfb3\\trpaddb0\\trpaddfr3\\trpad"
      "dr0");
  markup_line(
      "\\clbrdrt\\brdrhair\\brdrw1\\brdrcf1\\clbrdrl\\brdrnone\\brdrw0\\brdrcf1\\clbrdrb\\brdrnone\\brdrw0\\b"
      "rdrcf1"
      "\\cellx9000");
  markup_line(
      "\\clbrdrt\\brdrhair\\brdrw1\\brdrcf1\\clbrdrl\\brdrnone\\brdrw0\\brdrcf1\\clbrdrb\\brdrnone\\brdrw0\\b"
      "rdrcf1"
      "\\clbrdrr\\brdrnone\\brdrw0\\brdrcf1\\cellx9638");
  markup("\\intbl\\sb100");
  text_group(made_by);
  markup("\r\n");
  // The field's result is left empty; the reader works out the page number itself.
  markup_line("\\cell\\intbl\\f1\\qr\\sb100 {\\field{\\*\\fldinst { PAGE  }}{\\fldrslt}}");
  markup_line("\\cell\\row }}");
}

void writer::document_end() { markup_line("}"); }

}  // namespace output::rtf
