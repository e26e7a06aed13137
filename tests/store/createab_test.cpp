// Creation of a client-year data set: every table as the catalogue lays it out, the default
// rows, values and sample texts, the page codes, the container and the tags; the refusals
// and the all-or-nothing behaviour.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <map>
#include <set>

#include "failing_env.h"
#include "store/createab.h"
#include "store/layouts.h"
#include "test_support.h"
#include "xbase/database.h"
#include "xbase/table.h"

namespace {

namespace fs = std::filesystem;
using store_test::sample_text_of;
using store_test::temp_folder;

// The program folder of a test: MINTA15 with the test samples, and the client-year folder
// 00115 still to be made.
struct program_folder {
  temp_folder root;
  fs::path samples = root.path() / "MINTA15";
  fs::path client_year = root.path() / "00115";

  explicit program_folder(const std::string& without_key_of = {}, const std::string& key = {}) {
    store_test::build_test_samples(samples, without_key_of, key);
  }
  store::create_context context() const { return support::creation_context(client_year, samples); }
  std::set<std::string> entries() const {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(root.path())) names.insert(e.path().filename().string());
    return names;
  }
};

using support::open_table;

// What the single row of a new one-row table holds, as fixed for a new data set; every field
// not listed is blank, false, 0 or an empty memo.
using expected_row = std::map<std::string, xbase::value>;
struct sample {
  const char* table;
  const char* key;
  const char* variant = "sz1";
};
xbase::value text_of(sample s) { return std::string(sample_text_of(s.table, s.key, s.variant)); }
xbase::value n(double v) { return v; }
xbase::value yes() { return true; }

