/*
 * Turns the bytes of a table header into field layout and facts, builds such bytes for a new
 * table, and formats numbers as right-aligned stored text. Reading goes from read_header, which
 * fetches the bytes and compares the file's size with the record count, to parse_header, which
 * checks one value before the next relies on it. Writing goes through build_header, whose order of
 * null and varlength bits must agree with the one parse_header assigns. Nothing is kept between
 * calls; faults in a stored header come back as `damaged`, unusable definitions as `invalid`.
 */
#include "xbase/table_format.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <set>

#include "xbase/ascii.h"

namespace xbase::detail {

namespace {

status damaged(const std::string& name, const std::string& what) {
  return status::error(error_kind::damaged, name + ": " + what);
}

// Decides only whether parsing goes on. Versions differ later in three ways: the backlink area,
// the memo pointer width and the long character fields.
bool known_version(std::uint8_t v) {
  switch (v) {
    case 0x02:
    case 0x03:
    case 0x30:
    case 0x31:
    case 0x32:
    case 0x43:
    case 0x83:
    case 0x8B:
    case 0xCB:
    case 0xF5:
    case 0xFB:
      return true;
    default:
      return false;
  }
}

// Only these versions reserve 263 bytes after the field list. In others the bytes there must not
// be taken for a container name.
bool has_backlink_area(std::uint8_t v) { return v == 0x30 || v == 0x31 || v == 0x32; }

// Widths fixed by the format; 0 when the type's width is free.
int fixed_width(field_type t, bool ascii_memo) {
  // Only the memo types depend on the second argument: 10 for block numbers written as digits, 4
  // for binary ones. Types that reach the default take their width from the descriptor or the
  // caller.
  switch (t) {
    case field_type::logical:
      return 1;
    case field_type::date:
      return 8;
    case field_type::integer:
      return 4;
    case field_type::double_:
      return 8;
    case field_type::currency:
      return 8;
    case field_type::datetime:
      return 8;
    case field_type::memo:
    case field_type::general:
    case field_type::blob:
      return ascii_memo ? 10 : 4;
    default:
      return 0;
  }
}

// Works on the raw character, since field_type values are the stored type letters; a letter must
// pass here before parse_header casts it.
bool known_type(char c) {
  switch (c) {
    case 'C':
    case 'N':
    case 'F':
    case 'L':
    case 'D':
    case 'M':
    case 'I':
    case 'B':
    case 'Y':
    case 'T':
    case 'G':
    case 'V':
    case 'Q':
    case 'W':
    case '0':
      return true;
    default:
      return false;
  }
}

}  // namespace

bool is_memo_type(field_type t) {
  return t == field_type::memo || t == field_type::general || t == field_type::blob;
}

// Takes `raw` by value because the bytes end up in the result. It may be longer than the header
// but must reach its end; the surplus is cut off at the end.
result<parsed_header> parse_header(std::string raw, const std::string& name) {
  if (raw.size() < 32) return damaged(name, "file shorter than a table header");
  parsed_header h;
  const char* p = raw.data();
  h.info.version = static_cast<std::uint8_t>(p[0]);
  if (!known_version(h.info.version)) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "not a table (version byte 0x%02X)", h.info.version);
    return damaged(name, buf);
  }
  const int yy = static_cast<unsigned char>(p[1]);
  // The year byte is read in three ranges: 124 gives 1900 + 124 = 2024, 24 gives 2000 + 24 = 2024,
  // and 95 gives 1995.
  h.info.last_update = {yy >= 100 ? 1900 + yy : (yy < 80 ? 2000 + yy : 1900 + yy),
                        static_cast<unsigned char>(p[2]), static_cast<unsigned char>(p[3])};
  h.info.record_count = get_le32(p + 4);
  h.info.header_length = get_le16(p + 8);
  h.info.record_length = get_le16(p + 10);
  h.info.flags = static_cast<std::uint8_t>(p[28]);
  h.info.code_page_mark = static_cast<std::uint8_t>(p[29]);
  // 33 is the 32-byte prefix plus the field list terminator. The upper bound keeps the reads
  // below, which are limited by header_length, inside `raw`.
  if (h.info.header_length < 33 || h.info.header_length > raw.size())
    return damaged(name, "header length " + std::to_string(h.info.header_length) + " is impossible");
  if (h.info.record_length < 1) return damaged(name, "record length 0");
  // The limit also leaves room in 32 bits for reccount() + 1, the record number that stands for
  // eof.
  if (h.info.record_count > kMaxRecords)
    return damaged(name, "record count " + std::to_string(h.info.record_count) + " is impossible");
  h.ascii_memo_pointers = h.info.version == 0xF5;

  // Field descriptors up to the 0x0D terminator.
  std::size_t pos = 32;
  // Offsets start at 1 because byte 0 of a record holds the delete flag.
  int offset = 1;
  std::set<std::string> names;
  while (true) {
    // Must come before p[pos] is read: without it, a list lacking its terminator would be followed
    // past the header.
    if (pos >= h.info.header_length)
      return damaged(name,
                     "header length " + std::to_string(h.info.header_length) + " ends inside the field list");
    if (p[pos] == 0x0D) break;
    if (pos + 32 > h.info.header_length)
      return damaged(name, "header length " + std::to_string(h.info.header_length) + " ends inside a field");
    const char* d = p + pos;
    // The name slot is 11 bytes, ended by a zero byte when shorter. If no zero is found, find
    // gives npos and all 11 bytes are kept.
    std::string fname(d, 11);
    fname = fname.substr(0, fname.find('\0'));
    const char type = d[11];
    field_def f;
    f.name = upper_ascii(fname);
    if (f.name.empty())
      return damaged(name, "field " + std::to_string(h.layout.fields.size() + 1) + " has no name");
    if (!known_type(type))
      return damaged(name, "field " + f.name + " has unknown type '" + std::string(1, type) + "'");
    f.type = static_cast<field_type>(type);
    f.width = static_cast<unsigned char>(d[16]);
    f.decimals = static_cast<unsigned char>(d[17]);
    // A width byte of 44 with a decimals byte of 1 means 44 + 256 = 300 characters. The 0x30
    // family is left out, so its decimals byte stays as stored.
    if (f.type == field_type::character && h.info.version != 0x30 && h.info.version != 0x31 &&
        h.info.version != 0x32 && f.decimals > 0) {
      // Clipper-style long character fields keep the high byte of the width in decimals.
      f.width += 256 * f.decimals;
      f.decimals = 0;
    }
    const std::uint8_t flags = static_cast<std::uint8_t>(d[18]);
    f.system = (flags & 0x01) != 0 || f.type == field_type::nullflags;
    f.nullable = (flags & 0x02) != 0;
    f.binary = (flags & 0x04) != 0;
    f.autoincrement = (flags & 0x08) != 0;
    if (f.width == 0) return damaged(name, "field " + f.name + " has width 0");
    const int fw = fixed_width(f.type, h.ascii_memo_pointers);
    // Memo types pass with width 4 or 10 whatever the version says, so the width in the layout,
    // not the version alone, tells how long the pointer is.
    if (fw != 0 && f.width != fw && !(is_memo_type(f.type) && (f.width == 4 || f.width == 10)))
      return damaged(name, "field " + f.name + " has width " + std::to_string(f.width) + " for its type");
    // System fields are exempt from the duplicate check, and their names are not entered, so a
    // visible field may share a name with one.
    if (!f.system && !names.insert(f.name).second) return damaged(name, "field " + f.name + " appears twice");
    // Taken from the field types, not from the header's flag byte, so a wrong flag does not hide
    // the need for a memo file.
    if (is_memo_type(f.type)) h.memo_needed = true;
    h.layout.fields.push_back(f);
    h.layout.offsets.push_back(offset);
    if (f.type == field_type::nullflags)
      h.layout.nullflags_field = static_cast<int>(h.layout.fields.size()) - 1;
    offset += f.width;
    pos += 32;
  }
  if (h.layout.fields.empty()) return damaged(name, "table has no fields");
  const std::size_t n = h.layout.fields.size();
  // `offset` is now 1 plus the sum of the widths. A mismatch would make each record after the
  // first start at the wrong byte, so it is refused, not adjusted.
  if (offset != h.info.record_length)
    return damaged(name, "record length " + std::to_string(h.info.record_length) + " does not fit " +
                             std::to_string(n) + " fields (" + std::to_string(offset) + " bytes)");
  const std::size_t minimum = 32 + 32 * n + 1;
  if (h.info.header_length < minimum)
    return damaged(name, "header length " + std::to_string(h.info.header_length) + " does not fit " +
                             std::to_string(n) + " fields");
  h.layout.record_length = offset;
  h.layout.cp = code_page_from_mark(h.info.code_page_mark);
  if (h.layout.cp == code_page::none) h.layout.cp = code_page::cp1250;
  // An older or shorter header simply leaves the backlink empty, the same as a free table; it is
  // no error.
  if (has_backlink_area(h.info.version) && h.info.header_length >= minimum + 263) {
    std::string link(p + minimum, 263);
    h.info.backlink = link.substr(0, link.find('\0'));
  }

  // Null and varlength bits of _NullFlags, in field order.
  h.null_bit.assign(n, -1);
  h.varlen_bit.assign(n, -1);
  int bits = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const auto& f = h.layout.fields[i];
    if (f.type == field_type::nullflags) continue;
    // A nullable varlength field takes two bits, the varlength bit first. Nullable C followed by
    // nullable V gives C null bit 0, V varlength bit 1 and V null bit 2.
    if (f.type == field_type::varchar || f.type == field_type::varbinary) h.varlen_bit[i] = bits++;
    if (f.nullable) h.null_bit[i] = bits++;
  }
  if (bits > 0) {
    if (h.layout.nullflags_field < 0) return damaged(name, "nullable fields without _NullFlags");
    if (h.layout.fields[static_cast<std::size_t>(h.layout.nullflags_field)].width * 8 < bits)
      return damaged(name, "_NullFlags too narrow for its fields");
  }
  // Left to the end because `p` points into `raw`, which is moved away on the next line.
  raw.resize(h.info.header_length);
  h.raw = std::move(raw);
  return h;
}

