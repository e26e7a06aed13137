// The Word document as the users' word processor reads it: LibreOffice converts a filled
// client-year's document to PDF; the text holds the cover and every chapter in order, and
// the cover and a page with tables become images (DALVESTO_KEEP_OUTPUT=FOLDER keeps them to
// be looked at).
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "chapters/fixture.h"
#include "chapters/texts/texts.h"
#include "output/word/document.h"
#include "support/files.h"
#include "support/office_run.h"
#include "word_test_support.h"

namespace word_test {
namespace {

namespace texts = chapters::texts;
using chapters_test::check;
using chapters_test::flag;
using chapters_test::num;
using chapters_test::txt;
using support::read_file;

using support::on_path;
using support::squeeze;
// The caller chooses the home folder, so the converters keep their per-user files under the test's
// own temporary folder, away from the account that runs the test.
int run(const std::vector<std::string>& args, const fs::path& home) {
  return support::run_with_home(args, home);
}

class WordInLibreOffice : public chapters_test::data_set {
 protected:
  // The policy as the Word writer makes it from the shipped template, in `out_dir` as
  // policy.docx, and that document as LibreOffice prints it, policy.pdf beside it.
  void write_as_pdf(const fs::path& out_dir, const fs::path& home) {
    fs::create_directories(out_dir);
    fs::create_directories(home);
    output::word::policy_request r;
    r.program = program_;
    r.client_year = folder_;
    r.code = "001";
    r.word_template = program_ / "MINTA15" / "pszab.dotx";
    r.target = out_dir / "policy.docx";
    r.year = 2015;
    ASSERT_EQ(output::word::write_policy(r).k, output::word::outcome::kind::written);
    ASSERT_EQ(
        run({"soffice", "--headless", "--convert-to", "pdf", "--outdir", out_dir.string(), r.target.string()},
            home),
        0);
    ASSERT_TRUE(fs::exists(out_dir / "policy.pdf"));
  }
};

TEST_F(WordInLibreOffice, PdfShowsTheCoverAndEveryChapterInOrder) {
  if (!on_path("soffice") || !on_path("pdftotext") || !on_path("pdftoppm"))
    GTEST_SKIP() << "LibreOffice or poppler-utils is not installed";
  build_templates(program_ / "MINTA15");
  check(t("ceg").replace("irszam", txt("6720")));
  check(t("ceg").replace("varos", txt("Szeged")));
  check(t("ceg").replace("cim", txt("Kárász utca 5.")));
  set("kerd", "telhely", 3);
  set("kerd", "tobbtel", 3);
  set("kerd", "valutap", 2);
  set("kerd", "bankkartya", 2);
  add("bankok", {{"nev", txt("OTP Bank")}, {"iban", txt("HU")}, {"szszam", txt("117730051234567812345678")}});
  add("telhely", {{"cim", txt("Kert utca 2.")}, {"alpenzt", flag(true)}, {"zaro", num(200000)}});
  add("telhely", {{"cim", txt("Rét utca 3.")}, {"alpenzt", flag(true)}, {"zaro", num(0)}});
  add("telhely", {{"cim", txt("Tó utca 4.")}, {"alpenzt", flag(true)}, {"zaro", num(150000)}});
  add("valutap", {{"vnem", txt("EUR")}, {"cim", txt("Fő utca 1.")}});
  add("pkez", {{"beo", txt("pénztáros")}, {"nev", txt("Kiss Éva")}, {"cim", txt("Szeged")}});
  set("kerd", "nyitva", 1);
  set("pszab", "h1", "8:00");
  set("pszab", "h2", "12:00");
  set("pszab", "k1", "8:00");
  set("pszab", "k2", "12:00");
  add("bankok2",
      {{"szszam", txt("117730051234567812345678")}, {"nev", txt("Kiss Éva")}, {"alair", flag(true)}});
  add("bkartya",
      {{"szszam", txt("117730051234567812345678")}, {"kartyasz", txt("4111")}, {"nev", txt("Kiss Éva")}});
  s_.reset();

  const fs::path out_dir = tmp_.path() / "out", home = tmp_.path() / "home";
  const fs::path pdf = out_dir / "policy.pdf";
  ASSERT_NO_FATAL_FAILURE(write_as_pdf(out_dir, home));
  ASSERT_EQ(run({"pdftotext", pdf.string(), (out_dir / "all.txt").string()}, home), 0);
  const std::string plain = squeeze(read_file(out_dir / "all.txt"));
  const std::vector<std::string_view> in_order = {"Minta Kereskedelmi Kft.",
                                                  "6720 Szeged Kárász utca 5.",
                                                  "PÉNZKEZELÉSI SZABÁLYZAT",
                                                  "Dalvestojával",
                                                  texts::intro::scope_rest.substr(0, 40),
                                                  "Kert utca 2.",
                                                  texts::document::house_cash_heading,
                                                  texts::document::general_rules_heading,
                                                  texts::document::duties_heading,
                                                  texts::document::closing_heading,
                                                  texts::document::movements_heading,
                                                  texts::document::control_heading,
                                                  texts::document::account_heading,
                                                  texts::document::responsibility_heading};
  std::size_t at = 0;
  for (std::string_view s : in_order) {
    std::size_t found = plain.find(squeeze(std::string(s)), at);
    ASSERT_NE(found, std::string::npos) << "missing or out of order: " << s;
    at = found;
  }
  // The cover is a page of its own only by its marks: the first chapter starts on page 2.
  ASSERT_EQ(run({"pdftotext", "-f", "1", "-l", "1", pdf.string(), (out_dir / "p1.txt").string()}, home), 0);
  const std::string first = squeeze(read_file(out_dir / "p1.txt"));
  EXPECT_NE(first.find("PÉNZKEZELÉSI SZABÁLYZAT"), std::string::npos);
  EXPECT_NE(first.find("Adószám: 12345678-2-42"), std::string::npos);

  ASSERT_EQ(
      run({"pdftoppm", "-png", "-r", "50", "-f", "1", "-l", "3", pdf.string(), (out_dir / "page").string()},
          home),
      0);
  if (const char* keep = std::getenv("DALVESTO_KEEP_OUTPUT"); keep != nullptr && *keep != '\0') {
    fs::create_directories(keep);
    for (const auto& e : fs::directory_iterator(out_dir))
      fs::copy_file(e.path(), fs::path(keep) / e.path().filename(), fs::copy_options::overwrite_existing);
  }
}

// The template's page: the cover fills page 1 alone (the first chapter follows it without a
// page break, so the page must leave no room for the chapter's first line), and every later
// page carries its number at the foot of the page.
TEST_F(WordInLibreOffice, TheCoverFillsPageOneAloneAndLaterPagesAreNumbered) {
  if (!on_path("soffice") || !on_path("pdftotext"))
    GTEST_SKIP() << "LibreOffice or poppler-utils is not installed";
  build_templates(program_ / "MINTA15");
  set_cover_details();
  s_.reset();

  const fs::path out_dir = tmp_.path() / "out", home = tmp_.path() / "home";
  const fs::path pdf = out_dir / "policy.pdf";
  ASSERT_NO_FATAL_FAILURE(write_as_pdf(out_dir, home));
  ASSERT_EQ(run({"pdftotext", "-layout", pdf.string(), (out_dir / "all.txt").string()}, home), 0);

  // Pages split at form feeds, each as its non-empty lines without the blanks around them.
  std::vector<std::vector<std::string>> pages(1);
  std::string line;
  for (char c : read_file(out_dir / "all.txt") + "\n") {
    if (c != '\n' && c != '\f') {
      line += c;
      continue;
    }
    std::string t = squeeze(line);
    if (!t.empty() && t.front() == ' ') t.erase(0, 1);
    if (!t.empty() && t.back() == ' ') t.pop_back();
    if (!t.empty()) pages.back().push_back(t);
    line.clear();
    if (c == '\f') pages.emplace_back();
  }
  while (!pages.empty() && pages.back().empty()) pages.pop_back();
  ASSERT_GE(pages.size(), 3u);

  const std::vector<std::string>& cover = pages[0];
  ASSERT_FALSE(cover.empty());
  EXPECT_EQ(cover.front(), "Minta Kereskedelmi Kft.");
  EXPECT_EQ(cover.back(), "Dalvestojával") << "the cover's last line is not on page 1";
  const std::string opening = squeeze(std::string(texts::intro::scope_opening));
  for (const std::string& l : cover) {
    EXPECT_EQ(l.find(opening.substr(0, 20)), std::string::npos)
        << "the first chapter starts on page 1: " << l;
    EXPECT_NE(l, "1") << "the cover carries a page number";
  }
  ASSERT_FALSE(pages[1].empty());
  EXPECT_EQ(pages[1].front().rfind(opening.substr(0, 20), 0), 0u) << pages[1].front();
  for (std::size_t p = 1; p < pages.size(); ++p) {
    ASSERT_FALSE(pages[p].empty());
    EXPECT_EQ(pages[p].back(), std::to_string(p + 1)) << "no page number at the foot of page " << p + 1;
  }
}

}  // namespace
}  // namespace word_test