std::map<std::string, expected_row> expected_rows() {
  std::map<std::string, expected_row> e;
  e["cegall"] = {{"cverzio", std::string("214")},
                 {"rverzio", std::string("214")},
                 {"bdat", xbase::date{2015, 5, 31}},
                 {"cev", std::string("2015")}};
  for (const char* f : {"telhely", "egytel", "tobbtel", "valutap", "bankkartya", "elszell", "boltip",
                        "boltforg", "egyebvane", "egyeb", "megbizott", "helyettes", "ellenor", "helyseg",
                        "szallitas", "nyitva", "bizonylat", "jelentes"})
    e["kerd"][f] = n(1);
  e["bevezet"] = {{"kartyao", n(1)},
                  {"hatdat", xbase::date{2007, 2, 15}},
                  {"bev", text_of({"p01sz", "01"})},
                  {"rovedid", text_of({"p01sz", "02", "sz2"})}};
  e["pszab"] = {{"kf1", yes()},
                {"kf2", yes()},
                {"kf3", yes()},
                {"kf4", yes()},
                {"pth", yes()},
                {"pte", yes()},
                {"ptu", yes()},
                {"vved", n(1)},
                {"efosz", n(1000000)},
                {"kfosz1", n(1000000)},
                {"kfosz2", n(3000000)},
                {"tfosz", n(3000000)},
                {"korlat", n(2)},
                {"jegyell", n(1)},
                {"pkb", n(1)},
                {"pz", n(1)},
                {"pm1", n(1)},
                {"zaro0", n(3)},
                {"zaro11", n(1)},
                {"bef", n(1)},
                {"pmos", n(1)},
                {"pker2", n(1)},
                {"pszem1", text_of({"p02sz", "01"})},
                {"osszeferh", text_of({"p02sz", "03"})},
                {"helyseg1", text_of({"p02sz", "04"})},
                {"helyseg2", text_of({"p02sz", "05"})},
                {"szall", text_of({"p02sz", "06"})},
                {"rendkny", text_of({"p02sz", "07"})},
                {"bankel", text_of({"p02sz", "08"})},
                {"art17", text_of({"p02sz", "13"})},
                {"pmosm", text_of({"p02sz", "11"})},
                {"pe1", text_of({"p03sz", "01"})},
                {"pe2", text_of({"p03sz", "02"})},
                {"pe3", text_of({"p03sz", "03"})},
                {"pe4", text_of({"p03sz", "04"})},
                {"pe5", text_of({"p03sz", "05"})},
                {"ph", text_of({"p03sz", "06"})},
                {"pe", text_of({"p03sz", "07"})},
                {"pn1", text_of({"p03sz", "17"})},
                {"pn2", text_of({"p03sz", "08"})},
                {"pn3", text_of({"p03sz", "08", "sz2"})},
                {"pn4", text_of({"p03sz", "09"})},
                {"pk1", text_of({"p03sz", "10"})},
                {"pk3", text_of({"p03sz", "11"})},
                {"pz1", text_of({"p03sz", "12"})},
                {"pz2", text_of({"p03sz", "13"})},
                {"pj", text_of({"p03sz", "14"})},
                {"po", text_of({"p03sz", "15"})},
                {"pm", text_of({"p03sz", "16"})},
                {"pker1", text_of({"p03sz", "18"})},
                {"pker3", text_of({"p03sz", "19", "sz2"})}};
  e["fuvbolt"] = {{"szmod", text_of({"p04sz", "01"})}, {"elsz1", text_of({"p04sz", "04"})},
                  {"elsz2", text_of({"p04sz", "05"})}, {"elszfm", text_of({"p04sz", "06"})},
                  {"em1", text_of({"p04sz", "07"})},   {"em2", text_of({"p04sz", "08"})},
                  {"tm1", text_of({"p04sz", "09"})},   {"tm2", text_of({"p04sz", "10"})},
                  {"tm3", text_of({"p04sz", "11"})},   {"kom", text_of({"p04sz", "12"})}};
  for (const char* f :
       {"fuvvan", "szmod1", "szmod2", "atig", "kesze", "elsz", "elszf", "psz", "ebev", "tbev", "tbh", "ko"})
    e["fuvbolt"][f] = n(1);
  e["pszab2"] = {{"evan", n(1)},
                 {"jogcimad", n(1)},
                 {"kiell", n(1)},
                 {"mikore", n(1)},
                 {"elo1", text_of({"p05sz", "01"})},
                 {"elo2", text_of({"p05sz", "02"})},
                 {"elo3", text_of({"p05sz", "03"})},
                 {"elo4", text_of({"p05sz", "04"})},
                 {"elo5", text_of({"p05sz", "05"})},
                 {"elo6", text_of({"p05sz", "06"})},
                 {"pm1", text_of({"p05sz", "07"})},
                 {"ell1", text_of({"p05sz", "08"})}};
  for (const char* f : {"ej1", "ej2", "ej3", "ej4",  "ej5",  "ej6",  "el1",  "el2",  "el3",  "el4",
                        "el5", "np1", "np2", "pcs1", "pcs2", "pcs3", "pcs4", "pcs5", "pcs6", "pcs7"})
    e["pszab2"][f] = yes();
  e["bankforg"] = {{"kpbank", text_of({"p06sz", "01"})},
                   {"bank", text_of({"p06sz", "02"})},
                   {"bankk", text_of({"p06sz", "03"})},
                   {"fel1", text_of({"p06sz", "04"})},
                   {"fel2", text_of({"p06sz", "05"})}};
  for (const char* t : {"szbevez", "szszab", "szfb", "szszab2"}) e[t] = {};
  return e;
}

std::string show(const xbase::value& v) {
  if (auto s = std::get_if<std::string>(&v)) return "\"" + *s + "\"";
  if (auto d = std::get_if<double>(&v)) return std::to_string(*d);
  if (auto b = std::get_if<bool>(&v)) return *b ? ".T." : ".F.";
  if (auto d = std::get_if<xbase::date>(&v)) return d->dtos();
  return "(none)";
}

// The field's value as read, in the form the expectations use.
xbase::value read_as_expected(const xbase::table& t, const xbase::field_def& f) {
  switch (f.type) {
    case xbase::field_type::character:
      return xbase::rtrim(t.str(f.name));
    case xbase::field_type::memo:
      return t.str(f.name);
    case xbase::field_type::numeric:
      return t.num(f.name);
    case xbase::field_type::logical:
      return t.logical(f.name);
    case xbase::field_type::date:
      if (auto d = t.dat(f.name)) return *d;
      return std::monostate{};
    default:
      return std::monostate{};
  }
}

xbase::value blank_of(const xbase::field_def& f) {
  switch (f.type) {
    case xbase::field_type::character:
    case xbase::field_type::memo:
      return std::string();
    case xbase::field_type::numeric:
      return 0.0;
    case xbase::field_type::logical:
      return false;
    default:
      return std::monostate{};
  }
}