// Reads the 32-byte prefix first to learn the header length, then the whole header from offset 0
// again. `file_size` may be null and is set only on success.
result<parsed_header> read_header(file& f, const std::string& name, std::uint64_t* file_size) {
  // The header is read before the file's size: another user's append writes its record
  // first and the header's count after it, so a size taken after the header always covers
  // the records that header counts. The other order could see a count without its record.
  std::string head(32, '\0');
  std::size_t got = 0;
  if (auto s = f.read_at(0, head.data(), head.size(), &got); !s) return s;
  if (got < 32) return damaged(name, "file shorter than a table header (" + std::to_string(got) + " bytes)");
  const std::uint16_t hl = get_le16(head.data() + 8);
  if (hl < 33) return damaged(name, "header length " + std::to_string(hl) + " is impossible");
  std::string raw(hl, '\0');
  if (auto s = f.read_at(0, raw.data(), raw.size(), &got); !s) return s;
  if (got < hl) return damaged(name, "header length " + std::to_string(hl) + " exceeds the file");
  auto h = parse_header(std::move(raw), name);
  if (!h) return h;
  auto size = f.size();
  if (!size) return size.get_status();
  // Widened to 64 bits before multiplying, since a large count times the record length passes 32
  // bits.
  const std::uint64_t need = static_cast<std::uint64_t>(h->info.header_length) +
                             static_cast<std::uint64_t>(h->info.record_count) * h->info.record_length;
  // Only a file that is too short is refused; extra bytes after the last counted record are
  // accepted. With header 328, record length 10 and count 5, 378 bytes are needed; a file of 355
  // holds (355 - 328) / 10 = 2 whole records.
  if (size.value() < need) {
    const std::uint64_t held = (size.value() - h->info.header_length) / h->info.record_length;
    return damaged(name, "truncated: header counts " + std::to_string(h->info.record_count) +
                             " records, the file holds " + std::to_string(held));
  }
  if (file_size) *file_size = size.value();
  return h;
}

