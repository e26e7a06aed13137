/*
 * Runs the pdftotext and pdfinfo tools on a PDF, matches printed lines against expected ones, and
 * makes the layouts and rows that reports are built from. nyom_rows stores the very text that
 * sample_line returns, so a test can work out an expected line again from its code and number
 * alone. The lines of a page from pdf_pages can go to find_in_order, which checks their order and
 * common indentation. The one shared state is the QGuiApplication, which a global environment
 * creates before the first test and destroys after the last.
 */
#include "support.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QProcess>
#include <memory>

namespace report_test {

namespace {
// Fonts need a QGuiApplication; the tests run on the offscreen platform.
class gui_environment : public ::testing::Environment {
 public:
  void SetUp() override {
    // Qt reads this variable while the application is constructed, so it has to be set first. A
    // value already in the environment wins.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    if (QGuiApplication::instance() == nullptr) app_ = std::make_unique<QGuiApplication>(argc_, argv_);
  }
  void TearDown() override { app_.reset(); }

 private:
  // QGuiApplication keeps references to argc and argv for its whole life. They are members
  // declared before app_, so they are destroyed after it.
  int argc_ = 1;
  char name_[16] = "report_tests";
  char* argv_[2] = {name_, nullptr};
  std::unique_ptr<QGuiApplication> app_;
};
// This runs during static initialisation, before the tests start. Googletest takes ownership of
// the environment and deletes it.
[[maybe_unused]] ::testing::Environment* const env = ::testing::AddGlobalTestEnvironment(new gui_environment);
}  // namespace

QStringList pdf_pages(const QString& pdf, double fixed_pitch) {
  QProcess p;
  QStringList args = {QStringLiteral("-layout"), QStringLiteral("-enc"), QStringLiteral("UTF-8")};
  // Four decimals keep the pitch close enough over a long line: 9.5 * 1233 / 2048 is passed as
  // 5.7195.
  if (fixed_pitch > 0) args += {QStringLiteral("-fixed"), QString::number(fixed_pitch, 'f', 4)};
  args += {pdf, QStringLiteral("-")};
  p.start(QStringLiteral("pdftotext"), args);
  if (!p.waitForFinished(60000) || p.exitCode() != 0) {
    ADD_FAILURE() << "pdftotext failed on " << pdf.toStdString() << ": "
                  << p.readAllStandardError().toStdString();
    return {};
  }
  QString text = QString::fromUtf8(p.readAllStandardOutput());
  QStringList pages = text.split(QChar('\f'));
  // pdftotext ends each page with a form feed, so "a\fb\f" splits into three pieces and the last
  // is no page. One piece at most is dropped, so a blank last page in "a\f\f" still counts.
  if (!pages.isEmpty() && pages.back().trimmed().isEmpty()) pages.removeLast();
  return pages;
}

int pdf_page_count(const QString& pdf) {
  QProcess p;
  p.start(QStringLiteral("pdfinfo"), {pdf});
  if (!p.waitForFinished(60000) || p.exitCode() != 0) return -1;
  for (const QString& line : QString::fromUtf8(p.readAllStandardOutput()).split('\n'))
    if (line.startsWith(QStringLiteral("Pages:"))) return line.mid(6).trimmed().toInt();
  return -1;
}

std::string find_in_order(const QStringList& text_lines, const std::vector<QString>& expected) {
  qsizetype at = 0;
  qsizetype indent = -1;
  for (std::size_t i = 0; i < expected.size(); ++i) {
    QString want = expected[i];
    while (want.endsWith(' ')) want.chop(1);
    if (want.isEmpty()) continue;
    bool found = false;
    // The position carries over from one expected line to the next, so a text line is used once
    // and the order is enforced. Lines in between that do not match are skipped.
    for (; at < text_lines.size(); ++at) {
      QString got = text_lines[at];
      while (got.endsWith(' ')) got.chop(1);
      if (!got.endsWith(want)) continue;
      const QString pad = got.left(got.size() - want.size());
      if (!pad.trimmed().isEmpty()) continue;
      // The first match fixes the indentation for all later ones. Leading blanks of the expected
      // line belong to it and not to the pad: "   x" found in "     x" gives a pad of 2.
      if (indent < 0) indent = pad.size();
      if (pad.size() != indent)
        return "line " + std::to_string(i + 1) + " found at column " + std::to_string(pad.size()) +
               ", the others at " + std::to_string(indent) + ": [" + want.toStdString() + "]";
      found = true;
      ++at;
      break;
    }
    if (!found)
      return "line " + std::to_string(i + 1) + " not found (in order): [" + want.toStdString() + "]";
  }
  return {};
}

report::layout parse_or_die(const QString& text, const std::string& name) {
  auto l = report::parse_layout(text, std::filesystem::path("/nowhere") / (name + ".layout"));
  if (!l) {
    ADD_FAILURE() << l.get_status().message();
    return {};
  }
  return std::move(l).value();
}

std::filesystem::path shipped_reports() {
  return std::filesystem::path(DALVESTO_SOURCE_DIR) / "data" / "reports";
}

QString sample_line(const std::string& cskod, int n) {
  // Different widths, a leading-blank heading every tenth line, runs of blanks and accents.
  if (n % 10 == 1)
    return QStringLiteral("   %1. fejezet %2. címsora").arg(QString::fromStdString(cskod)).arg(n);
  QString words = QStringLiteral("%1/%2 sor:  árvíztűrő   tükörfúrógép  ÁRVÍZTŰRŐ  őszi  szél")
                      .arg(QString::fromStdString(cskod))
                      .arg(n);
  if (n % 3 == 0) {
    while (words.size() < 80) words += QStringLiteral(" x");
    words = words.left(80);
  }
  return words;
}

std::vector<report::memory_source::row> nyom_rows(const std::vector<std::pair<std::string, int>>& chapters) {
  std::vector<report::memory_source::row> rows;
  // Numbering starts again at 1 in each chapter, and a count of 0 adds no rows.
  for (const auto& [cskod, count] : chapters)
    for (int i = 1; i <= count; ++i)
      rows.push_back({{"cskod", cskod},
                      {"sor", static_cast<double>(i)},
                      {"szov1", sample_line(cskod, i).toStdString()}});
  return rows;
}

}  // namespace report_test
