/*
 * Translates between the bytes of a stored record and typed values, one field at a time, using the
 * header's layout for offsets and widths. Reading checks the field's null bit first, then
 * interprets the bytes by field type, following a memo pointer into the memo file where there is
 * one. Writing goes the other way: the value is checked and converted, its bytes are put in the
 * record, and the null bit is cleared only after that succeeds. The codec holds no record of its
 * own; callers pass the buffer and write it to disk themselves. Memo contents are the exception,
 * since they go to the memo file during encoding, so the memo file must be set before a non-empty
 * memo is written.
 */
#include "xbase/record_codec.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "xbase/table_format.h"

namespace xbase::detail {

namespace {

std::int64_t get_le64(const char* p) {
  std::uint64_t v = 0;
  // Going from the highest byte down gives the same result on any host byte order. The cast to
  // unsigned char keeps a byte such as 0xFF from being sign-extended over the bytes already
  // gathered.
  for (int i = 7; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(p[i]);
  return static_cast<std::int64_t>(v);
}
void put_le64(char* p, std::uint64_t v) {
  for (int i = 0; i < 8; ++i) p[i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

}  // namespace

double parse_number(std::string_view text) {
  std::string t = alltrim(text);
  if (t.empty()) return 0;
  // Every comma becomes a point, so "12,5" reads as 12.5; a comma is not taken as a thousands
  // separator.
  for (auto& c : t)
    if (c == ',') c = '.';
  char* end = nullptr;
  const double v = std::strtod(t.c_str(), &end);
  // No digits at all gives 0, while trailing junk is ignored: "12abc" gives 12.
  if (end == t.c_str()) return 0;
  return v;
}

std::optional<double> number_of(const value& v) {
  if (auto d = std::get_if<double>(&v)) return *d;
  // A double holds integers exactly only up to 2^53; larger ones are rounded here, which is why
  // the integer case of encode_value() takes an int64 directly.
  if (auto i = std::get_if<std::int64_t>(&v)) return static_cast<double>(*i);
  return std::nullopt;
}

status record_codec::damaged_(const std::string& what) const {
  return status::error(error_kind::damaged, fname_ + ": " + what);
}
status record_codec::invalid_(const std::string& what) const {
  return status::error(error_kind::invalid, fname_ + ": " + what);
}

// A blank pointer means no memo and gives 0, but any other non-digit is reported as damage, so a
// broken pointer is not mistaken for an empty memo.
result<std::uint32_t> record_codec::memo_block(std::string_view r, int fi) const {
  const auto bytes = h_.layout.bytes(r, fi);
  // Four bytes hold a binary block number; older writers use ten ASCII digits.
  if (bytes.size() == 4) return get_le32(bytes.data());
  const std::string t = alltrim(bytes);
  if (t.empty()) return 0u;
  std::uint64_t v = 0;
  for (char c : t) {
    if (c < '0' || c > '9')
      return damaged_("memo pointer '" + t + "' of field " + h_.layout.fields[fi].name + " is not a number");
    v = v * 10 + static_cast<std::uint64_t>(c - '0');
    // Tested after each digit, so the 64-bit value cannot overflow however wide the field is: it
    // is at most 4294967295 before the next multiplication by ten.
    if (v > 0xFFFFFFFFull)
      return damaged_("memo pointer of field " + h_.layout.fields[fi].name + " is out of range");
  }
  return static_cast<std::uint32_t>(v);
}

void record_codec::set_memo_pointer(std::string& r, int fi, std::uint32_t block) const {
  char* p = r.data() + h_.layout.offsets[static_cast<std::size_t>(fi)];
  const int w = h_.layout.fields[static_cast<std::size_t>(fi)].width;
  if (w == 4) {
    put_le32(p, block);
  } else {
    // Block 0 is stored as blanks, which memo_block() reads back as 0. Block 57 in a ten-byte
    // field becomes eight spaces and "57".
    std::string t = block ? std::to_string(block) : std::string();
    // The min keeps the unsigned subtraction from wrapping when there are more digits than the
    // field has bytes.
    t = std::string(
            static_cast<std::size_t>(w) - std::min<std::size_t>(t.size(), static_cast<std::size_t>(w)), ' ') +
        t;
    std::memcpy(p, t.data(), static_cast<std::size_t>(w));
  }
}

bool record_codec::bit(std::string_view r, int b) const {
  if (b < 0 || h_.layout.nullflags_field < 0) return false;
  const auto bytes = h_.layout.bytes(r, h_.layout.nullflags_field);
  // Bits count from the lowest bit of the first byte: bit 10 is bit 2 of byte 1.
  return (static_cast<unsigned char>(bytes[static_cast<std::size_t>(b / 8)]) >> (b % 8)) & 1;
}
void record_codec::set_bit(std::string& r, int b, bool on) const {
  // A field without such a bit has a negative number, so callers may pass it unchecked and nothing
  // happens.
  if (b < 0 || h_.layout.nullflags_field < 0) return;
  char& c = r[static_cast<std::size_t>(
      h_.layout.offsets[static_cast<std::size_t>(h_.layout.nullflags_field)] + b / 8)];
  if (on)
    c = static_cast<char>(c | (1 << (b % 8)));
  else
    c = static_cast<char>(c & ~(1 << (b % 8)));
}

value record_codec::decode(std::string_view r, int fi, std::uint32_t n) const {
  const auto& fd = h_.layout.fields[static_cast<std::size_t>(fi)];
  // The null bit outranks the stored bytes: encode() leaves the old contents in place when it sets
  // a field to null.
  if (bit(r, h_.null_bit[static_cast<std::size_t>(fi)])) return std::monostate{};
  const std::string_view b = h_.layout.bytes(r, fi);
  switch (fd.type) {
    case field_type::character:
      return fd.binary ? std::string(b) : to_utf8(h_.layout.cp, b);
    case field_type::varchar:
    case field_type::varbinary: {
      std::string_view t = b;
      // A set bit means the value is shorter than the field and the last byte holds its length; a
      // clear bit means every byte is data. The length is capped at the width less one, so a
      // damaged length byte cannot take in itself or run past the field.
      if (bit(r, h_.varlen_bit[static_cast<std::size_t>(fi)]))
        t = b.substr(0, std::min<std::size_t>(static_cast<unsigned char>(b.back()), b.size() - 1));
      if (fd.type == field_type::varbinary || fd.binary) return std::string(t);
      return to_utf8(h_.layout.cp, t);
    }
    case field_type::numeric:
    case field_type::floating:
      return parse_number(b);
    case field_type::logical:
      if (b[0] == 'T' || b[0] == 't' || b[0] == 'Y' || b[0] == 'y') return true;
      if (b[0] == 'F' || b[0] == 'f' || b[0] == 'N' || b[0] == 'n') return false;
      return std::monostate{};  // blank or '?': not set
    case field_type::date: {
      auto d = date::from_dtos(b);
      if (!d) return std::monostate{};
      return *d;
    }
    case field_type::integer:
      return static_cast<std::int64_t>(static_cast<std::int32_t>(get_le32(b.data())));
    case field_type::double_: {
      double v;
      std::memcpy(&v, b.data(), 8);
      return v;
    }
    case field_type::currency:
      // The stored integer counts ten-thousandths: 123400 is 12.34.
      return static_cast<double>(get_le64(b.data())) / 10000.0;
    case field_type::datetime: {
      const std::int32_t jd = static_cast<std::int32_t>(get_le32(b.data()));
      const std::int32_t ms = static_cast<std::int32_t>(get_le32(b.data() + 4));
      // Both halves zero is how blank() and encode_value() store an unset time, so it reads as no
      // value.
      if (jd == 0 && ms == 0) return std::monostate{};
      return datetime{date::from_julian_day(jd), ms};
    }
    case field_type::memo:
    case field_type::general:
    case field_type::blob: {
      std::string m;
      // Can throw, unlike the other cases, because a memo pointer or block may be damaged.
      memo_bytes(r, fi, n, m);
      if (fd.type == field_type::memo && !fd.binary) return to_utf8(h_.layout.cp, m);
      return m;
    }
    case field_type::nullflags:
      return std::string(b);
  }
  return std::monostate{};
}

void record_codec::memo_bytes(std::string_view r, int fi, std::uint32_t n, std::string& out) const {
  auto blk = memo_block(r, fi);
  if (!blk) throw error(blk.get_status());
  // A pointer without a memo file means lost text, so it is an error; a zero pointer without one
  // is just an empty memo and leaves `out` empty.
  if (blk.value() != 0 && !memo_)
    throw error(damaged_("record " + std::to_string(n) + " points into a memo file that is missing"));
  out.clear();
  if (!memo_) return;
  if (auto st = memo_->read_into(out, blk.value(), n, h_.layout.fields[static_cast<std::size_t>(fi)].name);
      !st)
    throw error(st);
}

// Writes `v` into field `fi` of record `r` (memo blocks written as needed).
// Nothing of the record changes when the value is refused.
status record_codec::encode(std::string& r, int fi, const value& v, std::uint32_t n) const {
  const auto& fd = h_.layout.fields[static_cast<std::size_t>(fi)];
  const int nb = h_.null_bit[static_cast<std::size_t>(fi)];
  // Only the bit changes for a null. A field that is not nullable passes the null on to
  // encode_value(), which stores it as blanks, zeros or an empty text according to type.
  if (std::holds_alternative<std::monostate>(v) && fd.nullable) {
    set_bit(r, nb, true);
    return status::ok();
  }
  status st = encode_value(r, fi, v, n);
  // Cleared after the value is stored, so a refused value leaves a null field null.
  if (st) set_bit(r, nb, false);
  return st;
}

// Each case must finish its checks and conversions before it touches `r`; encode() relies on this
// to leave the record alone on refusal.
status record_codec::encode_value(std::string& r, int fi, const value& v, std::uint32_t n) const {
  const auto& fd = h_.layout.fields[static_cast<std::size_t>(fi)];
  char* p = r.data() + h_.layout.offsets[static_cast<std::size_t>(fi)];
  const std::size_t w = static_cast<std::size_t>(fd.width);
  auto wrong = [&](const char* want) { return invalid_("field " + fd.name + " takes " + want); };
  switch (fd.type) {
    case field_type::character:
    case field_type::varchar:
    case field_type::varbinary: {
      std::string bytes;
      if (auto t = std::get_if<std::string>(&v))
        bytes = (fd.binary || fd.type == field_type::varbinary) ? *t : from_utf8(h_.layout.cp, *t);
      else if (!std::holds_alternative<std::monostate>(v))
        return wrong("text");
      if (fd.type == field_type::character) {
        // Text that is too long is cut without an error, unlike a number that does not fit. The
        // width counts bytes after conversion to the code page, not the UTF-8 bytes passed in.
        if (bytes.size() > w) bytes.resize(w);
        bytes.resize(w, ' ');
        std::memcpy(p, bytes.data(), w);
      } else {
        // Taken before the cut, so text of exactly the width or longer counts as full. In a
        // ten-byte field "abc" puts 3 in the last byte and sets the bit; ten bytes of text use the
        // last byte for data and clear it.
        const bool full = bytes.size() >= w;
        if (bytes.size() > w) bytes.resize(w);
        std::string out(w, fd.type == field_type::varchar ? ' ' : '\0');
        std::memcpy(out.data(), bytes.data(), bytes.size());
        if (!full) out[w - 1] = static_cast<char>(bytes.size());
        std::memcpy(p, out.data(), w);
        set_bit(r, h_.varlen_bit[static_cast<std::size_t>(fi)], !full);
      }
      return status::ok();
    }
    case field_type::numeric:
    case field_type::floating: {
      if (std::holds_alternative<std::monostate>(v)) {
        std::memset(p, ' ', w);
        return status::ok();
      }
      const auto number = number_of(v);
      if (!number) return wrong("a number");
      const double d = *number;
      auto text = detail::format_number(d, fd.width, fd.decimals);
      if (!text) {
        char buf[64];
        std::snprintf(buf, sizeof buf, "%.*f", fd.decimals, d);
        // describe() starts with the name and a space; skipping those leaves just the type, such
        // as "N(5,2)".
        return invalid_(std::string("value ") + buf + " does not fit field " + fd.name + " " +
                        describe(fd).substr(fd.name.size() + 1));
      }
      std::memcpy(p, text->data(), w);
      return status::ok();
    }
    case field_type::logical:
      if (std::holds_alternative<std::monostate>(v)) {
        *p = ' ';
        return status::ok();
      }
      if (auto b = std::get_if<bool>(&v)) {
        *p = *b ? 'T' : 'F';
        return status::ok();
      }
      return wrong("a logical");
    case field_type::date:
      if (std::holds_alternative<std::monostate>(v)) {
        std::memset(p, ' ', 8);
        return status::ok();
      }
      if (auto d = std::get_if<date>(&v)) {
        // A date of all zeros is the empty date and is stored as eight spaces, the same as null.
        if (d->year == 0 && d->month == 0 && d->day == 0) {
          std::memset(p, ' ', 8);
          return status::ok();
        }
        if (d->year < 1 || d->year > 9999 || d->month < 1 || d->month > 12 || d->day < 1 || d->day > 31)
          return invalid_("field " + fd.name + ": not a date");
        std::memcpy(p, d->dtos().data(), 8);
        return status::ok();
      }
      return wrong("a date");
    case field_type::integer: {
      std::int64_t x = 0;
      if (auto i = std::get_if<std::int64_t>(&v))
        x = *i;
      else if (auto d = std::get_if<double>(&v))
        x = static_cast<std::int64_t>(std::llround(*d));
      else if (!std::holds_alternative<std::monostate>(v))
        return wrong("a number");
      // Compared in 64 bits before narrowing, so 2147483648 is refused instead of wrapping to a
      // negative number.
      if (x < INT32_MIN || x > INT32_MAX)
        return invalid_("value " + std::to_string(x) + " does not fit field " + fd.name);
      put_le32(p, static_cast<std::uint32_t>(static_cast<std::int32_t>(x)));
      return status::ok();
    }
    case field_type::double_: {
      const auto number = number_of(v);
      if (!number && !std::holds_alternative<std::monostate>(v)) return wrong("a number");
      const double d = number.value_or(0);
      std::memcpy(p, &d, 8);
      return status::ok();
    }
    case field_type::currency: {
      const auto number = number_of(v);
      if (!number && !std::holds_alternative<std::monostate>(v)) return wrong("a number");
      const double d = number.value_or(0);
      // The limit keeps the scaled value inside 64 bits: 9.2e14 times 10000 is 9.2e18, just under
      // the int64 maximum of about 9.22e18.
      if (std::fabs(d) > 9.2e14) return invalid_("value does not fit field " + fd.name);
      put_le64(p, static_cast<std::uint64_t>(std::llround(d * 10000.0)));
      return status::ok();
    }
    case field_type::datetime: {
      std::int32_t jd = 0, ms = 0;
      if (auto t = std::get_if<datetime>(&v)) {
        jd = static_cast<std::int32_t>(t->day.julian_day());
        ms = t->milliseconds;
      } else if (auto d = std::get_if<date>(&v)) {
        // A plain date is stored as midnight, the milliseconds staying 0.
        jd = static_cast<std::int32_t>(d->julian_day());
      } else if (!std::holds_alternative<std::monostate>(v)) {
        return wrong("a date and time");
      }
      put_le32(p, static_cast<std::uint32_t>(jd));
      put_le32(p + 4, static_cast<std::uint32_t>(ms));
      return status::ok();
    }
    case field_type::memo:
    case field_type::general:
    case field_type::blob: {
      std::string bytes;
      if (auto t = std::get_if<std::string>(&v))
        bytes = (fd.type == field_type::memo && !fd.binary) ? from_utf8(h_.layout.cp, *t) : *t;
      else if (!std::holds_alternative<std::monostate>(v))
        return wrong("text");
      // The present block number goes to the memo file along with the new bytes, so a record with
      // an unreadable pointer is refused before anything is written.
      auto old = memo_block(r, fi);
      if (!old) return old.get_status();
      if (!bytes.empty() && !memo_) return invalid_("no memo file");
      auto blk = memo_
                     ? memo_->write(bytes, old.value(), n, fd.name, fd.type != field_type::memo || fd.binary)
                     : result<std::uint32_t>(0u);
      if (!blk) return blk.get_status();
      // The pointer moves only once the memo write has succeeded; after a failure the record still
      // points at its old block.
      set_memo_pointer(r, fi, blk.value());
      return status::ok();
    }
    case field_type::nullflags:
      return invalid_("field _NullFlags is not written directly");
  }
  return status::ok();
}

std::string record_codec::blank() const {
  // Spaces suit text, numbers, dates and logicals, and the space in byte 0 marks the record as not
  // deleted.
  std::string r(h_.info.record_length, ' ');
  for (std::size_t i = 0; i < h_.layout.fields.size(); ++i) {
    const auto& fd = h_.layout.fields[i];
    char* p = r.data() + h_.layout.offsets[i];
    const std::size_t w = static_cast<std::size_t>(fd.width);
    switch (fd.type) {
      case field_type::integer:
      case field_type::double_:
      case field_type::currency:
      case field_type::datetime:
      case field_type::nullflags:
      case field_type::varbinary:
        // Spaces in these types would read as real values or set flags; zeros in _NullFlags mean
        // that no field is null.
        std::memset(p, 0, w);
        break;
      case field_type::memo:
      case field_type::general:
      case field_type::blob:
        // Only the four-byte pointer needs zeros; the digit form stays blank, which already means
        // no memo.
        if (w == 4) std::memset(p, 0, w);
        break;
      default:
        break;
    }
  }
  // A new record's varchar fields are empty: length 0.
  for (std::size_t i = 0; i < h_.layout.fields.size(); ++i) {
    const auto& fd = h_.layout.fields[i];
    if (fd.type == field_type::varchar || fd.type == field_type::varbinary) {
      r[static_cast<std::size_t>(h_.layout.offsets[i] + fd.width - 1)] = 0;
      // Done in a second pass because the first one zeroes _NullFlags and would wipe bits set
      // earlier. Without the bit, decode() would take the whole width as data.
      set_bit(r, h_.varlen_bit[i], true);
    }
  }
  return r;
}

}  // namespace xbase::detail
