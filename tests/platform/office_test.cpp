// LibreOffice, which our users open the documents with, converts what the layer writes.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "platform/word/builder.h"
#include "platform/word/docx.h"
#include "platform/word/rtf.h"
#include "support.h"

namespace platform_test {
// Declared here and not through support.h, so the namespace, name and parameters have to stay the
// same as in the definition, or the test program does not link.
platform::word::document make_hostile_document();
}

namespace {

using namespace platform::word;
using namespace platform_test;

// The tests below look for these very phrases in the converted PDF, so a change of wording here
// needs the same change in their lists.
document sample_document() {
  document doc;
  builder b(doc);
  b.align(alignment::center);
  b.write(QStringLiteral("Jegyzőkönyv a házipénztár átadás-átvételről"), {.bold = true, .size = 14});
  b.paragraph_marks(2);
  b.align(alignment::justify);
  b.insert(QStringLiteral("Az átadó pénztáros a mai napon a házipénztárt a következő tételekkel adta át."));
  b.paragraph_marks(1);
  // The table is first written as plain paragraphs, one for each cell, and text_to_table then
  // folds them into rows.
  b.begin_table();
  const QStringList cells{"Címlet", "Darab", "Összeg (Ft)", "20 000 Ft", "3", "60 000"};
  for (int i = 0; i < cells.size(); ++i) {
    // The mark goes between cells and not after the last one: six cells get five marks. The first
    // three cells are the heading and are bold.
    if (i > 0) b.paragraph_marks(1);
    b.write(cells[i], {.bold = i < 3});
  }
  // Six cells in three columns make two rows. Each column starts with the width 2400, and the
  // first is then widened to 4000.
  b.text_to_table(3, 2400);
  b.column_width(0, 4000);
  b.format_table(borders::single, true);
  b.end_table();
  b.page_break();
  b.insert(QStringLiteral("Második oldal: őŐűŰ"));
  return doc;
}

TEST(OfficeConversion, LibreOfficeConvertsASampleAndAHostileDocument) {
  if (!office_available())
    GTEST_SKIP() << "LibreOffice or pdftotext is missing (scripts/setup installs them)";
  QTemporaryDir dir;
  const QString sample = dir.filePath("minta.docx");
  const QString hostile = dir.filePath("hostile.docx");
  // The base name differs from hostile.docx on purpose: convert_to_pdf names each PDF after the
  // base name, so two files called hostile would end in the same PDF.
  const QString hostile_template = dir.filePath("hostile_sablon.dotx");
  // save answers with an error text, empty on success. These are ASSERTs because the conversion
  // has nothing to work on without the files.
  ASSERT_TRUE(save(sample_document(), sample, package_kind::document).isEmpty());
  ASSERT_TRUE(save(make_hostile_document(), hostile, package_kind::document).isEmpty());
  ASSERT_TRUE(save(make_hostile_document(), hostile_template, package_kind::template_file).isEmpty());
  QString log;
  const QStringList pdfs = convert_to_pdf({sample, hostile, hostile_template}, dir.path(), &log);
  // convert_to_pdf leaves out a file that failed, which would shift the ones after it. With all
  // three present, index 0 is the sample, 1 the hostile document and 2 the hostile template.
  ASSERT_EQ(pdfs.size(), 3) << log.toStdString();

  const QString text = pdf_text(pdfs[0]);
  for (const char* phrase : {"Jegyzőkönyv a házipénztár átadás-átvételről",
                             "Az átadó pénztáros a mai napon a házipénztárt a következő tételekkel adta át.",
                             "Címlet", "Összeg (Ft)", "60 000", "Második oldal: őŐűŰ"}) {
    EXPECT_TRUE(text.contains(QString::fromUtf8(phrase))) << phrase << "\n" << text.toStdString();
  }
  for (const QString& pdf : {pdfs[1], pdfs[2]}) {
    const QString hostile_text = pdf_text(pdf);
    // Texts that look like XML or HTML have to reach the page letter for letter. An unescaped one
    // would break the package or vanish as markup.
    for (const char* phrase :
         {"<w:p>&amp; </w:t>", "]]><![CDATA[x]]>", "&e;", "<td>&nbsp;", "árvíztűrő árvíztűrő"}) {
      EXPECT_TRUE(hostile_text.contains(QString::fromUtf8(phrase))) << phrase;
    }
  }
}

// The RTF form of the same documents: specials escaped, every letter as a Unicode escape with
// its code-page byte for older readers, and LibreOffice shows the same texts.
TEST(RtfDocument, SpecialsAreEscapedAndLettersSurvive) {
  document doc;
  builder b(doc);
  // The braces and the backslash are RTF syntax and the last character is a control character, so
  // one short text covers both escaping and dropping.
  b.insert(QStringLiteral("{\\par} árvíztűrő\x01"));
  const QByteArray rtf = rtf_text(doc);
  EXPECT_TRUE(rtf.contains("\\{\\\\par\\} \\u225\\'e1rv\\u237\\'edzt\\u369\\'fbr\\u337\\'f5}"))
      << rtf.toStdString();
  EXPECT_FALSE(rtf.contains('\x01'));
  // Where char is signed, a byte from 0x80 up is negative and would pass the comparison, hence the
  // cast.
  for (const char c : rtf) EXPECT_TRUE(static_cast<unsigned char>(c) < 0x80);
}

TEST(OfficeConversion, LibreOfficeReadsTheRtfForm) {
  if (!office_available())
    GTEST_SKIP() << "LibreOffice or pdftotext is missing (scripts/setup installs them)";
  QTemporaryDir dir;
  const QString sample = dir.filePath("minta.rtf");
  const QString hostile = dir.filePath("hostile.rtf");
  ASSERT_TRUE(save_rtf(sample_document(), sample).isEmpty());
  ASSERT_TRUE(save_rtf(make_hostile_document(), hostile).isEmpty());
  QString log;
  const QStringList pdfs = convert_to_pdf({sample, hostile}, dir.path(), &log);
  // Both PDFs have to be there before they are read by index: 0 is the sample, 1 the hostile
  // document.
  ASSERT_EQ(pdfs.size(), 2) << log.toStdString();
  const QString text = pdf_text(pdfs[0]);
  for (const char* phrase : {"Jegyzőkönyv a házipénztár átadás-átvételről", "Címlet", "Összeg (Ft)", "60 000",
                             "Második oldal: őŐűŰ"}) {
    EXPECT_TRUE(text.contains(QString::fromUtf8(phrase))) << phrase << "\n" << text.toStdString();
  }
  const QString hostile_text = pdf_text(pdfs[1]);
  for (const char* phrase :
       {"<w:p>&amp; </w:t>", "]]><![CDATA[x]]>", "&e;", "<td>&nbsp;", "árvíztűrő árvíztűrő"}) {
    EXPECT_TRUE(hostile_text.contains(QString::fromUtf8(phrase))) << phrase;
  }
}

}  // namespace