class Createab : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    folder_ = std::make_unique<program_folder>();
    report_ = std::make_unique<store::create_report>(store::createab(folder_->context()));
  }
  static void TearDownTestSuite() {
    report_.reset();
    folder_.reset();
  }
  void SetUp() override {
    ASSERT_TRUE(report_->ok) << report_->line1 << " / " << report_->line2 << " / " << report_->st.to_string();
  }
  static fs::path file(const std::string& name) { return folder_->client_year / name; }

  static std::unique_ptr<program_folder> folder_;
  static std::unique_ptr<store::create_report> report_;
};
std::unique_ptr<program_folder> Createab::folder_;
std::unique_ptr<store::create_report> Createab::report_;

TEST_F(Createab, EveryTableHasItsCatalogueLayoutInCodePage1250) {
  EXPECT_TRUE(report_->missing_samples.empty());
  for (const auto& layout : store::data_set_tables()) {
    auto t = open_table(file(layout.name + ".dbf"));
    ASSERT_TRUE(t) << layout.name;
    const auto& fields = t->fields();
    ASSERT_EQ(fields.size(), layout.fields.size()) << layout.name;
    for (std::size_t i = 0; i < fields.size(); ++i) {
      SCOPED_TRACE(layout.name + "." + layout.fields[i].name);
      EXPECT_EQ(xbase::lower(fields[i].name), xbase::lower(layout.fields[i].name));
      EXPECT_EQ(fields[i].type, layout.fields[i].type);
      EXPECT_EQ(fields[i].width, layout.fields[i].width);
      EXPECT_EQ(fields[i].decimals, layout.fields[i].decimals);
    }
    EXPECT_EQ(t->header().version, 0x30) << layout.name;
    EXPECT_EQ(t->header().code_page_mark, 0xC8) << layout.name;
    // Members point back at the container by its bare name; the header is a free table.
    EXPECT_EQ(xbase::lower(t->header().backlink), layout.container_member ? "penzab.dbc" : "") << layout.name;
  }
}

TEST_F(Createab, OneRowTablesHoldTheirDefaultsAndSampleTexts) {
  const auto expected = expected_rows();
  for (const auto& layout : store::data_set_tables()) {
    auto e = expected.find(layout.name);
    auto t = open_table(file(layout.name + ".dbf"));
    ASSERT_TRUE(t);
    if (e == expected.end()) {
      if (layout.name != "kesz") {
        EXPECT_EQ(t->reccount(), 0u) << layout.name << " starts without rows";
      }
      continue;
    }
    ASSERT_EQ(t->reccount(), 1u) << layout.name;
    ASSERT_TRUE(t->go_top());
    for (const auto& f : layout.fields) {
      const std::string name = xbase::lower(f.name);
      auto want = e->second.count(name) ? e->second.at(name) : blank_of(f);
      EXPECT_EQ(show(read_as_expected(*t, f)), show(want)) << layout.name << "." << name;
    }
    for (const auto& [name, value] : e->second) EXPECT_TRUE(t->has_field(name)) << layout.name << "." << name;
  }
}

TEST_F(Createab, KeszHoldsTheFiftySevenPageCodesNotDoneWithItsTag) {
  auto t = open_table(file("kesz.dbf"));
  ASSERT_TRUE(t);
  std::vector<std::string> codes;
  for (auto [prefix, last] : std::vector<std::pair<std::string, int>>{
           {"11", 6}, {"12", 11}, {"13", 10}, {"21", 10}, {"31", 9}, {"41", 5}})
    for (int p = 0; p <= last; ++p) codes.push_back(prefix + (p < 10 ? "0" : "") + std::to_string(p));
  ASSERT_EQ(t->reccount(), 57u);
  ASSERT_TRUE(t->go_top());
  for (const auto& code : codes) {
    ASSERT_FALSE(t->eof());
    EXPECT_EQ(t->str("lap"), code);
    EXPECT_FALSE(t->logical("lkesz")) << code;
    ASSERT_TRUE(t->skip());
  }
  EXPECT_TRUE(t->eof());

  ASSERT_EQ(t->tags().size(), 1u);
  EXPECT_EQ(xbase::upper(t->tags()[0].name), "LAP");
  EXPECT_EQ(xbase::upper(t->tags()[0].key), "LAP");
  ASSERT_TRUE(t->set_order("lap"));
  auto hit = t->seek(xbase::value(std::string("2101")));
  ASSERT_TRUE(hit);
  EXPECT_TRUE(hit.value());
  EXPECT_EQ(t->recno(), 32u);  // after the 30 rows of chapters 11, 12 and 13 and the row 2100
}

