// The copy of the client's details between the register and the header of a client-year.
#include <gtest/gtest.h>

#include "store/cegadat.h"
#include "store/layouts.h"
#include "test_support.h"
#include "xbase/session.h"
#include "xbase/table.h"

namespace {

namespace fs = std::filesystem;
using store_test::temp_folder;

// Both values are longer than the 25 characters the header keeps, so copying them shows where the
// cut falls.
const std::string long_town = "Szabolcs-Szatmár-Bereg megyei Nyírbátor";  // 39 characters
const std::string long_street = "Árpád fejedelem útja 123. földszint 4. ajtó";

// The register and the header as two real tables in a temporary folder, each with a single blank
// row to fill. The folder is declared first, so it outlives the tables whose files it holds.
struct pair_of_tables {
  temp_folder dir;
  std::unique_ptr<xbase::table> ceg, cegall;

  pair_of_tables() {
    // The same steps build both tables, and the layout's name decides which member receives the
    // open one. The appended row stays current, so tests can read and write fields without moving
    // first.
    for (const auto* layout : {&store::ceg_layout(), store::find_layout("cegall")}) {
      const fs::path p = dir.path() / (layout->name + ".dbf");
      EXPECT_TRUE(xbase::table::create(p, layout->fields));
      auto t = xbase::table::open(p);
      EXPECT_TRUE(t) << t.get_status().to_string();
      EXPECT_TRUE(t.value()->append_blank());
      (layout->name == "ceg" ? ceg : cegall) = std::move(t.value());
    }
  }
  // Fills a row with one client's details.
  static void fill(xbase::table& t, const std::string& town, const std::string& street) {
    // These fields are written as text, and a failed write is reported by the test without
    // stopping the loop. The kind, ktip, is numeric and therefore follows separately.
    for (const auto& [f, v] :
         std::vector<std::pair<std::string, std::string>>{{"atkod", "017"},
                                                          {"vnev", "Kovács és Társa Kft."},
                                                          {"irszam", "4300"},
                                                          {"varos", town},
                                                          {"cim", street},
                                                          {"telefon", "42/123-456"},
                                                          {"szvnev", "OTP Bank"},
                                                          {"szamlasz", "117440001234567800000000"},
                                                          {"adoszam", "12345678213"},
                                                          {"cegjegy", "15-09-012345"},
                                                          {"ksh", "12345678-6920-113"},
                                                          {"nyn", "1"},
                                                          {"megh", "C:"},
                                                          {"utv", "C:\\SORVA\\"}})
      EXPECT_TRUE(t.replace(f, xbase::value(v)));
    EXPECT_TRUE(t.replace("ktip", 2));
  }
  // Reads the file from disk and not through the table, so a test has to flush the table first to
  // see its latest writes.
  std::string file_bytes(const std::string& name) const {
    return store_test::read_file(dir.path() / (name + ".dbf"));
  }
};

// Equal rows must give false in both directions and leave both files identical byte for byte.
// Comparing bytes also catches a rewrite with the same values that changes anything else in the
// file.
TEST(Cegadat, RowsThatAgreeAreNotWritten) {
  pair_of_tables p;
  pair_of_tables::fill(*p.ceg, "Nyírbátor", "Fő utca 1.");
  pair_of_tables::fill(*p.cegall, "Nyírbátor", "Fő utca 1.");
  // Without this flush the first snapshot could miss buffered writes, and the later comparison
  // would fail for the wrong reason.
  ASSERT_TRUE(p.ceg->flush() && p.cegall->flush());
  const std::string before_ceg = p.file_bytes("ceg"), before_cegall = p.file_bytes("cegall");
  for (bool irany : {true, false}) {
    auto r = store::cegadat(irany, *p.ceg, *p.cegall);
    ASSERT_TRUE(r) << r.get_status().to_string();
    EXPECT_FALSE(r.value());
  }
  ASSERT_TRUE(p.ceg->flush() && p.cegall->flush());
  EXPECT_EQ(p.file_bytes("ceg"), before_ceg);
  EXPECT_EQ(p.file_bytes("cegall"), before_cegall);
}

// A single differing field is enough to copy the whole set, blanks included. Into the register
// this means that a nearly empty header wipes the filled details, so the direction matters.
TEST(Cegadat, OneDifferenceCopiesEveryFieldInTheChosenDirection) {
  for (bool irany : {true, false}) {
    SCOPED_TRACE(irany ? "register into header" : "header into register");
    pair_of_tables p;
    pair_of_tables::fill(*p.ceg, "Nyírbátor", "Fő utca 1.");
    // A new header: every client field blank and ktip 0, except one.
    ASSERT_TRUE(p.cegall->replace("telefon", xbase::value(std::string("06-1-111"))));
    auto r = store::cegadat(irany, *p.ceg, *p.cegall);
    ASSERT_TRUE(r) << r.get_status().to_string();
    EXPECT_TRUE(r.value());
    for (const auto& f : store::client_fields()) {
      if (f == "ktip") {
        EXPECT_EQ(p.cegall->num(f), p.ceg->num(f));
        // The filled register has kind 2 and the new header 0. Whichever side is the source
        // decides the value that both hold afterwards.
        EXPECT_EQ(p.ceg->num(f), irany ? 2 : 0);
      } else {
        EXPECT_EQ(xbase::rtrim(p.cegall->str(f)), xbase::rtrim(p.ceg->str(f))) << f;
      }
    }
    // The telephone number differs on the two sides from the start, so it shows which row was the
    // source.
    EXPECT_EQ(xbase::rtrim(p.ceg->str("telefon")), irany ? "42/123-456" : "06-1-111");
    // The register's own code is no client field and stays.
    EXPECT_TRUE(p.ceg->replace("vkod", xbase::value(std::string("001"))));
    // The rows agree after the copy, so a second call has nothing to do, even though the
    // register's code has just changed.
    EXPECT_FALSE(store::cegadat(irany, *p.ceg, *p.cegall).value());
  }
}

// Blanks at the end of a field are no difference, so the padded town gives false. Changing the
// kind from 2 to 1 is one, and the copy sets it back to 2.
TEST(Cegadat, TrailingBlanksAndTheKindAsNumberCompare) {
  pair_of_tables p;
  pair_of_tables::fill(*p.ceg, "Nyírbátor", "Fő utca 1.");
  pair_of_tables::fill(*p.cegall, "Nyírbátor   ", "Fő utca 1.");
  EXPECT_FALSE(store::cegadat(true, *p.ceg, *p.cegall).value());
  ASSERT_TRUE(p.cegall->replace("ktip", 1));
  EXPECT_TRUE(store::cegadat(true, *p.ceg, *p.cegall).value());
  EXPECT_EQ(p.cegall->num("ktip"), 2);
}

TEST(Cegadat, LongTownAndStreetAreCutForTheHeaderButNeverInTheRegister) {
  pair_of_tables p;
  pair_of_tables::fill(*p.ceg, long_town, long_street);
  // Register into header: the header holds the first 25 characters.
  auto r = store::cegadat(true, *p.ceg, *p.cegall);
  ASSERT_TRUE(r && r.value());
  // Twenty-five characters are counted, not bytes: the town becomes "Szabolcs-Szatmár-Bereg me"
  // although á takes two bytes in UTF-8. The street ends after "123.".
  EXPECT_EQ(xbase::rtrim(p.cegall->str("varos")), xbase::rtrim(xbase::utf8_left(long_town, 25)));
  EXPECT_EQ(xbase::rtrim(p.cegall->str("cim")), xbase::rtrim(xbase::utf8_left(long_street, 25)));
  // As far as the header can hold them the rows agree: no rewrite at the next entry.
  EXPECT_FALSE(store::cegadat(true, *p.ceg, *p.cegall).value());
  // A restored header with another telephone number brings that back, and the register
  // keeps its whole town and street address.
  ASSERT_TRUE(p.cegall->replace("telefon", xbase::value(std::string("42/999-999"))));
  // The copy is triggered by the telephone number alone. The header's town and street equal the
  // start of the register's longer ones, so they must not replace them.
  r = store::cegadat(false, *p.ceg, *p.cegall);
  ASSERT_TRUE(r && r.value());
  EXPECT_EQ(xbase::rtrim(p.ceg->str("telefon")), "42/999-999");
  EXPECT_EQ(xbase::rtrim(p.ceg->str("varos")), long_town);
  EXPECT_EQ(xbase::rtrim(p.ceg->str("cim")), long_street);
  // A header town that really differs is written into the register.
  ASSERT_TRUE(p.cegall->replace("varos", xbase::value(std::string("Debrecen"))));
  // "Debrecen" is not the cut form of the long town, so this time the shorter header value does
  // win.
  ASSERT_TRUE(store::cegadat(false, *p.ceg, *p.cegall).value());
  EXPECT_EQ(xbase::rtrim(p.ceg->str("varos")), "Debrecen");
}

TEST(Cegadat, ThroughTheWorkAreasOfASession) {
  pair_of_tables p;
  pair_of_tables::fill(*p.ceg, "Nyírbátor", "Fő utca 1.");
  // The fixture's own handles are closed so that the session opens the two files itself, as its
  // work areas.
  ASSERT_TRUE(p.ceg->close() && p.cegall->close());
  xbase::session s(p.dir.path());
  EXPECT_FALSE(store::cegadat(s, true));  // neither is open
  ASSERT_TRUE(s.use("ceg", xbase::share_mode::shared));
  ASSERT_TRUE(s.use("cegall", xbase::share_mode::shared));
  ASSERT_TRUE(s.area("ceg").go_top() && s.area("cegall").go_top());
  // The header is the target of this copy, so its row is locked for it. The register is only the
  // source here.
  ASSERT_TRUE(s.area("cegall").lock_record());
  auto r = store::cegadat(s, true);
  ASSERT_TRUE(r) << r.get_status().to_string();
  EXPECT_TRUE(r.value());
  EXPECT_EQ(xbase::rtrim(s.area("cegall").str("vnev")), "Kovács és Társa Kft.");
  ASSERT_TRUE(s.area("cegall").unlock_record());
  // The restore holds a file lock on the register and copies the header into it.
  ASSERT_TRUE(s.area("cegall").replace("telefon", xbase::value(std::string("1234"))));
  ASSERT_TRUE(s.area("ceg").lock_table());
  r = store::cegadat(s, false);
  ASSERT_TRUE(r) << r.get_status().to_string();
  EXPECT_TRUE(r.value());
  EXPECT_EQ(xbase::rtrim(s.area("ceg").str("telefon")), "1234");
  ASSERT_TRUE(s.area("ceg").unlock_all());
  // Standing on no row is refused, not read as blank.
  ASSERT_TRUE(s.area("ceg").go_bottom() && s.area("ceg").skip());
  EXPECT_FALSE(store::cegadat(s, true));
}

}  // namespace
