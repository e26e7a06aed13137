// Documents written by the word-processor layer, read back by python-docx.
#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <map>

#include "platform/package.h"
#include "platform/word/builder.h"
#include "platform/word/docx.h"
#include "support.h"

namespace {

using namespace platform::word;
using platform_test::read_docx;

// A missing or non-array "body" comes out as an empty array, so a failed read shows up as a wrong
// count in the caller's size check instead of a crash.
QJsonArray body_of(const QJsonObject& doc) { return doc.value("body").toArray(); }

// The paragraphs of the body, in order, tables left out.
std::vector<QJsonObject> paragraphs_of(const QJsonObject& doc) {
  std::vector<QJsonObject> out;
  for (const auto& b : body_of(doc)) {
    if (b.toObject().contains("paragraph")) out.push_back(b.toObject().value("paragraph").toObject());
  }
  return out;
}

// Tables in body order, picked by the same key test as the paragraphs, so an entry with neither
// key lands in neither list.
std::vector<QJsonObject> tables_of(const QJsonObject& doc) {
  std::vector<QJsonObject> out;
  for (const auto& b : body_of(doc)) {
    if (b.toObject().contains("table")) out.push_back(b.toObject().value("table").toObject());
  }
  return out;
}

// Saves under a name whose extension picks the package kind, so callers choose template or
// document by the name alone. The check is EXPECT because ASSERT needs a void function; after a
// failed save the path is still returned and the test goes on to read it.
QString save_to(const QTemporaryDir& dir, const document& doc, const char* name) {
  const QString path = dir.filePath(QString::fromLatin1(name));
  const QString error = save(doc, path, kind_for_path(path));
  EXPECT_TRUE(error.isEmpty()) << error.toStdString();
  return path;
}

// One paragraph per row goes through the builder, the file and python-docx, then each row is
// compared with the format it was written with.
TEST(WordDocument, ParagraphsKeepAccentsAlignmentBoldAndSize) {
  struct row {
    alignment align;
    const char* expected;
    QString text;
    run_format format;
  };
  const std::vector<row> rows = {
      {alignment::left, "LEFT", QStringLiteral("Árvíztűrő tükörfúrógép"), {}},
      {alignment::center, "CENTER", QStringLiteral("PÉNZKEZELÉSI SZABÁLYZAT"), {.bold = true, .size = 26}},
      {alignment::right, "RIGHT", QStringLiteral("őŐűŰ áÁéÉíÍóÓöÖúÚüÜ"), {.italic = true, .size = 9}},
      {alignment::justify,
       "JUSTIFY",
       QStringLiteral("A pénztáros felelőssége"),
       {.underline = true, .size = 10.5}},
  };
  document doc;
  builder b(doc);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    // Marks go between rows, not after the last one: a trailing mark would add an empty paragraph
    // and break the count below. The alignment is set after the mark, because a new paragraph
    // starts with the alignment of the one before.
    if (i > 0) b.paragraph_marks(1);
    b.align(rows[i].align);
    b.write(rows[i].text, rows[i].format);
  }
  QTemporaryDir dir;
  const QJsonObject read = read_docx(save_to(dir, doc, "bekezdes.docx"));
  const auto paragraphs = paragraphs_of(read);
  // ASSERT, since the loop below indexes the paragraphs by row.
  ASSERT_EQ(paragraphs.size(), rows.size());
  for (std::size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE(rows[i].expected);
    const QJsonObject p = paragraphs[i];
    EXPECT_EQ(p.value("text").toString(), rows[i].text);
    EXPECT_EQ(p.value("alignment").toString(), QString::fromLatin1(rows[i].expected));
    const QJsonArray runs = p.value("runs").toArray();
    // A single write must give a single run; a writer that split the text would leave the format
    // checks looking at only part of it.
    ASSERT_EQ(runs.size(), 1);
    const QJsonObject r = runs[0].toObject();
    EXPECT_EQ(r.value("bold").toBool(), rows[i].format.bold);
    EXPECT_EQ(r.value("italic").toBool(), rows[i].format.italic);
    EXPECT_EQ(r.value("underline").toBool(), rows[i].format.underline);
    // A size of zero means none was asked for. The run must then carry no size at all, which the
    // reader reports as null, so that the document's default applies.
    if (rows[i].format.size > 0) {
      EXPECT_DOUBLE_EQ(r.value("size").toDouble(), rows[i].format.size);
    } else {
      EXPECT_TRUE(r.value("size").isNull());
    }
  }
}

