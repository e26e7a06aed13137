// The shipped layouts run over a client-year built with the table engine, as the program
// runs them, and read back from the PDF.
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "base/change_notes.h"
#include "fixture.h"
#include "report/report.h"
#include "report_tables/client_year.h"
#include "store/settings.h"
#include "support.h"

namespace {

using report_test::find_in_order;
using report_test::pdf_pages;
using report_test::print_line_pitch;

// Each test gets its own freshly built folder, so no test sees another's files. The usual path is
// run, then write, then the PDF read back and compared with texts. Because the tables store the
// chapters shuffled while lines is in print order, a run that ignored the tag order would fail the
// comparison.
class ReportShippedLayouts : public ::testing::Test {
 protected:
  // A failed ASSERT here keeps the test body from running, so the tests may rely on lines and cy
  // being filled.
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    // An unset or empty REPORT_KEEP leaves automatic removal on; a non-empty value keeps the
    // folder after the test.
    dir.setAutoRemove(qEnvironmentVariableIsEmpty("REPORT_KEEP"));  // to look at the files afterwards
    root = dir.path().toStdString();
    auto l = report_test::build_program_folder(root);
    ASSERT_TRUE(l) << l.get_status().message();
    lines = std::move(l).value();
    cy = {root, "001", 2015};
  }

  // The caller owns the session because prepare opens the tables in it and report::run then reads
  // them there. ASSERT cannot be used in a function that returns a value, so a failure is recorded
  // with EXPECT and an empty document comes back; callers have to cope with one that has no pages.
  report::document run(xbase::session& s, const std::string& layout, const std::string& prefix = {}) {
    auto req = report_tables::prepare(s, cy, layout, prefix);
    EXPECT_TRUE(req) << req.get_status().message();
    if (!req) return {};
    auto doc = report::run(s, *req);
    EXPECT_TRUE(doc) << doc.get_status().message();
    return doc ? std::move(doc).value() : report::document{};
  }

  // The documents go into one PDF in the order of the vector. The pointers are only borrowed, so
  // the documents must outlive the call. The path is returned even when writing failed, with the
  // failure already recorded.
  QString write(const std::vector<const report::document*>& docs, const char* name) {
    const QString pdf = dir.filePath(name);
    xbase::status st = report::write_pdf(docs, pdf);
    EXPECT_TRUE(st) << st.message();
    return pdf;
  }

  // rfind with position 0 can match only at the start, so this is a starts-with test: "12" takes
  // 1201 but not 3112. The empty default prefix takes every line. The print order of lines is
  // kept, which the in-order searches depend on.
  std::vector<QString> texts(const std::string& prefix = {}) const {
    std::vector<QString> out;
    for (const auto& l : lines)
      if (l.cskod.rfind(prefix, 0) == 0) out.push_back(l.text);
    return out;
  }

  // Deletes the folder when the fixture is destroyed, after the test body and the sessions local
  // to it are gone.
  QTemporaryDir dir;
  std::filesystem::path root;
  std::vector<report_test::print_line> lines;
  report_tables::client_year cy;
};

// Page borders disappear here, so a search in order can run on from one page to the next. Blank
// lines are kept.
QStringList split_lines(const QStringList& pages) {
  QStringList out;
  for (const QString& p : pages) out += p.split('\n');
  return out;
}

TEST_F(ReportShippedLayouts, Nyom1PrintsOneChapterAsStored) {
  xbase::session s;
  const report::document doc = run(s, "nyom1", "12");
  const QString pdf = write({&doc}, "nyom1.pdf");
  const QStringList out = split_lines(pdf_pages(pdf, print_line_pitch));
  // An empty string means that every wanted line was found in order; otherwise the result names
  // what was not found, and the failure message shows it.
  EXPECT_EQ(find_in_order(out, texts("12")), "");
  const QString all = out.join('\n');
  for (const auto& l : lines) {
    // Short lines are left out because their few words could also occur inside a line of chapter
    // 12 and be taken for a leak from another chapter.
    if (l.cskod.rfind("12", 0) == 0 || l.text.trimmed().size() < 20) continue;
    EXPECT_FALSE(all.contains(l.text.trimmed()))
        << "line of " << l.cskod << " printed: " << l.text.toStdString();
  }
}