// Checks and normalises a copy of each definition, then lays out the bytes, so a bad field yields
// an error and no partial header. The record count stays 0 from the zero fill.
result<std::string> build_header(const std::vector<field_def>& in_fields, const create_options& options) {
  if (in_fields.empty()) return status::error(error_kind::invalid, "a table needs at least one field");
  std::vector<field_def> fields;
  std::set<std::string> names;
  int null_bits = 0;
  bool memo = false, autoinc = false;
  for (auto f : in_fields) {
    if (f.type == field_type::nullflags || f.system) continue;  // rebuilt below
    f.name = upper_ascii(f.name);
    // Ten characters leave the last byte of the 11-byte slot zero, which ends the name for
    // parse_header.
    if (f.name.empty() || f.name.size() > 10)
      return status::error(error_kind::invalid, "field name '" + f.name + "' must have 1 to 10 characters");
    for (std::size_t i = 0; i < f.name.size(); ++i) {
      const char c = f.name[i];
      const bool ok = (c >= 'A' && c <= 'Z') || c == '_' || (i > 0 && c >= '0' && c <= '9');
      if (!ok)
        return status::error(error_kind::invalid,
                             "field name '" + f.name + "' has a character other than A-Z, 0-9, _");
    }
    if (!names.insert(f.name).second)
      return status::error(error_kind::invalid, "field " + f.name + " appears twice");
    if (!known_type(static_cast<char>(f.type)))
      return status::error(error_kind::invalid, "field " + f.name + " has an unknown type");
    const int fw = fixed_width(f.type, false);
    // For fixed types the caller's width and decimals are overwritten, not checked. Memo pointers
    // are always made 4 bytes wide here.
    if (fw) f.width = fw, f.decimals = f.type == field_type::currency ? 4 : 0;
    switch (f.type) {
      case field_type::character:
      case field_type::varchar:
      case field_type::varbinary:
        if (f.width < 1 || f.width > 254)
          return status::error(error_kind::invalid, "field " + f.name + " must be 1 to 254 wide");
        f.decimals = 0;
        break;
      case field_type::numeric:
      case field_type::floating:
        if (f.width < 1 || f.width > 20)
          return status::error(error_kind::invalid, "field " + f.name + " must be 1 to 20 wide");
        // Decimals need room for the point and one digit before it: N(4,2) holds 9.99, while
        // N(3,2) is refused because 2 > 3 - 2.
        if (f.decimals < 0 || (f.decimals > 0 && f.decimals > f.width - 2))
          return status::error(error_kind::invalid,
                               "field " + f.name + " has too many decimals for its width");
        break;
      default:
        break;
    }
    // These two counts must match the bits parse_header hands out, or the _NullFlags field made
    // below would be too narrow on reading.
    if (f.nullable) ++null_bits;
    if (f.type == field_type::varchar || f.type == field_type::varbinary) ++null_bits;
    if (is_memo_type(f.type)) memo = true;
    if (f.autoincrement) {
      if (f.type != field_type::integer)
        return status::error(error_kind::invalid,
                             "field " + f.name + ": only integer fields count automatically");
      autoinc = true;
    }
    fields.push_back(f);
  }
  // Placed after the caller's fields, so it does not shift their offsets. The width rounds up to
  // whole bytes: 8 bits take 1 byte, 9 take 2.
  if (null_bits > 0) {
    field_def nf;
    nf.name = "_NullFlags";
    nf.type = field_type::nullflags;
    nf.width = (null_bits + 7) / 8;
    nf.system = true;
    fields.push_back(nf);
  }
  const std::size_t n = fields.size();
  // Prefix, 32 bytes per field, terminator and backlink area: three fields give 32 + 96 + 1 + 263
  // = 392.
  const std::size_t header_length = 32 + 32 * n + 1 + 263;
  int record_length = 1;
  for (const auto& f : fields) record_length += f.width;
  if (record_length > 65500) return status::error(error_kind::invalid, "record longer than 65500 bytes");
  // One byte of the 263 stays zero so that the reader finds the end of the link.
  if (options.backlink.size() > 262)
    return status::error(error_kind::invalid, "backlink longer than 262 characters");
  std::string h(header_length, '\0');
  std::uint8_t version = options.version;
  if (version != 0x30 && version != 0x31 && version != 0x32)
    return status::error(error_kind::invalid, "tables are written as version 0x30");
  // A counting field raises 0x30 to 0x31; a requested 0x31 or 0x32 is kept.
  if (autoinc && version == 0x30) version = 0x31;
  h[0] = static_cast<char>(version);
  const date today = date::today();
  // Two digits are enough for parse_header: 2024 is stored as 24 and read back as 2024.
  h[1] = static_cast<char>(today.year % 100);
  h[2] = static_cast<char>(today.month);
  h[3] = static_cast<char>(today.day);
  put_le16(h.data() + 8, static_cast<std::uint16_t>(header_length));
  put_le16(h.data() + 10, static_cast<std::uint16_t>(record_length));
  h[28] = static_cast<char>((memo ? 0x02 : 0) | (options.container ? 0x04 : 0));
  h[29] = static_cast<char>(options.cp == code_page::none ? 0xC8 : static_cast<std::uint8_t>(options.cp));
  int offset = 1;
  for (std::size_t i = 0; i < n; ++i) {
    const auto& f = fields[i];
    char* d = h.data() + 32 + 32 * i;
    for (std::size_t k = 0; k < f.name.size() && k < 10; ++k) d[k] = f.name[k];
    d[11] = static_cast<char>(f.type);
    put_le32(d + 12, static_cast<std::uint32_t>(offset));
    d[16] = static_cast<char>(f.width);
    d[17] = static_cast<char>(f.decimals);
    std::uint8_t flags = 0;
    if (f.system) flags |= 0x01;
    if (f.nullable) flags |= 0x02;
    // These types hold bytes that are not text, so they carry the binary flag even when the
    // definition does not ask for it.
    if (f.binary || f.type == field_type::integer || f.type == field_type::currency ||
        f.type == field_type::double_ || f.type == field_type::datetime || f.type == field_type::nullflags)
      flags |= 0x04;
    if (f.autoincrement) {
      // Sets the binary bit together with the counting bit, then starts the counter at 1 with a
      // step of 1.
      flags |= 0x0C;
      put_le32(d + 19, 1);
      d[23] = 1;
    }
    d[18] = static_cast<char>(flags);
    offset += f.width;
  }
  h[32 + 32 * n] = 0x0D;
  for (std::size_t k = 0; k < options.backlink.size(); ++k) h[32 + 32 * n + 1 + k] = options.backlink[k];
  return h;
}