TEST_F(Createab, OnlyKeszCsopfejAndNyomHaveTags) {
  for (const char* name : {"csopfej", "nyom"}) {
    auto t = open_table(file(std::string(name) + ".dbf"));
    ASSERT_TRUE(t);
    ASSERT_EQ(t->tags().size(), 1u) << name;
    EXPECT_EQ(xbase::upper(t->tags()[0].name), "CSKOD");
    EXPECT_EQ(xbase::upper(t->tags()[0].key), "CSKOD");
    EXPECT_TRUE(t->set_order("cskod"));
  }
  for (const auto& layout : store::data_set_tables()) {
    if (!layout.tags.empty()) continue;
    EXPECT_FALSE(fs::exists(file(layout.name + ".cdx"))) << layout.name;
  }
}

TEST_F(Createab, TheContainerHoldsTheTwentyNineMembersInOrder) {
  auto db = xbase::database::open(file("penzab.dbc"), true);
  ASSERT_TRUE(db) << db.get_status().to_string();
  auto members = db.value()->members();
  ASSERT_TRUE(members);
  const std::vector<std::string> expected{"kerd",     "kesz",    "csopfej",  "nyom",    "szbevez", "bevezet",
                                          "telhely",  "bankok",  "bankkulf", "valutap", "szszab",  "pszab",
                                          "pkez",     "vagyonv", "szfb",     "fuvbolt", "valtop",  "kartyao",
                                          "szszab2",  "pszab2",  "elojog",   "elism",   "pnov",    "pcsok",
                                          "bankforg", "bankok2", "bkartya",  "rendk",   "kpfel"};
  EXPECT_EQ(members.value(), expected);
  for (const auto& m : expected) {
    auto p = db.value()->member_path(m);
    ASSERT_TRUE(p) << m;
    EXPECT_EQ(fs::canonical(p.value()), fs::canonical(file(m + ".dbf")));
  }
  EXPECT_TRUE(fs::exists(file("penzab.dct")));
  EXPECT_TRUE(fs::exists(file("penzab.dcx")));
}

TEST_F(Createab, NothingIsLeftBesideTheNewFolder) {
  std::set<std::string> expected{"MINTA15", "00115"};
  EXPECT_EQ(folder_->entries(), expected);
  std::set<std::string> files;
  for (const auto& e : fs::directory_iterator(folder_->client_year))
    files.insert(e.path().filename().string());
  std::set<std::string> wanted;
  for (const auto& n : store::data_set_file_names()) wanted.insert(n);
  EXPECT_EQ(files, wanted);
}

TEST_F(Createab, AnIndependentReaderReadsEveryTable) {
  auto r = store_test::run_process({"/usr/bin/python3", std::string(STORE_TEST_DIR) + "/read_with_dbfread.py",
                                    folder_->client_year.string()});
  ASSERT_EQ(r.exit_code, 0) << r.out;
  std::set<std::string> lines;
  for (std::size_t b = 0, e; b < r.out.size(); b = e + 1) {
    e = r.out.find('\n', b);
    if (e == std::string::npos) e = r.out.size();
    lines.insert(r.out.substr(b, e - b));
  }
  for (const auto& layout : store::data_set_tables()) {
    const std::string rows = layout.name == "kesz" ? "57" : std::to_string(layout.new_rows);
    const std::string head = layout.name + " " + rows + " ";
    EXPECT_TRUE(
        std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.starts_with(head); }))
        << head << "in:\n"
        << r.out;
  }
  // Every page is stored as not done, which another reader sees as false rather than unset.
  std::size_t not_done = 0;
  for (std::size_t p = 0; (p = r.out.find("'lkesz': False", p)) != std::string::npos; ++p) ++not_done;
  EXPECT_EQ(not_done, 57u);
  // The sample texts and accented letters come through the memo file and code page.
  EXPECT_NE(r.out.find("'pszem1': 'p02sz 01 sz1: árvíztűrő tükörfúrógép ŐŰ\\r\\nMásodik bekezdés.'"),
            std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("'hatdat': datetime.date(2007, 2, 15)"), std::string::npos);
}

