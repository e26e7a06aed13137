// The printed forms of the annexes and the questionnaire over a client-year with a client in
// the register: every layout runs, shows its title and the client's name (in the pages and in
// the PDF through pdftotext), and no text runs out of its frame, over another text or off the
// printable part of the page. The printer path is tried with Qt's PDF printer and, when the
// system has no printer, the current-printer run must fail instead of pretending to print.
#include <QPrinter>
#include <QPrinterInfo>
#include <QProcess>
#include <QtTest>
#include <filesystem>

#include "forms_program.h"
#include "output/layouts/forms.h"
#include "platform/templates/source.h"
#include "report/fonts.h"
#include "report/report.h"
#include "report_tables/client_year.h"
#include "report_windows/printer.h"
#include "support/temp_folder.h"

namespace fs = std::filesystem;

namespace {

const char* const all_layouts[] = {"mell1",   "mell2",  "mell3",  "mell4",  "mell5",  "mell6",   "mell7",
                                   "mell8",   "mell9",  "mell10", "mell11", "mell12", "mell12b", "mell13",
                                   "mell13b", "mell14", "mell15", "mell16", "kerdes"};

// The title of a layout's form, from its template source.
QString title_of(const std::string& layout) {
  std::string file = "kerdes.txt";
  if (layout != "kerdes") {
    std::string n = layout.substr(4);
    if (!n.empty() && n.back() == 'b') n.pop_back();
    file = "mell" + std::string(n.size() == 1 ? "0" : "") + n + ".txt";
  }
  auto p = platform::templates::parse_file(
      QString::fromStdString((fs::path(DALVESTO_SOURCE_DIR) / "data" / "templates" / file).string()));
  return p.parsed ? p.parsed->title : QString();
}

QString squeezed(QString s) { return s.simplified(); }

QString pdf_text(const QString& pdf) {
  QProcess p;
  p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
  if (!p.waitForFinished(60000) || p.exitCode() != 0) return {};
  return QString::fromUtf8(p.readAllStandardOutput());
}

QString page_text(const report::document& d) {
  QString t;
  for (const auto& p : d.pages)
    for (const auto& it : p.items)
      if (const auto* ti = std::get_if<report::text_item>(&it)) t += ti->text + QLatin1Char('\n');
  return t;
}

}  // namespace

