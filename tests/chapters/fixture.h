#pragma once
// A program folder with small sample tables, a client register and a freshly created
// client-year data set, opened the way the chapter forms open it, for the builder tests.

#include <gtest/gtest.h>

#include <filesystem>
#include <source_location>
#include <string>
#include <utility>
#include <vector>

#include "chapters/builders.h"
#include "golden.h"
#include "store/createab.h"
#include "store/layouts.h"
#include "support/samples.h"
#include "support/temp_folder.h"
#include "xbase/session.h"
#include "xbase/table.h"

namespace chapters_test {

namespace fs = std::filesystem;

using support::temp_folder;

// Sample texts name their origin, so a golden text shows which sample went where. Key 04 of
// p02sz carries two paragraphs, to show that a memo's own line ends stay.
inline void check(const xbase::status& st, std::source_location at = std::source_location::current()) {
  ASSERT_TRUE(st.is_ok()) << st.to_string() << " (line " << at.line() << ")";
}

inline std::string sample_text(const std::string& table, const std::string& key, const std::string& variant) {
  std::string t = "<" + table + " " + key + " " + variant + ">";
  if (table == "p02sz" && key == "04" && variant == "sz1") t += "\nMásodik bekezdés a helyiségről.";
  return t;
}

// The register with client 001 (and a second client, so positioning matters).
inline void build_register(const fs::path& program) {
  const fs::path file = program / "ceg.dbf";
  check(xbase::table::create(file, store::ceg_layout().fields));
  auto t = xbase::table::open(file);
  ASSERT_TRUE(t.is_ok()) << t.get_status().to_string();
  auto& ceg = *t.value();
  check(ceg.append_blank());
  check(ceg.replace("vkod", "002"));
  check(ceg.replace("vnev", "Másik Bt."));
  check(ceg.replace("adoszam", "99999999999"));
  check(ceg.append_blank());
  check(ceg.replace("vkod", "001"));
  check(ceg.replace("vnev", "Minta Kereskedelmi Kft."));
  check(ceg.replace("adoszam", "12345678242"));
  check(ceg.create_tag("vkod", "VKOD"));
  check(ceg.close());
}

// Program folder, samples, register and the data set of client 001 for 2015 (folder 00115).
class data_set : public ::testing::Test {
 protected:
  void SetUp() override {
    program_ = tmp_.path() / "program";
    fs::create_directories(program_);
    support::build_sample_tables(program_ / "MINTA15", sample_text);
    build_register(program_);
    folder_ = program_ / "00115";
    store::create_report r = support::create_client_year(folder_, program_ / "MINTA15");
    ASSERT_TRUE(r.ok) << r.line1 << " " << r.st.to_string();
    ASSERT_TRUE(r.missing_samples.empty());
    open_session();
  }

  // Opens every table of the data set under its own name, exclusively, and the register
  // positioned on client 001, as the chapter forms hold them.
  void open_session() {
    s_ = std::make_unique<xbase::session>(folder_);
    for (const auto& t : store::data_set_tables()) {
      if (t.name == "cegall") continue;
      check(s_->use(t.name, xbase::share_mode::exclusive, t.name));
    }
    // The print tables in chapter-code order, as the chapter forms hold them.
    check(s_->area("csopfej").set_order("cskod"));
    check(s_->area("nyom").set_order("cskod"));
    check(s_->use((program_ / "ceg.dbf").string(), xbase::share_mode::shared, "ceg"));
    // Positioned on the current client, as the chapter forms' register open leaves it.
    xbase::table& ceg = s_->area("ceg");
    check(ceg.set_order("vkod"));
    auto hit = ceg.seek(xbase::value(std::string("001")));
    ASSERT_TRUE(hit.is_ok() && hit.value());
    check(s_->select("kerd"));
  }

  xbase::session& s() { return *s_; }
  xbase::table& t(const std::string& alias) { return s_->area(alias); }

  // Sets fields of the one row of a table.
  void set(const std::string& alias, const std::string& field, const xbase::value& v) {
    xbase::table& tab = t(alias);
    if (tab.eof() || tab.bof()) check(tab.go_top());
    check(tab.replace(field, v));
  }
  void set(const std::string& alias, const std::string& field, int n) {
    set(alias, field, xbase::value(static_cast<double>(n)));
  }
  void set(const std::string& alias, const std::string& field, const char* text) {
    set(alias, field, xbase::value(std::string(text)));
  }
  void set_flag(const std::string& alias, const std::string& field, bool b) {
    set(alias, field, xbase::value(b));
  }

  // The current client's address and registry numbers, which the documents' cover shows.
  void set_cover_details() {
    xbase::table& ceg = t("ceg");
    for (const auto& [field, text] :
         {std::pair{"irszam", "1234"}, std::pair{"varos", "Budapest"}, std::pair{"cim", "Fő utca 1."},
          std::pair{"cegjegy", "0109123456"}, std::pair{"ksh", "12345678123411301"}})
      check(ceg.replace(field, xbase::value(std::string(text))));
  }

  // Appends one row to a list table.
  void add(const std::string& alias, const std::vector<std::pair<std::string, xbase::value>>& fields) {
    xbase::table& tab = t(alias);
    check(tab.append_blank());
    for (const auto& [f, v] : fields) check(tab.replace(f, v));
  }

  // The text a builder makes.
  std::string built(chapters::builder_fn builder) { return builder(s(), ctx_); }

  static std::uint32_t count(xbase::table& tab) {
    std::uint32_t n = 0;
    for (auto st = tab.go_top(); st.is_ok() && !tab.eof(); st = tab.skip(1)) ++n;
    return n;
  }

  temp_folder tmp_;
  fs::path program_;
  fs::path folder_;
  std::unique_ptr<xbase::session> s_;
  chapters::builder_context ctx_;
};

inline xbase::value txt(const std::string& s) { return xbase::value(s); }
inline xbase::value num(double d) { return xbase::value(d); }
inline xbase::value flag(bool b) { return xbase::value(b); }

}  // namespace chapters_test
