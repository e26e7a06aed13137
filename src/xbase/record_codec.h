#pragma once
// Internal: a table's records as values. Decodes a field of the stored record bytes into a
// `value` and encodes a value into them, memo fields through the memo file, null and
// varlength bits through _NullFlags. doc/dbf-format.md describes the bytes.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "xbase/memo_file.h"
#include "xbase/status.h"
#include "xbase/value.h"

namespace xbase::detail {

struct parsed_header;

// A number in N/F text (blanks and junk give 0; a decimal comma is read as a point).
double parse_number(std::string_view text);
// A value that holds a number (double or integer) as a double; nullopt for anything else.
std::optional<double> number_of(const value& v);

class record_codec {
 public:
  // Both live as long as the codec; the header may be replaced in place (a structure change).
  record_codec(const parsed_header& h, const std::string& fname) : h_(h), fname_(fname) {}
  void set_memo(memo_file* memo) { memo_ = memo; }

  // Field `fi` (index into the layout) of record `r`, the record number `n` for messages.
  // Throws xbase::error for a damaged memo.
  value decode(std::string_view r, int fi, std::uint32_t n) const;
  // The stored bytes of memo field `fi` of record `r` into `out` (no code page conversion).
  // Throws xbase::error for a damaged memo, as decode does.
  void memo_bytes(std::string_view r, int fi, std::uint32_t n, std::string& out) const;
  // Writes `v` into field `fi` of `r` (memo blocks written as needed). Nothing of the record
  // changes when the value is refused.
  status encode(std::string& r, int fi, const value& v, std::uint32_t n) const;
  // A new record: blanks, zeros for binary fields, empty varchar fields.
  std::string blank() const;

  bool bit(std::string_view r, int b) const;  // a _NullFlags bit; false for -1
  void set_bit(std::string& r, int b, bool on) const;
  // The stored block number of memo field `fi` in record `r`; 0 for none.
  result<std::uint32_t> memo_block(std::string_view r, int fi) const;

 private:
  status encode_value(std::string& r, int fi, const value& v, std::uint32_t n) const;
  void set_memo_pointer(std::string& r, int fi, std::uint32_t block) const;
  status damaged_(const std::string& what) const;
  status invalid_(const std::string& what) const;

  const parsed_header& h_;
  const std::string& fname_;
  memo_file* memo_ = nullptr;
};

}  // namespace xbase::detail
