/*
 * Creates test data sets by taking the current table layouts and leaving out what later upgrade
 * steps brought in. The additions table drives this: make_old_data_set collects the columns and
 * tables of every step above the wanted version, then creates the remaining tables, fills their
 * starting rows and builds their tags. make_program_folder separately sets up the program's own
 * tables and the samples. Any failing table operation throws through ok(), so a half-built folder
 * ends the setup.
 */
#include "support/old_data_sets.h"

#include <algorithm>
#include <map>
#include <set>
#include <stdexcept>
#include <vector>

#include "store/layouts.h"
#include "support/samples.h"
#include "xbase/table.h"

namespace testing_old {

namespace {

void ok(const xbase::status& st) {
  if (!st) throw std::runtime_error(st.to_string());
}

// What each step adds: a data set below the threshold lacks these columns and tables.
struct added {
  // The first version that has the additions; a data set of exactly this version already contains
  // them.
  std::string threshold;
  std::map<std::string, std::vector<std::string>> columns;
  std::vector<std::string> tables;
  // Set where the step also brought the "1211" row of kesz, which is a record and so fits neither
  // list above.
  bool kesz_1211 = false;
};

// Column names are in lower case, because layout names are lowered before the lookup. A table may
// occur in several steps, as pszab does, and its columns then add up.
const std::vector<added>& additions() {
  static const std::vector<added> a{
      {"102", {{"pszab", {"kf1", "kf2", "kf3", "kf4", "zaro4"}}}, {"bkartya"}},
      {"107",
       {{"pszab", {"pth", "pte", "ptu", "pmos", "pmosm", "pn4", "pker1", "pker2", "pker3"}},
        {"bankok2", {"alair", "elektro"}}},
       {}},
      {"200", {{"bevezet", {"hatdat", "moddat"}}, {"pszab", {"pm1", "zaro11"}}}, {}},
      {"204", {{"pszab", {"zaro0", "korlat", "korlatm"}}}, {}, true},
      {"210",
       {{"cegall",
         {"cev", "rverzio", "atkod", "vnev", "irszam", "varos", "cim", "telefon", "szvnev", "szamlasz",
          "adoszam", "cegjegy", "ksh", "nyn", "megh", "ktip", "utv"}},
        {"pszab",
         {"illetek", "bizonylat", "ertekpapir", "hatfok1", "hatfok2", "racsvan", "racsnincs", "riaszto",
          "feszit", "art17"}},
        {"bankforg", {"f4"}}},
       {"bankkulf"}},
      {"212", {{"pszab", {"ertek2"}}}, {}},
  };
  return a;
}

const std::set<std::string>& one_row_tables() {
  // These tables get a single blank record on creation. cegall must be among them, since its
  // version is written into that record.
  static const std::set<std::string> t{"cegall", "kerd",    "szbevez", "bevezet", "szszab",  "pszab",
                                       "szfb",   "fuvbolt", "szszab2", "pszab2",  "bankforg"};
  return t;
}

std::vector<std::string> page_codes(bool with_1211) {
  std::vector<std::string> codes;
  for (const auto& code : store::kesz_page_codes()) {
    if (with_1211 || code != "1211") codes.push_back(code);
  }
  return codes;
}

std::unique_ptr<xbase::table> open_excl(const fs::path& p) {
  xbase::open_options o;
  o.mode = xbase::share_mode::exclusive;
  auto t = xbase::table::open(p, o);
  // The status is checked first, so value() is reached only for an opened table.
  ok(t.get_status());
  return std::move(t).value();
}

}  // namespace

std::string sample_marker(const std::string& table, const std::string& kod, const std::string& variant) {
  return table + " " + kod + " " + variant;
}

// The register's rows are written before its tags are created, and each table is closed before the
// next step. The sample texts come from sample_marker, so a test can compute the text it expects.
void make_program_folder(const fs::path& program, bool ceg_narrow) {
  fs::create_directories(program / "MINTA15");
  ok(xbase::table::create(program / "beall.dbf", store::beall_layout().fields));
  {
    auto t = open_excl(program / "beall.dbf");
    ok(t->append_blank());
    ok(t->replace("verzio", "214"));
    ok(t->replace("mentpr", 1.0));
    ok(t->replace("novel", 1.0));
    ok(t->close());
  }
  auto ceg_fields = store::ceg_layout().fields;
  if (ceg_narrow) {
    // Only the two widths change; field order and all other fields stay as in the current layout.
    // Both spellings of the names are accepted.
    for (auto& f : ceg_fields) {
      if (f.name == "varos" || f.name == "VAROS" || f.name == "cim" || f.name == "CIM") f.width = 25;
    }
  }
  ok(xbase::table::create(program / "ceg.dbf", ceg_fields));
  {
    auto t = open_excl(program / "ceg.dbf");
    ok(t->append_blank());
    ok(t->replace("vkod", "001"));
    ok(t->replace("vnev", "Próba Kereskedelmi Kft."));
    ok(t->replace("varos", "Székesfehérvár"));
    ok(t->replace("cim", "Árpád utca 12."));
    ok(t->replace("ktip", 2.0));
    for (const auto& tag : store::ceg_layout().tags) ok(t->create_tag(tag.name, tag.key));
    ok(t->close());
  }
  support::build_sample_tables(program / "MINTA15", sample_marker);
}

void make_old_data_set(const fs::path& folder, const std::string& version) {
  fs::create_directories(folder);
  std::map<std::string, std::set<std::string>> missing_columns;
  std::set<std::string> missing_tables;
  bool has_1211 = true;
  for (const auto& a : additions()) {
    // Versions compare as text, which gives numeric order because all have three digits. For "209"
    // the steps 210 and 212 apply: bankkulf is not created, and pszab loses ertek2 along with the
    // columns of 210. For "213" nothing is left out.
    if (!(version < a.threshold)) continue;
    for (const auto& [table, cols] : a.columns) missing_columns[table].insert(cols.begin(), cols.end());
    missing_tables.insert(a.tables.begin(), a.tables.end());
    if (a.kesz_1211) has_1211 = false;
  }
  for (const auto& layout : store::data_set_tables()) {
    if (missing_tables.count(layout.name)) continue;
    std::vector<xbase::field_def> fields;
    for (const auto& f : layout.fields) {
      std::string lower = xbase::lower(f.name);
      // The lookup adds an empty set for a table without missing columns, so all its fields are
      // kept.
      if (!missing_columns[layout.name].count(lower)) fields.push_back(f);
    }
    fs::path p = folder / (layout.name + ".dbf");
    ok(xbase::table::create(p, fields));
    auto t = open_excl(p);
    if (one_row_tables().count(layout.name)) ok(t->append_blank());
    // Overwrites the blank record appended just above, so it has to follow that append.
    if (layout.name == "cegall") ok(t->replace("cverzio", version));
    if (layout.name == "kesz") {
      // One record for each page code, marked as not done; below "204" the code 1211 is left out.
      for (const auto& code : page_codes(has_1211)) {
        ok(t->append_blank());
        ok(t->replace("lap", code));
        ok(t->replace("lkesz", false));
      }
    }
    // Tags are built last, over the finished rows, while the table is still open exclusively.
    for (const auto& tag : layout.tags) ok(t->create_tag(tag.name, tag.key));
    ok(t->close());
  }
}

}  // namespace testing_old
