/*
 * Builds each table layout as plain data and answers lookups over it. Small helpers turn short
 * field and start-value lists into table_layout values. The data set, the settings table, the
 * register and the sample tables are each built on first use in function-local statics, so the
 * references and pointers handed out stay valid for the rest of the run. Name lookups, container
 * members and file names are derived from those layouts, so a change to a list reaches them
 * without further edits. The order of entries carries meaning: the rebuild tests tables, adds
 * members and creates tags in the order found here.
 */
#include "store/layouts.h"

#include <algorithm>
#include <map>

#include "store/settings.h"
#include "xbase/codepage.h"

namespace store {

namespace {

using xbase::C;
using xbase::D;
using xbase::L;
using xbase::M;
using xbase::N;
using source = start_value::source;

// Shorthands for the start values below.
start_value on(std::string field, bool flag) {
  // These helpers fill start_value by position (field, source, constant, sample), so reordering
  // the members of that struct means changing each of them.
  return {std::move(field), source::constant, xbase::value(flag), {}};
}
// The number has to fit the width of its field: 3000000 takes seven of the eight digits of an
// N(8), while an N(1) such as `zaro0` holds one digit.
start_value num(std::string field, double number) {
  return {std::move(field), source::constant, xbase::value(number), {}};
}
start_value day(std::string field, int year, int month, int dayno) {
  return {std::move(field), source::constant, xbase::value(xbase::date{year, month, dayno}), {}};
}
// For sources worked out when the row is created: only the field name and the source are set, and
// both the constant and the sample reference stay empty.
start_value from(std::string field, source s) { return {std::move(field), s, {}, {}}; }
// Refers to a sample text by table, key and memo without reading it here. The memo defaults to
// `sz1`, so only entries that take another one, such as `pn3` with `sz2`, spell it.
start_value text(std::string field, std::string table, std::string key, std::string variant = "sz1") {
  return {std::move(field), source::sample, {}, {std::move(table), std::move(key), std::move(variant)}};
}

// Each layout is written as in a table of fields; `member` and `rows` say where it lives and
// what a new table holds.
table_layout layout(std::string name, std::vector<xbase::field_def> fields, bool member, int rows = 0,
                    std::vector<start_value> start = {}, std::vector<index_tag> tags = {}) {
  // The arguments come in another order than the members of table_layout: tags are last here
  // because few tables have them, but third in the struct. Member, rows, start values and tags
  // must not be mixed up when either list changes.
  return {std::move(name), std::move(fields), std::move(tags), member, rows, std::move(start)};
}

// Entries are matched to fields by name, so each name here must also be in the field list of
// `pszab`. Fields not listed start blank, false or 0: `etkut` is false, `ertek` is 0 and `pszem3`
// is empty.
std::vector<start_value> start_of_pszab() {
  std::vector<start_value> s{
      on("kf1", true),
      on("kf2", true),
      on("kf3", true),
      on("kf4", true),
      on("pth", true),
      on("pte", true),
      on("ptu", true),
      num("vved", 1),
      num("korlat", 2),
      num("jegyell", 1),
      num("pkb", 1),
      num("pz", 1),
      num("pm1", 1),
      num("zaro0", 3),
      num("zaro11", 1),
      num("bef", 1),
      num("pmos", 1),
      num("pker2", 1),
      // The transport amounts.
      num("efosz", 1000000),
      num("kfosz1", 1000000),
      num("kfosz2", 3000000),
      num("tfosz", 3000000),
      // Texts of general rules /1.
      text("pszem1", "p02sz", "01"),
      text("osszeferh", "p02sz", "03"),
      text("helyseg1", "p02sz", "04"),
      text("helyseg2", "p02sz", "05"),
      text("szall", "p02sz", "06"),
      text("rendkny", "p02sz", "07"),
      text("bankel", "p02sz", "08"),
      text("art17", "p02sz", "13"),
      text("pmosm", "p02sz", "11"),
      // Texts of general rules /2; key 08 serves twice.
      text("pe1", "p03sz", "01"),
      text("pe2", "p03sz", "02"),
      text("pe3", "p03sz", "03"),
      text("pe4", "p03sz", "04"),
      text("pe5", "p03sz", "05"),
      text("ph", "p03sz", "06"),
      text("pe", "p03sz", "07"),
      text("pn1", "p03sz", "17"),
      text("pn2", "p03sz", "08"),
      text("pn3", "p03sz", "08", "sz2"),
      text("pn4", "p03sz", "09"),
      text("pk1", "p03sz", "10"),
      text("pk3", "p03sz", "11"),
      text("pz1", "p03sz", "12"),
      text("pz2", "p03sz", "13"),
      text("pj", "p03sz", "14"),
      text("po", "p03sz", "15"),
      text("pm", "p03sz", "16"),
      text("pker1", "p03sz", "18"),
      text("pker3", "p03sz", "19", "sz2"),
  };
  return s;
}

// The same rule of matching names holds for `pszab2`. The gaps in the numbered flags count: `ej7`,
// `el6`, `np3`, `np4` and `pcs8` are not listed and so start false. Note that `pm1` is a memo here
// but a one-digit number in `pszab`, so the two lists cannot share entries.
std::vector<start_value> start_of_pszab2() {
  return {num("evan", 1),
          num("jogcimad", 1),
          num("kiell", 1),
          num("mikore", 1),
          on("ej1", true),
          on("ej2", true),
          on("ej3", true),
          on("ej4", true),
          on("ej5", true),
          on("ej6", true),
          on("el1", true),
          on("el2", true),
          on("el3", true),
          on("el4", true),
          on("el5", true),
          on("np1", true),
          on("np2", true),
          on("pcs1", true),
          on("pcs2", true),
          on("pcs3", true),
          on("pcs4", true),
          on("pcs5", true),
          on("pcs6", true),
          on("pcs7", true),
          text("elo1", "p05sz", "01"),
          text("elo2", "p05sz", "02"),
          text("elo3", "p05sz", "03"),
          text("elo4", "p05sz", "04"),
          text("elo5", "p05sz", "05"),
          text("elo6", "p05sz", "06"),
          text("pm1", "p05sz", "07"),
          text("ell1", "p05sz", "08")};
}

// Pushes the tables in their order of creation. container_members() keeps this order, and the
// rebuild adds the members to the container in it, so a new table should be placed with care and
// not simply sorted in.
std::vector<table_layout> make_data_set() {
  // Shared by `csopfej` and `nyom`, which are both indexed on their `cskod` field. The tag name is
  // lower case and the key expression upper case, as in the other tags.
  const std::vector<index_tag> cskod{{"cskod", "CSKOD"}};
  std::vector<table_layout> t;

  // The only table here with the member flag false, so it stays a free table and
  // container_members() leaves it out. Both version fields get the data version, whose three
  // characters fill a C(3), and `cev` gets the four characters of the program year.
  t.push_back(layout(
      "cegall", {C("cverzio", 3),  C("rverzio", 3), N("belep", 2),     D("bdat"),        C("cev", 4),
                 C("atkod", 3),    C("vnev", 60),   C("irszam", 4),    C("varos", 25),   C("cim", 25),
                 C("telefon", 12), C("szvnev", 30), C("szamlasz", 24), C("adoszam", 11), C("cegjegy", 15),
                 C("ksh", 17),     C("nyn", 1),     C("megh", 2),      N("ktip", 1),     C("utv", 30)},
      false, 1,
      {from("cverzio", source::data_version), from("rverzio", source::data_version),
       from("bdat", source::today), from("cev", source::program_year)}));

  // Each of the 18 fields is set to 1 in the single new row. A field added to the first list
  // without an entry in the second would start at 0, unlike the others.
  t.push_back(
      layout("kerd",
             {N("telhely", 1), N("egytel", 1), N("tobbtel", 1), N("valutap", 1), N("bankkartya", 1),
              N("elszell", 1), N("boltip", 1), N("boltforg", 1), N("egyebvane", 1), N("egyeb", 1),
              N("megbizott", 1), N("helyettes", 1), N("ellenor", 1), N("helyseg", 1), N("szallitas", 1),
              N("nyitva", 1), N("bizonylat", 1), N("jelentes", 1)},
             true, 1,
             {num("telhely", 1), num("egytel", 1), num("tobbtel", 1), num("valutap", 1), num("bankkartya", 1),
              num("elszell", 1), num("boltip", 1), num("boltforg", 1), num("egyebvane", 1), num("egyeb", 1),
              num("megbizott", 1), num("helyettes", 1), num("ellenor", 1), num("helyseg", 1),
              num("szallitas", 1), num("nyitva", 1), num("bizonylat", 1), num("jelentes", 1)}));

  // The row count is 0 although a new table is not left empty: its rows come from
  // kesz_page_codes(), whose four-character codes fill `lap` exactly.
  t.push_back(layout("kesz", {C("lap", 4), L("lkesz")}, true, 0, {}, {{"lap", "LAP"}}));
  t.push_back(layout("csopfej",
                     {C("cskod", 4), M("nylist"), C("csf1", 80), C("csf2", 80), C("csf3", 80), C("csf4", 80)},
                     true, 0, {}, cskod));
  t.push_back(layout("nyom", {C("cskod", 4), N("sor", 4, 0), C("szov1", 80)}, true, 0, {}, cskod));
  // One row and no start values: the row exists from the start with an empty memo. `szszab`,
  // `szfb` and `szszab2` work the same way, while list tables such as `telhely` begin with no row
  // at all.
  t.push_back(layout("szbevez", {M("ny1")}, true, 1));
  // Only `hatdat` gets a date; `moddat` stays blank in a new row. The two texts come from
  // different memos: `bev` from `sz1` of key 01, `rovedid` from `sz2` of key 02.
  t.push_back(layout("bevezet",
                     {C("szekhely", 60), C("telhely", 60), N("kartyao", 1), M("kartyaom"), M("boltok"),
                      D("hatdat"), D("moddat"), M("bev"), M("rovedid")},
                     true, 1,
                     {num("kartyao", 1), day("hatdat", 2007, 2, 15), text("bev", "p01sz", "01"),
                      text("rovedid", "p01sz", "02", "sz2")}));
  t.push_back(layout("telhely", {C("cim", 60), L("alpenzt"), N("zaro", 8)}, true));
  t.push_back(layout("bankok", {C("nev", 40), C("iban", 4), C("szszam", 24), C("renk", 30)}, true));
  // Has the field names of `bankok` but wider columns: `iban` 6 instead of 4 and `szszam` 40
  // instead of 24. A value taken from here may therefore not fit there.
  t.push_back(layout("bankkulf", {C("nev", 40), C("iban", 6), C("szszam", 40), C("renk", 30)}, true));
  t.push_back(layout("valutap", {C("vnem", 5), C("cim", 60)}, true));
  t.push_back(layout("szszab", {M("ny1"), M("ny2")}, true, 1));
  t.push_back(layout(
      "pszab",
      {L("etkut"), L("belyeg"), L("kozt"), L("udules"), L("csekk"), L("egyeb"), M("egyebm"), L("illetek"),
       L("bizonylat"), L("ertekpapir"), M("pszem1"), L("kf1"), L("kf2"), L("kf3"), L("kf4"), M("pszem3"),
       L("pth"), L("pte"), L("ptu"), M("osszeferh"), M("helyseg1"), L("hatfok1"), C("hatfok2", 150),
       L("racsvan"), L("racsnincs"), L("riaszto"), L("feszit"), M("helyseg2"), N("vved", 1),
       C("egyszall", 70), L("efo"), L("kfo"), L("tfo"), N("efosz", 8), N("kfosz1", 8), N("kfosz2", 8),
       N("tfosz", 8), M("szall"),
       // Opening hours, Monday to Saturday: from, to, from, to.
       C("h1", 8), C("h2", 8), C("h3", 8), C("h4", 8), C("k1", 8), C("k2", 8), C("k3", 8), C("k4", 8),
       C("sz1", 8), C("sz2", 8), C("sz3", 8), C("sz4", 8), C("cs1", 8), C("cs2", 8), C("cs3", 8), C("cs4", 8),
       C("p1", 8), C("p2", 8), C("p3", 8), C("p4", 8), C("s1", 8), C("s2", 8), C("s3", 8), C("s4", 8),
       C("dat", 60), M("egyebny"), M("rendkny"), M("bankel"), N("korlat", 1), M("korlatm"), M("art17"),
       M("pe1"), M("pe2"), M("pe3"), M("pe4"), M("pe5"), N("jegyell", 1), N("ertek", 8), N("ertek2", 8),
       M("ph"), M("pe"), M("pn1"), M("pn2"), M("pn3"), M("pn4"), N("pkb", 1), M("pk1"), M("pk2"), M("pk3"),
       N("pz", 1), M("pz1"), M("pz2"), M("pj"), M("po"), N("pm1", 1), M("pm"), N("zaro0", 1), M("zaro1"),
       N("zaro11", 1), N("max1", 8), N("max2", 8), M("zaro2"), N("bef1", 8), N("bef", 1), M("zaro3"),
       M("zaro4"), N("pmos", 1), M("pmosm"), M("pker1"), N("pker2", 1), M("pker3")},
      true, 1, start_of_pszab()));
  t.push_back(layout("pkez", {C("beo", 20), C("nev", 40), C("cim", 60)}, true));
  t.push_back(layout("vagyonv", {C("eszkoz", 30), C("erthat", 30)}, true));
  t.push_back(layout("szfb", {M("ny1")}, true, 1));
  // The start values list the numbers first and the texts after them, not in field order, which
  // works because they are matched by name. `valto` has no entry and starts at 0.
  t.push_back(layout(
      "fuvbolt", {N("fuvvan", 1), N("szmod1", 1), N("szmod2", 1), N("atig", 1),  M("szmod"),   N("kesze", 1),
                  N("elsz", 1),   M("elsz1"),     M("elsz2"),     N("elszf", 1), M("elszfm"),  N("psz", 1),
                  N("ebev", 1),   M("em1"),       N("valto", 8),  M("em2"),      N("tbev", 1), N("tbh", 1),
                  M("tm1"),       M("tm2"),       M("tm3"),       N("ko", 1),    M("kom")},
      true, 1,
      {num("fuvvan", 1),
       num("szmod1", 1),
       num("szmod2", 1),
       num("atig", 1),
       num("kesze", 1),
       num("elsz", 1),
       num("elszf", 1),
       num("psz", 1),
       num("ebev", 1),
       num("tbev", 1),
       num("tbh", 1),
       num("ko", 1),
       text("szmod", "p04sz", "01"),
       text("elsz1", "p04sz", "04"),
       text("elsz2", "p04sz", "05"),
       text("elszfm", "p04sz", "06"),
       text("em1", "p04sz", "07"),
       text("em2", "p04sz", "08"),
       text("tm1", "p04sz", "09"),
       text("tm2", "p04sz", "10"),
       text("tm3", "p04sz", "11"),
       text("kom", "p04sz", "12")}));
  t.push_back(layout("valtop", {C("penztar", 60), N("ossz", 8)}, true));
  t.push_back(layout("kartyao", {C("penztar", 60)}, true));
  t.push_back(layout("szszab2", {M("ny1"), M("ny2")}, true, 1));
  t.push_back(
      layout("pszab2",
             {N("evan", 1),  M("elo1"), N("eloossz", 8), M("elo2"), M("elo3"),  L("ej1"),  L("ej2"),
              L("ej3"),      L("ej4"),  L("ej5"),        L("ej6"),  L("ej7"),   L("el1"),  L("el2"),
              L("el3"),      L("el4"),  L("el5"),        L("el6"),  M("elo4"),  M("elo5"), M("elo6"),
              M("pm1"),      L("np1"),  L("np2"),        L("np3"),  L("np4"),   L("pcs1"), L("pcs2"),
              L("pcs3"),     L("pcs4"), L("pcs5"),       L("pcs6"), L("pcs7"),  L("pcs8"), N("jogcimad", 1),
              N("kiell", 1), M("ell1"), N("mikore", 1),  M("ell2"), M("egyebm")},
             true, 1, start_of_pszab2()));
  // One layout serves four tables, so a change to its field changes them all. The order of the
  // names is also their order of creation.
  for (const char* list : {"elojog", "elism", "pnov", "pcsok"})
    t.push_back(layout(list, {C("nev", 60)}, true));
  // The five texts use up the keys 01 to 05 of `p06sz`, the same ones sample_keys_relied_on()
  // lists. The flags `r1` to `r5` and `f1` to `f4` start false.
  t.push_back(
      layout("bankforg",
             {M("kpbank"), M("bank"), L("r1"), L("r2"), L("r3"), L("r4"), L("r5"), L("f1"), L("f2"), L("f3"),
              L("f4"), M("bankk"), M("fel1"), M("fel2")},
             true, 1,
             {text("kpbank", "p06sz", "01"), text("bank", "p06sz", "02"), text("bankk", "p06sz", "03"),
              text("fel1", "p06sz", "04"), text("fel2", "p06sz", "05")}));
  t.push_back(layout("bankok2", {C("szszam", 24), C("nev", 40), L("alair"), L("elektro")}, true));
  t.push_back(layout("bkartya", {C("szszam", 24), C("kartyasz", 20), C("nev", 30)}, true));
  for (const char* list : {"rendk", "kpfel"}) t.push_back(layout(list, {C("nev", 60)}, true));
  return t;
}

// The sample tables differ only in name, so one layout is repeated for each. They belong to no
// container and list no new rows.
std::vector<table_layout> make_samples() {
  std::vector<table_layout> t;
  for (const auto& name : sample_table_names())
    t.push_back(layout(name, {C("kod", 2), M("sz1"), M("sz2"), M("sz3")}, false, 0, {}, {{"kod", "KOD"}}));
  return t;
}

// Compares without regard to case for the letters A to Z only: "KESZ" equals "kesz", but accented
// letters must match byte for byte. The size is checked first because std::equal reads as many
// characters of `b` as `a` has.
bool same_name(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return (x >= 'A' && x <= 'Z' ? x + 32 : x) == (y >= 'A' && y <= 'Z' ? y + 32 : y);
         });
}