// Gives exactly `width` characters, padded with blanks on the left, or nullopt; digits are never
// cut to make a number fit.
std::optional<std::string> format_number(double v, int width, int decimals) {
  if (!std::isfinite(v)) return std::nullopt;
  char buf[400];
  double p = 1;
  for (int i = 0; i < decimals; ++i) p *= 10;
  const double scaled = v * p;
  // Below this bound the scaled value fits a long long. Larger ones, including a product that
  // overflows to infinity, go to snprintf, which works from `v` itself.
  if (std::fabs(scaled) < 9e15) {
    // Round half away from zero in decimal, as a user expects of 2.675 at two places.
    const double nudge = std::fabs(scaled) * 2e-15 + 1e-9;
    const long long r = static_cast<long long>(std::floor(std::fabs(scaled) + 0.5 + nudge));
    // A negative value that rounds to zero loses its sign: -0.001 at two decimals gives 0.00, not
    // -0.00.
    const bool neg = v < 0 && r != 0;
    const long long ip = r / static_cast<long long>(p);
    long long fp = r % static_cast<long long>(p);
    // Digits by hand: this runs for every numeric field written.
    char* e = buf + sizeof buf;
    char* b = e;
    // Runs once per decimal place, not until fp is 0, so leading zeros survive: 3.05 has fp = 5
    // and gives "05". The digits are written from the end of `buf` backwards.
    for (int k = 0; k < decimals; ++k) {
      *--b = static_cast<char>('0' + fp % 10);
      fp /= 10;
    }
    if (decimals > 0) *--b = '.';
    long long x = ip;
    // A do loop, so a zero whole part still yields one digit: 0.5 at two decimals becomes 0.50 and
    // needs width 4.
    do {
      *--b = static_cast<char>('0' + x % 10);
      x /= 10;
    } while (x > 0);
    if (neg) *--b = '-';
    const std::size_t len = static_cast<std::size_t>(e - b);
    if (static_cast<int>(len) > width) return std::nullopt;
    std::string out(static_cast<std::size_t>(width), ' ');
    std::memcpy(out.data() + (static_cast<std::size_t>(width) - len), b, len);
    return out;
  } else {
    std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
  }
  std::string s(buf);
  if (static_cast<int>(s.size()) > width) return std::nullopt;
  return std::string(static_cast<std::size_t>(width) - s.size(), ' ') + s;
}

}  // namespace xbase::detail
