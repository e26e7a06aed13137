// Key expressions over stored record bytes: the functions, the key encodings, the spellings
// the runtime accepts, and the mistakes that must be refused.
#include <cmath>
#include <cstring>

#include "test_util.h"
#include "xbase/codepage.h"
#include "xbase/key_expr.h"

namespace {

using xbase::detail::key_expr;
using xbase::detail::key_type;
using xbase::detail::record_layout;

// NAME C(10), AMOUNT N(8,2), DAY D, ID I, OK L, PRICE B, MEMO M, NOTE C(4) nullable, _NullFlags.
record_layout layout() {
  record_layout l;
  auto note = xbase::C("NOTE", 4);
  note.nullable = true;
  xbase::field_def nf;
  nf.name = "_NullFlags";
  nf.type = xbase::field_type::nullflags;
  nf.width = 1;
  nf.system = true;
  xbase::field_def price;
  price.name = "PRICE";
  price.type = xbase::field_type::double_;
  price.width = 8;
  // record() writes its values by position in this list, 0 for NAME to 8 for _NullFlags, so a
  // field added, dropped or moved here needs the same change there.
  l.fields = {xbase::C("NAME", 10),
              xbase::N("AMOUNT", 8, 2),
              xbase::D("DAY"),
              xbase::I("ID"),
              xbase::L("OK"),
              price,
              xbase::M("MEMO"),
              note,
              nf};
  // Byte 0 of a record holds the deletion mark, so fields begin at 1: NAME at 1, AMOUNT at 11, DAY
  // at 19. After the loop the running offset is the whole record length, mark included.
  int off = 1;
  for (const auto& f : l.fields) {
    l.offsets.push_back(off);
    off += f.width;
  }
  l.record_length = off;
  // This is the index of _NullFlags in the list above and has to follow it if the list changes.
  l.nullflags_field = 8;
  l.cp = xbase::code_page::cp1250;
  return l;
}

// Builds the stored bytes of one record. The amount may have at most 8 characters, since the
// padding is computed as 8 minus its size in unsigned arithmetic.
std::string record(const record_layout& l, const std::string& name_utf8, const std::string& amount,
                   const std::string& day, std::int32_t id, char ok, double price, bool deleted = false,
                   const char* note = nullptr) {
  std::string r(static_cast<std::size_t>(l.record_length), ' ');
  r[0] = deleted ? '*' : ' ';
  // Pads with blanks or cuts to the field's width, so the replacement has the same length as what
  // it covers and later offsets stay right.
  auto put = [&](int field, std::string bytes) {
    bytes.resize(static_cast<std::size_t>(l.fields[static_cast<std::size_t>(field)].width), ' ');
    r.replace(static_cast<std::size_t>(l.offsets[static_cast<std::size_t>(field)]), bytes.size(), bytes);
  };
  // Converted before it is padded, because widths count stored bytes: "árvíz őű" is 8 bytes in the
  // code page but 12 in UTF-8, which would be cut at 10.
  put(0, xbase::from_utf8(l.cp, name_utf8));
  // Numbers are stored as right-aligned text; "12.50" gets three blanks in front, and an empty
  // amount leaves the field all blank.
  put(1, std::string(8 - amount.size(), ' ') + amount);
  put(2, day);
  std::string i(4, '\0');
  // Lowest byte first, whatever the host: 42 becomes 2A 00 00 00. The unsigned cast keeps the
  // shifts well defined for negative ids, so -7 becomes F9 FF FF FF.
  for (int k = 0; k < 4; ++k)
    i[static_cast<std::size_t>(k)] = static_cast<char>((static_cast<std::uint32_t>(id) >> (8 * k)) & 0xFF);
  put(3, i);
  put(4, std::string(1, ok));
  std::string b(8, '\0');
  std::memcpy(b.data(), &price, 8);
  put(5, b);
  put(6, std::string(4, '\0'));
  // A null note leaves blanks in the field itself; only the flag bit tells it from an empty one.
  put(7, note ? note : "");
  put(8, std::string(1, note ? '\0' : '\x01'));  // NOTE is null unless given
  return r;
}

// A failed compile is reported and yields an empty string, so the caller's comparison fails as
// well instead of reading a missing expression.
std::string key(const std::string& expr, const std::string& rec) {
  static const record_layout l = layout();
  auto k = key_expr::compile(expr, l);
  EXPECT_TRUE(k.is_ok()) << expr << ": " << k.get_status().to_string();
  if (!k) return {};
  return k->key(rec);
}

TEST(KeyExpr, FunctionsAndConcatenation) {
  const record_layout l = layout();
  const std::string r = record(l, "árvíz őű", "12.50", "20150131", 42, 'T', 1.5);
  const std::string bytes_upper = xbase::from_utf8(l.cp, "ÁRVÍZ ŐŰ  ");
  // Results keep a fixed width whatever the record holds. ALLTRIM of the four-character literal
  // gives "x" padded back to four, and STR without a length gives ten characters. A number too
  // wide for its length turns into asterisks. SUBSTR counts from 1, so (name,3,2) takes the third
  // and fourth letters. The alias before a field name is accepted though the layout knows no such
  // table.
  const struct {
    const char* expr;
    std::string want;
  } cases[] = {
      {"UPPER(name)", bytes_upper},
      {"upper( NAME )", bytes_upper},
      {"UPPE(name)", bytes_upper},  // four-letter abbreviation
      {"LOWER(UPPER(name))", xbase::from_utf8(l.cp, "árvíz őű  ")},
      {"STR(amount)", "        13"},  // halves away from zero
      {"STR(amount,8,2)", "   12.50"},
      {"STR(id,5)", "   42"},
      {"STR(amount,1)", "*"},
      {"DTOS(day)", "20150131"},
      {"DTOS(day)+STR(id,3)", "20150131 42"},
      {"LEFT(name,3)", xbase::from_utf8(l.cp, "árv")},
      {"SUBSTR(name,3,2)", xbase::from_utf8(l.cp, "ví")},
      {"ALLTRIM(\"  x \")+name", "x   " + xbase::from_utf8(l.cp, "árvíz őű  ")},
      {"PADR(name,12)", xbase::from_utf8(l.cp, "árvíz őű    ")},
      {"customers.name", xbase::from_utf8(l.cp, "árvíz őű  ")},
      {"customers->name", xbase::from_utf8(l.cp, "árvíz őű  ")},
  };
  for (const auto& c : cases) EXPECT_EQ(key(c.expr, r), c.want) << c.expr;
}

TEST(KeyExpr, EncodingsSortLikeTheirValues) {
  const record_layout l = layout();
  // Numbers: N fields and numeric results as ordered doubles.
  const double values[] = {-1e9, -12.5, -1, -0.25, 0, 0.25, 1, 12.5, 1e9};
  std::string prev;
  // The values ascend, so each key must be greater than the one before. std::string compares chars
  // as unsigned bytes, the order the encoding has to satisfy.
  for (double v : values) {
    const std::string k = xbase::detail::encode_double(v);
    ASSERT_EQ(k.size(), 8u);
    if (!prev.empty()) {
      EXPECT_LT(prev, k) << v;
    }
    EXPECT_EQ(xbase::detail::decode_double(k), v);
    prev = k;
  }
  // The two zeros are equal as numbers but differ in their sign bit; unless folded together they
  // would give two different keys for one value.
  EXPECT_EQ(xbase::detail::encode_double(-0.0), xbase::detail::encode_double(0.0));
  // Integers as value + 0x80000000, big-endian: 10248 is 80 00 28 08 as the runtime writes.
  EXPECT_EQ(xbase::detail::encode_int32(10248), std::string("\x80\x00\x28\x08", 4));
  // With the offset added, -5 is 7F FF FF FB and 3 is 80 00 00 03, so negative numbers come first
  // in byte order.
  EXPECT_LT(xbase::detail::encode_int32(-5), xbase::detail::encode_int32(3));
  const std::string r = record(l, "x", "-3.25", "20150131", -7, 'F', 2.5);
  EXPECT_EQ(key("amount", r), xbase::detail::encode_double(-3.25));
  EXPECT_EQ(key("id", r), xbase::detail::encode_int32(-7));
  EXPECT_EQ(key("price", r), xbase::detail::encode_double(2.5));
  // Arithmetic on an integer field leaves the four-byte integer encoding: -3.25 + -7 is keyed as
  // the double -10.25.
  EXPECT_EQ(key("amount+id", r), xbase::detail::encode_double(-10.25));
  // Dates as the Julian day: 2015-01-31 is day 2457054.
  EXPECT_EQ(key("day", r), xbase::detail::encode_double(2457054));
  EXPECT_EQ(key("day+1", r), xbase::detail::encode_double(2457055));
  EXPECT_EQ(key("ok", r), "F");
  // A blank date: day 0; DTOS gives blanks.
  const std::string blank = record(l, "x", "", "        ", 0, ' ', 0);
  EXPECT_EQ(key("day", blank), xbase::detail::encode_double(0));
  EXPECT_EQ(key("DTOS(day)", blank), "        ");
  EXPECT_EQ(key("amount", blank), xbase::detail::encode_double(0));

  auto k = key_expr::compile("DTOS(day)+name", l);
  ASSERT_TRUE(k.is_ok());
  EXPECT_EQ(k->type(), key_type::character);
  // 8 characters from DTOS plus the 10 of NAME.
  EXPECT_EQ(k->key_length(), 18);
  EXPECT_EQ(k->trail_byte(), ' ');
  auto n = key_expr::compile("id", l);
  EXPECT_EQ(n->type(), key_type::integer);
  EXPECT_EQ(n->key_length(), 4);
  EXPECT_EQ(n->trail_byte(), '\0');
}

TEST(KeyExpr, NullableKeysCarryAMarker) {
  const record_layout l = layout();
  auto k = key_expr::compile("UPPER(note)", l);
  ASSERT_TRUE(k.is_ok());
  EXPECT_TRUE(k->nullable());
  // One marker byte before the four characters of NOTE.
  EXPECT_EQ(k->key_length(), 5);
  // The marker is 80 for a value and 00 for a null, so nulls sort before even a blank note. The
  // literal is split because "\x80AB" would be read as one long hex escape.
  EXPECT_EQ(k->key(record(l, "x", "1", "20150101", 1, 'T', 0, false, "ab")), std::string("\x80"
                                                                                         "AB  ",
                                                                                         5));
  // The explicit length is needed: the leading zero byte would otherwise end the string at once.
  EXPECT_EQ(k->key(record(l, "x", "1", "20150101", 1, 'T', 0)), std::string("\0    ", 5));
  // A tag written without the marker indexes a null as blanks.
  k->set_nullable(false);
  EXPECT_EQ(k->key_length(), 4);
  EXPECT_EQ(k->key(record(l, "x", "1", "20150101", 1, 'T', 0)), "    ");
}

TEST(KeyExpr, ForConditions) {
  const record_layout l = layout();
  const std::string live = record(l, "abc", "5", "20150101", 1, 'T', 0);
  // Differs from the live record only in its deletion mark, so a condition without DELETED() must
  // give the same answer for both.
  const std::string gone = record(l, "abc", "5", "20150101", 1, 'T', 0, true);
  // With = the text is compared only as far as the right side goes, so "abc" matches "ab"; == does
  // not allow that. Strings may stand in double quotes, single quotes or brackets.
  const struct {
    const char* expr;
    bool on_live, on_deleted;
  } cases[] = {
      {".NOT.DELETED()", true, false},         {"!DELETED()", true, false},
      {"NOT deleted()", true, false},          {"deleted()", false, true},
      {".not. deleted( )", true, false},       {"amount > 4 .AND. ok", true, true},
      {"amount > 5 .OR. .F.", false, false},   {"name = \"ab\"", true, true},
      {"name == \"ab\"", false, false},        {"name <> 'abc' .OR. id # 1", false, false},
      {"DTOS(day) >= [20150101]", true, true},
  };
  for (const auto& c : cases) {
    auto k = key_expr::compile(c.expr, l);
    ASSERT_TRUE(k.is_ok()) << c.expr << ": " << k.get_status().to_string();
    EXPECT_EQ(k->type(), key_type::logical) << c.expr;
    EXPECT_EQ(k->truth(live), c.on_live) << c.expr;
    EXPECT_EQ(k->truth(gone), c.on_deleted) << c.expr;
  }
}

TEST(KeyExpr, MistakesAreRefused) {
  const record_layout l = layout();
  // MEMO and _NullFlags are in the layout and still cannot be keys. UP is too short an
  // abbreviation, while UPPE is accepted above. Types are not converted silently: text and number
  // cannot be joined, and UPPER refuses a number.
  const char* bad[] = {
      "",
      "nosuch",
      "UPPER(amount)",
      "STR(name)",
      "DTOS(name)",
      "name+amount",
      "UPPER(name",
      "name)",
      "FOO(name)",
      "UP(name)",
      "memo",
      "STR(amount,w)",
      "'open",
      "name + + name",
      "LEFT(name)",
      "_nullflags",
      "name $ name",
      "PADR(name,300)",
      "STR(amount,0)",
  };
  for (const char* e : bad) {
    auto k = key_expr::compile(e, l);
    EXPECT_FALSE(k.is_ok()) << e;
    // The check above does not stop the loop, so the error kind is read only where there is an
    // error.
    if (!k) {
      EXPECT_EQ(k.get_status().kind(), xbase::error_kind::invalid) << e;
    }
  }
  // Keys longer than a page allows.
  EXPECT_FALSE(key_expr::compile("PADR(name,200)+PADR(name,100)", l).is_ok());
}

}  // namespace
