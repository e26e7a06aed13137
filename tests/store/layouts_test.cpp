// The catalogue: the data set's tables in their order of creation, the field counts that the
// file format fixes, the tags, the page codes and the client fields.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "store/layout_text.h"
#include "store/layouts.h"
#include "xbase/codepage.h"

namespace {

using xbase::field_type;

// Position matters here: each table is matched with the entry of the same index, so a table moved,
// added or dropped fails even if its own fields are right.
TEST(Catalogue, DataSetTablesInOrderOfCreationWithTheirFieldCounts) {
  // Table and number of fields, in the order a new data set is created.
  const std::vector<std::pair<std::string, std::size_t>> expected{
      {"cegall", 20}, {"kerd", 18},     {"kesz", 2},    {"csopfej", 6},  {"nyom", 3},     {"szbevez", 1},
      {"bevezet", 9}, {"telhely", 3},   {"bankok", 4},  {"bankkulf", 4}, {"valutap", 2},  {"szszab", 2},
      {"pszab", 109}, {"pkez", 3},      {"vagyonv", 2}, {"szfb", 1},     {"fuvbolt", 23}, {"valtop", 2},
      {"kartyao", 1}, {"szszab2", 2},   {"pszab2", 40}, {"elojog", 1},   {"elism", 1},    {"pnov", 1},
      {"pcsok", 1},   {"bankforg", 14}, {"bankok2", 4}, {"bkartya", 3},  {"rendk", 1},    {"kpfel", 1}};
  const auto& tables = store::data_set_tables();
  // A fatal assertion, because the loop below indexes the catalogue by the positions of the
  // expected list and would read past the end of a shorter one.
  ASSERT_EQ(tables.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(tables[i].name, expected[i].first);
    EXPECT_EQ(tables[i].fields.size(), expected[i].second) << tables[i].name;
    // A new set for each table, so a name may recur in different tables but not within one.
    // insert().second is false for a repeat, and lowering the name first makes two spellings that
    // differ only in case count as the same field.
    std::set<std::string> names;
    for (const auto& f : tables[i].fields) {
      EXPECT_TRUE(names.insert(xbase::lower(f.name)).second) << tables[i].name << "." << f.name;
      // Ten characters is the longest field name that a DBF field descriptor holds.
      EXPECT_LE(f.name.size(), 10u) << f.name;
    }
  }
  // Everything but the header joins the container, in the same order.
  const auto members = store::container_members();
  // Thirty tables less cegall, which stands first, leave 29. That is why the members are compared
  // one place on: member 0 is expected[1], kerd, and member 28 is expected[29], kpfel.
  ASSERT_EQ(members.size(), 29u);
  for (std::size_t i = 0; i < members.size(); ++i) EXPECT_EQ(members[i], expected[i + 1].first);
}

// The same field name can have another width or type in another table, so each row is looked up by
// table and field together: varos is 25 wide in cegall and 40 in ceg, and pm1 is numeric in pszab
// but a memo in pszab2.
TEST(Catalogue, WidthsThatOtherProgramsExchange) {
  struct c {
    const char* table;
    const char* field;
    field_type type;
    int width, decimals;
  };
  // A sample over every kind of field whose width is part of the exchanged file format.
  for (const c& x : std::vector<c>{{"cegall", "varos", field_type::character, 25, 0},
                                   {"cegall", "cim", field_type::character, 25, 0},
                                   {"cegall", "belep", field_type::numeric, 2, 0},
                                   {"ceg", "varos", field_type::character, 40, 0},
                                   {"ceg", "cim", field_type::character, 50, 0},
                                   {"beall", "novel", field_type::numeric, 4, 2},
                                   {"beall", "mentm", field_type::character, 150, 0},
                                   {"nyom", "sor", field_type::numeric, 4, 0},
                                   {"nyom", "szov1", field_type::character, 80, 0},
                                   {"pszab", "hatfok2", field_type::character, 150, 0},
                                   {"pszab", "egyszall", field_type::character, 70, 0},
                                   {"pszab", "s4", field_type::character, 8, 0},
                                   {"pszab", "pker3", field_type::memo, 4, 0},
                                   {"pszab2", "pm1", field_type::memo, 4, 0},
                                   {"pszab", "pm1", field_type::numeric, 1, 0},
                                   {"bankkulf", "iban", field_type::character, 6, 0},
                                   {"bankkulf", "szszam", field_type::character, 40, 0},
                                   {"bevezet", "hatdat", field_type::date, 8, 0},
                                   {"p03sz", "kod", field_type::character, 2, 0}}) {
    const auto* t = store::find_layout(x.table);
    // Fatal, like the check on the field below, since the lines after each of them dereference
    // what was found.
    ASSERT_NE(t, nullptr) << x.table;
    auto f = std::find_if(t->fields.begin(), t->fields.end(),
                          [&](const xbase::field_def& d) { return xbase::lower(d.name) == x.field; });
    ASSERT_NE(f, t->fields.end()) << x.table << "." << x.field;
    EXPECT_EQ(f->type, x.type) << x.table << "." << x.field;
    // For memo and date rows only the type is compared; the 4 and 8 given for them in the list are
    // not checked.
    if (x.type == field_type::character || x.type == field_type::numeric) {
      EXPECT_EQ(f->width, x.width) << x.table << "." << x.field;
      EXPECT_EQ(f->decimals, x.decimals) << x.table << "." << x.field;
    }
  }
}

TEST(Catalogue, TagsAreData) {
  // Gives a table's tags as name and key pairs in their stored order, so the comparisons below fix
  // the order too: in ceg, nagynev comes before vkod. The layout is dereferenced unchecked, so
  // only names that find_layout knows may be passed.
  auto tags_of = [](const char* name) {
    std::vector<std::pair<std::string, std::string>> out;
    for (const auto& t : store::find_layout(name)->tags) out.emplace_back(t.name, t.key);
    return out;
  };
  using tags = std::vector<std::pair<std::string, std::string>>;
  EXPECT_EQ(tags_of("kesz"), (tags{{"lap", "LAP"}}));
  EXPECT_EQ(tags_of("csopfej"), (tags{{"cskod", "CSKOD"}}));
  EXPECT_EQ(tags_of("nyom"), (tags{{"cskod", "CSKOD"}}));
  EXPECT_EQ(tags_of("ceg"), (tags{{"nagynev", "UPPER(VNEV)"}, {"vkod", "VKOD"}}));
  for (const auto& s : store::sample_table_names()) EXPECT_EQ(tags_of(s.c_str()), (tags{{"kod", "KOD"}}));
  // Only those three tables of the data set have tags.
  int tagged = 0;
  // Counts tables, not tags. The tags of ceg and of the sample tables do not enter into it,
  // because those tables are not in the data set's list.
  for (const auto& t : store::data_set_tables()) tagged += t.tags.empty() ? 0 : 1;
  EXPECT_EQ(tagged, 3);
  // beall has a layout, but its tag list is empty.
  EXPECT_EQ(tags_of("beall"), tags{});
}

TEST(Catalogue, FindLayoutIgnoresCaseAndKnowsNoOtherTable) {
  // Addresses are compared, not contents: the lookup must hand out the catalogue's own object and
  // not an equal copy. Index 1 is kerd, the second table created.
  EXPECT_EQ(store::find_layout("KERD"), &store::data_set_tables()[1]);
  EXPECT_EQ(store::find_layout("Ceg"), &store::ceg_layout());
  EXPECT_EQ(store::find_layout("beall"), &store::beall_layout());
  // The sample tables are found in either case as well, while p07sz below is no table of the
  // catalogue. An unknown or empty name gives a null pointer.
  EXPECT_NE(store::find_layout("P06SZ"), nullptr);
  EXPECT_EQ(store::find_layout("mellekl"), nullptr);
  EXPECT_EQ(store::find_layout("p07sz"), nullptr);
  EXPECT_EQ(store::find_layout(""), nullptr);
}

TEST(Catalogue, FiftySevenPageCodesChapterByChapter) {
  std::vector<std::string> expected;
  // Each pair is a chapter's prefix and its number of pages. Pages count from 00 and are padded to
  // two digits, so "11" with 7 gives 1100 to 1106 and "12" with 12 gives 1200 to 1211. The sum 7 +
  // 12 + 11 + 11 + 10 + 6 is the 57 checked below.
  for (auto [prefix, pages] : std::vector<std::pair<std::string, int>>{
           {"11", 7}, {"12", 12}, {"13", 11}, {"21", 11}, {"31", 10}, {"41", 6}})
    for (int p = 0; p < pages; ++p) expected.push_back(prefix + (p < 10 ? "0" : "") + std::to_string(p));
  EXPECT_EQ(store::kesz_page_codes(), expected);
  EXPECT_EQ(store::kesz_page_codes().size(), 57u);
  // With every code four digits long, text order is also number order. The list was just compared
  // with the catalogue's, so this holds for the catalogue's codes as well.
  EXPECT_TRUE(std::is_sorted(expected.begin(), expected.end()));
}

// The names in client_fields are in lower case, so the layout's names are lowered before they are
// compared. The first and last entries are pinned along with the count; the names between them are
// only required to exist in both tables.
TEST(Catalogue, ClientFieldsExistInBothRegisterAndHeader) {
  ASSERT_EQ(store::client_fields().size(), 15u);
  EXPECT_EQ(store::client_fields().front(), "atkod");
  EXPECT_EQ(store::client_fields().back(), "utv");
  for (const auto* t : {&store::ceg_layout(), store::find_layout("cegall")})
    for (const auto& f : store::client_fields())
      EXPECT_TRUE(std::any_of(t->fields.begin(), t->fields.end(),
                              [&](const xbase::field_def& d) { return xbase::lower(d.name) == f; }))
          << t->name << "." << f;
}

TEST(Catalogue, EveryStartValueNamesAFieldOfItsTableAndAKeyTheSamplesKeep) {
  for (const auto& t : store::data_set_tables()) {
    // A table with start values must begin with exactly one new row. Tables without them may have
    // any number of new rows here.
    if (!t.start.empty()) {
      EXPECT_EQ(t.new_rows, 1) << t.name;
    }
    for (const auto& v : t.start) {
      EXPECT_TRUE(std::any_of(t.fields.begin(), t.fields.end(),
                              [&](const xbase::field_def& d) { return xbase::lower(d.name) == v.field; }))
          << t.name << "." << v.field;
      // Only a value taken from a sample table names a table and key to look up. The key must be
      // among those the samples are relied on to keep, or a new data set would depend on a sample
      // that may be missing.
      if (v.from == store::start_value::source::sample) {
        const auto& keys = store::sample_keys_relied_on(v.sample.table);
        EXPECT_NE(std::find(keys.begin(), keys.end(), v.sample.key), keys.end())
            << t.name << "." << v.field << " " << v.sample.table << " " << v.sample.key;
      }
    }
  }
}

TEST(Catalogue, FileNamesOfADataSet) {
  const auto names = store::data_set_file_names();
  // Names are compared exactly, case included, so the list has to hold them in lower case.
  auto has = [&](const char* n) { return std::find(names.begin(), names.end(), n) != names.end(); };
  EXPECT_TRUE(has("kerd.dbf"));
  EXPECT_TRUE(has("kesz.cdx"));
  EXPECT_TRUE(has("pszab.fpt"));
  EXPECT_TRUE(has("penzab.dcx"));
  EXPECT_FALSE(has("kerd.fpt"));  // no memo fields
  EXPECT_FALSE(has("kerd.cdx"));  // no tags
}

// The reference part of doc/data-set.md is the catalogue as the program builds it.
TEST(Catalogue, TheDataSetNoteListsTheLayoutsAsBuilt) {
  // The note is read from the source tree, whose path is compiled in, so the test does not depend
  // on the folder it is started from.
  std::ifstream in(std::filesystem::path(DALVESTO_SOURCE_DIR) / "doc" / "data-set.md");
  ASSERT_TRUE(in);
  std::stringstream text;
  text << in.rdbuf();
  const std::string doc = text.str();
  const auto start = doc.find("### `cegall`");
  // Without this stop, substr would throw on npos when the heading is missing.
  ASSERT_NE(start, std::string::npos);
  // Everything from the cegall heading to the end of the note must match to the byte. Text before
  // that heading is free to change; text added after the tables fails the test.
  EXPECT_EQ(doc.substr(start), store::layouts_markdown())
      << "refresh the end of doc/data-set.md with `dalvesto-tool layouts`";
}

}  // namespace