// Two-digit keys from first to last, both included: keys(9, 11) gives "09", "10", "11". The result
// is empty when first is greater than last, and numbers above 99 would come out with three digits.
std::vector<std::string> keys(int first, int last) {
  std::vector<std::string> k;
  for (int i = first; i <= last; ++i) k.push_back((i < 10 ? "0" : "") + std::to_string(i));
  return k;
}

}  // namespace

const std::vector<table_layout>& data_set_tables() {
  static const std::vector<table_layout> all = make_data_set();
  return all;
}

// Returns a new vector on each call, in creation order. The rebuild puts `cegall` in front of it
// to get its list of tables to test.
std::vector<std::string> container_members() {
  std::vector<std::string> names;
  for (const auto& t : data_set_tables())
    if (t.container_member) names.push_back(t.name);
  return names;
}

// The two text values are written out in full because the helpers above cover only flags, numbers,
// dates and sources. `novel` is N(4,2), so its 1 is stored as 1.00, which fills the four places
// including the point.
const table_layout& beall_layout() {
  static const table_layout t =
      layout("beall",
             {C("meghajt", 2), C("verzio", 3), L("modkell"), C("mentm", 150), N("mentpr", 1), C("cegkod", 3),
              L("szerzod"), N("novel", 4, 2)},
             false, 1,
             {{"meghajt", source::constant, xbase::value(std::string("A:")), {}},
              from("verzio", source::data_version),
              on("modkell", true),
              {"mentm", source::constant, xbase::value(std::string(settings::default_backup_folder)), {}},
              num("mentpr", 1),
              num("novel", 1)});
  return t;
}