TEST_F(ReportShippedLayouts, CoverAndBodyOfTheWholePolicy) {
  xbase::session s1;
  const report::document cover = run(s1, "fedolap");
  // A second session, so that open tables and row positions left by the cover's run cannot
  // influence the body's.
  xbase::session s2;
  const report::document body = run(s2, "nyom2");
  ASSERT_EQ(cover.pages.size(), 1u);
  // At least two pages are needed for the checks below to cover a page break and the page
  // numbering.
  ASSERT_GE(body.pages.size(), 2u);
  const QString pdf = write({&cover, &body}, "policy.pdf");
  EXPECT_EQ(report_test::pdf_page_count(pdf), static_cast<int>(1 + body.pages.size()));

  const QStringList pages = pdf_pages(pdf);
  // value(0) gives an empty string when the PDF yielded no pages, so the checks fail with a
  // message where an index would go out of range.
  const QString first = pages.value(0).simplified();
  for (const char* want : {"Minta Kereskedelmi és Szolgáltató Kft.", "Székhely: 1111 Budapest, Minta utca 1.",
                           "Adószám: 12345678-2-42", "Cégjegyzékszám: 01-09-123456",
                           "PÉNZKEZELÉSI SZABÁLYZAT", "2015", "Hatályba lépés napja: 2015.01.01"})
    EXPECT_TRUE(first.contains(QString::fromUtf8(want)))
        << want << " not on the cover: " << first.toStdString();
  EXPECT_FALSE(first.contains("Másik Bt."));
  EXPECT_FALSE(first.contains("Módosítás"));  // no amendment date stored

  // Every line once, unchanged, in the order of the chapter codes, though stored otherwise.
  const QStringList fixed = pdf_pages(pdf, print_line_pitch);
  QStringList body_lines;
  // Starts at 1 because page 0 is the cover, whose texts are not print lines.
  for (qsizetype i = 1; i < fixed.size(); ++i) body_lines += fixed[i].split('\n');
  EXPECT_EQ(find_in_order(body_lines, texts()), "");
  const QString body_text = body_lines.join('\n');
  for (const QString& t : texts()) {
    if (t.trimmed().size() < 25) continue;
    // The search in order would still pass if a line were printed twice; the exact count catches
    // that. Lines under 25 characters are skipped above, since they may recur within others.
    EXPECT_EQ(body_text.count(t.trimmed()), 1) << t.toStdString();
  }
  const int n = static_cast<int>(body.pages.size());
  // With the cover at index 0, body page p is also at index p of the PDF. The cover is not counted
  // in the numbering: for a body of 3 pages, index 2 must show "2/3. oldal".
  for (int p = 1; p <= n; ++p) {
    const QString page = pages.value(p).simplified();
    EXPECT_TRUE(page.contains(QStringLiteral("%1/%2. oldal").arg(p).arg(n))) << page.toStdString();
    EXPECT_TRUE(page.contains("Minta Kereskedelmi és Szolgáltató Kft.")) << p;
  }
}

TEST_F(ReportShippedLayouts, ARunFromTheCurrentRow) {
  xbase::session s;
  auto req = report_tables::prepare(s, cy, "nyom1");
  ASSERT_TRUE(req);
  // Stand on the first line of chapter 31; the run takes that row and the ones after it.
  auto found = s.selected()->seek(xbase::value(std::string("3101")));
  // Two conditions: the seek ran without an error, and it found a matching row.
  ASSERT_TRUE(found && *found);
  // Has to follow prepare, which creates the request, and goes with the seek above: the run then
  // starts at the row the session stands on and not at the first one.
  req->from_top = false;
  auto doc = report::run(s, *req);
  ASSERT_TRUE(doc) << doc.get_status().message();
  const QString pdf = write({&*doc}, "rest.pdf");
  const QStringList out = split_lines(pdf_pages(pdf, print_line_pitch));
  std::vector<QString> want;
  // Comparing as text gives the numeric order because the codes have the same width, four digits.
  for (const auto& l : lines)
    if (l.cskod >= "3101") want.push_back(l.text);
  EXPECT_EQ(find_in_order(out, want), "");
  // The search in order does not notice extra lines before the first wanted one, so the absence of
  // an earlier text is checked separately.
  EXPECT_FALSE(out.join('\n').contains("HÁZIPÉNZTÁRI ZÁRÓÁLLOMÁNY"));
}

