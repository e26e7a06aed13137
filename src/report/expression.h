#pragma once
// Expressions of a layout. Nothing in a layout is ever executed as code: an expression is
// parsed into a small tree of literals, names, `+` and calls of a fixed set of functions,
// and evaluated against a data source and a map of offered values.
//
//   expr    := term { "+" term }          texts concatenate; two numbers add
//   term    := STRING | NUMBER | name | call | "(" expr ")"
//   name    := IDENT [ "." IDENT ]        field of the driving table, alias.field, or an
//                                         offered value (oldal, pvkod, pev, ...)
//   call    := IDENT "(" [ expr { "," expr } ] ")"
//
// Functions: trim ltrim rtrim upper lower date num money mask ifempty page pages.

#include <QString>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include "xbase/status.h"
#include "xbase/value.h"

namespace report {

class data_source;

// Values offered to layouts by name (lower case): oldal, bmargo, fmargo, ffejlec, nydat,
// lapsz, pvkod, pev.
using globals = std::map<std::string, xbase::value>;

struct eval_context {
  data_source* source = nullptr;
  const report::globals* vars = nullptr;
  int page = 0;   // 1-based number of the page being filled
  int pages = 0;  // total pages of the run (0 while unknown)
};

// A fault found while evaluating (unknown name, wrong argument); the run reports it with
// the layout's file and line.
class eval_error : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class expression {
 public:
  expression() = default;
  // Parses `text`; the error message says what is wrong and at which character.
  static xbase::result<expression> parse(std::string_view text);

  bool empty() const { return root_ == nullptr; }
  xbase::value evaluate(const eval_context& ctx) const;  // throws eval_error
  QString evaluate_text(const eval_context& ctx) const;
  bool evaluate_truth(const eval_context& ctx) const;
  bool uses_pages() const { return uses_pages_; }
  const std::string& text() const { return text_; }

  struct node;

 private:
  std::shared_ptr<const node> root_;
  std::string text_;
  bool uses_pages_ = false;
};

// The truth of a value for `when` conditions: a non-blank text, a non-zero number, true,
// a non-empty date.
bool truthy(const xbase::value& v);

}  // namespace report
