#pragma once
// Internal: index key expressions and FOR conditions, compiled against a record layout and
// evaluated over stored record bytes (delete flag first).
//
// The language is the small part of the xBase expression syntax that index tags use: field
// names (optionally qualified `alias.field` or `alias->field`), string and number literals,
// .T./.F., `+` (concatenation of texts, addition of numbers, date plus days), `-` for numbers,
// comparisons, .NOT./!/NOT, .AND./.OR., parentheses and the functions UPPER, LOWER, STR,
// DTOS, ALLTRIM, TRIM, RTRIM, LTRIM, LEFT, SUBSTR, PADR, DELETED. Function names are matched
// ignoring case and may be shortened to four letters, as the original runtime allows.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "xbase/record_layout.h"
#include "xbase/status.h"
#include "xbase/value.h"

namespace xbase::detail {

// The stored form of a key: how its bytes are encoded and compared.
enum class key_type : char {
  character = 'C',  // code-page bytes, blank padded
  numeric = 'N',    // 8-byte ordered double (N, F, B, Y fields, numeric results)
  date = 'D',       // Julian day as an 8-byte ordered double
  integer = 'I',    // a bare I field: value + 0x80000000, big-endian
  logical = 'L',    // 'T' or 'F'
  datetime = 'T',   // Julian day plus fraction as an 8-byte ordered double
};

struct expr_node;

class key_expr {
 public:
  key_expr();
  ~key_expr();
  key_expr(key_expr&&) noexcept;
  key_expr& operator=(key_expr&&) noexcept;

  // Kind `invalid` for a syntax error, an unknown field or function, a type mismatch or a
  // memo field in the expression.
  static result<key_expr> compile(std::string_view text, const record_layout& layout);

  const std::string& text() const { return text_; }
  key_type type() const { return type_; }
  // Bytes of the key value itself; key_length() adds the null-marker byte when nullable.
  int value_length() const { return width_; }
  int key_length() const { return width_ + (nullable_ ? 1 : 0); }
  bool nullable() const { return nullable_; }
  // A tag header says whether its keys carry the null marker; files written while a field
  // was not yet nullable have none, and a null then indexes as blanks.
  void set_nullable(bool n) { nullable_ = n; }
  // Blank for character keys, NUL for the others: what trailing compression drops.
  char trail_byte() const { return type_ == key_type::character ? ' ' : '\0'; }

  // The key of a stored record, key_length() bytes.
  std::string key(std::string_view record) const;
  // For a logical expression (a FOR condition): its value; false for null.
  bool truth(std::string_view record) const;

 private:
  std::string text_;
  std::unique_ptr<expr_node> root_;
  const record_layout* layout_ = nullptr;
  std::vector<int> null_bit_;
  key_type type_ = key_type::character;
  int width_ = 0;
  bool nullable_ = false;
  bool logical_ = false;
  friend struct expr_eval;
};

// Ordered encodings shared with the seek code.
std::string encode_double(double v);
std::string encode_int32(std::int32_t v);
double decode_double(std::string_view key8);
// STR(n, width, decimals) as the runtime formats it: right aligned, rounded, stars when the
// number does not fit.
std::string str_function(double v, int width, int decimals);

}  // namespace xbase::detail