TEST(ReportShippedLayoutsEmpty, ANewDataSetPrintsACoverAndAnEmptyBody) {
  QTemporaryDir dir;
  const std::filesystem::path root = dir.path().toStdString();
  report_test::fixture_options o;
  o.with_lines = false;
  auto built = report_test::build_program_folder(root, o);
  ASSERT_TRUE(built) << built.get_status().message();
  const report_tables::client_year cy{root, "001", 2015};
  for (const char* layout : {"nyom1", "fedolap", "nyom2"}) {
    xbase::session s;
    auto req = report_tables::prepare(s, cy, layout);
    ASSERT_TRUE(req) << req.get_status().message();
    auto doc = report::run(s, *req);
    ASSERT_TRUE(doc) << layout << ": " << doc.get_status().message();
    // Without print lines a layout still has to give one page, not an empty document.
    EXPECT_EQ(doc->pages.size(), 1u) << layout;
    const QString pdf = dir.filePath(QString::fromLatin1(layout) + ".pdf");
    ASSERT_TRUE(report::write_pdf(*doc, pdf));
    EXPECT_EQ(report_test::pdf_page_count(pdf), 1) << layout;
  }
}

TEST(ReportClientYear, BadArgumentsAreRefused) {
  QTemporaryDir dir;
  const std::filesystem::path root = dir.path().toStdString();
  auto built = report_test::build_program_folder(root);
  ASSERT_TRUE(built);
  struct c {
    report_tables::client_year cy;
    std::string layout, prefix;
    xbase::error_kind kind;
  };
  // The client code must be three digits and the year four, so the first four rows are invalid by
  // form alone. Client 003 and year 2016 are well formed but have no data, hence missing. The
  // prefix "1" and a layout name containing a path are invalid too. The last row must succeed,
  // which shows that the checks do not simply refuse everything.
  for (const c& x : {c{{root, "01", 2015}, "nyom1", "", xbase::error_kind::invalid},
                     c{{root, "0a1", 2015}, "nyom1", "", xbase::error_kind::invalid},
                     c{{root, "../1", 2015}, "nyom1", "", xbase::error_kind::invalid},
                     c{{root, "001", 15}, "nyom1", "", xbase::error_kind::invalid},
                     c{{root, "003", 2015}, "nyom1", "", xbase::error_kind::missing},
                     c{{root, "001", 2016}, "nyom1", "", xbase::error_kind::missing},
                     c{{root, "001", 2015}, "nyom1", "1", xbase::error_kind::invalid},
                     c{{root, "001", 2015}, "../../etc/x", "", xbase::error_kind::invalid},
                     c{{root, "001", 2015}, "mell1", "", xbase::error_kind::none}}) {
    xbase::session s;
    auto req = report_tables::prepare(s, x.cy, x.layout, x.prefix);
    // The status is read only when prepare failed; success is mapped to none so that one
    // comparison serves both outcomes. EXPECT lets the remaining rows run after a mismatch.
    EXPECT_EQ(req ? xbase::error_kind::none : req.get_status().kind(), x.kind)
        << x.cy.code << " " << x.layout;
  }
}

// The support command run as a process over a program folder with client 001's 2015 data.
class ReportTool : public ::testing::Test {
 protected:
  void SetUp() override {
    auto built = report_test::build_program_folder(root);
    ASSERT_TRUE(built) << built.get_status().message();
    // Skipping in SetUp also skips the test body, so a build without the tool reports a skip and
    // not a failure.
    if (!QFile::exists(tool)) GTEST_SKIP() << "dalvesto-tool not built";
  }
  QTemporaryDir dir;
  // Initialised from dir, so it must stay declared after it: members are initialised in
  // declaration order.
  const std::filesystem::path root = dir.path().toStdString();
  const QString tool = QStringLiteral(DALVESTO_BINARY_DIR "/bin/dalvesto-tool");
};

