/*
 * Turns a document model into the XML parts of a word-processing package and hands them, in
 * memory, to write_package. save() builds one part after another: content types, package
 * relationships, the main part, its relationships, styles, optional footers, settings and
 * properties. The main part goes down from document_xml through write_paragraph and write_table to
 * write_run, which share one ooxml_writer and so depend on each start() being matched by an end().
 * The parts refer to each other by name and relationship id, so the conditions on page_numbers and
 * title_page must agree in document_xml, content_types_xml and save(). Elements are written in the
 * sequence the schema prescribes; moving a call can make the file invalid.
 */
#include "platform/word/docx.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <QDateTime>
#include <QFileInfo>
#include <QXmlStreamWriter>

#include "base/versions.h"
#include "platform/package.h"

namespace platform::word {

namespace {

// The writer matches namespaces by this exact string: an element written with ns_w gets the prefix
// w because the same text was declared through writeNamespace. A URI that was not declared would
// get a generated prefix instead.
constexpr auto ns_w = "http://schemas.openxmlformats.org/wordprocessingml/2006/main";
constexpr auto ns_r = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
constexpr auto ns_rel = "http://schemas.openxmlformats.org/package/2006/relationships";
constexpr auto ns_ct = "http://schemas.openxmlformats.org/package/2006/content-types";

// The writer keeps the w: prefix on every element; attributes of the main namespace carry it too.
class ooxml_writer {
 public:
  // The XML declaration goes out at construction. Namespaces are to be declared through raw()
  // after that and before the first start(), so that they land on the root element.
  explicit ooxml_writer(QByteArray* out) : xml_(out) {
    xml_.setAutoFormatting(false);
    xml_.writeStartDocument(QStringLiteral("1.0"), true);
  }
  void start(const char* name) {
    xml_.writeStartElement(QString::fromLatin1(ns_w), QString::fromLatin1(name));
  }
  void end() { xml_.writeEndElement(); }
  void attr(const char* name, const QString& value) {
    xml_.writeAttribute(QString::fromLatin1(ns_w), QString::fromLatin1(name), value);
  }
  void attr(const char* name, int value) { attr(name, QString::number(value)); }
  // The element stays open for attributes until the next element or text is written, so attr()
  // calls right after empty() belong to it. It takes no end(); an extra one would close the
  // parent.
  void empty(const char* name) {
    xml_.writeEmptyElement(QString::fromLatin1(ns_w), QString::fromLatin1(name));
  }
  void empty(const char* name, const char* a, const QString& v) {
    empty(name);
    attr(a, v);
  }
  void text(const QString& t) { xml_.writeCharacters(t); }
  QXmlStreamWriter& raw() { return xml_; }
  void finish() { xml_.writeEndDocument(); }

