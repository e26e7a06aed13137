// The template sources: their format, the two forms they render to, and the shipped set built
// into the program folder's MINTA15, read back by python-docx and converted by LibreOffice.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QTemporaryDir>

#include "output/forms/annex_titles.h"
#include "platform/templates/render.h"
#include "platform/templates/source.h"
#include "support.h"

namespace {

using namespace platform::templates;
using platform_test::squeeze;

// pdftotext joins a word broken at its hyphen and puts blanks of its own around some glyphs,
// so texts are compared without blanks and hyphens.
QString loose(const QString& text) {
  QString out;
  for (const QChar c : text) {
    // Only white space and the plain hyphen go: "6. szám-la" becomes "6.számla". Both sides of a
    // comparison must pass through here, since a phrase that keeps its blanks is not found in a
    // text that has lost them.
    if (!c.isSpace() && c != QLatin1Char('-')) out += c;
  }
  return out;
}

// Both paths are joined from a macro and a literal at compile time, so the build must define the
// macros as string literals. Tests that read built_dir need the templates to have been built
// before they run.
const QString sources_dir = QStringLiteral(DALVESTO_SOURCE_DIR "/data/templates");
const QString built_dir = QStringLiteral(DALVESTO_BINARY_DIR "/program/MINTA15");

// The annex titles as the annex form shows them.
const QStringList annex_titles = [] {
  // Annex n stands at index n - 1 of this list, so the numbered lookups below subtract one.
  QStringList out;
  for (const char* title : output_forms::annex_titles) out << QString::fromUtf8(title);
  return out;
}();

// The base names of the built templates: 16 pairs and three single ones make 35, the same number
// of .dotx files that the tool test counts. The "smell" names are the sample forms, the "mell"
// names the blank ones.
QStringList shipped_names() {
  QStringList names;
  for (int n = 1; n <= 16; ++n) names << QStringLiteral("smell%1").arg(n) << QStringLiteral("mell%1").arg(n);
  names << "mellm"
        << "kerdes"
        << "pszab";
  return names;
}

// For texts that are expected to parse. The function returns a value, so it cannot use an ASSERT;
// a failed parse is recorded and an empty source handed back, and the caller goes on with it.
source parsed(const QString& text) {
  parse_result r = parse(text, QStringLiteral("proba.txt"));
  EXPECT_TRUE(r.parsed.has_value()) << r.error.toStdString();
  return r.parsed ? *r.parsed : source{};
}

// Paragraph texts of a rendered document, tables left out.
QStringList paragraph_texts(const platform::word::document& doc) {
  // Because other blocks are skipped, an index into this list is not an index into doc.body.
  QStringList out;
  for (const auto& b : doc.body) {
    if (const auto* p = std::get_if<platform::word::paragraph>(&b)) out << p->text();
  }
  return out;
}

// The pointer leads into doc.body, so the document must outlive it; it is null when the body has
// no table.
const platform::word::table* first_table(const platform::word::document& doc) {
  for (const auto& b : doc.body) {
    if (const auto* t = std::get_if<platform::word::table>(&b)) return t;
  }
  return nullptr;
}

TEST(TemplateSource, MistakesAreReportedWithFileAndLine) {
  struct row {
    QString text;
    QString error;
  };
  const QString head = QStringLiteral("% annex 1\n% title Cím\n");
  const std::vector<row> rows = {
      {head + ".foo szöveg", "proba.txt:3: ismeretlen utasítás: .foo"},
      {head + "Név: {a pénztáros neve", "proba.txt:3: lezáratlan kitöltendő hely"},
      {head + "Ez **félkövér", "proba.txt:3: lezáratlan ** kiemelés"},
      {head + "Ez } magányos", "proba.txt:3: magányos }"},
      {head + "Név: {}", "proba.txt:3: a kitöltendő helynek nincs felirata"},
      {head + "{Ceg.Vnev|a társaság neve}", "proba.txt:3: hibás mezőnév: Ceg.Vnev"},
      {head + "| a | b", "proba.txt:3: táblázatsor .table nélkül"},
      {head + ".end", "proba.txt:3: .end .table nélkül"},
      {head + ".table 20,20\n| a | b", "proba.txt:3: a táblázatot nem zárja .end"},
      {head + ".table 20,20\n| a | b | c\n.end", "proba.txt:4: 3 cella, de csak 2 oszlop"},
      {head + ".table 100,80\n.end", "proba.txt:3: a táblázat szélesebb a szövegnél"},
      {head + ".table 20,x\n.end", "proba.txt:3: hibás oszlopszélesség: x"},
      {head + ".table 20 dotted\n.end", "proba.txt:3: ismeretlen táblázat-beállítás: dotted"},
      {head + ".table 20\nszöveg\n.end", "proba.txt:4: a táblázatban csak"},
      {head + ".gap 0", "proba.txt:3: hibás darabszám: 0"},
      {head + ".sig a|b|c|d", "proba.txt:3: legfeljebb három aláírás"},
      {head + ".sections ../../titok.txt", "proba.txt:3: hibás forrásnév: ../../titok.txt"},
      {head + ".sections /etc/passwd", "proba.txt:3: hibás forrásnév: /etc/passwd"},
      {"% annex 17\n% title x", "proba.txt:1: a melléklet száma 1 és 16 közötti: 17"},
      {"% annex 2\nSzöveg", "proba.txt:2: a mellékletnek nincs címe"},
      {"Szöveg", "proba.txt:1: sem % annex, sem % template nincs megadva"},
      {"% template ../x", "proba.txt:1: hibás sablonnév: ../x"},
      {"% template x\n% color red", "proba.txt:2: ismeretlen fejléc: color"},
      {"% template x\n% margins 20 20 10", "proba.txt:2: hibás margók"},
      {"% template x\n% margins 20 20 x 10", "proba.txt:2: hibás margók"},
      {"% template x\n% margins 20 20 10 2", "proba.txt:2: hibás margók"},
      {"% template x\n% page-numbers mind", "proba.txt:2: a % page-numbers fejléc nem kap értéket"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.text.toStdString());
    const parse_result result = parse(r.text, QStringLiteral("proba.txt"));
    EXPECT_FALSE(result.parsed.has_value());
    // Only the beginning is compared, so a row may give just the first words of a longer message,
    // as "a táblázatban csak" does.
    EXPECT_TRUE(result.error.startsWith(r.error)) << result.error.toStdString();
  }
}

TEST(TemplateSource, PlacesToFillAndEmphasis) {
  const source s = parsed(
      QStringLiteral("% template x\nNév: {ceg.vnev|a társaság neve}, **kiemelt** {{kapcsos}} {dátum}."));
  ASSERT_EQ(s.body.size(), 1u);
  const line_text& t = s.body[0].text;
  // The seven pieces are "Név: ", the first place, ", ", the bold word, " {kapcsos} ", the second
  // place and the full stop. Doubled braces stand for a single literal one and do not split the
  // text around them, so the places are at 1 and 5 and the bold word at 3.
  ASSERT_EQ(t.size(), 7u);
  EXPECT_EQ(t[1].what, piece::kind::fill);
  EXPECT_EQ(t[1].field, QStringLiteral("ceg.vnev"));
  EXPECT_EQ(t[1].text, QStringLiteral("a társaság neve"));
  EXPECT_EQ(t[3].what, piece::kind::bold);
  // What stands before the bar is the field and what follows it the label. {dátum} has no bar, so
  // it is all label and its field stays empty.
  EXPECT_EQ(t[5].field, QString());
  EXPECT_EQ(plain_text(t, part::sample),
            QStringLiteral("Név: [a társaság neve], kiemelt {kapcsos} [dátum]."));
  // On the blank form a place becomes a run of dots. Only its start is compared, so the length of
  // the run can change without breaking this test.
  const QString blank = plain_text(t, part::blank);
  EXPECT_TRUE(blank.startsWith(QStringLiteral("Név: ……")));
  EXPECT_FALSE(blank.contains(QLatin1Char('[')));
  // With the third argument set, a place adds nothing at all, neither label nor dots, and the text
  // around it stays as it was: hence the blank before the comma and before the full stop.
  EXPECT_EQ(plain_text(t, part::blank, true), QStringLiteral("Név: , kiemelt {kapcsos} ."));
}

// The sample and the blank form of one source: parts of their own, places to fill, padded tables.
TEST(TemplateRender, SampleAndBlankFormsDiffer) {
  // The part switches are used twice, among the paragraphs and inside the table. Each .both is
  // needed: without the first one the table and the signature would belong to the blank form
  // alone.
  const source s =
      parsed(QStringLiteral("% annex 6\n% title Utalványozásra jogosultak nyilvántartása\n"
                            "Név: {a pénztáros neve}\n"
                            ".sample\nCsak a mintában.\n.blank\nCsak az üres űrlapon.\n.both\n"
                            ".table 20,60 shade rows=3\n| Ssz. | Név\n.sample\n| 1. | {név}\n.both\n.end\n"
                            ".sig ügyvezető\n"));
  const auto sample = render(s, part::sample);
  const auto blank = render(s, part::blank);
  const QStringList st = paragraph_texts(sample);
  const QStringList bt = paragraph_texts(blank);
  ASSERT_GE(st.size(), 3);
  EXPECT_EQ(st[0], QStringLiteral("6. számú melléklet"));
  EXPECT_EQ(st[1], QStringLiteral("Utalványozásra jogosultak nyilvántartása"));
  // The number line and the title come from the header of the source, so they open both forms
  // alike.
  EXPECT_EQ(bt[0], st[0]);
  EXPECT_EQ(bt[1], st[1]);
  EXPECT_TRUE(st.contains(QStringLiteral("Név: [a pénztáros neve]")));
  EXPECT_TRUE(st.contains(QStringLiteral("Csak a mintában.")));
  EXPECT_FALSE(st.contains(QStringLiteral("Csak az üres űrlapon.")));
  EXPECT_TRUE(bt.contains(QStringLiteral("Csak az üres űrlapon.")));
  EXPECT_FALSE(bt.join("\n").contains(QLatin1Char('[')));

  const auto* ts = first_table(sample);
  const auto* tb = first_table(blank);
  ASSERT_TRUE(ts && tb);
  EXPECT_EQ(ts->rows.size(), 4u);  // heading + the sample row + two empty ones
  EXPECT_EQ(tb->rows.size(), 4u);  // heading + three empty ones
  // Row 0 is the heading, so row 1 is the first one to fill. The sample has its own row there with
  // the label in brackets; the blank form drops that row and has an empty one in its place.
  EXPECT_EQ(ts->rows[1][1].text(), QStringLiteral("[név]"));
  EXPECT_EQ(tb->rows[1][1].text(), QString());
  EXPECT_TRUE(ts->shade_first_row);
  // The widths are given in millimetres and stored in twentieths of a point, 1440 to the inch: 20
  // / 25.4 × 1440 = 1133.9, rounded to 1134, and 60 mm give 3401.6, rounded to 3402.
  EXPECT_EQ(ts->column_widths, (std::vector<int>{1134, 3402}));
  // The source has no ** in this row: the heading row is made bold by the rendering.
  EXPECT_TRUE(ts->rows[0][0].paragraphs[0].runs[0].format.bold);
}

// The steps share one source folder and each changes it a little further, so their order matters:
// a missing annex, a number used twice, a line that does not parse, a template name used twice,
// and at last a complete set.
TEST(TemplateBuild, AnIncompleteOrFaultySetWritesNothing) {
  QTemporaryDir dir;
  const QString src = dir.filePath("src");
  const QString out = dir.filePath("out");
  QDir().mkpath(src);
  // Opening for writing empties an existing file, so a later call replaces m16.txt as a whole, and
  // the file is closed on return, before the build reads it. A failed ASSERT in here leaves only
  // the lambda, not the test.
  auto write = [&](const QString& name, const QString& text) {
    QFile f(QDir(src).filePath(name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text.toUtf8());
  };
  for (int n = 1; n <= 15; ++n)
    write(QStringLiteral("m%1.txt").arg(n), QStringLiteral("% annex %1\n% title Cím %1\nSzöveg.\n").arg(n));
  build_result r = build_templates(src, out);
  EXPECT_TRUE(r.error.contains(QStringLiteral("16. melléklet"))) << r.error.toStdString();

  // The folder now holds sixteen files but still no annex 16. The message must name the file that
  // took number 15 first.
  write("m16.txt", "% annex 15\n% title Másik\n");
  r = build_templates(src, out);
  EXPECT_TRUE(r.error.contains(QStringLiteral("már m15.txt is leírja"))) << r.error.toStdString();

  write("m16.txt", "% annex 16\n% title Cím 16\n.rossz\n");
  r = build_templates(src, out);
  EXPECT_TRUE(r.error.startsWith(QStringLiteral("m16.txt:3:"))) << r.error.toStdString();
  // The test creates only src and never out, so a missing folder shows that the three failed
  // builds above did not even begin to write.
  EXPECT_FALSE(QDir(out).exists());

  write("m16.txt", "% annex 16\n% title Cím 16\n");
  // Annex 3 already yields a template called mell3, so a second source asking for that name must
  // be refused rather than overwrite it.
  write("x.txt", "% template mell3\n");
  r = build_templates(src, out);
  EXPECT_TRUE(r.error.contains(QStringLiteral("mell3"))) << r.error.toStdString();

  // The clashing source has to go first; with it in place the complete set would fail again.
  QFile::remove(QDir(src).filePath("x.txt"));
  r = build_templates(src, out);
  EXPECT_TRUE(r.error.isEmpty()) << r.error.toStdString();
  EXPECT_EQ(r.written.size(), 34);  // 16 × 2, mellm.dotx and mellm.rtf
}

// The build's command: wrong usage, a faulty source folder, and a good one.
TEST(TemplateBuild, TheToolCommandReportsItsOutcome) {
  const QString tool = QStringLiteral(DALVESTO_BINARY_DIR "/bin/dalvesto-tool");
  QTemporaryDir dir;
  QByteArray out, err;
  // The exit codes tell the outcomes apart: 2 for missing arguments, 1 for a build that failed, 0
  // for success. A tool that cannot be started gives -1, so it cannot pass for any of them.
  EXPECT_EQ(platform_test::run_program(tool, {"build-templates"}, &out, &err), 2);
  EXPECT_EQ(platform_test::run_program(tool, {"build-templates", dir.filePath("nincs"), dir.filePath("ki")},
                                       &out, &err),
            1);
  EXPECT_TRUE(QString::fromUtf8(err).contains(QStringLiteral("nincs ilyen mappa"))) << err.toStdString();
  EXPECT_EQ(
      platform_test::run_program(tool, {"build-templates", sources_dir, dir.filePath("ki")}, &out, &err), 0)
      << err.toStdString();
  // The 34 files of the annexes, with kerdes.dotx and pszab.dotx added, make 36. One of them is
  // mellm.rtf, which is why the count of *.dotx below is 35.
  EXPECT_TRUE(QString::fromUtf8(out).startsWith(QStringLiteral("36 sablon"))) << out.toStdString();
  EXPECT_EQ(QDir(dir.filePath("ki")).entryList({"*.dotx"}, QDir::Files).size(), 35);
}

// Every source of the repository parses, and the annexes carry the titles the annex form shows.
TEST(ShippedTemplates, SourcesCarryTheAnnexTitles) {
  // Keyed by annex number, so the order in which the folder lists its files does not matter.
  // Sources without an annex have 0 there and are left out.
  std::map<int, QString> titles;
  for (const QString& file : QDir(sources_dir).entryList({"*.txt"}, QDir::Files)) {
    const parse_result r = parse_file(QDir(sources_dir).filePath(file));
    ASSERT_TRUE(r.parsed) << r.error.toStdString();
    if (r.parsed->annex) titles[r.parsed->annex] = r.parsed->title;
    if (r.parsed->annex) {
      EXPECT_EQ(r.parsed->report, QStringLiteral("mell%1").arg(r.parsed->annex)) << file.toStdString();
    }
  }
  ASSERT_EQ(titles.size(), 16u);
  // A number that is missing from the map yields an empty title here, which then fails the
  // comparison.
  for (int n = 1; n <= 16; ++n) EXPECT_EQ(titles[n], annex_titles[n - 1]) << n;
}

TEST(ShippedTemplates, PythonDocxReadsEachTemplate) {
  for (const QString& name : shipped_names()) {
    SCOPED_TRACE(name.toStdString());
    const QString path = QDir(built_dir).filePath(name + ".dotx");
    ASSERT_TRUE(QFileInfo(path).isFile()) << path.toStdString();
    const QJsonObject read = platform_test::read_docx(path);
    EXPECT_EQ(read.value("kind").toString(), QStringLiteral("template"));
    // The A4 width of 210 mm in twentieths of a point: 210 / 25.4 × 1440 = 11905.5, rounded to
    // 11906.
    EXPECT_EQ(read.value("page").toObject().value("width").toInt(), 11906);
    const QJsonArray body = read.value("body").toArray();
    if (name == QLatin1String("pszab")) {
      // The Word writer writes into it and builds its tables in copies of it: nothing may stand there.
      ASSERT_EQ(body.size(), 1);
      EXPECT_EQ(body[0].toObject().value("paragraph").toObject().value("text").toString(), QString());
      EXPECT_EQ(read.value("default_font").toString(), QStringLiteral("Times New Roman"));
      continue;
    }
    ASSERT_GE(body.size(), 3);
    // The annex number is read from the end of the name: "smell12" gives 12 and "mell7" gives 7.
    // It stays 0 for the names that belong to no single annex, and these skip the title checks.
    int n = 0;
    if (name.startsWith(QLatin1String("smell"))) n = name.mid(5).toInt();
    if (name.startsWith(QLatin1String("mell")) && name != QLatin1String("mellm")) n = name.mid(4).toInt();
    if (n > 0) {
      EXPECT_EQ(body[0].toObject().value("paragraph").toObject().value("text").toString(),
                QStringLiteral("%1. számú melléklet").arg(n));
      EXPECT_EQ(body[1].toObject().value("paragraph").toObject().value("text").toString(),
                annex_titles[n - 1]);
      EXPECT_EQ(read.value("title").toString(), annex_titles[n - 1]);
    }
  }
}

TEST(ShippedTemplates, AllAnnexesStandInOneDocumentInTheirOrder) {
  const QJsonObject read = platform_test::read_docx(QDir(built_dir).filePath("mellm.dotx"));
  // A block that is not a paragraph gives an empty text, so it takes a place in the list but
  // matches no title.
  QStringList texts;
  for (const auto& b : read.value("body").toArray())
    texts << b.toObject().value("paragraph").toObject().value("text").toString();
  int at = -1;
  for (int n = 1; n <= 16; ++n) {
    // Each search starts behind the title found before. A title that is missing or stands too
    // early gives -1, which is not greater than the last position, so the order is checked along
    // with the presence.
    const int found = static_cast<int>(texts.indexOf(annex_titles[n - 1], at + 1));
    EXPECT_GT(found, at) << n;
    at = found;
  }
}

// LibreOffice converts each template; the PDF shows the annex's title and its wording.
TEST(ShippedTemplates, LibreOfficeShowsTitleAndWording) {
  if (!platform_test::office_available())
    GTEST_SKIP() << "LibreOffice or pdftotext is missing (scripts/setup installs them)";
  QTemporaryDir out;
  QStringList files;
  for (const QString& name : shipped_names()) files << QDir(built_dir).filePath(name + ".dotx");
  QString log;
  const QStringList pdfs = platform_test::convert_to_pdf(files, out.path(), &log);
  // A file that did not convert is left out of the answer, so comparing the sizes finds it.
  ASSERT_EQ(pdfs.size(), files.size()) << log.toStdString();

  std::map<int, source> annexes;
  source questionnaire;
  for (const QString& file : QDir(sources_dir).entryList({"*.txt"}, QDir::Files)) {
    parse_result r = parse_file(QDir(sources_dir).filePath(file));
    ASSERT_TRUE(r.parsed) << r.error.toStdString();
    if (r.parsed->annex) annexes[r.parsed->annex] = *r.parsed;
    // The questionnaire has no annex number, so it is recognised by the name of the template it
    // yields.
    if (r.parsed->templates.contains(QStringLiteral("kerdes"))) questionnaire = *r.parsed;
  }
  // Every paragraph of the sample must be found; of the blank form, those without places to
  // fill (there the dots of a blank run on to the line's end).
  auto check = [&](const source& s, part form, const QString& pdf) {
    const QString text = loose(platform_test::pdf_text(QDir(out.path()).filePath(pdf)));
    if (s.annex) {
      EXPECT_TRUE(text.contains(loose(s.title))) << pdf.toStdString() << ": " << s.title.toStdString();
    }
    int checked = 0;
    for (const element& e : s.body) {
      if (!shows(e.in, form)) continue;
      const bool wording = e.what == element::kind::paragraph || e.what == element::kind::heading ||
                           e.what == element::kind::subheading || e.what == element::kind::list_item ||
                           e.what == element::kind::indented;
      if (!wording) continue;
      const bool has_fill = std::any_of(e.text.begin(), e.text.end(),
                                        [](const piece& p) { return p.what == piece::kind::fill; });
      if (form == part::blank && has_fill) continue;
      const QString wanted = loose(plain_text(e.text, form));
      // An empty text is contained in every text, so it would be counted as checked without
      // proving anything.
      if (wanted.isEmpty()) continue;
      ++checked;
      EXPECT_TRUE(text.contains(wanted))
          << pdf.toStdString() << " line " << e.line << ": " << wanted.toStdString();
    }
    // Guards against a sample whose elements were all skipped. The blank form is exempt, because
    // each of its paragraphs may have a place to fill.
    if (form == part::sample) {
      EXPECT_GT(checked, 0) << pdf.toStdString();
    }
  };
  for (const auto& [n, s] : annexes) {
    check(s, part::sample, QStringLiteral("smell%1.pdf").arg(n));
    check(s, part::blank, QStringLiteral("mell%1.pdf").arg(n));
  }
  check(questionnaire, part::blank, QStringLiteral("kerdes.pdf"));
  const QString all = loose(platform_test::pdf_text(QDir(out.path()).filePath("mellm.pdf")));
  for (const QString& title : annex_titles) EXPECT_TRUE(all.contains(loose(title))) << title.toStdString();

  // In the document of all annexes, each annex begins a page of its own.
  auto each_annex_starts_a_page = [&](const QString& pdf) {
    const QStringList pages = platform_test::pdf_pages(pdf);
    for (int n = 1; n <= 16; ++n) {
      // The pages keep single blanks, so the title is squeezed here and not stripped by loose. The
      // match must be at the start of a page: anywhere else "1. számú melléklet" would also be
      // found inside "11. számú melléklet".
      const QString head = QStringLiteral("%1. számú melléklet %2").arg(n).arg(squeeze(annex_titles[n - 1]));
      EXPECT_TRUE(
          std::any_of(pages.begin(), pages.end(), [&](const QString& p) { return p.startsWith(head); }))
          << pdf.toStdString() << ": " << head.toStdString();
    }
  };
  each_annex_starts_a_page(QDir(out.path()).filePath("mellm.pdf"));

  // The annexes' RTF file holds the same wording.
  QTemporaryDir rtf_out;
  // This conversion has a folder of its own, since mellm.dotx and mellm.rtf would both become
  // mellm.pdf.
  const QStringList rtf_pdf =
      platform_test::convert_to_pdf({QDir(built_dir).filePath("mellm.rtf")}, rtf_out.path(), &log);
  ASSERT_EQ(rtf_pdf.size(), 1) << log.toStdString();
  const QString all_rtf = loose(platform_test::pdf_text(rtf_pdf[0]));
  for (const QString& title : annex_titles)
    EXPECT_TRUE(all_rtf.contains(loose(title))) << title.toStdString();
  each_annex_starts_a_page(rtf_pdf[0]);
  for (const auto& [n, s] : annexes) {
    for (const element& e : s.body) {
      // The RTF file is compared with the sample wording, in which a place shows its label in
      // brackets, so paragraphs with places to fill can be checked too.
      if (e.what == element::kind::paragraph && shows(e.in, part::sample)) {
        EXPECT_TRUE(all_rtf.contains(loose(plain_text(e.text, part::sample)))) << n << " line " << e.line;
      }
    }
  }
}

}  // namespace