TEST_F(ReportTool, WritesThePdfOfAClientYear) {
  const QString pdf = dir.filePath("out.pdf");
  QProcess p;
  p.start(tool,
          {"report", QString::fromStdString(root.string()), "001", "2015", "fedolap,nyom2", "--pdf", pdf});
  ASSERT_TRUE(p.waitForFinished(60000));
  EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
  // One cover page plus a body of at least two.
  EXPECT_GE(report_test::pdf_page_count(pdf), 3);
  // The client code "1" is not three digits, so the tool must refuse the arguments with exit code
  // 2 and say why on its error output. The process object can be started again because the first
  // run has finished.
  p.start(tool, {"report", QString::fromStdString(root.string()), "1", "2015", "nyom1", "--pdf", pdf});
  ASSERT_TRUE(p.waitForFinished(60000));
  EXPECT_EQ(p.exitCode(), 2);
  EXPECT_TRUE(QString::fromUtf8(p.readAllStandardError()).contains("három számjegy"));
}

TEST_F(ReportTool, PrintsTheChangeNotesAsTheProgramDoes) {
  const QString pdf = dir.filePath("notes.pdf");
  const QStringList args = {
      "report", QString::fromStdString(root.string()), "001", "2015", "bevezet", "--pdf", pdf};
  QProcess p;
  // A folder where the program never started has no settings row to print over: said plainly.
  p.start(tool, args);
  ASSERT_TRUE(p.waitForFinished(60000));
  EXPECT_EQ(p.exitCode(), 1);
  const QString err = QString::fromUtf8(p.readAllStandardError());
  EXPECT_TRUE(err.contains("beall.dbf") && err.contains("a program első indítása")) << err.toStdString();
  // The failed run must not leave a PDF behind; this also proves that the text read further down
  // comes from the second run.
  EXPECT_FALSE(QFile::exists(pdf));

  // Only the settings row changes between the two runs; the arguments stay the same, so the
  // success below is due to it alone.
  ASSERT_TRUE(store::settings::create(root, "214"));
  p.start(tool, args);
  ASSERT_TRUE(p.waitForFinished(60000));
  ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
  // The PDF's text may join "fi" into one ligature.
  const QString text = pdf_pages(pdf).join('\n').replace(QChar(0xFB01), QStringLiteral("fi"));
  EXPECT_TRUE(text.contains("Programmódosítások")) << text.toStdString();
  // Every version's line and its changes, as the change notes dialog lists them.
  for (const auto& v : base::change_list()) {
    EXPECT_TRUE(text.contains(QString::fromStdString(v.version + " (" + v.date + ")"))) << v.version;
    // Both sides have their blanks and line ends squeezed, so a change that wraps over several
    // printed lines still matches. The version line above is compared unsqueezed and must stand on
    // one line.
    for (const auto& c : v.changes)
      EXPECT_TRUE(text.simplified().contains(QString::fromStdString(c).simplified())) << c;
  }
}

}  // namespace