 private:
  QXmlStreamWriter xml_;
};

// The file format counts font sizes in half points: 10.5 becomes 21 and 11 becomes 22. Rounding,
// not truncation, takes 10.3 (20.6 half points) to 21.
int half_points(double points) { return static_cast<int>(std::lround(points * 2)); }

const char* jc_value(alignment a) {
  switch (a) {
    case alignment::center:
      return "center";
    case alignment::right:
      return "right";
    case alignment::justify:
      return "both";
    case alignment::left:
      break;
  }
  return "left";
}

// The font is named for each of the four character classes. With ascii alone, letters such as ő,
// which belong to hAnsi, could appear in another font.
void write_fonts(ooxml_writer& w, const QString& font) {
  w.empty("rFonts");
  w.attr("ascii", font);
  w.attr("hAnsi", font);
  w.attr("cs", font);
  w.attr("eastAsia", font);
}

void write_run_properties(ooxml_writer& w, const run_format& f) {
  // A run in the default format gets no rPr at all and takes its font and size from the
  // docDefaults written by styles_xml.
  if (!f.bold && !f.italic && !f.underline && f.size <= 0 && f.font.isEmpty()) return;
  w.start("rPr");
  if (!f.font.isEmpty()) write_fonts(w, xml_safe(f.font));
  if (f.bold) {
    // The Cs elements repeat the setting for complex scripts, which ignore the plain b, i and sz.
    w.empty("b");
    w.empty("bCs");
  }
  if (f.italic) {
    w.empty("i");
    w.empty("iCs");
  }
  if (f.size > 0) {
    w.empty("sz", "val", QString::number(half_points(f.size)));
    w.empty("szCs", "val", QString::number(half_points(f.size)));
  }
  if (f.underline) w.empty("u", "val", QStringLiteral("single"));
  w.end();
}

// One run of the model may become several runs' worth of content: text pieces, tabs and breaks.
void write_run(ooxml_writer& w, const run& r) {
  const QString& text = r.text;
  w.start("r");
  write_run_properties(w, r.format);
  QString piece;
  // Writes the text gathered so far as one t element and empties it; called before each tab or
  // break and once at the end, so the order is kept. "a", tab, "b" gives t, tab, t. Filtering
  // happens here and not on the whole run, because xml_safe would drop U+000B and U+000C before
  // the loop could turn them into breaks. A piece that is empty after filtering writes nothing.
  auto flush = [&] {
    piece = xml_safe(piece);
    if (piece.isEmpty()) return;
    w.start("t");
    // Without this attribute the word processor may trim spaces at the ends of a piece, and words
    // in neighbouring runs would join.
    w.raw().writeAttribute(QStringLiteral("xml:space"), QStringLiteral("preserve"));
    w.text(piece);
    w.end();
    piece.clear();
  };
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text.at(i);
    if (c == QLatin1Char('\t')) {
      flush();
      w.empty("tab");
    } else if (c == QChar(0x0B) || c == QLatin1Char('\n') || c == QLatin1Char('\r')) {
      // A paragraph end inside a run (the model's paragraphs are split by the builder) is kept
      // as a line break; CR LF counts once.
      if (c == QLatin1Char('\r') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n')) ++i;
      flush();
      w.empty("br");
    } else if (c == QChar(0x0C)) {
      flush();
      w.empty("br", "type", QStringLiteral("page"));
    } else {
      piece += c;
    }
  }
  flush();
  w.end();
}

// The properties come first in the paragraph, in schema order: keepNext, spacing, ind, jc. The
// alignment is written even when it is left, so pPr is never empty.
void write_paragraph(ooxml_writer& w, const paragraph& p) {
  w.start("p");
  w.start("pPr");
  if (p.keep_with_next) w.empty("keepNext");
  // One positive value is enough to write both attributes. With neither, the zero spacing after
  // from the document defaults applies.
  if (p.space_before > 0 || p.space_after > 0) {
    w.empty("spacing");
    w.attr("before", p.space_before);
    w.attr("after", p.space_after);
  }
  if (p.indent_left > 0) w.empty("ind", "left", QString::number(p.indent_left));
  w.empty("jc", "val", QString::fromLatin1(jc_value(p.align)));
  w.end();
  for (const auto& r : p.runs) {
    // Runs without text are left out, so a paragraph with no text is still written, as properties
    // alone.
    if (!r.text.isEmpty()) write_run(w, r);
  }
  w.end();
}

void write_border(ooxml_writer& w, const char* side, borders lines) {
  w.empty(side);
  if (lines == borders::none) {
    w.attr("val", QStringLiteral("nil"));
    return;
  }
  // The line width is in eighths of a point, so 4 is a half-point line; the colour auto leaves the
  // choice to the word processor.
  w.attr("val", QStringLiteral("single"));
  w.attr("sz", 4);
  w.attr("space", 0);
  w.attr("color", QStringLiteral("auto"));
}

// Gives one width per column, for as many columns as the longer of column_widths and the longest
// row. Columns without a width share what is left of the text width: with widths {2400}, a row of
// three cells and a text width of 9638, the other two get (9638 - 2400) / 2 = 3619 each. A table
// with neither widths nor rows gets one column across the text.
std::vector<int> grid_of(const table& t, int text_width) {
  std::size_t columns = t.column_widths.size();
  for (const auto& row : t.rows) columns = std::max(columns, row.size());
  std::vector<int> widths = t.column_widths;
  if (columns == 0) columns = 1;
  if (widths.size() < columns) {
    int used = 0;
    for (int v : widths) used += v;
    // The count is made signed before the division. When the given widths already exceed the text
    // width the quotient is negative or zero, and the floor of 300 twips applies.
    const int missing = static_cast<int>(columns - widths.size());
    const int each = std::max(300, (text_width - used) / missing);
    widths.resize(columns, each);
  }
  // Zero and negative widths given by the caller are raised to 1 twip, so the total and the grid
  // stay positive.
  for (int& v : widths) v = std::max(v, 1);
  return widths;
}

// The same grid supplies the table width, the gridCol list and each cell's tcW, so the three
// agree.
void write_table(ooxml_writer& w, const table& t, int text_width) {
  const std::vector<int> grid = grid_of(t, text_width);
  int total = 0;
  for (int v : grid) total += v;
  w.start("tbl");
  w.start("tblPr");
  w.empty("tblW");
  w.attr("w", total);
  w.attr("type", QStringLiteral("dxa"));
  w.start("tblBorders");
  for (const char* side : {"top", "left", "bottom", "right", "insideH", "insideV"})
    write_border(w, side, t.lines);
  w.end();
  // Fixed layout makes the word processor keep the given widths instead of fitting the columns to
  // their contents.
  w.empty("tblLayout", "type", QStringLiteral("fixed"));
  w.start("tblCellMar");
  // These side margins of 70 twips take precedence over the 108 twips that the TableNormal style
  // sets in styles_xml.
  w.empty("left");
  w.attr("w", 70);
  w.attr("type", QStringLiteral("dxa"));
  w.empty("right");
  w.attr("w", 70);
  w.attr("type", QStringLiteral("dxa"));
  w.end();
  w.empty("tblLook");
  w.attr("val", QStringLiteral("0000"));
  w.end();  // tblPr
  w.start("tblGrid");
  for (int v : grid) w.empty("gridCol", "w", QString::number(v));
  w.end();
  // Stands in for the cells a short row lacks. It lives outside the loops because the cell
  // reference below binds to it.
  const table_cell empty_cell;
  for (std::size_t r = 0; r < t.rows.size(); ++r) {
    const bool shaded = t.shade_first_row && r == 0;
    w.start("tr");
    if (shaded) {
      // The heading row repeats on each page a long register runs over.
      w.start("trPr");
      w.empty("tblHeader");
      w.end();
    }
    // Runs over the grid, not the row: a row of two cells in a three-column table gets an empty
    // third one. The grid is at least as long as the longest row, so no cell is lost.
    for (std::size_t c = 0; c < grid.size(); ++c) {
      const table_cell& cell = c < t.rows[r].size() ? t.rows[r][c] : empty_cell;
      w.start("tc");
      w.start("tcPr");
      w.empty("tcW");
      w.attr("w", grid[c]);
      w.attr("type", QStringLiteral("dxa"));
      if (shaded) {
        w.empty("shd");
        w.attr("val", QStringLiteral("clear"));
        w.attr("color", QStringLiteral("auto"));
        w.attr("fill", QStringLiteral("D9D9D9"));
      }
      w.end();
      // The format requires a paragraph in every cell; a cell without one makes Word report the
      // file as damaged.
      if (cell.paragraphs.empty()) {
        write_paragraph(w, paragraph{});
      } else {
        for (const auto& p : cell.paragraphs) write_paragraph(w, p);
      }
      w.end();  // tc
    }
    w.end();  // tr
  }
  w.end();  // tbl
}

// Holds the defaults that the main part leans on: write_run_properties leaves out whatever a run
// does not set, and the values here fill the gap.
QByteArray styles_xml(const document& doc) {
  QByteArray out;
  ooxml_writer w(&out);
  w.raw().writeNamespace(QString::fromLatin1(ns_w), QStringLiteral("w"));
  w.start("styles");
  w.start("docDefaults");
  w.start("rPrDefault");
  w.start("rPr");
  write_fonts(w, xml_safe(doc.default_font));
  w.empty("sz", "val", QString::number(half_points(doc.default_size)));
  w.empty("szCs", "val", QString::number(half_points(doc.default_size)));
  w.empty("lang");
  w.attr("val", xml_safe(doc.language));
  w.attr("eastAsia", xml_safe(doc.language));
  w.attr("bidi", QStringLiteral("ar-SA"));
  w.end();
  w.end();
  w.start("pPrDefault");
  w.start("pPr");
  w.empty("spacing");
  // With lineRule auto the line value counts in 240ths of a line, so 240 is single spacing.
  w.attr("after", 0);
  w.attr("line", 240);
  w.attr("lineRule", QStringLiteral("auto"));
  w.end();
  w.end();
  w.end();  // docDefaults

  w.start("style");
  w.attr("type", QStringLiteral("paragraph"));
  // The default mark makes the style apply where none is named. The main part never names a style,
  // so its paragraphs, runs and tables use these three.
  w.attr("default", 1);
  w.attr("styleId", QStringLiteral("Normal"));
  w.empty("name", "val", QStringLiteral("Normal"));
  w.empty("qFormat");
  w.end();

  w.start("style");
  w.attr("type", QStringLiteral("character"));
  w.attr("default", 1);
  w.attr("styleId", QStringLiteral("DefaultParagraphFont"));
  w.empty("name", "val", QStringLiteral("Default Paragraph Font"));
  w.empty("uiPriority", "val", QStringLiteral("1"));
  w.empty("semiHidden");
  w.end();

  w.start("style");
  w.attr("type", QStringLiteral("table"));
  w.attr("default", 1);
  w.attr("styleId", QStringLiteral("TableNormal"));
  w.empty("name", "val", QStringLiteral("Normal Table"));
  w.empty("semiHidden");
  w.start("tblPr");
  w.empty("tblInd");
  w.attr("w", 0);
  w.attr("type", QStringLiteral("dxa"));
  w.start("tblCellMar");
  for (const char* side : {"top", "left", "bottom", "right"}) {
    w.empty(side);
    // The first letter of the side picks the value: left and right get 108 twips, top and bottom
    // 0.
    w.attr("w", (side[0] == 'l' || side[0] == 'r') ? 108 : 0);
    w.attr("type", QStringLiteral("dxa"));
  }
  w.end();
  w.end();
  w.end();

  w.end();  // styles
  w.finish();
  return out;
}

QByteArray settings_xml() {
  QByteArray out;
  ooxml_writer w(&out);
  w.raw().writeNamespace(QString::fromLatin1(ns_w), QStringLiteral("w"));
  w.start("settings");
  // Tab stops every 708 twips, about 1.25 cm, for paragraphs that set none of their own.
  w.empty("defaultTabStop", "val", QStringLiteral("708"));
  w.empty("characterSpacingControl", "val", QStringLiteral("doNotCompress"));
  w.start("compat");
  // Without this setting Word opens the document in compatibility mode, with the layout rules of
  // an older version.
  w.empty("compatSetting");
  w.attr("name", QStringLiteral("compatibilityMode"));
  w.attr("uri", QStringLiteral("http://schemas.microsoft.com/office/word"));
  w.attr("val", QStringLiteral("15"));
  w.end();
  w.end();
  w.finish();
  return out;
}

// The footers' parts and their relationships from the main part.
constexpr const char* footer_id = "rId3";
// The ids must differ from rId1 and rId2, which save() gives to the styles and settings in the
// same relationship list. document_xml refers to the footers by these constants.
constexpr const char* first_footer_id = "rId4";
constexpr const char* footer_type =
    "application/vnd.openxmlformats-officedocument.wordprocessingml.footer+xml";
constexpr const char* footer_relationship =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/footer";

// A footer of one right-aligned paragraph: the page number (a PAGE field) or nothing.
QByteArray footer_xml(bool page_number) {
  QByteArray out;
  ooxml_writer w(&out);
  w.raw().writeNamespace(QString::fromLatin1(ns_w), QStringLiteral("w"));
  w.start("ftr");
  w.start("p");
  w.start("pPr");
  w.empty("jc", "val", QStringLiteral("right"));
  w.end();
  if (page_number) {
    // The word processor computes the field when it lays out the pages; the "1" inside is the
    // stored result, shown until then.
    w.start("fldSimple");
    w.attr("instr", QStringLiteral(" PAGE "));
    w.start("r");
    w.start("t");
    w.text(QStringLiteral("1"));
    w.end();
    w.end();
    w.end();
  }
  w.end();  // p
  w.end();  // ftr
  w.finish();
  return out;
}

// Declares the type of each part that save() puts in the package. A part added there needs an
// Override here too, or it counts as plain application/xml through the extension default.
QByteArray content_types_xml(const document& doc, package_kind kind) {
  QByteArray out;
  QXmlStreamWriter x(&out);
  x.writeStartDocument(QStringLiteral("1.0"), true);
  x.writeDefaultNamespace(QString::fromLatin1(ns_ct));
  x.writeStartElement(QString::fromLatin1(ns_ct), QStringLiteral("Types"));
  auto def = [&](const char* ext, const char* type) {
    x.writeEmptyElement(QString::fromLatin1(ns_ct), QStringLiteral("Default"));
    x.writeAttribute(QStringLiteral("Extension"), QString::fromLatin1(ext));
    x.writeAttribute(QStringLiteral("ContentType"), QString::fromLatin1(type));
  };
  auto over = [&](const char* part, const char* type) {
    x.writeEmptyElement(QString::fromLatin1(ns_ct), QStringLiteral("Override"));
    x.writeAttribute(QStringLiteral("PartName"), QString::fromLatin1(part));
    x.writeAttribute(QStringLiteral("ContentType"), QString::fromLatin1(type));
  };
  def("rels", "application/vnd.openxmlformats-package.relationships+xml");
  def("xml", "application/xml");
  over("/word/document.xml",
       kind == package_kind::template_file
           ? "application/vnd.openxmlformats-officedocument.wordprocessingml.template.main+xml"
           : "application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml");
  over("/word/styles.xml", "application/vnd.openxmlformats-officedocument.wordprocessingml.styles+xml");
  over("/word/settings.xml", "application/vnd.openxmlformats-officedocument.wordprocessingml.settings+xml");
  over("/docProps/core.xml", "application/vnd.openxmlformats-package.core-properties+xml");
  over("/docProps/app.xml", "application/vnd.openxmlformats-officedocument.extended-properties+xml");
  // The second footer exists only when both flags are set; title_page alone brings no footer part.
  if (doc.page_numbers) {
    over("/word/footer1.xml", footer_type);
    if (doc.title_page) over("/word/footer2.xml", footer_type);
  }
  x.writeEndElement();
  x.writeEndDocument();
  return out;
}

// Holds bare pointers without owning them; the callers here pass string literals. The target is
// relative to the folder of the part the list belongs to, so "styles.xml" in the main part's list
// means word/styles.xml.
struct relationship {
  const char* id;
  const char* type;
  const char* target;
};

// An id has to be unique within one list only: rId3 serves the extended properties in the package
// list and a footer in the main part's list.
QByteArray relationships_xml(const std::vector<relationship>& list) {
  QByteArray out;
  QXmlStreamWriter x(&out);
  x.writeStartDocument(QStringLiteral("1.0"), true);
  x.writeDefaultNamespace(QString::fromLatin1(ns_rel));
  x.writeStartElement(QString::fromLatin1(ns_rel), QStringLiteral("Relationships"));
  for (const auto& r : list) {
    x.writeEmptyElement(QString::fromLatin1(ns_rel), QStringLiteral("Relationship"));
    x.writeAttribute(QStringLiteral("Id"), QString::fromLatin1(r.id));
    x.writeAttribute(QStringLiteral("Type"), QString::fromLatin1(r.type));
    x.writeAttribute(QStringLiteral("Target"), QString::fromLatin1(r.target));
  }
  x.writeEndElement();
  x.writeEndDocument();
  return out;
}

// Both times are the moment of saving, so two saves of the same document can differ in this part.
QByteArray core_xml(const document& doc) {
  const QString cp =
      QStringLiteral("http://schemas.openxmlformats.org/package/2006/metadata/core-properties");
  const QString dc = QStringLiteral("http://purl.org/dc/elements/1.1/");
  const QString dcterms = QStringLiteral("http://purl.org/dc/terms/");
  const QString xsi = QStringLiteral("http://www.w3.org/2001/XMLSchema-instance");
  QByteArray out;
  QXmlStreamWriter x(&out);
  x.writeStartDocument(QStringLiteral("1.0"), true);
  x.writeNamespace(cp, QStringLiteral("cp"));
  x.writeNamespace(dc, QStringLiteral("dc"));
  x.writeNamespace(dcterms, QStringLiteral("dcterms"));
  x.writeNamespace(xsi, QStringLiteral("xsi"));
  x.writeStartElement(cp, QStringLiteral("coreProperties"));
  if (!doc.title.isEmpty()) x.writeTextElement(dc, QStringLiteral("title"), xml_safe(doc.title));
  x.writeTextElement(dc, QStringLiteral("language"), xml_safe(doc.language));
  // For a UTC time Qt::ISODate ends in Z, which gives the W3CDTF form declared by the type
  // attribute below.
  const QString now = QDateTime::currentDateTimeUtc().toString(Qt::ISODate);
  for (const char* name : {"created", "modified"}) {
    x.writeStartElement(dcterms, QString::fromLatin1(name));
    // The value carries the prefix dcterms as plain text, which the writer does not adjust. It
    // must stay the prefix declared above.
    x.writeAttribute(xsi, QStringLiteral("type"), QStringLiteral("dcterms:W3CDTF"));
    x.writeCharacters(now);
    x.writeEndElement();
  }
  x.writeEndElement();
  x.writeEndDocument();
  return out;
}

QByteArray app_xml() {
  const QString ns =
      QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/extended-properties");
  QByteArray out;
  QXmlStreamWriter x(&out);
  x.writeStartDocument(QStringLiteral("1.0"), true);
  x.writeDefaultNamespace(ns);
  x.writeStartElement(ns, QStringLiteral("Properties"));
  x.writeTextElement(ns, QStringLiteral("Application"), QString::fromUtf8(base::program_title));
  x.writeEndElement();
  x.writeEndDocument();
  return out;
}

}  // namespace

// Works on UTF-16 units. A high surrogate is copied only together with the low one after it, so
// D83D DE00 passes whole.
QString xml_safe(const QString& text) {
  QString out;
  out.reserve(text.size());
  for (qsizetype i = 0; i < text.size(); ++i) {
    const char16_t c = text.at(i).unicode();
    if (QChar::isHighSurrogate(c)) {
      if (i + 1 < text.size() && QChar::isLowSurrogate(text.at(i + 1).unicode())) {
        out += text.at(i);
        out += text.at(i + 1);
        ++i;
      }
      // After a lone high surrogate the index has not moved past the next unit, so D83D followed
      // by "a" still yields "a".
      continue;
    }
    if (QChar::isLowSurrogate(c)) continue;
    if (c < 0x20 && c != 0x09 && c != 0x0A && c != 0x0D) continue;
    // The range starts at DEL, so U+007F goes along with the C1 controls; the no-break space
    // U+00A0 just after it is kept.
    if (c >= 0x7F && c <= 0x9F) continue;
    if (c == 0xFFFE || c == 0xFFFF) continue;
    out += text.at(i);
  }
  return out;
}

// Looks at what follows the last dot, in either case: "a.docx.DOTX" is a template, and a name
// without an extension is a document.
package_kind kind_for_path(const QString& path) {
  return QFileInfo(path).suffix().compare(QLatin1String("dotx"), Qt::CaseInsensitive) == 0
             ? package_kind::template_file
             : package_kind::document;
}

QByteArray document_xml(const document& doc) {
  QByteArray out;
  ooxml_writer w(&out);
  w.raw().writeNamespace(QString::fromLatin1(ns_w), QStringLiteral("w"));
  // The prefix r is needed for the id attribute of the footer references, which lies outside the
  // main namespace.
  w.raw().writeNamespace(QString::fromLatin1(ns_r), QStringLiteral("r"));
  w.start("document");
  w.start("body");
  const int text_width = doc.page.text_width();
  bool last_was_table = false;
  for (const auto& b : doc.body) {
    if (const auto* p = std::get_if<paragraph>(&b)) {
      write_paragraph(w, *p);
      last_was_table = false;
    } else {
      write_table(w, std::get<table>(b), text_width);
      last_was_table = true;
    }
  }
  // The word processors want a paragraph after a table at the end of the body.
  if (last_was_table || doc.body.empty()) write_paragraph(w, paragraph{});
  // The section properties must be the last child of the body. Inside, the footer references come
  // before the page size and margins, and titlePg after them.
  w.start("sectPr");
  const auto footer_reference = [&](const char* type, const char* id) {
    w.empty("footerReference");
    w.attr("type", QString::fromLatin1(type));
    w.raw().writeAttribute(QString::fromLatin1(ns_r), QStringLiteral("id"), QString::fromLatin1(id));
  };
  if (doc.page_numbers) {
    footer_reference("default", footer_id);
    if (doc.title_page) footer_reference("first", first_footer_id);
  }
  w.empty("pgSz");
  w.attr("w", doc.page.width);
  w.attr("h", doc.page.height);
  w.empty("pgMar");
  w.attr("top", doc.page.margin_top);
  w.attr("right", doc.page.margin_right);
  w.attr("bottom", doc.page.margin_bottom);
  w.attr("left", doc.page.margin_left);
  w.attr("header", doc.page.header);
  w.attr("footer", doc.page.footer);
  w.attr("gutter", 0);
  // This flag makes the "first" footer take effect; without it the first page would show the
  // default footer with its number.
  if (doc.title_page) w.empty("titlePg");
  w.end();
  w.end();  // body
  w.end();  // document
  w.finish();
  return out;
}

// The kind affects only the main part's content type; the extension of the path is not checked
// against it. The parts are built in full before write_package is called, and its result is
// returned unchanged.
QString save(const document& doc, const QString& path, package_kind kind) {
  std::vector<package_part> parts;
  parts.push_back({QStringLiteral("[Content_Types].xml"), content_types_xml(doc, kind)});
  parts.push_back(
      {QStringLiteral("_rels/.rels"),
       relationships_xml({
           {"rId1", "http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument",
            "word/document.xml"},
           {"rId2", "http://schemas.openxmlformats.org/package/2006/relationships/metadata/core-properties",
            "docProps/core.xml"},
           {"rId3", "http://schemas.openxmlformats.org/officeDocument/2006/relationships/extended-properties",
            "docProps/app.xml"},
       })});
  parts.push_back({QStringLiteral("word/document.xml"), document_xml(doc)});
  // The styles and settings are found by relationship type, so no id in the main part's XML points
  // to them, unlike the footers.
  std::vector<relationship> main_relationships = {
      {"rId1", "http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles", "styles.xml"},
      {"rId2", "http://schemas.openxmlformats.org/officeDocument/2006/relationships/settings",
       "settings.xml"},
  };
  if (doc.page_numbers) {
    main_relationships.push_back({footer_id, footer_relationship, "footer1.xml"});
    if (doc.title_page) main_relationships.push_back({first_footer_id, footer_relationship, "footer2.xml"});
  }
  parts.push_back({QStringLiteral("word/_rels/document.xml.rels"), relationships_xml(main_relationships)});
  parts.push_back({QStringLiteral("word/styles.xml"), styles_xml(doc)});
  if (doc.page_numbers) {
    parts.push_back({QStringLiteral("word/footer1.xml"), footer_xml(true)});
    if (doc.title_page) parts.push_back({QStringLiteral("word/footer2.xml"), footer_xml(false)});
  }
  parts.push_back({QStringLiteral("word/settings.xml"), settings_xml()});
  parts.push_back({QStringLiteral("docProps/core.xml"), core_xml(doc)});
  parts.push_back({QStringLiteral("docProps/app.xml"), app_xml()});
  return write_package(path, parts);
}

}  // namespace platform::word