// `varos` is 40 and `cim` 50 wide here, against 25 each in `cegall`, so a value copied from the
// register can be longer than its target field. `nagynev` indexes the name in upper case, which
// makes the order independent of case.
const table_layout& ceg_layout() {
  static const table_layout t =
      layout("ceg",
             {C("vkod", 3), C("atkod", 3), C("vnev", 60), C("irszam", 4), C("varos", 40), C("cim", 50),
              C("telefon", 12), C("szvnev", 30), C("szamlasz", 24), C("adoszam", 11), C("cegjegy", 15),
              C("ksh", 17), C("nyn", 1), C("megh", 2), N("ktip", 1), C("utv", 30)},
             false, 0, {}, {{"nagynev", "UPPER(VNEV)"}, {"vkod", "VKOD"}});
  return t;
}

// Kept apart from beall_layout(), so find_layout("beall") does not list this column even though a
// table on disk may have it.
xbase::field_def beall_figyel_field() { return L("figyel"); }

const std::vector<std::string>& sample_table_names() {
  static const std::vector<std::string> names{"p01sz", "p02sz", "p03sz", "p04sz", "p05sz", "p06sz"};
  return names;
}

// The pointer leads into a static vector that is never changed, so the caller may keep it and must
// not free it.
const table_layout* sample_table_layout(std::string_view name) {
  static const std::vector<table_layout> all = make_samples();
  for (const auto& t : all)
    if (same_name(t.name, name)) return &t;
  return nullptr;
}