namespace {

// The session adapter itself, over tables without tags: record order, a relation found by
// scanning, a start at the current row, and fields of a table with no related row.
TEST(ReportSessionSource, RowsFieldsAndRelationsOfAnXbaseSession) {
  QTemporaryDir dir;
  const std::filesystem::path root = dir.path().toStdString();
  report_test::fixture_options o;
  o.tags = false;
  auto built = report_test::build_program_folder(root, o);
  ASSERT_TRUE(built) << built.get_status().message();
  xbase::session s(root / "00115");
  s.settings().exclusive = false;
  ASSERT_TRUE(s.use("csopfej", xbase::share_mode::shared, {}, true));
  // Opened last, nyom is the selected table, the one whose rows the runs below walk through;
  // csopfej is reached only by its alias.
  ASSERT_TRUE(s.use("nyom", xbase::share_mode::shared, {}, true));
  {
    // An alias that is not open is found when the row is filled, with the layout's line.
    auto unknown = report::parse_layout(
        QStringLiteral("band detail height=5\n  field x=0 y=0 w=100 h=5 : trim(nincs.x)\n"), "/x/t.layout");
    ASSERT_TRUE(unknown);
    auto src = report::session_source::create(s);
    ASSERT_TRUE(src);
    auto d = report::run(*unknown, **src);
    ASSERT_FALSE(d);
    EXPECT_EQ(d.get_status().message(), "t.layout:2: ismeretlen mező: nincs.x");
  }
  auto l = report::parse_layout(
      QStringLiteral("band detail height=5\n"
                     "  field x=0 y=0 w=100 h=5 : cskod + '/' + sor + '|' + csopfej.cskod\n"),
      "/x/t.layout");
  ASSERT_TRUE(l) << l.get_status().message();

  // The layout has a single field per row, so the number of texts collected equals the number of
  // rows printed.
  auto firsts = [](const report::document& d) {
    std::vector<std::string> out;
    for (const auto& p : d.pages)
      for (const auto& it : p.items)
        if (const auto* t = std::get_if<report::text_item>(&it)) out.push_back(t->text.toStdString());
    return out;
  };
  {
    // The relation looks up the value of cskod from the current nyom row in the cskod field of
    // csopfej.
    auto src = report::session_source::create(s, {{"cskod", "csopfej", "cskod"}});
    ASSERT_TRUE(src) << src.get_status().message();
    auto d = report::run(*l, **src);
    ASSERT_TRUE(d) << d.get_status().message();
    const auto rows = firsts(*d);
    ASSERT_EQ(rows.size(), built->size());
    EXPECT_EQ(rows.front(), "4101/1|4101");  // record order: the fixture stores chapter 41 first
    // The first four characters are the line's own code and the last four the related row's. In
    // "4101/1|4101" both are 4101; a relation that did not move with the rows would differ at the
    // next chapter.
    for (const auto& r : rows) EXPECT_EQ(r.substr(0, 4), r.substr(r.size() - 4)) << r;
  }
  {
    // From the current row: the 5th record and the ones after it.
    ASSERT_TRUE(s.selected()->go(5));
    auto src = report::session_source::create(s, {}, false);
    ASSERT_TRUE(src);
    auto d = report::run(*l, **src);
    ASSERT_TRUE(d) << d.get_status().message();
    EXPECT_EQ(firsts(*d).size(), built->size() - 4);
  }
  {
    // At the end: no rows.
    ASSERT_TRUE(s.selected()->go_bottom());
    // One step beyond the last record puts the table at its end, where a run from the current row
    // has nothing to print.
    ASSERT_TRUE(s.selected()->skip(1));
    auto src = report::session_source::create(s, {}, false);
    ASSERT_TRUE(src);
    auto d = report::run(*l, **src);
    ASSERT_TRUE(d);
    EXPECT_TRUE(firsts(*d).empty());
  }
  // A relation to a table that is not open is refused when the source is created, unlike the
  // unknown field alias above, which shows up only during the run.
  auto bad = report::session_source::create(s, {{"cskod", "nincs", "cskod"}});
  ASSERT_FALSE(bad);
  EXPECT_EQ(bad.get_status().kind(), xbase::error_kind::missing);
}

}  // namespace

namespace {

// Damaged print tables end the run with the table engine's message, never a crash.
TEST(ReportClientYear, DamagedPrintTablesAreReported) {
  for (const char* damage : {"nyom.cdx", "nyom.dbf"}) {
    QTemporaryDir dir;
    const std::filesystem::path root = dir.path().toStdString();
    auto built = report_test::build_program_folder(root);
    ASSERT_TRUE(built) << built.get_status().message();
    {
      // The inner block closes the file, and so writes out the damage, before prepare opens the
      // tables.
      QFile f(QString::fromStdString((root / "00115" / damage).string()));
      ASSERT_TRUE(f.open(QIODevice::ReadWrite));
      f.seek(8);
      // Overwrites bytes 8 to 47. In a dbf the header takes the first 32 bytes, so this covers its
      // header and record lengths and 16 bytes of the first field descriptor.
      f.write(QByteArray(40, '\xff'));  // header fields and the first descriptor bytes
    }
    const report_tables::client_year cy{root, "001", 2015};
    xbase::session s;
    auto req = report_tables::prepare(s, cy, "nyom2");
    // The damage may be noticed when the tables are opened or only when the rows are read; either
    // step may supply the error, so the run is tried only if prepare succeeded.
    xbase::status st = req ? xbase::status::ok() : req.get_status();
    if (req) {
      auto doc = report::run(s, *req);
      st = doc ? xbase::status::ok() : doc.get_status();
    }
    EXPECT_FALSE(st) << damage << " damaged, yet the run worked";
    EXPECT_FALSE(st.message().empty()) << damage;
  }
}

}  // namespace
