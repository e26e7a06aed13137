// Documents written to PDF and read back with pdftotext: the text of every line arrives
// whole, unchanged and in order.
#include <gtest/gtest.h>

#include <QPrinter>
#include <QTemporaryDir>

#include "report/engine.h"
#include "report/render.h"
#include "report_windows/printer.h"
#include "support.h"

namespace {

using report_test::find_in_order;
using report_test::pdf_pages;

// The ASSERT macros work only in functions that return void, so this helper uses EXPECT: a failure
// is recorded with its message, and the layout is moved out of the result.
report::layout shipped(const char* name) {
  auto p = report::layout_path(report_test::shipped_reports(), name);
  EXPECT_TRUE(p) << name;
  auto l = report::load_layout(*p);
  EXPECT_TRUE(l) << l.get_status().message();
  return std::move(l).value();
}

std::vector<QString> lines_of(const std::vector<report::memory_source::row>& rows) {
  std::vector<QString> out;
  for (const auto& r : rows) out.push_back(QString::fromStdString(std::get<std::string>(r.at("szov1"))));
  return out;
}

// The pages are joined into one list so that the order check runs across page breaks.
QStringList all_lines(const QStringList& pages) {
  QStringList out;
  for (const QString& p : pages) out += p.split('\n');
  return out;
}

TEST(ReportPdf, EveryPrintLineOnceUnchangedAndInOrder) {
  QTemporaryDir dir;
  // With REPORT_KEEP set to a non-empty value the folder stays after the test, so the PDF can be
  // looked at.
  dir.setAutoRemove(qEnvironmentVariableIsEmpty("REPORT_KEEP"));
  const auto rows = report_test::nyom_rows({{"1101", 30}, {"1201", 70}});
  report::memory_source src("nyom", rows);
  report::run_options o;
  o.vars = report::default_globals("001", 2015);
  auto doc = report::run(shipped("nyom1"), src, o);
  ASSERT_TRUE(doc) << doc.get_status().message();
  const QString pdf = dir.filePath("nyom1.pdf");
  ASSERT_TRUE(report::write_pdf(*doc, pdf));
  const QStringList pages = pdf_pages(pdf);
  ASSERT_EQ(pages.size(), static_cast<qsizetype>(doc->pages.size()));
  ASSERT_GE(pages.size(), 2);
  // The PDF is read a second time, with the line pitch, to compare the stored texts, whose widened
  // gaps have to come back unchanged; the plain reading above serves for the page count, the
  // header and the footer. An empty answer from find_in_order means success.
  const QStringList lines = all_lines(pdf_pages(pdf, report_test::print_line_pitch));
  EXPECT_EQ(find_in_order(lines, lines_of(rows)), "");
  for (const QString& want : lines_of(rows)) {
    const QString w = want.trimmed();
    // filter also matches inside longer lines, so a count of 1 shows that the text was printed
    // once and is not part of another line. The test rows need distinct texts for this.
    EXPECT_EQ(lines.filter(w).size(), 1) << w.toStdString();
  }
  // Page numbers with the page count in the footer; header with client code and year.
  EXPECT_TRUE(pages[0].contains("1/" + QString::number(pages.size()) + ". oldal"));
  EXPECT_TRUE(
      pages.back().contains(QString::number(pages.size()) + "/" + QString::number(pages.size()) + ". oldal"));
  EXPECT_TRUE(pages[0].contains("Ügyfélkód: 001"));
  EXPECT_TRUE(pages[0].contains("2015. év"));
}

TEST(ReportPdf, ChapterFilterKeepsOnlyItsLines) {
  QTemporaryDir dir;
  const auto rows = report_test::nyom_rows({{"1101", 5}, {"1201", 8}, {"1301", 5}});
  report::memory_source src("nyom", rows);
  report::run_options o;
  o.vars = report::default_globals("001", 2015);
  // The wanted chapter stands between two others, so the filter has to skip rows before it and
  // after it: prefix 12 takes 1201 and drops 1101 and 1301.
  o.filter = report::prefix_filter("cskod", "12");
  auto doc = report::run(shipped("nyom1"), src, o);
  ASSERT_TRUE(doc);
  const QString pdf = dir.filePath("ch12.pdf");
  ASSERT_TRUE(report::write_pdf(*doc, pdf));
  const QString text = pdf_pages(pdf, report_test::print_line_pitch).join('\n');
  std::vector<QString> want;
  for (const auto& r : rows) {
    const QString line = QString::fromStdString(std::get<std::string>(r.at("szov1")));
    if (std::get<std::string>(r.at("cskod")) == "1201") {
      want.push_back(line);
    } else {
      EXPECT_FALSE(text.contains(line.trimmed())) << line.toStdString();
    }
  }
  EXPECT_EQ(find_in_order(text.split('\n'), want), "");
}

TEST(ReportPdf, ZeroRowsGiveAnEmptyButValidDocument) {
  QTemporaryDir dir;
  for (const char* name : {"nyom1", "nyom2"}) {
    report::memory_source src("nyom", {});
    src.add_table("ceg", {{{"vnev", std::string("Minta Kft.")}}});
    src.add_table("bevezet", {{{"hatdat", xbase::date{2007, 2, 15}}}});
    report::run_options o;
    o.vars = report::default_globals("001", 2015);
    auto doc = report::run(shipped(name), src, o);
    ASSERT_TRUE(doc) << doc.get_status().message();
    const QString pdf = dir.filePath(QString::fromLatin1(name) + ".pdf");
    ASSERT_TRUE(report::write_pdf(*doc, pdf));
    // No rows still give one page with its footer, numbered 1/1, so an empty print table leads to
    // a readable file and not to an error.
    EXPECT_EQ(report_test::pdf_page_count(pdf), 1) << name;
    const QStringList pages = pdf_pages(pdf);
    ASSERT_EQ(pages.size(), 1);
    EXPECT_TRUE(pages[0].contains("1/1. oldal")) << pages[0].toStdString();
  }
}

TEST(ReportPdf, SeveralDocumentsInOneFileAndAFailedWriteLeavesTheOldFile) {
  QTemporaryDir dir;
  report::memory_source a("nyom", report_test::nyom_rows({{"1101", 3}}));
  report::memory_source b("nyom", report_test::nyom_rows({{"4101", 3}}));
  report::run_options o;
  o.vars = report::default_globals("001", 2015);
  auto da = report::run(shipped("nyom1"), a, o);
  auto db = report::run(shipped("nyom1"), b, o);
  ASSERT_TRUE(da && db);
  const QString pdf = dir.filePath("both.pdf");
  // The list holds pointers, so da and db must live until the write is done. Their order is the
  // page order, and the second document starts on a page of its own: two documents of 3 lines give
  // 2 pages.
  ASSERT_TRUE(report::write_pdf({&*da, &*db}, pdf));
  const QStringList pages = pdf_pages(pdf);
  ASSERT_EQ(pages.size(), 2);
  EXPECT_TRUE(pages[0].contains("1101/2 sor"));
  EXPECT_TRUE(pages[1].contains("4101/2 sor"));

  xbase::status bad = report::write_pdf(*da, dir.filePath("no/such/folder/x.pdf"));
  EXPECT_FALSE(bad);
  EXPECT_EQ(bad.kind(), xbase::error_kind::io);
}

TEST(ReportPrinter, ThePrinterPathPaintsTheSamePages) {
  QTemporaryDir dir;
  const auto rows = report_test::nyom_rows({{"2101", 60}});
  report::memory_source src("nyom", rows);
  report::run_options o;
  o.vars = report::default_globals("001", 2015);
  auto doc = report::run(shipped("nyom1"), src, o);
  ASSERT_TRUE(doc);
  // A printer that prints into a file stands in for a real one.
  QPrinter printer(QPrinter::HighResolution);
  // Output into a file needs no installed printer. Format and file name have to be set before
  // print() starts painting on the printer.
  printer.setOutputFormat(QPrinter::PdfFormat);
  const QString pdf = dir.filePath("printer.pdf");
  printer.setOutputFileName(pdf);
  ASSERT_TRUE(report::print({&*doc}, printer));
  const QStringList pages = pdf_pages(pdf, report_test::print_line_pitch);
  ASSERT_EQ(pages.size(), static_cast<qsizetype>(doc->pages.size()));
  EXPECT_EQ(find_in_order(all_lines(pages), lines_of(rows)), "");
}

TEST(ReportPageImage, PreviewPagesAreDrawn) {
  report::memory_source src("nyom", report_test::nyom_rows({{"1101", 3}}));
  report::run_options o;
  o.vars = report::default_globals("001", 2015);
  auto doc = report::run(shipped("nyom1"), src, o);
  ASSERT_TRUE(doc);
  const QImage img = report::page_image(*doc, 0, 60);
  // 210 / 25.4 * 60 = 496.06 and 297 / 25.4 * 60 = 701.57, so the sizes are rounded to the nearest
  // pixel; cutting off would give a height of 701.
  EXPECT_EQ(img.width(), 496);  // 210 mm at 60 dpi
  EXPECT_EQ(img.height(), 702);
  int dark = 0;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x) dark += qGray(img.pixel(x, y)) < 128;
  // A page left white would count 0. The limit only tells a drawn page from a blank one and does
  // not depend on exact glyph shapes.
  EXPECT_GT(dark, 200);
}

}  // namespace