// A format passed to write holds for that text only: the plain insert after it must come back
// without bold and with a null font, meaning the run names no font of its own.
TEST(WordDocument, RunsChangeFormatWithinAParagraphAndFontsApply) {
  document doc;
  builder b(doc);
  b.insert(QStringLiteral("Név: "));
  b.write(QStringLiteral("Kovács Éva"), {.bold = true, .font = QStringLiteral("Arial")});
  b.insert(QStringLiteral(", pénztáros"));
  QTemporaryDir dir;
  const auto paragraphs = paragraphs_of(read_docx(save_to(dir, doc, "futas.docx")));
  ASSERT_EQ(paragraphs.size(), 1u);
  const QJsonArray runs = paragraphs[0].value("runs").toArray();
  ASSERT_EQ(runs.size(), 3);
  EXPECT_EQ(paragraphs[0].value("text").toString(), QStringLiteral("Név: Kovács Éva, pénztáros"));
  EXPECT_FALSE(runs[0].toObject().value("bold").toBool());
  EXPECT_TRUE(runs[1].toObject().value("bold").toBool());
  EXPECT_EQ(runs[1].toObject().value("font").toString(), QStringLiteral("Arial"));
  EXPECT_FALSE(runs[2].toObject().value("bold").toBool());
  EXPECT_TRUE(runs[2].toObject().value("font").isNull());
}

// The insertion-point rules the Word writer relies on.
TEST(WordBuilder, ParagraphMarksCarryAlignmentAndCountLineEndsOnce) {
  document doc;
  builder b(doc);
  b.align(alignment::center);
  // Three line ends of three kinds give four paragraphs, with the "\r\n" pair counted once. The
  // two marks that follow bring the body to six. Indexes 0 to 4 are centered, including the empty
  // one at 4, and only index 5 takes the later right alignment.
  b.insert(QStringLiteral("első\r\nmásodik\rharmadik\nnegyedik"));
  b.paragraph_marks(2);
  b.align(alignment::right);
  b.insert(QStringLiteral("vége"));
  // Two marks after "negyedik": one empty paragraph, and the one "vége" is written into.
  ASSERT_EQ(doc.body.size(), 6u);
  const QStringList texts{"első", "második", "harmadik", "negyedik", "", "vége"};
  for (std::size_t i = 0; i < doc.body.size(); ++i) {
    const auto& p = std::get<paragraph>(doc.body[i]);
    EXPECT_EQ(p.text(), texts[static_cast<int>(i)]);
    EXPECT_EQ(p.align, i < 5 ? alignment::center : alignment::right) << i;
  }
}

TEST(WordBuilder, WriteRestoresTheFormatAndTableCallsOutOfOrderAreRefused) {
  document doc;
  builder b(doc);
  b.bold(true);
  // The format given to write replaces the current one and is not merged with it: the first run is
  // italic and not bold although bold is on. The insert after it is bold again, which shows the
  // current format was restored.
  b.write(QStringLiteral("dőlt"), {.italic = true});
  b.insert(QStringLiteral("félkövér"));
  const auto& p = std::get<paragraph>(doc.body.back());
  ASSERT_EQ(p.runs.size(), 2u);
  EXPECT_TRUE(p.runs[0].format.italic);
  EXPECT_FALSE(p.runs[0].format.bold);
  EXPECT_TRUE(p.runs[1].format.bold);

  // Outside begin_table and end_table every table call returns false. Inside, the order is
  // text_to_table first, then widths and borders, then end_table.
  EXPECT_FALSE(b.text_to_table(2, 1000));
  EXPECT_FALSE(b.column_width(0, 1000));
  EXPECT_FALSE(b.format_table(borders::none, false));
  EXPECT_FALSE(b.end_table());
  b.begin_table();
  EXPECT_FALSE(b.column_width(0, 1000));  // no table yet
  // Zero columns are refused, and the refusal does no harm: the valid call right after it still
  // succeeds.
  EXPECT_FALSE(b.text_to_table(0, 1000));
  EXPECT_TRUE(b.text_to_table(1, 1000));
  EXPECT_FALSE(b.text_to_table(1, 1000));  // one table per scratch document
  // Columns count from zero, so a table of one column has index 0 only and 1 is out of range.
  EXPECT_FALSE(b.column_width(1, 1000));
  EXPECT_TRUE(b.end_table());
  EXPECT_FALSE(b.in_table());
}