// --- refusals and failures: the folder stays as it was ---

TEST(CreateabRefuses, AFolderWithDataSetFilesButNoKerd) {
  program_folder p;
  fs::create_directories(p.client_year);
  std::ofstream(p.client_year / "KESZ.DBF") << "the user's damaged data";
  auto r = store::createab(p.context());
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.line2.find("kerd.dbf"), std::string::npos) << r.line2;
  EXPECT_NE(r.line1.find("00115"), std::string::npos) << r.line1;
  EXPECT_EQ(store_test::read_file(p.client_year / "KESZ.DBF"), "the user's damaged data");
  EXPECT_EQ(std::distance(fs::directory_iterator(p.client_year), fs::directory_iterator()), 1);
  EXPECT_EQ(p.entries(), (std::set<std::string>{"MINTA15", "00115"}));
}

TEST(CreateabRefuses, AFolderThatHoldsData) {
  program_folder p;
  fs::create_directories(p.client_year);
  std::ofstream(p.client_year / "kerd.dbf") << "x";
  auto r = store::createab(p.context());
  EXPECT_FALSE(r.ok);
  EXPECT_FALSE(r.line1.empty());
  EXPECT_TRUE(store::has_data(p.client_year));
  EXPECT_EQ(store_test::read_file(p.client_year / "kerd.dbf"), "x");
}

// A sample table that cannot be read stops the creation before anything is written.
TEST(CreateabFails, WhenASampleTableCannotBeReadAndLeavesNothing) {
  struct c {
    const char* what;
    std::function<std::unique_ptr<xbase::table>(program_folder&)> spoil;
    std::string line2;
  };
  for (const c& x : std::vector<c>{
           {"held exclusively by another user",
            [](program_folder& p) {
              xbase::open_options o;
              o.mode = xbase::share_mode::exclusive;
              auto holder = xbase::table::open(p.samples / "p04sz.dbf", o);
              EXPECT_TRUE(holder);
              return holder ? std::move(holder.value()) : nullptr;
            },
            "Jelenleg másik felhasználó is használja a mintaszövegeket (p04sz)!"},
           {"missing",
            [](program_folder& p) {
              fs::remove(p.samples / "p06sz.dbf");
              return std::unique_ptr<xbase::table>();
            },
            "Hiányzik a mintaszövegeket tartalmazó tábla: MINTA15\\p06sz"},
           {"damaged",
            [](program_folder& p) {
              std::ofstream(p.samples / "p03sz.dbf", std::ios::trunc) << "not a table at all";
              return std::unique_ptr<xbase::table>();
            },
            "Sérült a mintaszövegeket tartalmazó tábla: MINTA15\\p03sz"},
           {"no sample folder",
            [](program_folder& p) {
              fs::remove_all(p.samples);
              return std::unique_ptr<xbase::table>();
            },
            "Hiányzik a mintaszövegeket tartalmazó tábla: MINTA15\\p01sz"},
       }) {
    SCOPED_TRACE(x.what);
    program_folder p;
    auto holder = x.spoil(p);
    const auto before = p.entries();
    auto r = store::createab(p.context());
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.line1.find("00115"), std::string::npos) << r.line1;
    EXPECT_EQ(r.line2, x.line2) << r.st.to_string();
    EXPECT_FALSE(fs::exists(p.client_year));
    EXPECT_EQ(p.entries(), before);
  }
}

TEST(CreateabWorks, WhileAChapterFormReadsASampleTable) {
  program_folder p;
  xbase::open_options o;
  o.mode = xbase::share_mode::shared;
  auto reader = xbase::table::open(p.samples / "p02sz.dbf", o);
  ASSERT_TRUE(reader);
  auto r = store::createab(p.context());
  EXPECT_TRUE(r.ok) << r.line1 << " / " << r.line2;
  EXPECT_TRUE(store::has_data(p.client_year));
}

