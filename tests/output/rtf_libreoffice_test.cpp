// The RTF document as the users' word processor reads it: LibreOffice converts a filled
// client-year's document to text and to PDF; the text holds every chapter's sentences in
// order and the names as typed, and page 2 carries the page header and footer.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "chapters/fixture.h"
#include "chapters/texts/texts.h"
#include "output/rtf/document.h"
#include "rtf_test_support.h"
#include "support/office_run.h"

namespace rtf_test {
namespace {

namespace rtf = output::rtf;
namespace texts = chapters::texts;
using chapters_test::check;
using chapters_test::flag;
using chapters_test::num;
using chapters_test::txt;

using support::on_path;
using support::squeeze;
// Keeps the calls below short; the exit code comes back, and the test takes 0 as success.
int run(const std::vector<std::string>& args, const fs::path& home) {
  return support::run_with_home(args, home);
}

// Adds nothing to the fixture; it gives these slower tests a suite name of their own, so they can
// be filtered.
class RtfInLibreOffice : public chapters_test::data_set {};

TEST_F(RtfInLibreOffice, TextAndPdfShowEveryChapterAndThePageFrame) {
  // A machine without the tools skips the test instead of failing it.
  if (!on_path("soffice") || !on_path("pdftotext"))
    GTEST_SKIP() << "LibreOffice or pdftotext is not installed";
  // Holds the three RTF markup characters and a letter written with the question mark fallback. A
  // reader that undoes the escapes must show exactly this string again.
  const std::string client = "Kovács {és} Társa \\ Čapek Kft";
  check(t("ceg").replace("vnev", txt(client)));
  set("kerd", "telhely", 3);
  set("kerd", "tobbtel", 3);
  set("kerd", "megbizott", 1);
  set("kerd", "boltip", 2);
  set("kerd", "bankkartya", 2);
  set("kerd", "elszell", 1);
  // The same 24-digit account number is used in bankok, bankok2 and bkartya, so the rows of the
  // three tables belong together.
  add("bankok", {{"nev", txt("OTP Bank")}, {"iban", txt("HU")}, {"szszam", txt("117730051234567812345678")}});
  add("telhely", {{"cim", txt("Kert utca 2.")}, {"alpenzt", flag(true)}, {"zaro", num(200000)}});
  add("pkez", {{"beo", txt("pénztáros")}, {"nev", txt("Kiss Éva")}, {"cim", txt("Szeged")}});
  set("fuvbolt", "fuvvan", 2);
  set("fuvbolt", "psz", 2);
  set("fuvbolt", "ko", 2);
  add("valtop", {{"penztar", txt("1. kassza")}, {"ossz", num(20000)}});
  set("pszab2", "evan", 1);
  add("bankok2",
      {{"szszam", txt("117730051234567812345678")}, {"nev", txt("Kiss Éva")}, {"alair", flag(true)}});
  add("bkartya",
      {{"szszam", txt("117730051234567812345678")}, {"kartyasz", txt("4111")}, {"nev", txt("Kiss Éva")}});
  set("bevezet", "bev", "Nyitó szöveg {zárójelben} és \\ jellel.");
  // The session must be closed before write_document opens the tables from the folder.
  s_.reset();

  const fs::path out_dir = tmp_.path() / "out";
  fs::create_directories(out_dir);
  rtf::document_request r;
  r.program = program_;
  r.client_year = folder_;
  r.code = "001";
  r.target = out_dir / "policy.rtf";
  r.options.year = 2015;
  r.options.owner_name = "Könyvelő Iroda";
  r.options.owner_town = "Szeged";
  ASSERT_EQ(rtf::write_document(r).k, rtf::outcome::kind::written);

  // A new, empty home for the converters, so the result doesn't depend on the settings of whoever
  // runs the test.
  const fs::path home = tmp_.path() / "home";
  fs::create_directories(home);
  // The filter asks for UTF-8 because the expected Hungarian strings in this source are compared
  // byte for byte. The converted files take the target's base name, hence policy.txt and
  // policy.pdf below.
  ASSERT_EQ(run({"soffice", "--headless", "--convert-to", "txt:Text (encoded):UTF8", "--outdir",
                 out_dir.string(), r.target.string()},
                home),
            0);
  ASSERT_EQ(
      run({"soffice", "--headless", "--convert-to", "pdf", "--outdir", out_dir.string(), r.target.string()},
          home),
      0);
  const std::string plain = squeeze(read_file(out_dir / "policy.txt"));
  ASSERT_FALSE(plain.empty());
  EXPECT_NE(plain.find(client), std::string::npos) << "the client's name as typed";
  EXPECT_NE(plain.find("Nyitó szöveg {zárójelben} és \\ jellel."), std::string::npos);

  // One sentence or heading of each chapter, in the chapters' order.
  const std::vector<std::string_view> in_order = {
      texts::intro::scope_rest.substr(0, 40), texts::document::house_cash_heading,
      texts::document::general_rules_heading, texts::document::duties_heading,
      texts::document::closing_heading,       texts::document::advances_heading,
      texts::document::movements_heading,     texts::document::control_heading,
      texts::document::account_heading,       texts::document::responsibility_heading};
  // Each search starts where the previous one matched, so a heading that appears only before its
  // predecessor counts as missing. That is what checks the order.
  std::size_t at = 0;
  for (std::string_view s : in_order) {
    // The phrase goes through the same squeeze as the text, so both sides are compared in the same
    // form.
    std::size_t found = plain.find(squeeze(std::string(s)), at);
    ASSERT_NE(found, std::string::npos) << "missing or out of order: " << s;
    at = found;
  }

  const fs::path pdf = out_dir / "policy.pdf";
  ASSERT_TRUE(fs::exists(pdf));
  // DALVESTO_KEEP_OUTPUT=FOLDER keeps the document and its PDF there, to be looked at.
  if (const char* keep = std::getenv("DALVESTO_KEEP_OUTPUT"); keep != nullptr && *keep != '\0') {
    // An unset or empty variable keeps nothing. Existing copies are overwritten, so repeated runs
    // can use one folder.
    fs::create_directories(keep);
    fs::copy_file(r.target, fs::path(keep) / "policy.rtf", fs::copy_options::overwrite_existing);
    fs::copy_file(pdf, fs::path(keep) / "policy.pdf", fs::copy_options::overwrite_existing);
  }
  // The first and last page are the same number, so each text file holds a single page and the
  // cover can be checked apart from page 2.
  ASSERT_EQ(run({"pdftotext", "-f", "1", "-l", "1", pdf.string(), (out_dir / "p1.txt").string()}, home), 0);
  ASSERT_EQ(run({"pdftotext", "-f", "2", "-l", "2", pdf.string(), (out_dir / "p2.txt").string()}, home), 0);
  const std::string page1 = squeeze(read_file(out_dir / "p1.txt"));
  const std::string page2 = squeeze(read_file(out_dir / "p2.txt"));
  EXPECT_NE(page1.find("PÉNZKEZELÉSI SZABÁLYZAT"), std::string::npos);
  // The footer must be missing here and present on page 2; checking just one of them would not
  // show that the cover is treated differently.
  EXPECT_EQ(page1.find("Készítette:"), std::string::npos) << "the cover has no footer";
  EXPECT_NE(page2.find(std::string(texts::document::title)), std::string::npos);
  // The client's name comes from the page header here, so its escaping is checked there as well as
  // in the body.
  EXPECT_NE(page2.find(client), std::string::npos);
  EXPECT_NE(page2.find("Készítette: Könyvelő Iroda, Szeged"), std::string::npos);
  EXPECT_NE(page2.find(" 2"), std::string::npos) << "the page number";
}

}  // namespace
}  // namespace rtf_test