// A table built apart: cells written as paragraphs, converted row by row, one column widened,
// and moved in before the empty paragraph at the insertion point.
TEST(WordDocument, TablesKeepCellsAndColumnWidths) {
  document doc;
  builder b(doc);
  b.insert(QStringLiteral("Utalványozásra jogosultak:"));
  b.paragraph_marks(1);
  b.begin_table();
  // Eight cells in three columns make three rows, the last one short by a cell. The empty text at
  // index 5 is meant: each cell is a paragraph of its own, so an empty one must hold its place and
  // not pull "Nagy Írisz" up into the second row.
  const QStringList cells{"Név",       "Beosztás", "Aláírás",    "Kiss Ödön",
                          "ügyvezető", "",         "Nagy Írisz", "pénztáros"};
  for (int i = 0; i < cells.size(); ++i) {
    if (i > 0) b.paragraph_marks(1);
    if (i < 3) {
      b.write(cells[i], {.bold = true});
    } else {
      b.insert(cells[i]);
    }
  }
  // This gives every column the width 2000; the next call changes only the middle one, hence 2000,
  // 3600, 2000 below.
  ASSERT_TRUE(b.text_to_table(3, 2000));
  ASSERT_TRUE(b.column_width(1, 3600));
  ASSERT_TRUE(b.format_table(borders::single, true));
  ASSERT_TRUE(b.end_table());
  // After end_table the insertion point is in the empty paragraph behind the table, so this text
  // fills it. The body therefore has three entries, not four.
  b.insert(QStringLiteral("Utána"));

  QTemporaryDir dir;
  const QJsonObject read = read_docx(save_to(dir, doc, "tabla.docx"));
  const QJsonArray body = body_of(read);
  ASSERT_EQ(body.size(), 3);
  EXPECT_EQ(body[0].toObject().value("paragraph").toObject().value("text").toString(),
            QStringLiteral("Utalványozásra jogosultak:"));
  const QJsonObject t = body[1].toObject().value("table").toObject();
  EXPECT_EQ(t.value("widths").toArray(), QJsonArray({2000, 3600, 2000}));
  const QJsonArray rows = t.value("rows").toArray();
  ASSERT_EQ(rows.size(), 3);
  EXPECT_EQ(rows[0].toArray(), QJsonArray({"Név", "Beosztás", "Aláírás"}));
  EXPECT_EQ(rows[1].toArray(), QJsonArray({"Kiss Ödön", "ügyvezető", ""}));
  EXPECT_EQ(rows[2].toArray(),
            QJsonArray({"Nagy Írisz", "pénztáros", ""}));  // the short last row is filled up
  EXPECT_EQ(body[2].toObject().value("paragraph").toObject().value("text").toString(),
            QStringLiteral("Utána"));
}

// Borders and shading are read from the XML itself: python-docx does not report them.
TEST(WordDocument, BordersAndShadingOfTables) {
  for (const bool shade : {true, false}) {
    for (const borders lines : {borders::single, borders::none}) {
      document doc;
      table t;
      t.column_widths = {1000, 1000};
      // A table of two by two with text in one cell only, put straight into the body without the
      // builder; the default-made cells must be written and shaded like the filled one.
      t.rows = {{table_cell{{paragraph{.runs = {{"a", {}}}}}}, table_cell{}}, {table_cell{}, table_cell{}}};
      t.lines = lines;
      t.shade_first_row = shade;
      doc.body.emplace_back(t);
      QXmlStreamReader xml(document_xml(doc));
      // The row starts at -1 so that the first "tr" makes it 0. Shading met before any row would
      // count as "other" and fail the test.
      int row = -1, shaded_cells_first = 0, shaded_cells_other = 0, single = 0, nil = 0;
      while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement) continue;
        if (xml.name() == u"tr") ++row;
        if (xml.name() == u"shd") (row == 0 ? shaded_cells_first : shaded_cells_other)++;
        // The attribute is looked up by namespace and local name, so the check does not depend on
        // the prefix the writer uses.
        const QString val =
            xml.attributes()
                .value(QStringLiteral("http://schemas.openxmlformats.org/wordprocessingml/2006/main"),
                       QStringLiteral("val"))
                .toString();
        // Three of the table's border elements stand for all of them, so a full set counts 3. An
        // element of the same name with another value, or none, adds to neither count.
        if (xml.name() == u"insideH" || xml.name() == u"top" || xml.name() == u"insideV") {
          (val == u"single" ? single : nil) += (val == u"single" || val == u"nil") ? 1 : 0;
        }
      }
      // The reader's atEnd is also true after an error, so broken XML ends the loop early; without
      // this check the counts could come from half a document.
      ASSERT_FALSE(xml.hasError()) << xml.errorString().toStdString();
      EXPECT_EQ(shaded_cells_first, shade ? 2 : 0);
      EXPECT_EQ(shaded_cells_other, 0);
      EXPECT_EQ(single, lines == borders::single ? 3 : 0);
      EXPECT_EQ(nil, lines == borders::none ? 3 : 0);
    }
  }
}