// The lists can be longer than what the start values use: `p03sz` goes up to 20, while
// `start_of_pszab` refers to no key above 19. When a start value takes a new key, it must be
// covered here too.
const std::vector<std::string>& sample_keys_relied_on(std::string_view table) {
  static const std::map<std::string, std::vector<std::string>, std::less<>> relied{
      {"p01sz", keys(1, 2)},
      {"p02sz",
       [] {
         // Gives 01 and then 03 to 13, twelve keys without 02. Putting 01 in front keeps the list
         // ascending.
         auto k = keys(3, 13);
         k.insert(k.begin(), "01");
         return k;
       }()},
      {"p03sz", keys(1, 20)},
      {"p04sz", keys(1, 14)},
      {"p05sz", keys(1, 8)},
      {"p06sz", keys(1, 5)},
  };
  // Static because the function returns a reference: an unknown table gets this empty list instead
  // of a dangling one.
  static const std::vector<std::string> none;
  auto it = relied.find(xbase::lower(table));
  return it == relied.end() ? none : it->second;
}

// Searches the data set first, then the settings table, the register and the sample tables.
// Callers must check for nullptr; the rebuild, for instance, treats an unknown table as one
// without tags.
const table_layout* find_layout(std::string_view name) {
  for (const auto& t : data_set_tables())
    if (same_name(t.name, name)) return &t;
  if (same_name(name, "beall")) return &beall_layout();
  if (same_name(name, "ceg")) return &ceg_layout();
  return sample_table_layout(name);
}