class AnnexLayoutsTest : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<support::temp_folder> tmp_;
  fs::path program_;

  xbase::result<report::document> run(const std::string& layout) {
    xbase::session s;
    report_tables::client_year cy{program_, "001", 2015};
    auto r = report_tables::prepare(s, cy, layout);
    if (!r) return r.get_status();
    return report::run(s, *r);
  }

 private slots:
  void initTestCase() {
    tmp_ = std::make_unique<support::temp_folder>("dalvesto-annexlayouts");
    program_ = tmp_->path() / "program";
    forms_test::make_program(program_);
  }

  void everyLayoutShowsItsTitleAndTheClient() {
    report::measurer m;
    const QString shots = QString::fromLocal8Bit(qgetenv("DALVESTO_SHOTS"));
    for (const char* name : all_layouts) {
      auto doc = run(name);
      QVERIFY2(doc.is_ok(), (std::string(name) + ": " + doc.get_status().message()).c_str());
      const QString title = title_of(name);
      QVERIFY2(!title.isEmpty(), name);
      const QString text = squeezed(page_text(*doc).replace(QLatin1Char('\n'), QLatin1Char(' ')));
      QVERIFY2(text.contains(title), name);
      QVERIFY2(text.contains(QString::fromUtf8(forms_test::client_name)), name);
      QVERIFY2(!text.contains(QStringLiteral("Utána Következő Kft.")), name);
      // The page: inside the paper's printable part, each text within its frame, no two
      // texts over one another.
      for (std::size_t p = 0; p < doc->pages.size(); ++p) {
        std::vector<QRectF> rects;
        for (const auto& it : doc->pages[p].items) {
          const auto* t = std::get_if<report::text_item>(&it);
          if (t == nullptr || t->text.trimmed().isEmpty()) continue;
          const std::string where =
              std::string(name) + " page " + std::to_string(p + 1) + ": " + t->text.toStdString();
          QVERIFY2(t->rect.left() >= 19.9 && t->rect.right() <= 190.1, where.c_str());
          QVERIFY2(t->rect.top() >= 17.9 && t->rect.bottom() <= 297 - 13.9, where.c_str());
          QVERIFY2(m.width(t->font, t->text) <= t->rect.width() + 0.3, where.c_str());
          const double w = m.width(t->font, t->text);
          QRectF ink = t->rect;
          if (t->align == report::halign::right)
            ink.setLeft(ink.right() - w);
          else if (t->align == report::halign::center)
            ink = QRectF(ink.center().x() - w / 2, ink.top(), w, ink.height());
          else
            ink.setWidth(w);
          ink.setHeight(std::min(ink.height(), m.line_height(t->font)));
          for (const QRectF& other : rects) {
            const QRectF both = other.intersected(ink);
            QVERIFY2(both.width() < 0.3 || both.height() < 0.3, where.c_str());
          }
          rects.push_back(ink);
        }
      }
      const QString pdf = QString::fromStdString((tmp_->path() / (std::string(name) + ".pdf")).string());
      QVERIFY(report::write_pdf(*doc, pdf).is_ok());
      const QString extracted = squeezed(pdf_text(pdf));
      QVERIFY2(extracted.contains(title), name);
      QVERIFY2(extracted.contains(QString::fromUtf8(forms_test::client_name)), name);
      if (!shots.isEmpty())
        for (std::size_t p = 0; p < doc->pages.size(); ++p)
          report::page_image(*doc, static_cast<int>(p), 60)
              .save(shots + QStringLiteral("/%1-%2.png").arg(QLatin1String(name)).arg(p + 1));
    }
  }

  void annexFivePrintsTheSectionsOfMellekl() {
    auto doc = run("mell5");
    QVERIFY(doc.is_ok());
    const QString text = page_text(*doc);
    QVERIFY(text.contains(QStringLiteral("1. A munkakör megnevezése")));
    QVERIFY(text.contains(QStringLiteral("Pénztáros")));
    // The frame of the form once: the signature lines come after the last section.
    QCOMPARE(text.count(QStringLiteral("munkavállaló (pénztáros)")), 1);
  }

  void theFormToFillAndTheSecondSample() {
    // mell12: empty rows to write in; mell12b: the sample's example row with its labels.
    auto blank = run("mell12");
    auto sample = run("mell12b");
    QVERIFY(blank.is_ok() && sample.is_ok());
    QVERIFY(!page_text(*blank).contains(QStringLiteral("[a letevő neve]")));
    QVERIFY(page_text(*sample).contains(QStringLiteral("[a letevő neve]")));
    QVERIFY(page_text(*blank).contains(QStringLiteral("Kelt: Szeged, …")));
  }

  void theWordingComesFromTheSource() {
    const QString source = QStringLiteral(
        "% annex 7\n% title Próba cím\n.l Társaság neve: {ceg.vnev|a társaság neve}\n"
        "Egy egészen új mondat a forrásban.\n.table 20,30 shade rows=3\n| Első | Második\n.end\n.sig "
        "pénztáros\n");
    auto parsed = platform::templates::parse(source, QStringLiteral("proba.txt"));
    QVERIFY(parsed.parsed.has_value());
    const auto made = output::layouts::layouts_of(*parsed.parsed);
    QCOMPARE(made.size(), std::size_t{1});
    QCOMPARE(made[0].name, QStringLiteral("mell7"));
    auto l = report::parse_layout(made[0].text, "mell7.layout");
    QVERIFY2(l.is_ok(), l.is_ok() ? "" : l.get_status().message().c_str());
    report::memory_source src("bevezet", {{}});
    src.add_table("ceg", {{{"vnev", std::string("Minta Kft.")}}});
    auto doc = report::run(*l, src);
    QVERIFY(doc.is_ok());
    const QString text = page_text(*doc);
    QVERIFY(text.contains(QStringLiteral("Próba cím")));
    QVERIFY(text.contains(QStringLiteral("Társaság neve: Minta Kft.")));
    QVERIFY(text.contains(QStringLiteral("Egy egészen új mondat a forrásban.")));
    QVERIFY(text.contains(QStringLiteral("pénztáros")));
    // The heading row and three empty rows, each ruled: 1 + 3 bands of two across and three down.
    int lines = 0;
    for (const auto& it : doc->pages[0].items) lines += std::holds_alternative<report::line_item>(it) ? 1 : 0;
    QCOMPARE(lines, 4 * 5 + 1 + 1);  // table rulings, the signature line, the footer's line
  }

  void theToolRunsEveryLayoutToPdf() {
    QStringList names;
    for (const char* n : all_layouts) names << QLatin1String(n);
    const QString pdf = QString::fromStdString((tmp_->path() / "all.pdf").string());
    QProcess p;
    p.start(QString::fromStdString((fs::path(DALVESTO_BINARY_DIR) / "bin" / "dalvesto-tool").string()),
            {QStringLiteral("report"), QString::fromStdString(program_.string()), QStringLiteral("001"),
             QStringLiteral("2015"), names.join(QLatin1Char(',')), QStringLiteral("--pdf"), pdf});
    QVERIFY(p.waitForFinished(120000));
    QVERIFY2(p.exitCode() == 0, p.readAllStandardError().constData());
    const QString extracted = squeezed(pdf_text(pdf));
    for (const char* n : all_layouts) QVERIFY2(extracted.contains(title_of(n)), n);
    // The questionnaire ran over the current client only.
    QVERIFY(!extracted.contains(QStringLiteral("Utána Következő Kft.")));
  }

  void printerPathWithQtsPdfPrinter() {
    auto doc = run("mell8");
    QVERIFY(doc.is_ok());
    QPrinter printer(QPrinter::HighResolution);
    const QString pdf = QString::fromStdString((tmp_->path() / "printed.pdf").string());
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    QVERIFY(report::print({&*doc}, printer).is_ok());
    const QString extracted = squeezed(pdf_text(pdf));
    QVERIFY(extracted.contains(title_of("mell8")));
    QVERIFY(extracted.contains(QString::fromUtf8(forms_test::client_name)));
    // Without a printer the run to the current printer fails, so the forms can say so.
    xbase::status error = xbase::status::ok();
    if (QPrinterInfo::defaultPrinter().isNull()) {
      QVERIFY(report::print_to_current_printer(*doc, &error) == report::print_outcome::failed);
      QVERIFY(!error.is_ok());
    } else {
      // A machine with a queue (a PDF printer of CUPS) takes the job.
      QVERIFY2(report::print_to_current_printer(*doc, &error) == report::print_outcome::printed,
               error.message().c_str());
    }
  }
};

QTEST_MAIN(AnnexLayoutsTest)
#include "annex_layouts_test.moc"