// No page setting is made here, so the sizes and margins below are the defaults of a new document.
// Width and height are A4 upright in twentieths of a point.
TEST(WordDocument, PageSetupDefaultFontAndTemplateKind) {
  document doc;
  doc.title = QStringLiteral("Pénzkezelési szabályzat");
  builder b(doc);
  b.insert(QStringLiteral("Sablon"));
  QTemporaryDir dir;
  // The same document is saved twice, so only the extension can account for the different kind.
  for (const char* name : {"minta.dotx", "minta.docx"}) {
    SCOPED_TRACE(name);
    const QJsonObject read = read_docx(save_to(dir, doc, name));
    EXPECT_EQ(read.value("kind").toString(),
              QString::fromLatin1(name).endsWith("dotx") ? "template" : "document");
    const QJsonObject page = read.value("page").toObject();
    EXPECT_EQ(page.value("width").toInt(), 11906);
    EXPECT_EQ(page.value("height").toInt(), 16838);
    EXPECT_EQ(page.value("left").toInt(), 1134);
    EXPECT_EQ(page.value("right").toInt(), 1134);
    EXPECT_EQ(page.value("top").toInt(), 1693);
    EXPECT_EQ(page.value("bottom").toInt(), 1693);
    EXPECT_EQ(read.value("default_font").toString(), QStringLiteral("Times New Roman"));
    EXPECT_EQ(read.value("title").toString(), QStringLiteral("Pénzkezelési szabályzat"));
  }
}