const std::vector<std::string>& kesz_page_codes() {
  static const std::vector<std::string> codes = [] {
    // Chapter prefix and its last page; page 00 stands for the whole chapter.
    const std::vector<std::pair<std::string, int>> chapters{{"11", 6},  {"12", 11}, {"13", 10},
                                                            {"21", 10}, {"31", 9},  {"41", 5}};
    std::vector<std::string> c;
    // Starting at 0 adds the whole-chapter page, so "11" with last page 6 gives the seven codes
    // 1100 to 1106. Chapters must stay listed in ascending order, since nothing sorts the result.
    for (const auto& [prefix, last] : chapters)
      for (const auto& page : keys(0, last)) c.push_back(prefix + page);
    return c;
  }();
  return codes;
}

// These names occur in both `ceg` and `cegall`. The register's own key `vkod` is left out because
// `cegall` has no such field.
const std::vector<std::string>& client_fields() {
  static const std::vector<std::string> names{"atkod",   "vnev",   "irszam",   "varos",   "cim",
                                              "telefon", "szvnev", "szamlasz", "adoszam", "cegjegy",
                                              "ksh",     "nyn",    "megh",     "ktip",    "utv"};
  return names;
}

// Derives the files from the layout alone, without looking at the disk. `csopfej` has memos and a
// tag and gives three names, `nyom` has no memo and gives .dbf and .cdx, and `kerd` gives only its
// .dbf.
std::vector<std::string> table_file_names(const table_layout& t) {
  std::vector<std::string> names{t.name + ".dbf"};
  if (std::any_of(t.fields.begin(), t.fields.end(),
                  [](const xbase::field_def& f) { return f.type == xbase::field_type::memo; }))
    names.push_back(t.name + ".fpt");
  if (!t.tags.empty()) names.push_back(t.name + ".cdx");
  return names;
}

// Covers the client-year folder only: `cegall` is included, but `beall`, `ceg` and the sample
// tables are not. The container's files come last.
std::vector<std::string> data_set_file_names() {
  std::vector<std::string> names;
  for (const auto& t : data_set_tables())
    for (auto& n : table_file_names(t)) names.push_back(std::move(n));
  for (const char* c : {"penzab.dbc", "penzab.dct", "penzab.dcx"}) names.push_back(c);
  return names;
}

}  // namespace store