TEST(CreateabWorks, WithADamagedSampleIndexByReadingTheRowsInOrder) {
  program_folder p;
  std::ofstream(p.samples / "p02sz.cdx", std::ios::trunc) << std::string(1500, 'x');
  auto r = store::createab(p.context());
  ASSERT_TRUE(r.ok) << r.line1 << " / " << r.line2;
  auto t = open_table(p.client_year / "pszab.dbf");
  ASSERT_TRUE(t && t->go_top());
  EXPECT_EQ(t->str("pmosm"), sample_text_of("p02sz", "11", "sz1"));
  EXPECT_EQ(t->str("pszem1"), sample_text_of("p02sz", "01", "sz1"));
}

TEST(CreateabWorks, InAnEmptyFolderAndBesideOtherFiles) {
  for (bool with_other_file : {false, true}) {
    program_folder p;
    fs::create_directories(p.client_year);
    if (with_other_file) std::ofstream(p.client_year / "jegyzet.txt") << "keep me";
    auto r = store::createab(p.context());
    ASSERT_TRUE(r.ok) << r.line1 << " / " << r.line2;
    EXPECT_TRUE(store::has_data(p.client_year));
    if (with_other_file) {
      EXPECT_EQ(store_test::read_file(p.client_year / "jegyzet.txt"), "keep me");
    }
    EXPECT_EQ(p.entries(), (std::set<std::string>{"MINTA15", "00115"}));
    auto db = xbase::database::open(p.client_year / "penzab.dbc", true);
    ASSERT_TRUE(db);
    auto members = db.value()->members();
    ASSERT_TRUE(members);
    EXPECT_EQ(members.value().size(), 29u);
  }
}

TEST(CreateabWorks, WithAMissingSampleKeyLeavingThatMemoEmpty) {
  program_folder p("p04sz", "10");
  auto r = store::createab(p.context());
  ASSERT_TRUE(r.ok) << r.line1 << " / " << r.line2;
  EXPECT_EQ(r.missing_samples, (std::vector<std::string>{"p04sz 10 sz1"}));
  auto t = open_table(p.client_year / "fuvbolt.dbf");
  ASSERT_TRUE(t && t->go_top());
  EXPECT_EQ(t->str("tm2"), "");
  EXPECT_EQ(t->str("tm3"), sample_text_of("p04sz", "11", "sz1"));
}

// A creation that fails at any write (a full disk, a lost share) leaves the program folder as
// it was: no client-year folder, no half-made data set, no temporary folder.
TEST(CreateabFails, AtAnyWriteAndLeavesNothing) {
  program_folder p;
  const auto before = p.entries();
  store_test::failing_env counting(1L << 40);
  auto c = p.context();
  c.env = &counting;
  {
    auto r = store::createab(c);
    ASSERT_TRUE(r.ok) << r.line2;
  }
  const long total = counting.writes();
  ASSERT_GT(total, 100);
  fs::remove_all(p.client_year);

  // The first writes, then points spread over the whole creation, then the very last write.
  std::vector<long> points{1, 2, 3, 4, 5};
  for (long i = 1; i <= 24; ++i) points.push_back(total * i / 25);
  points.push_back(total);
  for (long nth : points) {
    SCOPED_TRACE("failing from write " + std::to_string(nth) + " of " + std::to_string(total));
    store_test::failing_env failing(nth);
    c.env = &failing;
    auto r = store::createab(c);
    ASSERT_TRUE(failing.failed());
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.line1.empty());
    EXPECT_FALSE(fs::exists(p.client_year));
    EXPECT_EQ(p.entries(), before);
  }
}

TEST(ClientYearFolder, OnlyThreeDigitsAndAFourDigitYearMakeAPath) {
  auto ok = store::client_year_folder("/prog", "001", 2015);
  ASSERT_TRUE(ok);
  EXPECT_EQ(ok.value(), fs::path("/prog/00115"));
  EXPECT_EQ(store::client_year_folder("/prog", "123", 2009).value(), fs::path("/prog/12309"));
  for (const char* code : {"", "1", "01", "0001", "../", "a01", "0 1", "/01"})
    EXPECT_FALSE(store::client_year_folder("/prog", code, 2015)) << code;
  for (int year : {0, 15, 999, 10000, -2015})
    EXPECT_FALSE(store::client_year_folder("/prog", "001", year)) << year;
}

}  // namespace
