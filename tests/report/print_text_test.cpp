// The printed policy of a client-year whose memos hold tabs (pasted text, older data): the
// chapters' print lines are rebuilt as the chapter forms rebuild them, the chapter preview and
// the body of the policy run over them, and every text stays within its frame on the page,
// every word of `dalvesto-tool text … --print` printed.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <filesystem>
#include <string>
#include <vector>

#include "chapters/fixture.h"
#include "chapters/rebuild.h"
#include "report/fonts.h"
#include "report/report.h"
#include "report_tables/client_year.h"
#include "support.h"
#include "support/tool_command.h"

namespace {

namespace fs = std::filesystem;
using chapters_test::check;

// The text area of the print lines' layouts: A4, 27 mm left and 21 mm right.
constexpr double text_left = 27;
constexpr double text_right = 210 - 21;

class PrintTextWithTabs : public chapters_test::data_set {
 protected:
  void SetUp() override {
    data_set::SetUp();
    fs::copy(report_test::shipped_reports(), program_ / "reports", fs::copy_options::recursive);
    // A paragraph whose justified first line holds tabs and the accented letters at its end,
    // an indented line led by a tab, and a column list separated by tabs.
    const std::string with_tabs =
        "Második sor\ttabulátorral\tválasztva; cseh: č Č ě ř š ž; magyar: ő ű Ő Ű, és a mondat "
        "itt még néhány szóval tovább folytatódik a következő sorba.\r\n"
        "\tBehúzott\tsor\ttabulátorokkal\r\n"
        "Pénztár\t\tNyitva\t\tZárva\r\n"
        "Első\t\t8:00\t\t16:00";
    set("bevezet", "rovedid", with_tabs.c_str());
    set("pszab", "rendkny", with_tabs.c_str());
    for (const char* prefix : {"11", "12", "13", "21", "31", "41"})
      check(chapters::rebuild_print_text(s(), ctx_, prefix));
    s_.reset();
  }

  report::document run(const std::string& layout, const std::string& prefix = {}) {
    xbase::session s;
    report_tables::client_year cy{program_, "001", 2015};
    auto req = report_tables::prepare(s, cy, layout, prefix);
    EXPECT_TRUE(req) << req.get_status().message();
    if (!req) return {};
    auto doc = report::run(s, *req);
    EXPECT_TRUE(doc) << doc.get_status().message();
    return doc ? std::move(doc).value() : report::document{};
  }

  // The chapter's print lines as the support tool shows them, without their numbers, each
  // with its runs of blanks squeezed to one.
  QStringList tool_lines(const std::string& prefix) {
    support::command_result r =
        support::run_command("text", {program_.string(), "001", "2015", prefix, "--print"});
    EXPECT_EQ(r.rc, 0) << r.err;
    QStringList out;
    for (const QString& line : QString::fromStdString(r.out).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
      const QString words = line.mid(5).simplified();
      if (!words.isEmpty()) out << words;
    }
    return out;
  }

  QTemporaryDir pdf_dir_;
};

// Each text of each page inside the text area, as wide as its frame at most, and no tab left
// for the printer to widen.
void expect_within_frames(const report::document& doc, const std::string& name) {
  report::measurer m;
  for (std::size_t p = 0; p < doc.pages.size(); ++p) {
    for (const auto& it : doc.pages[p].items) {
      const auto* t = std::get_if<report::text_item>(&it);
      if (t == nullptr || t->text.trimmed().isEmpty()) continue;
      const std::string where = name + " page " + std::to_string(p + 1) + ": " + t->text.toStdString();
      EXPECT_GE(t->rect.left(), text_left - 0.1) << where;
      EXPECT_LE(t->rect.right(), text_right + 0.1) << where;
      EXPECT_LE(m.width(t->font, t->text), t->rect.width() + 0.3) << where;
      EXPECT_FALSE(t->text.contains(QLatin1Char('\t'))) << where;
    }
  }
}

// The lines of a PDF's pages, each with its runs of blanks squeezed to one.
QStringList printed_lines(const QString& pdf) {
  QStringList out;
  for (const QString& page : report_test::pdf_pages(pdf))
    for (const QString& line : page.split(QLatin1Char('\n'))) out << line.simplified();
  return out;
}

TEST_F(PrintTextWithTabs, EveryLineStaysInItsFrameWithEveryWordOnThePage) {
  ASSERT_TRUE(pdf_dir_.isValid());
  const report::document body = run("nyom2");
  ASSERT_FALSE(body.pages.empty());
  expect_within_frames(body, "nyom2");
  const QString body_pdf = pdf_dir_.filePath(QStringLiteral("nyom2.pdf"));
  ASSERT_TRUE(report::write_pdf({&body}, body_pdf));
  const QStringList body_lines = printed_lines(body_pdf);

  for (const char* prefix : {"11", "12"}) {
    const report::document preview = run("nyom1", prefix);
    expect_within_frames(preview, std::string("nyom1 ") + prefix);
    const QString pdf = pdf_dir_.filePath(QStringLiteral("nyom1-%1.pdf").arg(QLatin1String(prefix)));
    ASSERT_TRUE(report::write_pdf({&preview}, pdf));
    const QStringList preview_lines = printed_lines(pdf);
    const QStringList lines = tool_lines(prefix);
    const QString all = lines.join(QLatin1Char(' '));
    ASSERT_TRUE(all.contains(QStringLiteral("magyar: ő ű Ő Ű,"))) << prefix;
    ASSERT_TRUE(all.contains(QStringLiteral("Behúzott"))) << prefix;
    // Every line whole on the page: the words at its end too.
    for (const QString& line : lines) {
      EXPECT_TRUE(preview_lines.contains(line)) << "nyom1 " << prefix << " lacks: " << line.toStdString();
      EXPECT_TRUE(body_lines.contains(line)) << "nyom2 lacks: " << line.toStdString();
    }
  }
}

}  // namespace