// The page number in the footer of every page but the first: a default footer with a PAGE
// field and an empty one for the first page, both reached from the section, and the page set
// up as given.
TEST(WordDocument, PageNumbersInTheFooterFromPageTwo) {
  document doc;
  // Margins that differ from the default 1693, so that reading them back proves the settings reach
  // the section.
  doc.page.margin_top = 1417;
  doc.page.margin_bottom = 1321;
  doc.page_numbers = true;
  doc.title_page = true;
  builder b(doc);
  b.insert(QStringLiteral("Borító"));
  QTemporaryDir dir;
  const QString path = save_to(dir, doc, "szamozott.docx");
  const QJsonObject read = read_docx(path);
  EXPECT_EQ(read.value("page").toObject().value("top").toInt(), 1417);
  EXPECT_EQ(read.value("page").toObject().value("bottom").toInt(), 1321);
  const auto pkg = platform::read_package(path);
  ASSERT_TRUE(pkg.ok) << pkg.error.toStdString();
  // Looking up a missing name with [] adds an empty entry, so an absent part fails its contains
  // check instead of crashing. References into the map stay valid while such entries are added.
  std::map<QString, QByteArray> parts;
  for (const auto& part : pkg.parts) parts[part.name] = part.data;
  const QByteArray& main = parts["word/document.xml"];
  // These checks compare literal bytes: a change in the writer's attribute order, spacing or
  // relationship numbering fails them even if the XML means the same. The ids here must match
  // those in the relationships part below.
  EXPECT_TRUE(main.contains(R"(<w:footerReference w:type="default" r:id="rId3"/>)")) << main.toStdString();
  EXPECT_TRUE(main.contains(R"(<w:footerReference w:type="first" r:id="rId4"/>)"));
  EXPECT_TRUE(main.contains("<w:titlePg/>"));
  const QByteArray& rels = parts["word/_rels/document.xml.rels"];
  EXPECT_TRUE(rels.contains(
      R"(Id="rId3" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/footer" Target="footer1.xml")"))
      << rels.toStdString();
  EXPECT_TRUE(rels.contains(
      R"(Id="rId4" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/footer" Target="footer2.xml")"));
  EXPECT_TRUE(parts["[Content_Types].xml"].contains("/word/footer1.xml"));
  EXPECT_TRUE(parts["[Content_Types].xml"].contains("/word/footer2.xml"));
  EXPECT_TRUE(parts["word/footer1.xml"].contains(R"(<w:fldSimple w:instr=" PAGE ">)"));
  // This must come before the next line, whose [] would itself create the entry and make the count
  // true.
  EXPECT_TRUE(parts.count("word/footer2.xml"));
  EXPECT_FALSE(parts["word/footer2.xml"].contains("PAGE"));

  // Without page numbers: no footer at all, as before.
  doc.page_numbers = false;
  doc.title_page = false;
  const auto plain = platform::read_package(save_to(dir, doc, "sima.docx"));
  // A refused package can have no parts, and the loop below would then pass without checking
  // anything.
  ASSERT_TRUE(plain.ok);
  for (const auto& part : plain.parts) EXPECT_FALSE(part.name.contains("footer")) << part.name.toStdString();
}

TEST(WordDocument, SaveReportsAFolderThatCannotBeWrittenAndLeavesNoFile) {
  QTemporaryDir dir;
  const QString path = dir.filePath("nincs/ilyen/mappa.docx");
  document doc;
  // Called directly and not through save_to, which expects success. The parent folders do not
  // exist, and save must report that rather than create them.
  const QString error = save(doc, path, package_kind::document);
  EXPECT_FALSE(error.isEmpty());
  EXPECT_FALSE(QFile::exists(path));
}

// What a hostile text turns into: markup characters stay text, control characters are dropped.
struct hostile_text {
  // What goes into the builder, and below it what the reader must give back.
  QString given;
  QString kept;
};

std::vector<hostile_text> hostile_texts() {
  QString long_text;
  long_text.reserve(100000);
  const QString word = QStringLiteral("árvíztűrő ");
  while (long_text.size() < 100000) long_text += word;
  // The word has ten characters, so the loop ends at exactly 100000 and nothing is cut now; the
  // cut keeps the length exact if the word is changed.
  long_text.truncate(100000);
  QString controls = QStringLiteral("a");
  // Characters 1 to 31 without 9 to 13, which are tab, line ends and page break. A line feed or
  // carriage return would start a new paragraph and shift every later index in the comparison.
  for (char16_t c = 1; c < 0x20; ++c) {
    if (c != 9 && c != 10 && c != 11 && c != 12 && c != 13) controls += QChar(c);
  }
  // XML 1.0 permits this character and the next, yet both are expected to be dropped; 0xFFFE and
  // 0xFFFF after them are not allowed in XML at all.
  controls += QChar(0x7F);
  controls += QChar(0x85);
  controls += QChar(0xFFFE);
  controls += QChar(0xFFFF);
  controls += QChar(0xD800);  // a high surrogate with nothing after it
  // The letter after the lone high surrogate must survive: only the broken half is dropped, not
  // the character behind it.
  controls += QStringLiteral("b");
  controls += QChar(0xDC00);                   // a lone low surrogate
  controls += QStringLiteral("c\U0001F600d");  // a pair stays
  // The markup rows expect exactly what they were given. An entity spelled out in the text must
  // come back letter by letter and not as the character it names, so the writer has to escape its
  // ampersand again.
  return {
      {QStringLiteral("<w:p>&amp; </w:t>\"'"), QStringLiteral("<w:p>&amp; </w:t>\"'")},
      {QStringLiteral("]]><![CDATA[x]]>"), QStringLiteral("]]><![CDATA[x]]>")},
      {QStringLiteral("<!DOCTYPE x [<!ENTITY e \"e\">]>&e;"),
       QStringLiteral("<!DOCTYPE x [<!ENTITY e \"e\">]>&e;")},
      {controls, QStringLiteral("abc\U0001F600d")},
      {long_text, long_text},
  };
}

document hostile_document() {
  document doc;
  // The control character inside the title is expected to vanish, leaving three characters.
  doc.title = QStringLiteral("<&\x01>");
  builder b(doc);
  const auto texts = hostile_texts();
  for (std::size_t i = 0; i < texts.size(); ++i) {
    if (i > 0) b.paragraph_marks(1);
    // Bold alternates from row to row, and the font name holds markup characters too, so that
    // escaping is tried in attribute values as well as in text.
    b.write(texts[i].given, {.bold = i % 2 == 0, .font = QStringLiteral("Arial<&>")});
  }
  // A mark before the table, so that the last text keeps its own paragraph and the table goes in
  // after it.
  b.paragraph_marks(1);
  b.begin_table();
  b.insert(QStringLiteral("<td>&nbsp;"));
  b.paragraph_marks(1);
  b.insert(QStringLiteral("]]>\x02"));
  // Two cells in two columns make one row. The results are not looked at here; the test that reads
  // the document back checks that there is exactly one table.
  b.text_to_table(2, 2000);
  b.end_table();
  return doc;
}

TEST(WordDocument, HostileTextIsReadBackAsText) {
  QTemporaryDir dir;
  const QJsonObject read = read_docx(save_to(dir, hostile_document(), "hostile.docx"));
  const auto paragraphs = paragraphs_of(read);
  const auto texts = hostile_texts();
  // At least, not equal: the document also has the empty paragraph at the table, which comes after
  // all the texts and so does not disturb the indexes.
  ASSERT_GE(paragraphs.size(), texts.size());
  for (std::size_t i = 0; i < texts.size(); ++i) {
    EXPECT_EQ(paragraphs[i].value("text").toString(), texts[i].kept) << i;
  }
  const auto tables = tables_of(read);
  ASSERT_EQ(tables.size(), 1u);
  EXPECT_EQ(tables[0].value("rows").toArray()[0].toArray(), QJsonArray({"<td>&nbsp;", "]]>"}));
  EXPECT_EQ(read.value("title").toString(), QStringLiteral("<&>"));
}

// A package whose parts would unpack to more than the reader allows is refused, not read.
TEST(Package, ReadingStopsAtItsLimit) {
  QTemporaryDir dir;
  const QString path = dir.filePath("nagy.zip");
  // Each part is below the smaller limit and only their sum, 1200000, is above it. So the limit
  // counts the whole package and not single parts; 2000000 lets it through.
  ASSERT_TRUE(
      platform::write_package(path, {{"a.xml", QByteArray(600000, 'a')}, {"b.xml", QByteArray(600000, 'b')}})
          .isEmpty());
  EXPECT_TRUE(platform::read_package(path, 2000000).ok);
  const auto refused = platform::read_package(path, 1000000);
  EXPECT_FALSE(refused.ok);
  // A refusal hands back no parts, not even the first one, which alone would have fitted.
  EXPECT_TRUE(refused.parts.empty());
  EXPECT_FALSE(refused.error.isEmpty());
}

TEST(WordDocument, EveryPartIsWellFormedXml) {
  QTemporaryDir dir;
  document numbered = hostile_document();
  numbered.page_numbers = true;
  numbered.title_page = true;
  // Both documents are saved under one name, so the second save must replace the first file. The
  // numbered one brings the footer parts into the check.
  for (const document& doc : {hostile_document(), numbered}) {
    const QString path = save_to(dir, doc, "parts.docx");
    const auto read = platform::read_package(path);
    ASSERT_TRUE(read.ok) << read.error.toStdString();
    // The content types must be the first part in the package, so the order of writing matters.
    ASSERT_EQ(read.parts.front().name, QStringLiteral("[Content_Types].xml"));
    for (const auto& part : read.parts) {
      // Every part is parsed as XML, whatever its name; a document with an image or other binary
      // part would fail here.
      QXmlStreamReader xml(part.data);
      while (!xml.atEnd()) xml.readNext();
      EXPECT_FALSE(xml.hasError()) << part.name.toStdString() << ": " << xml.errorString().toStdString();
    }
  }
}

}  // namespace

// Exposed for the office test, which converts the same document.
namespace platform_test {
// The unnamed namespace keeps hostile_document local to this source, so other tests can link only
// to this wrapper. Each call builds a new document.
platform::word::document make_hostile_document() { return hostile_document(); }
}  // namespace platform_test
