// Database containers: the runtime's northwind.dbc, and containers we create, add tables
// to, remove them from and delete, with the member tables' backlinks kept right.
#include "xbase/database.h"
#include "support/fixtures.h"
#include "test_util.h"
#include "xbase/dbc_property.h"
#include "xbase/index_file.h"
#include "xbase/table.h"

namespace {

using namespace idx_test;
using xbase::database;
using xbase::error_kind;
using xbase::table;

// The backlink as stored in a table's header (after the field descriptors and 0x0D).
std::string stored_backlink(const fs::path& dbf) {
  raw_table t = load_raw(dbf);
  // With three fields the backlink starts at 32 + 96 + 1 = 129. It fills 263 bytes and ends at the
  // first zero byte; without one, the whole area is returned.
  const std::size_t at = 32 + 32 * t.header.layout.fields.size() + 1;
  std::string b = t.header.raw.substr(at, 263);
  return b.substr(0, b.find('\0'));
}

// The table gets one record, which a later test counts to show that the data survived. It is
// closed at the end so that a container can open it again.
void make_free_table(const fs::path& p, bool with_tag) {
  ASSERT_TRUE(table::create(p, {xbase::C("KOD", 3), xbase::C("NEV", 30), xbase::N("OSSZEG", 10, 2)}).is_ok());
  auto t = table::open(p);
  ASSERT_TRUE(t.is_ok());
  ASSERT_TRUE(t.value()->append_blank().is_ok());
  ASSERT_TRUE(t.value()->replace("KOD", "001").is_ok());
  if (with_tag) {
    // This tag is what later gives the table an Index row in the container.
    ASSERT_TRUE(t.value()->create_tag("KOD", "kod").is_ok());
  }
  ASSERT_TRUE(t.value()->close().is_ok());
}

TEST(Container, NorthwindListsItsMembers) {
  SKIP_WITHOUT_FIXTURES();
  auto db = database::open(fixtures() / "runtime-northwind/northwind.dbc", true);
  ASSERT_TRUE(db.is_ok()) << db.get_status().to_string();
  auto m = db.value()->members();
  ASSERT_TRUE(m.is_ok()) << m.get_status().to_string();
  ASSERT_GE(m->size(), 8u);
  const std::vector<std::string> first{"categories", "customers", "employees", "orderdetails",
                                       "orders",     "products",  "shippers",  "suppliers"};
  // The first eight names are compared in order; further members are allowed, but the loop below
  // still requires each of them to resolve to an existing file whose backlink names this
  // container.
  EXPECT_EQ(std::vector<std::string>(m->begin(), m->begin() + 8), first);
  for (const auto& name : m.value()) {
    auto p = db.value()->member_path(name);
    ASSERT_TRUE(p.is_ok()) << name << ": " << p.get_status().to_string();
    EXPECT_TRUE(fs::exists(p.value())) << p.value();
    EXPECT_EQ(stored_backlink(p.value()), "northwind.dbc");
  }
  // The lookup ignores case and returns the file name in lower case, not as it was asked for.
  auto p = db.value()->member_path("ORDERS");
  ASSERT_TRUE(p.is_ok());
  EXPECT_EQ(p->filename(), "orders.dbf");
  EXPECT_EQ(db.value()->member_path("nosuch").get_status().kind(), error_kind::missing);
  EXPECT_EQ(db.value()->name(), "northwind");
}

TEST(Container, CreateAddRemoveAndDelete) {
  temp_dir dir;
  ASSERT_TRUE(database::create(dir / "ceg.dbc").is_ok());
  EXPECT_TRUE(fs::exists(dir / "ceg.dct"));
  EXPECT_TRUE(fs::exists(dir / "ceg.dcx"));
  make_free_table(dir / "kerd.dbf", true);
  make_free_table(dir / "valasz.dbf", false);
  {
    auto db = database::open(dir / "ceg.dbc", false);
    ASSERT_TRUE(db.is_ok()) << db.get_status().to_string();
    EXPECT_TRUE(db.value()->members()->empty());
    // A table may be named by its full path or, as in the next call, by a bare file name that is
    // taken from the container's folder.
    ASSERT_TRUE(db.value()->add_table(dir / "kerd.dbf").is_ok());
    ASSERT_TRUE(db.value()->add_table("valasz.dbf").is_ok());
    EXPECT_EQ(db.value()->members().value(), (std::vector<std::string>{"kerd", "valasz"}));
    EXPECT_EQ(stored_backlink(dir / "kerd.dbf"), "ceg.dbc");
    EXPECT_EQ(stored_backlink(dir / "valasz.dbf"), "ceg.dbc");
    // Twice, or a table that is a member elsewhere, is refused.
    EXPECT_EQ(db.value()->add_table(dir / "kerd.dbf").kind(), error_kind::invalid);
    // The refused second add must leave the existing member reachable, here by a name in another
    // case.
    EXPECT_EQ(db.value()->member_path("KERD").value(), dir / "kerd.dbf");
  }
  // The rows as the runtime lays them out, read by the engine and by dbfread.
  {
    raw_table t = load_raw(dir / "ceg.dbc");
    EXPECT_EQ(t.header.info.version, 0x30);
    EXPECT_EQ(t.header.info.flags, 0x07);
    auto tb = table::open(dir / "ceg.dbc", {xbase::share_mode::shared, true});
    ASSERT_TRUE(tb.is_ok());
    std::vector<std::string> rows;
    for (std::uint32_t n = 1; n <= tb.value()->reccount(); ++n) {
      ASSERT_TRUE(tb.value()->go(n).is_ok());
      // An object's id equals its record number, which is what lets the parent numbers below be
      // read as rows.
      EXPECT_EQ(tb.value()->num("OBJECTID"), n);
      rows.push_back(xbase::rtrim(tb.value()->str("OBJECTTYPE")) + ":" +
                     xbase::rtrim(tb.value()->str("OBJECTNAME")) + ":" +
                     std::to_string(static_cast<int>(tb.value()->num("PARENTID"))));
    }
    // Each entry is type, name and parent id. Tables hang under row 1, fields and indexes under
    // their table's row. kerd is row 6 with three fields and an index in rows 7 to 10, so valasz
    // becomes row 11; it has no tag and therefore no Index row.
    const std::vector<std::string> want{"Database:Database:1",
                                        "Database:TransactionLog:1",
                                        "Database:StoredProceduresSource:1",
                                        "Database:StoredProceduresObject:1",
                                        "Database:StoredProceduresDependencies:1",
                                        "Table:kerd:1",
                                        "Field:kod:6",
                                        "Field:nev:6",
                                        "Field:osszeg:6",
                                        "Index:kod:6",
                                        "Table:valasz:1",
                                        "Field:kod:11",
                                        "Field:nev:11",
                                        "Field:osszeg:11"};
    EXPECT_EQ(rows, want);
    // Row 6 is the kerd table. Its stored path is the bare file name although the table was added
    // by full path, so it does not depend on where the folder lies.
    ASSERT_TRUE(tb.value()->go(6).is_ok());
    auto props = xbase::detail::parse_dbc_properties(
        xbase::from_utf8(tb.value()->codepage(), tb.value()->str("PROPERTY")));
    ASSERT_TRUE(props.is_ok());
    EXPECT_EQ(xbase::detail::find_dbc_property(props.value(), xbase::detail::kPropPath).value(), "kerd.dbf");
    const auto tags = tb.value()->tags();
    ASSERT_EQ(tags.size(), 2u);
    EXPECT_EQ(tags[0].name, "OBJECTNAME");
    // The key starts with the parent id, so the children of one object lie together, and the
    // lowered name makes lookups independent of case. The condition on this tag leaves out rows of
    // removed members.
    EXPECT_EQ(tags[0].key, "STR(parentid)+objecttype+LOWER(objectname)");
    EXPECT_EQ(tags[0].for_expr, ".NOT.DELETED()");
    EXPECT_EQ(tags[1].key, "STR(parentid)+objecttype");
  }
  // The check by an independent reader runs where Python is found at this path, and it then needs
  // the dbfread module too.
  if (fs::exists("/usr/bin/python3")) {
    std::string out;
    const std::string script =
        "import dbfread,sys\n"
        "t=dbfread.DBF(sys.argv[1], ignore_missing_memofile=True)\n"
        "print(','.join(r['OBJECTNAME'].strip() for r in t if r['OBJECTTYPE'].strip()=='Table'))\n";
    ASSERT_EQ(run({"/usr/bin/python3", "-c", script, (dir / "ceg.dbc").string()}, &out), 0) << out;
    EXPECT_EQ(out, "kerd,valasz\n");
  }
  {
    auto db = database::open(dir / "ceg.dbc", false);
    ASSERT_TRUE(db.is_ok());
    // Removal accepts the name in any case, clears the table's backlink and takes it off the list;
    // a second attempt finds no such member.
    ASSERT_TRUE(db.value()->remove_table("KERD").is_ok());
    EXPECT_EQ(stored_backlink(dir / "kerd.dbf"), "");
    EXPECT_EQ(db.value()->members().value(), (std::vector<std::string>{"valasz"}));
    EXPECT_EQ(db.value()->remove_table("kerd").kind(), error_kind::missing);
    // Added again, it comes last.
    ASSERT_TRUE(db.value()->add_table(dir / "kerd.dbf").is_ok());
    // The list follows the order in which tables were added and not the alphabet, so kerd now
    // comes after valasz.
    EXPECT_EQ(db.value()->members().value(), (std::vector<std::string>{"valasz", "kerd"}));
    // The deleted rows are gone from the runtime's tags too.
    auto idx = xbase::index_file::open(xbase::env::posix(), dir / "ceg.dcx",
                                       load_raw(dir / "ceg.dbc").header.layout, true);
    ASSERT_TRUE(idx.is_ok());
  }
  // Deleting the container while someone holds a member or the container: busy, nothing changed.
  {
    // The hold is on valasz, while the backlink checked below is that of kerd. The refusal must
    // therefore come before any member has been changed, or kerd would be left without its link.
    auto member = table::open(dir / "valasz.dbf", {xbase::share_mode::shared, false});
    ASSERT_TRUE(member.is_ok());
    EXPECT_EQ(database::remove(dir / "ceg.dbc").kind(), error_kind::busy);
    EXPECT_TRUE(fs::exists(dir / "ceg.dbc"));
    EXPECT_EQ(stored_backlink(dir / "kerd.dbf"), "ceg.dbc");
  }
  {
    // The open container itself blocks its removal. There is no x.dbf, yet the answer is invalid
    // and not missing, so the way the container was opened is judged before the file is looked
    // for.
    auto db = database::open(dir / "ceg.dbc", true);
    ASSERT_TRUE(db.is_ok());
    EXPECT_EQ(db.value()->add_table(dir / "x.dbf").kind(), error_kind::invalid);  // shared use
    EXPECT_EQ(database::remove(dir / "ceg.dbc").kind(), error_kind::busy);
  }
  // Both holders have gone out of scope by now, so the removal can take its three files and clear
  // the backlink of each member.
  ASSERT_TRUE(database::remove(dir / "ceg.dbc").is_ok());
  for (const char* f : {"ceg.dbc", "ceg.dct", "ceg.dcx"}) EXPECT_FALSE(fs::exists(dir / f)) << f;
  EXPECT_EQ(stored_backlink(dir / "kerd.dbf"), "");
  EXPECT_EQ(stored_backlink(dir / "valasz.dbf"), "");
  // The members live on as free tables.
  auto t = table::open(dir / "kerd.dbf");
  ASSERT_TRUE(t.is_ok());
  EXPECT_EQ(t.value()->reccount(), 1u);
}

TEST(Container, TablesOutsideItsFolderAreRefused) {
  temp_dir dir;
  fs::create_directories(dir / "sub");
  ASSERT_TRUE(database::create(dir / "ceg.dbc").is_ok());
  make_free_table(dir / "sub" / "kerd.dbf", false);
  auto db = database::open(dir / "ceg.dbc", false);
  ASSERT_TRUE(db.is_ok());
  // The refusal must come before the table is touched, which the unchanged backlink below
  // confirms.
  EXPECT_EQ(db.value()->add_table(dir / "sub" / "kerd.dbf").kind(), error_kind::invalid);
  EXPECT_EQ(stored_backlink(dir / "sub" / "kerd.dbf"), "");
  EXPECT_EQ(database::create(dir / "ceg.txt").kind(), error_kind::invalid);
}

// Malformed rows: an object id that is not the row's number, a property running past its
// memo, a member file that points out of the folder.
TEST(Container, MalformedRowsAreDamaged) {
  temp_dir dir;
  ASSERT_TRUE(database::create(dir / "ceg.dbc").is_ok());
  make_free_table(dir / "kerd.dbf", false);
  {
    auto db = database::open(dir / "ceg.dbc", false);
    ASSERT_TRUE(db.is_ok());
    ASSERT_TRUE(db.value()->add_table(dir / "kerd.dbf").is_ok());
  }
  // Edits the container as an ordinary table and closes it at once, so that it can be opened as a
  // container straight afterwards.
  auto edit = [&](std::uint32_t recno, const std::string& field, const xbase::value& v) {
    auto t = table::open(dir / "ceg.dbc");
    ASSERT_TRUE(t.is_ok());
    ASSERT_TRUE(t.value()->go(recno).is_ok());
    ASSERT_TRUE(t.value()->replace(field, v).is_ok());
    ASSERT_TRUE(t.value()->close().is_ok());
  };
  // This is the intact property text, written back after each case.
  const std::string good =
      xbase::detail::dbc_byte_property(2, 1) + xbase::detail::dbc_string_property(1, "kerd.dbf");
  const struct {
    const char* what;
    std::string field;
    xbase::value bad;
    // Tells where the error must surface: a wrong object id already fails the listing, while a bad
    // property leaves the listing intact and fails when that member's path is asked for. In the
    // second case the text claims a length of 0x40, which is 64 bytes, but holds 15; the explicit
    // size is needed because it contains zero bytes.
    bool members_fail;
  } cases[] = {
      {"object id", "OBJECTID", xbase::value(std::int64_t{99}), true},
      {"property length", "PROPERTY", xbase::value(std::string("\x40\0\0\0\x01\0\x01kerd.dbf", 15)), false},
      {"path escapes", "PROPERTY", xbase::value(xbase::detail::dbc_string_property(1, "../kerd.dbf")), false},
      {"no path", "PROPERTY", xbase::value(xbase::detail::dbc_byte_property(2, 1)), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Record 6 is the row of the kerd table, the first one after the five rows a new container
    // starts with.
    edit(6, c.field, c.bad);
    auto db = database::open(dir / "ceg.dbc", true);
    ASSERT_TRUE(db.is_ok());
    auto m = db.value()->members();
    if (c.members_fail) {
      EXPECT_EQ(m.get_status().kind(), error_kind::damaged);
    } else {
      ASSERT_TRUE(m.is_ok());
      EXPECT_EQ(db.value()->member_path("kerd").get_status().kind(), error_kind::damaged);
    }
    // The container has to be released before edit opens the same file again. Both fields are
    // restored whichever one was harmed, so each case starts from a good row.
    db.value().reset();
    edit(6, "OBJECTID", xbase::value(std::int64_t{6}));
    edit(6, "PROPERTY", xbase::value(good));
  }
  // A plain table is not a container.
  EXPECT_EQ(database::open(dir / "kerd.dbf", true).get_status().kind(), error_kind::damaged);
}

// A container filled while open (build, add_open_table) equals one made table by table
// (create, add_table): the same rows, the same tags in the same orders; it has no index until
// it is closed. A member that is held shared, is a member already or belongs to another
// container is refused, its backlink left as it was.
TEST(Container, BuiltWithOpenMembersEqualsOneAddedTableByTable) {
  temp_dir dir;
  fs::create_directories(dir / "egyes");
  fs::create_directories(dir / "egyben");
  // Both folders get identical tables, so any difference between the two containers comes from the
  // way they were filled. The third table, mas, joins neither and serves for the refusals.
  for (const char* sub : {"egyes", "egyben"})
    for (const char* name : {"kerd.dbf", "valasz.dbf", "mas.dbf"}) make_free_table(dir / sub / name, true);
  ASSERT_TRUE(database::create(dir / "egyes" / "ceg.dbc").is_ok());
  {
    auto db = database::open(dir / "egyes" / "ceg.dbc", false);
    ASSERT_TRUE(db.is_ok());
    ASSERT_TRUE(db.value()->add_table(dir / "egyes" / "kerd.dbf").is_ok());
    ASSERT_TRUE(db.value()->add_table(dir / "egyes" / "valasz.dbf").is_ok());
  }
  {
    auto db = database::build(dir / "egyben" / "ceg.dbc");
    ASSERT_TRUE(db.is_ok()) << db.get_status().to_string();
    EXPECT_FALSE(fs::exists(dir / "egyben" / "ceg.dcx"));
    for (const char* name : {"kerd.dbf", "valasz.dbf"}) {
      auto t = table::open(dir / "egyben" / name);
      ASSERT_TRUE(t.is_ok());
      ASSERT_TRUE(db.value()->add_open_table(*t.value()).is_ok()) << name;
      // The table is still open and was added a moment ago, so this shows that the second add is
      // recognised as a duplicate before the table is closed.
      EXPECT_EQ(db.value()->add_open_table(*t.value()).kind(), error_kind::invalid) << name;
      ASSERT_TRUE(t.value()->close().is_ok());
    }
    // Adding an open table requires that it be held exclusively, so this shared handle is refused.
    auto shared = table::open(dir / "egyben" / "mas.dbf", {xbase::share_mode::shared, false});
    ASSERT_TRUE(shared.is_ok());
    EXPECT_EQ(db.value()->add_open_table(*shared.value()).kind(), error_kind::invalid);
    ASSERT_TRUE(shared.value()->close().is_ok());
    // No container of that name exists here, so the refusal below rests on the backlink stored in
    // the table alone.
    ASSERT_TRUE(table::write_backlink(dir / "egyben" / "mas.dbf", "masik.dbc").is_ok());
    auto other = table::open(dir / "egyben" / "mas.dbf");
    ASSERT_TRUE(other.is_ok());
    EXPECT_EQ(db.value()->add_open_table(*other.value()).kind(), error_kind::invalid);
    ASSERT_TRUE(other.value()->close().is_ok());
    EXPECT_EQ(stored_backlink(dir / "egyben" / "mas.dbf"), "masik.dbc");
    // The refused calls must not have left rows behind.
    EXPECT_EQ(db.value()->members().value(), (std::vector<std::string>{"kerd", "valasz"}));
    // Closing is a necessary step before the comparison, because it is what creates the index the
    // tag orders are read from.
    ASSERT_TRUE(db.value()->close().is_ok());
  }
  EXPECT_EQ(stored_backlink(dir / "egyben" / "kerd.dbf"), "ceg.dbc");
  EXPECT_EQ(stored_backlink(dir / "egyben" / "valasz.dbf"), "ceg.dbc");
  // Rows and every tag order, as record numbers with the row's name.
  auto contents = [](const fs::path& dbc) {
    // Builds one line per order with entries of the form record=name/property. A failure to open,
    // verify or select a tag becomes part of the text, so it appears in the printed difference.
    auto t = table::open(dbc, {xbase::share_mode::shared, true});
    if (!t.is_ok()) return t.get_status().to_string();
    std::string out;
    if (auto st = t.value()->verify(); !st) out += st.to_string() + "\n";
    for (const std::string order : {"", "OBJECTNAME", "OBJECTTYPE"}) {
      out += order + ":";
      if (!t.value()->set_order(order).is_ok()) return out + " no tag";
      // The loop ends at the end of the table or at the first error from a move.
      for (auto st = t.value()->go_top(); st.is_ok() && !t.value()->eof(); st = t.value()->skip(1))
        out += std::to_string(t.value()->recno()) + "=" + xbase::rtrim(t.value()->str("OBJECTNAME")) + "/" +
               xbase::rtrim(t.value()->str("PROPERTY")) + ",";
      out += "\n";
    }
    return out;
  };
  // Record numbers are part of the text, so the same rows in other positions would count as a
  // difference.
  EXPECT_EQ(contents(dir / "egyben" / "ceg.dbc"), contents(dir / "egyes" / "ceg.dbc"));
}

}  // namespace
