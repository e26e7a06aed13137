/*
 * Turns a key expression given as text into a typed tree once, then evaluates that tree against
 * stored records to give key bytes of one fixed length that sort by plain byte comparison. A lexer
 * hands single tokens to a recursive-descent parser, which checks types and settles text widths
 * while it builds the nodes, so evaluation makes no type checks of its own. compile() keeps the
 * tree together with a pointer to the record layout and the null bit of each field. After that
 * key() and truth() walk the tree through a short-lived expr_eval, and key() passes numbers on to
 * the encode functions.
 */
#include "xbase/key_expr.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "xbase/ascii.h"
#include "xbase/codepage.h"

namespace xbase::detail {

namespace {

// The longest key a compact index holds.
constexpr int kMaxKeyLength = 240;

// Node kinds, chosen by the parser and switched on in expr_eval::eval(). Parentheses and unary
// plus have no kind, because the parser hands back their operand unchanged.
enum class op {
  field,
  literal,
  upper,
  lower,
  str,
  dtos,
  alltrim,
  rtrim,
  ltrim,
  left,
  substr,
  padr,
  deleted,
  add,
  sub,
  concat,
  negate,
  eq,
  exact_eq,
  ne,
  lt,
  le,
  gt,
  ge,
  not_,
  and_,
  or_,
};

// What an expression yields at run time. 'C' text bytes, 'N' number, 'I' integer field
// (a number in arithmetic), 'D' Julian day (0 blank), 'T' Julian day with fraction, 'L'.
struct kval {
  char t = 'C';
  // A null text field still carries its full width of spaces in `s`, so concatenation keeps later
  // parts at their offsets.
  bool null = false;
  std::string s;
  double n = 0;
  bool b = false;
};

// An integer field counts as a number wherever types are checked. It stays a kind of its own
// because a bare integer field gets a 4-byte key instead of an 8-byte one.
bool numeric_kind(char t) { return t == 'N' || t == 'I'; }

}  // namespace

// One step of a compiled expression, owning its operands. Type, width and nullability are fixed at
// parse time, from the layout and the constants alone, so they hold for any record.
struct expr_node {
  op kind = op::literal;
  std::vector<std::unique_ptr<expr_node>> args;
  // Index into the layout's fields, set for op::field nodes; -1 elsewhere.
  int field = -1;
  kval lit;
  char type = 'C';  // static result type
  // Counted in bytes. Trimming does not lower it: the evaluator pads trimmed text back to this
  // width, which is what makes all keys of a tag equally long.
  int width = 0;    // static width of a 'C' result
  bool nullable = false;
  int a1 = 0, a2 = 0;  // constant arguments: STR width/decimals, LEFT/PADR length, SUBSTR start/length
};

namespace {

// ------------------------------------------------------------------ tokens

enum class tok {
  end,
  ident,
  number,
  string,
  lparen,
  rparen,
  comma,
  plus,
  minus,
  eq,
  exact_eq,
  ne,
  lt,
  le,
  gt,
  ge,
  not_,
  and_,
  or_,
  true_,
  false_,
  arrow,
  dot
};

// `text` holds the name, the string's content without its delimiters, or the digits as written;
// `number` is filled for tok::number alone.
struct token {
  tok t = tok::end;
  std::string text;
  double number = 0;
};

// Splits the expression into tokens on demand. It holds a view of the text, so the caller's text
// must outlive it.
class lexer {
 public:
  explicit lexer(std::string_view s) : s_(s) {}
  // Gives the next token and moves past it. At the end of the text it keeps giving tok::end, so
  // the parser may ask again without harm.
  status next(token& out) {
    while (pos_ < s_.size() && (s_[pos_] == ' ' || s_[pos_] == '\t' || s_[pos_] == '\r' || s_[pos_] == '\n'))
      ++pos_;
    // The reset also is the end-of-text answer, since a fresh token has type tok::end.
    out = token{};
    if (pos_ >= s_.size()) return status::ok();
    const char c = s_[pos_];
    auto two = [&](const char* p) { return s_.compare(pos_, 2, p) == 0; };
    if (c == '.') {
      // .T. .F. .NOT. .AND. .OR. or a number such as .5
      const std::size_t close = s_.find('.', pos_ + 1);
      // Whatever stands between this dot and the next must be exactly one of the words. In ".5+.5"
      // that is "5+", which matches none, so the dot goes on to be tried as the start of a number.
      if (close != std::string_view::npos) {
        const std::string word = upper_ascii(s_.substr(pos_ + 1, close - pos_ - 1));
        const struct {
          const char* w;
          tok t;
        } words[] = {{"T", tok::true_},  {"F", tok::false_}, {"Y", tok::true_}, {"N", tok::false_},
                     {"NOT", tok::not_}, {"AND", tok::and_}, {"OR", tok::or_}};
        for (const auto& w : words)
          if (word == w.w) {
            out.t = w.t;
            pos_ = close + 1;
            return status::ok();
          }
      }
      if (pos_ + 1 < s_.size() && std::isdigit(static_cast<unsigned char>(s_[pos_ + 1]))) return number(out);
      // A dot that starts neither a word nor a number separates an alias from its field.
      out.t = tok::dot;
      ++pos_;
      return status::ok();
    }
    if (std::isdigit(static_cast<unsigned char>(c))) return number(out);
    // Bytes from 0x80 up count as letters, so names with national characters stay in one piece
    // whatever the code page.
    if (std::isalpha(static_cast<unsigned char>(c)) || c == '_' || static_cast<unsigned char>(c) >= 0x80) {
      const std::size_t start = pos_;
      while (pos_ < s_.size() && (std::isalnum(static_cast<unsigned char>(s_[pos_])) || s_[pos_] == '_' ||
                                  static_cast<unsigned char>(s_[pos_]) >= 0x80))
        ++pos_;
      out.t = tok::ident;
      out.text = std::string(s_.substr(start, pos_ - start));
      // The operators also work without dots, in any case; a field called NOT, AND or OR can
      // therefore not be named in an expression.
      const std::string up = upper_ascii(out.text);
      if (up == "NOT") out.t = tok::not_;
      if (up == "AND") out.t = tok::and_;
      if (up == "OR") out.t = tok::or_;
      return status::ok();
    }
    if (c == '"' || c == '\'' || c == '[') {
      // There is no escape character: a string ends at the first closing delimiter. Text holding
      // one kind of quote has to be written with another kind, as in ["'].
      const char close = c == '[' ? ']' : c;
      const std::size_t end = s_.find(close, pos_ + 1);
      if (end == std::string_view::npos) return status::error(error_kind::invalid, "unterminated string");
      out.t = tok::string;
      out.text = std::string(s_.substr(pos_ + 1, end - pos_ - 1));
      pos_ = end + 1;
      return status::ok();
    }
    // The two-character operators must be tried before the single ones, or "<=" would come out as
    // "<" followed by "=".
    if (two("->")) return put(out, tok::arrow, 2);
    if (two("==")) return put(out, tok::exact_eq, 2);
    if (two("<>") || two("!=")) return put(out, tok::ne, 2);
    if (two("<=")) return put(out, tok::le, 2);
    if (two(">=")) return put(out, tok::ge, 2);
    switch (c) {
      case '(':
        return put(out, tok::lparen, 1);
      case ')':
        return put(out, tok::rparen, 1);
      case ',':
        return put(out, tok::comma, 1);
      case '+':
        return put(out, tok::plus, 1);
      case '-':
        return put(out, tok::minus, 1);
      case '=':
        return put(out, tok::eq, 1);
      case '#':
        return put(out, tok::ne, 1);
      case '<':
        return put(out, tok::lt, 1);
      case '>':
        return put(out, tok::gt, 1);
      case '!':
        return put(out, tok::not_, 1);
      default:
        break;
    }
    return status::error(error_kind::invalid, std::string("unexpected character '") + c + "'");
  }
  // The parser reads one token ahead, so this lies just after the token it is looking at; error
  // messages quote it as the position.
  std::size_t position() const { return pos_; }

 private:
  status put(token& out, tok t, std::size_t n) {
    out.t = t;
    pos_ += n;
    return status::ok();
  }
  // Takes digits and dots without a sign. A leading minus is a token of its own that parse_unary()
  // applies.
  status number(token& out) {
    const std::size_t start = pos_;
    while (pos_ < s_.size() && (std::isdigit(static_cast<unsigned char>(s_[pos_])) || s_[pos_] == '.'))
      ++pos_;
    out.t = tok::number;
    out.text = std::string(s_.substr(start, pos_ - start));
    out.number = std::strtod(out.text.c_str(), nullptr);
    return status::ok();
  }
  std::string_view s_;
  std::size_t pos_ = 0;
};

// ------------------------------------------------------------------ parser

using node_ptr = std::unique_ptr<expr_node>;

// Recursive descent with one token of lookahead in `cur_`. Each level calls the next tighter one:
// or, and, not, comparison, additive, unary, primary. On return `cur_` is the first token the
// level did not use.
class parser {
 public:
  parser(std::string_view text, const record_layout& layout) : lex_(text), layout_(layout) {}

  result<node_ptr> parse() {
    // Loads the first token; the levels below all expect `cur_` to be filled.
    if (auto st = advance(); !st) return st;
    auto n = parse_or();
    if (!n) return n;
    // A complete expression followed by more, such as "A B", would otherwise be accepted with its
    // tail silently ignored.
    if (cur_.t != tok::end) return fail("unexpected text after the expression");
    return n;
  }

 private:
  status advance() { return lex_.next(cur_); }
  status fail(const std::string& what) const {
    return status::error(error_kind::invalid, what + " at position " + std::to_string(lex_.position()));
  }

  // `width` matters for 'C' results alone; other types leave it at 0.
  static node_ptr make(op k, char type, int width = 0) {
    auto n = std::make_unique<expr_node>();
    n->kind = k;
    n->type = type;
    n->width = width;
    return n;
  }

  result<node_ptr> parse_or() {
    auto l = parse_and();
    if (!l) return l;
    node_ptr left = std::move(l.value());
    // The loop makes chains group from the left: "a OR b OR c" becomes (a OR b) OR c.
    while (cur_.t == tok::or_) {
      if (auto st = advance(); !st) return st;
      auto r = parse_and();
      if (!r) return r;
      if (auto st = binary_logical(op::or_, left, r.value()); !st) return st;
    }
    return left;
  }
  result<node_ptr> parse_and() {
    auto l = parse_not();
    if (!l) return l;
    node_ptr left = std::move(l.value());
    while (cur_.t == tok::and_) {
      if (auto st = advance(); !st) return st;
      auto r = parse_not();
      if (!r) return r;
      if (auto st = binary_logical(op::and_, left, r.value()); !st) return st;
    }
    return left;
  }
  // Puts a new node over both operands and stores it back in `left`, so the caller's loop can go
  // on with it as the left side of the next operator. Both pointers passed in are given up on
  // success.
  status binary_logical(op k, node_ptr& left, node_ptr& right) {
    if (left->type != 'L' || right->type != 'L') return fail(".AND./.OR. need logical operands");
    auto n = make(k, 'L');
    n->nullable = left->nullable || right->nullable;
    n->args.push_back(std::move(left));
    n->args.push_back(std::move(right));
    left = std::move(n);
    return status::ok();
  }
  result<node_ptr> parse_not() {
    if (cur_.t == tok::not_) {
      if (auto st = advance(); !st) return st;
      // Calls itself so that repeated .NOT. works. As it sits above the comparison level, "NOT A =
      // B" means NOT (A = B).
      auto a = parse_not();
      if (!a) return a;
      if (a.value()->type != 'L') return fail(".NOT. needs a logical operand");
      auto n = make(op::not_, 'L');
      n->nullable = a.value()->nullable;
      n->args.push_back(std::move(a.value()));
      return n;
    }
    return parse_comparison();
  }
  // Handles at most one comparison, without a loop. In "A = B = C" the second "=" is left over and
  // ends in an error.
  result<node_ptr> parse_comparison() {
    auto l = parse_additive();
    if (!l) return l;
    op k;
    switch (cur_.t) {
      case tok::eq:
        k = op::eq;
        break;
      case tok::exact_eq:
        k = op::exact_eq;
        break;
      case tok::ne:
        k = op::ne;
        break;
      case tok::lt:
        k = op::lt;
        break;
      case tok::le:
        k = op::le;
        break;
      case tok::gt:
        k = op::gt;
        break;
      case tok::ge:
        k = op::ge;
        break;
      default:
        // No comparison follows, so the operand passes through unchanged with its own type.
        return l;
    }
    if (auto st = advance(); !st) return st;
    auto r = parse_additive();
    if (!r) return r;
    const char a = l.value()->type, b = r.value()->type;
    // The evaluator picks its way of comparing from the left operand alone, so mixed kinds must be
    // stopped here. Numbers of both kinds mix, and so do dates with datetimes, because both are
    // held as day counts.
    const bool same =
        a == b || (numeric_kind(a) && numeric_kind(b)) || ((a == 'D' || a == 'T') && (b == 'D' || b == 'T'));
    if (!same) return fail("comparison of different types");
    auto n = make(k, 'L');
    n->nullable = l.value()->nullable || r.value()->nullable;
    n->args.push_back(std::move(l.value()));
    n->args.push_back(std::move(r.value()));
    return n;
  }
  // Settles what + and - mean from the operand types: text + text joins, number with number
  // calculates, date plus or minus number shifts the date, and date minus date of the same kind
  // gives a number of days. A number in front of a date is refused.
  result<node_ptr> parse_additive() {
    auto l = parse_unary();
    if (!l) return l;
    node_ptr left = std::move(l.value());
    while (cur_.t == tok::plus || cur_.t == tok::minus) {
      const bool plus = cur_.t == tok::plus;
      if (auto st = advance(); !st) return st;
      auto r = parse_unary();
      if (!r) return r;
      node_ptr right = std::move(r.value());
      node_ptr n;
      const char a = left->type, b = right->type;
      if (plus && a == 'C' && b == 'C') {
        // Widths add up: a field of 10 bytes joined with one of 5 gives 15, with the second part
        // at offset 10 in each key.
        n = make(op::concat, 'C', left->width + right->width);
      } else if (numeric_kind(a) && numeric_kind(b)) {
        // The result is 'N' even for two integer fields, so such an expression gets an 8-byte key
        // where the bare field would get 4.
        n = make(plus ? op::add : op::sub, 'N');
      } else if ((a == 'D' || a == 'T') && numeric_kind(b)) {
        n = make(plus ? op::add : op::sub, a);
      } else if (!plus && (a == 'D' || a == 'T') && b == a) {
        n = make(op::sub, 'N');
      } else {
        return fail(plus ? "'+' of incompatible types" : "'-' of incompatible types");
      }
      n->nullable = left->nullable || right->nullable;
      n->args.push_back(std::move(left));
      n->args.push_back(std::move(right));
      left = std::move(n);
    }
    return left;
  }
  result<node_ptr> parse_unary() {
    if (cur_.t == tok::minus) {
      if (auto st = advance(); !st) return st;
      auto a = parse_unary();
      if (!a) return a;
      if (!numeric_kind(a.value()->type)) return fail("'-' needs a number");
      auto n = make(op::negate, 'N');
      n->nullable = a.value()->nullable;
      n->args.push_back(std::move(a.value()));
      return n;
    }
    if (cur_.t == tok::plus) {
      if (auto st = advance(); !st) return st;
      auto a = parse_unary();
      if (!a) return a;
      if (!numeric_kind(a.value()->type)) return fail("'+' needs a number");
      // Unlike minus, plus adds no node, so an integer field keeps its type and its 4-byte key.
      return a;
    }
    return parse_primary();
  }

  // Accepts a number literal and nothing else, since key widths must be known before any record is
  // read. "-1" is a negate node and "5+5" an add node, so both are refused. Fractions are cut off.
  result<int> constant_int(const node_ptr& n) {
    if (n->kind != op::literal || n->type != 'N') return fail("a length must be a number");
    return static_cast<int>(n->lit.n);
  }

  // Reads a value, a bracketed expression, a call or a field. Grouping leaves no node behind; it
  // shows in the shape of the tree.
  result<node_ptr> parse_primary() {
    switch (cur_.t) {
      case tok::lparen: {
        if (auto st = advance(); !st) return st;
        auto n = parse_or();
        if (!n) return n;
        if (cur_.t != tok::rparen) return fail("')' expected");
        if (auto st = advance(); !st) return st;
        return n;
      }
      case tok::string: {
        auto n = make(op::literal, 'C', static_cast<int>(cur_.text.size()));
        n->lit.t = 'C';
        n->lit.s = cur_.text;
        if (auto st = advance(); !st) return st;
        return n;
      }
      case tok::number: {
        auto n = make(op::literal, 'N');
        n->lit.t = 'N';
        n->lit.n = cur_.number;
        if (auto st = advance(); !st) return st;
        return n;
      }
      case tok::true_:
      case tok::false_: {
        auto n = make(op::literal, 'L');
        n->lit.t = 'L';
        n->lit.b = cur_.t == tok::true_;
        if (auto st = advance(); !st) return st;
        return n;
      }
      case tok::ident:
        break;
      default:
        return fail("a field, function or value expected");
    }
    // The name has to be copied out first, because advance() overwrites `cur_`. The token after it
    // tells a call from an alias from a plain field.
    std::string name = cur_.text;
    if (auto st = advance(); !st) return st;
    if (cur_.t == tok::lparen) return parse_call(upper_ascii(name));
    // alias.field or alias->field: the alias names this table.
    if (cur_.t == tok::dot || cur_.t == tok::arrow) {
      if (auto st = advance(); !st) return st;
      if (cur_.t != tok::ident) return fail("field name expected after the alias");
      name = cur_.text;
      if (auto st = advance(); !st) return st;
    }
    return field_node(name);
  }

  // Looks up the field and maps its stored type to an expression type. The hidden null-flags field
  // is reported as unknown, and types without a mapping are refused.
  result<node_ptr> field_node(const std::string& name) {
    // Field names are stored in at most ten characters; expressions may spell them whole.
    int i = layout_.find(name);
    // The name as written has priority; only then is it cut, so CUSTOMERNAME finds a field stored
    // as CUSTOMERNA.
    if (i < 0 && name.size() > 10) i = layout_.find(std::string_view(name).substr(0, 10));
    if (i < 0 || layout_.fields[static_cast<std::size_t>(i)].type == field_type::nullflags)
      return fail("unknown field " + name);
    const field_def& f = layout_.fields[static_cast<std::size_t>(i)];
    char t;
    switch (f.type) {
      case field_type::character:
      case field_type::varchar:
      case field_type::varbinary:
        t = 'C';
        break;
      case field_type::numeric:
      case field_type::floating:
      case field_type::double_:
      case field_type::currency:
        t = 'N';
        break;
      case field_type::integer:
        t = 'I';
        break;
      case field_type::date:
        t = 'D';
        break;
      case field_type::datetime:
        t = 'T';
        break;
      case field_type::logical:
        t = 'L';
        break;
      default:
        return fail("field " + name + " cannot be part of an index key");
    }
    auto n = make(op::field, t, t == 'C' ? f.width : 0);
    n->field = i;
    n->nullable = f.nullable;
    return n;
  }

  // One callable name with its allowed argument count. Two names may share a kind, as TRIM and
  // RTRIM do.
  struct fn_entry {
    const char* name;
    op kind;
    int min_args, max_args;
  };

  // Entered with `cur_` on the opening parenthesis and `name` in upper case. Finds the function,
  // parses its arguments, then checks types and works out the result width for that kind.
  result<node_ptr> parse_call(const std::string& name) {
    static const fn_entry fns[] = {
        {"UPPER", op::upper, 1, 1},   {"LOWER", op::lower, 1, 1},     {"STR", op::str, 1, 3},
        {"DTOS", op::dtos, 1, 1},     {"ALLTRIM", op::alltrim, 1, 1}, {"RTRIM", op::rtrim, 1, 1},
        {"TRIM", op::rtrim, 1, 1},    {"LTRIM", op::ltrim, 1, 1},     {"LEFT", op::left, 2, 2},
        {"SUBSTR", op::substr, 2, 3}, {"PADR", op::padr, 2, 2},       {"DELETED", op::deleted, 0, 0},
    };
    const fn_entry* fn = nullptr;
    // The first match in table order wins. "SUBS" finds SUBSTR, while "SUB" is too short to count
    // as an abbreviation.
    for (const auto& e : fns) {
      const std::string full = e.name;
      // Exact name, or an abbreviation of at least four letters.
      if (name == full ||
          (name.size() >= 4 && name.size() < full.size() && full.compare(0, name.size(), name) == 0)) {
        fn = &e;
        break;
      }
    }
    if (!fn) return fail("unknown function " + name + "()");
    if (auto st = advance(); !st) return st;  // past '('
    std::vector<node_ptr> args;
    if (cur_.t != tok::rparen) {
      while (true) {
        // Each argument is a full expression, so calls nest. After a comma another argument must
        // follow; a trailing comma fails here.
        auto a = parse_or();
        if (!a) return a;
        args.push_back(std::move(a.value()));
        if (cur_.t == tok::comma) {
          if (auto st = advance(); !st) return st;
          continue;
        }
        break;
      }
    }
    if (cur_.t != tok::rparen) return fail("')' expected after the arguments of " + std::string(fn->name));
    if (auto st = advance(); !st) return st;
    const int argc = static_cast<int>(args.size());
    if (argc < fn->min_args || argc > fn->max_args)
      return fail(std::string("wrong number of arguments for ") + fn->name);

    auto n = make(fn->kind, 'C');
    // Only the first argument can bring in a null; further ones are number constants.
    if (!args.empty()) n->nullable = args[0]->nullable;
    const char t0 = args.empty() ? 'C' : args[0]->type;
    switch (fn->kind) {
      case op::upper:
      case op::lower:
      case op::alltrim:
      case op::rtrim:
      case op::ltrim:
        if (t0 != 'C') return fail(std::string(fn->name) + "() needs a text");
        n->width = args[0]->width;
        break;
      case op::str: {
        if (!numeric_kind(t0)) return fail("STR() needs a number");
        // STR() without further arguments gives 10 characters and no decimals.
        n->a1 = 10;
        n->a2 = 0;
        if (argc >= 2) {
          auto w = constant_int(args[1]);
          if (!w) return w.get_status();
          n->a1 = w.value();
        }
        if (argc >= 3) {
          auto d = constant_int(args[2]);
          if (!d) return d.get_status();
          n->a2 = d.value();
        }
        // These limits also bound what str_function() writes into its fixed buffer.
        if (n->a1 < 1 || n->a1 > 255 || n->a2 < 0 || n->a2 > 18) return fail("STR() width out of range");
        n->width = n->a1;
        // The constants now live in a1 and a2, so their nodes can go; the evaluator needs the
        // first argument alone.
        args.resize(1);
        break;
      }
      case op::dtos:
        if (t0 != 'D' && t0 != 'T') return fail("DTOS() needs a date");
        n->width = 8;
        break;
      case op::left:
      case op::padr: {
        if (t0 != 'C') return fail(std::string(fn->name) + "() needs a text");
        auto len = constant_int(args[1]);
        if (!len) return len.get_status();
        if (len.value() < 0 || len.value() > 255) return fail("length out of range");
        n->a1 = len.value();
        // LEFT cannot give more than its argument has, while PADR can: on a 10-byte text with
        // length 20, LEFT is 10 wide and PADR 20.
        n->width = fn->kind == op::left ? std::min(n->a1, args[0]->width) : n->a1;
        args.resize(1);
        break;
      }
      case op::substr: {
        if (t0 != 'C') return fail("SUBSTR() needs a text");
        auto start = constant_int(args[1]);
        if (!start) return start.get_status();
        // Starts count from 1, and smaller ones are taken as 1. For a 10-byte text and start 4,
        // `rest` is 7, so a requested length of 20 becomes 7. A start past the end gives width 0.
        n->a1 = std::max(1, start.value());
        const int rest = std::max(0, args[0]->width - n->a1 + 1);
        n->a2 = rest;
        if (argc == 3) {
          auto len = constant_int(args[2]);
          if (!len) return len.get_status();
          n->a2 = std::clamp(len.value(), 0, rest);
        }
        n->width = n->a2;
        args.resize(1);
        break;
      }
      // Has no arguments, so the evaluator must answer it before it touches args[0].
      case op::deleted:
        n->type = 'L';
        break;
      default:
        break;
    }
    n->args = std::move(args);
    return n;
  }

  lexer lex_;
  const record_layout& layout_;
  token cur_;
};

// ------------------------------------------------------------------ values

double parse_number(std::string_view s) {
  // Drops spaces and NUL bytes wherever they stand and reads a comma as the decimal point: "
  // 12,50" gives 12.5. A blank field counts as 0.
  std::string t;
  for (char c : s)
    if (c != ' ' && c != '\0') t += c == ',' ? '.' : c;
  if (t.empty()) return 0;
  return std::strtod(t.c_str(), nullptr);
}

// Text that is no valid date gives 0, the same day number a blank date has, so both sort together
// ahead of real dates.
long julian_of_dtos(std::string_view s) {
  auto d = date::from_dtos(s);
  return d ? d->julian_day() : 0;
}

// Cuts the fraction, so a datetime gives its day. Day 0 becomes eight spaces, which keeps the
// fixed width and sorts before digits.
std::string dtos_of_julian(double jd) {
  if (jd <= 0) return std::string(8, ' ');
  return date::from_julian_day(static_cast<long>(jd)).dtos();
}

// Strips spaces alone; tabs and NUL bytes stay.
std::string rtrim_bytes(std::string_view s) {
  std::size_t n = s.size();
  while (n > 0 && s[n - 1] == ' ') --n;
  return std::string(s.substr(0, n));
}
std::string ltrim_bytes(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size() && s[i] == ' ') ++i;
  return std::string(s.substr(i));
}
// Brings text to exactly `width` bytes, cutting the end or adding spaces.
void fit(std::string& s, int width) { s.resize(static_cast<std::size_t>(width), ' '); }

// Returns a negative, zero or positive order by unsigned byte values. The exact form ignores
// trailing spaces on both sides, so "AB " equals "AB".
int compare_text(const std::string& a, const std::string& b, bool exact) {
  if (exact) {
    const std::string x = rtrim_bytes(a), y = rtrim_bytes(b);
    const int c = std::memcmp(x.data(), y.data(), std::min(x.size(), y.size()));
    if (c != 0) return c;
    return x.size() < y.size() ? -1 : x.size() > y.size() ? 1 : 0;
  }
  // Without exact a text equals another that it begins with.
  const std::size_t n = std::min(a.size(), b.size());
  const int c = std::memcmp(a.data(), b.data(), n);
  if (c != 0) return c;
  // The rule is one-sided: "Smith" compared with "Smi" gives 0, but "Smi" compared with "Smith"
  // gives -1. Swapping the operands can change the result.
  if (a.size() >= b.size()) return 0;
  return -1;
}

}  // namespace

// Evaluates a tree for one record. It borrows both the key_expr and the record bytes, so it must
// not outlive the call that makes it.
struct expr_eval {
  const key_expr& k;
  std::string_view rec;

  // Decodes one field from its stored bytes. The null bit is looked at first, because the bytes of
  // a null field do not count as a value.
  kval field(const expr_node& n) const {
    const record_layout& l = *k.layout_;
    const auto i = static_cast<std::size_t>(n.field);
    kval v;
    v.t = n.type;
    const int bit = k.null_bit_[i];
    if (bit >= 0 && l.nullflags_field >= 0) {
      const std::string_view nf = l.bytes(rec, l.nullflags_field);
      const auto byte = static_cast<std::size_t>(bit / 8);
      // Bits run from the lowest in each byte: bit 10 is bit 2 of byte 1. A bit beyond the stored
      // flags reads as not null.
      if (byte < nf.size() && (static_cast<unsigned char>(nf[byte]) >> (bit % 8)) & 1) {
        v.null = true;
        if (n.type == 'C') v.s.assign(static_cast<std::size_t>(n.width), ' ');
        return v;
      }
    }
    const std::string_view b = l.bytes(rec, n.field);
    const field_def& f = l.fields[i];
    switch (f.type) {
      case field_type::character:
        v.s.assign(b);
        break;
      case field_type::varchar:
      case field_type::varbinary:
        v.s.assign(b);
        break;
      case field_type::numeric:
      case field_type::floating:
        v.n = parse_number(b);
        break;
      case field_type::integer: {
        // Stored low byte first, so the loop runs from the last byte down: 01 02 00 00 gives 513.
        // Assembling by shifts works on hosts of either byte order.
        std::uint32_t u = 0;
        for (int j = 3; j >= 0; --j)
          u = (u << 8) | static_cast<unsigned char>(b[static_cast<std::size_t>(j)]);
        v.n = static_cast<double>(static_cast<std::int32_t>(u));
        break;
      }
      case field_type::double_: {
        std::uint64_t u = 0;
        for (int j = 7; j >= 0; --j)
          u = (u << 8) | static_cast<unsigned char>(b[static_cast<std::size_t>(j)]);
        double d;
        // memcpy reinterprets the bits without breaking the aliasing rules.
        std::memcpy(&d, &u, 8);
        v.n = d;
        break;
      }
      case field_type::currency: {
        std::uint64_t u = 0;
        for (int j = 7; j >= 0; --j)
          u = (u << 8) | static_cast<unsigned char>(b[static_cast<std::size_t>(j)]);
        // Currency is a 64-bit count of ten-thousandths: 123400 stands for 12.34.
        v.n = static_cast<double>(static_cast<std::int64_t>(u)) / 10000.0;
        break;
      }
      case field_type::date:
        v.n = static_cast<double>(julian_of_dtos(b));
        break;
      case field_type::datetime: {
        std::uint32_t jd = 0, ms = 0;
        for (int j = 3; j >= 0; --j)
          jd = (jd << 8) | static_cast<unsigned char>(b[static_cast<std::size_t>(j)]);
        for (int j = 7; j >= 4; --j)
          ms = (ms << 8) | static_cast<unsigned char>(b[static_cast<std::size_t>(j)]);
        // The second half counts milliseconds of the day, so 43200000 adds 0.5. Day 0 means blank,
        // and then the time is ignored.
        v.n = jd == 0 ? 0.0 : static_cast<double>(jd) + static_cast<double>(ms) / 86400000.0;
        break;
      }
      case field_type::logical:
        // Any other byte, a blank included, reads as false.
        v.b = !b.empty() && (b[0] == 'T' || b[0] == 't' || b[0] == 'Y' || b[0] == 'y');
        break;
      default:
        break;
    }
    return v;
  }

  // Works from the leaves up, in three stages: nodes without operands, nodes with one, nodes with
  // two. A new kind must go into the stage that fits its operand count, or args is read out of
  // bounds.
  kval eval(const expr_node& n) const {
    switch (n.kind) {
      case op::field:
        return field(n);
      case op::literal:
        return n.lit;
      case op::deleted: {
        kval v;
        v.t = 'L';
        v.b = !rec.empty() && rec[0] == '*';
        return v;
      }
      default:
        break;
    }
    kval a = eval(*n.args[0]);
    const code_page cp = k.layout_->cp;
    switch (n.kind) {
      case op::upper:
        a.s = upper_bytes(cp, a.s);
        return a;
      case op::lower:
        a.s = lower_bytes(cp, a.s);
        return a;
      case op::alltrim:
        a.s = ltrim_bytes(rtrim_bytes(a.s));
        // Pads back to the static width: "  ab" in a 4-byte field becomes "ab  ". In ALLTRIM(A)+B
        // the second part thus always starts at the same offset.
        fit(a.s, n.width);
        return a;
      case op::rtrim:
        a.s = rtrim_bytes(a.s);
        fit(a.s, n.width);
        return a;
      case op::ltrim:
        a.s = ltrim_bytes(a.s);
        fit(a.s, n.width);
        return a;
      case op::left:
      case op::padr:
        // One action serves both, because the parser has already limited LEFT to the width of its
        // argument.
        fit(a.s, n.width);
        return a;
      case op::substr: {
        // `a1` is at least 1 by the parser's rule, so this cannot wrap. The test on the next line
        // is needed because substr() throws when the start lies past the end.
        const auto start = static_cast<std::size_t>(n.a1 - 1);
        a.s = start < a.s.size() ? a.s.substr(start, static_cast<std::size_t>(n.a2)) : std::string();
        fit(a.s, n.width);
        return a;
      }
      case op::str: {
        // A fresh value, since the result is text while the operand was a number; the null flag is
        // carried over by hand.
        kval r;
        r.t = 'C';
        r.null = a.null;
        r.s = a.null ? std::string(static_cast<std::size_t>(n.width), ' ') : str_function(a.n, n.a1, n.a2);
        return r;
      }
      case op::dtos: {
        kval r;
        r.t = 'C';
        r.null = a.null;
        r.s = a.null ? std::string(8, ' ') : dtos_of_julian(a.n);
        return r;
      }
      case op::negate:
        a.t = 'N';
        a.n = -a.n;
        return a;
      case op::not_:
        // The null flag stays set while `b` flips, so the negation of a null is still null and
        // truth() still answers false for it.
        a.b = !a.b;
        return a;
      default:
        break;
    }
    // Both sides are evaluated even where the first would decide .AND. or .OR.; evaluation has no
    // side effects, so this changes no result.
    kval b = eval(*n.args[1]);
    kval r;
    r.null = a.null || b.null;
    switch (n.kind) {
      case op::concat:
        r.t = 'C';
        r.s = a.s + b.s;
        return r;
      case op::add:
      case op::sub:
        // The parser's static type decides here: a date plus a number stays 'D', a date minus a
        // date becomes 'N'.
        r.t = n.type;
        r.n = n.kind == op::add ? a.n + b.n : a.n - b.n;
        return r;
      case op::and_:
        r.t = 'L';
        r.b = a.b && b.b;
        return r;
      case op::or_:
        r.t = 'L';
        r.b = a.b || b.b;
        return r;
      default:
        break;
    }
    // Comparisons.
    int c;
    // Looking at the left side is enough, because the parser lets only matching kinds through.
    // Everything that is neither text nor logical is compared through `n`, and false sorts before
    // true.
    if (a.t == 'C')
      c = compare_text(a.s, b.s, n.kind == op::exact_eq);
    else if (a.t == 'L')
      c = static_cast<int>(a.b) - static_cast<int>(b.b);
    else
      c = a.n < b.n ? -1 : a.n > b.n ? 1 : 0;
    r.t = 'L';
    switch (n.kind) {
      case op::eq:
      case op::exact_eq:
        r.b = c == 0;
        break;
      case op::ne:
        r.b = c != 0;
        break;
      case op::lt:
        r.b = c < 0;
        break;
      case op::le:
        r.b = c <= 0;
        break;
      case op::gt:
        r.b = c > 0;
        break;
      case op::ge:
        r.b = c >= 0;
        break;
      default:
        break;
    }
    return r;
  }
};

// The special members are defined here because expr_node is complete only in this file, and
// destroying or replacing the tree needs the complete type.
key_expr::key_expr() = default;
key_expr::~key_expr() = default;
key_expr::key_expr(key_expr&&) noexcept = default;
key_expr& key_expr::operator=(key_expr&&) noexcept = default;

// Parses the text and fixes everything about the key that does not depend on a record: its type,
// its width, whether it can be null and where each field's null bit lies. Errors carry the
// expression's text.
result<key_expr> key_expr::compile(std::string_view text, const record_layout& layout) {
  parser p(text, layout);
  auto root = p.parse();
  if (!root)
    return status::error(error_kind::invalid,
                         "expression '" + std::string(text) + "': " + root.get_status().message());
  key_expr k;
  k.text_ = std::string(text);
  // Only the address is kept, so the layout must stay alive and in place as long as this object is
  // used.
  k.layout_ = &layout;
  k.root_ = std::move(root.value());
  // Null bits as the table assigns them: a varlength bit, then a null bit, per field in order.
  k.null_bit_.assign(layout.fields.size(), -1);
  // For a nullable varchar followed by a nullable character field, bit 0 is the varchar's length
  // bit, bit 1 its null bit and bit 2 the null bit of the second field, so null_bit_ holds 1 and
  // 2. Skipping a varlength bit would shift all later fields.
  int bits = 0;
  for (std::size_t i = 0; i < layout.fields.size(); ++i) {
    const field_def& f = layout.fields[i];
    if (f.type == field_type::nullflags) continue;
    if (f.type == field_type::varchar || f.type == field_type::varbinary) ++bits;
    if (f.nullable) k.null_bit_[i] = bits++;
  }
  // The type of the outermost node alone selects the key's encoding and width; types further down
  // have done their work in the parser.
  const expr_node& r = *k.root_;
  k.nullable_ = r.nullable;
  k.logical_ = r.type == 'L';
  switch (r.type) {
    case 'C':
      k.type_ = key_type::character;
      k.width_ = r.width;
      break;
    case 'N':
      k.type_ = key_type::numeric;
      k.width_ = 8;
      break;
    case 'I':
      k.type_ = key_type::integer;
      k.width_ = 4;
      break;
    case 'D':
      k.type_ = key_type::date;
      k.width_ = 8;
      break;
    case 'T':
      k.type_ = key_type::datetime;
      k.width_ = 8;
      break;
    default:
      k.type_ = key_type::logical;
      k.width_ = 1;
      break;
  }
  // The static width counts, not the data: joining fields of 200 and 100 bytes is refused even if
  // the records hold short texts.
  if (k.key_length() > kMaxKeyLength)
    return status::error(error_kind::invalid, "expression '" + std::string(text) + "': key of " +
                                                  std::to_string(k.key_length()) + " bytes is longer than " +
                                                  std::to_string(kMaxKeyLength));
  // Reached, for example, by LEFT() with length 0 or SUBSTR() starting past the end of its text.
  if (k.type_ == key_type::character && k.width_ == 0)
    return status::error(error_kind::invalid, "expression '" + std::string(text) + "' gives an empty key");
  return k;
}

// Builds the key bytes for one record. Expressions that can be null get one marker byte in front,
// which puts nulls before all other keys: 0x00 against 0x80.
std::string key_expr::key(std::string_view record) const {
  const kval v = expr_eval{*this, record}.eval(*root_);
  std::string out;
  out.reserve(static_cast<std::size_t>(key_length()));
  if (nullable_) {
    if (v.null) {
      out.push_back('\0');
      // The filler gives null keys the same length as the others.
      out.append(static_cast<std::size_t>(width_), trail_byte());
      return out;
    }
    out.push_back('\x80');
  }
  switch (type_) {
    case key_type::character: {
      // The evaluated text may differ in length from the static width, so it is brought to
      // `width_` here once more.
      std::string s = v.s;
      fit(s, width_);
      out += s;
      break;
    }
    case key_type::integer:
      // Reached for integer fields taken as they are; arithmetic on them has type 'N' and goes
      // through encode_double().
      out += encode_int32(static_cast<std::int32_t>(v.n));
      break;
    case key_type::logical:
      out.push_back(v.b ? 'T' : 'F');
      break;
    default:
      // Numbers, dates and datetimes share this form, as all three are held in `n`.
      out += encode_double(v.n);
      break;
  }
  return out;
}

// Tells whether a record meets a logical expression, with null counted as not met. An expression
// of another type holds for any record.
bool key_expr::truth(std::string_view record) const {
  if (!logical_) return true;
  const kval v = expr_eval{*this, record}.eval(*root_);
  return !v.null && v.b;
}

// Makes eight bytes whose unsigned order is the numeric order. Positive values get the top bit
// set, so 1.0 goes from 3FF0... to BFF0...; negative ones are inverted whole, as a larger
// magnitude must sort lower: -1.0 gives 400F FFFF... and -2.0 gives 3FFF FFFF...
std::string encode_double(double v) {
  if (v == 0) v = 0;  // -0 sorts as 0
  std::uint64_t u;
  std::memcpy(&u, &v, 8);
  if (u & (1ull << 63))
    u = ~u;
  else
    u |= 1ull << 63;
  // The high byte goes first, since a byte comparison decides at the first difference.
  std::string out(8, '\0');
  for (int i = 0; i < 8; ++i)
    out[static_cast<std::size_t>(i)] = static_cast<char>((u >> (8 * (7 - i))) & 0xFF);
  return out;
}

// Undoes encode_double() on an 8-byte key: a set top bit marks a value from zero up, a clear one a
// negative value that was inverted. A null marker in front must be removed beforehand.
double decode_double(std::string_view key8) {
  std::uint64_t u = 0;
  for (std::size_t i = 0; i < 8 && i < key8.size(); ++i) u = (u << 8) | static_cast<unsigned char>(key8[i]);
  if (u & (1ull << 63))
    u &= ~(1ull << 63);
  else
    u = ~u;
  double d;
  std::memcpy(&d, &u, 8);
  return d;
}

// Flipping the sign bit moves negative values below the others: -1 becomes 7FFFFFFF, 0 becomes
// 80000000 and 1 becomes 80000001. The bytes are again written high byte first.
std::string encode_int32(std::int32_t v) {
  const std::uint32_t u = static_cast<std::uint32_t>(v) ^ 0x80000000u;
  std::string out(4, '\0');
  for (int i = 0; i < 4; ++i)
    out[static_cast<std::size_t>(i)] = static_cast<char>((u >> (8 * (3 - i))) & 0xFF);
  return out;
}

// Formats a number right-aligned in exactly `width` characters. If it is too long it gives up
// decimals one by one: 1234.5 with width 5 and 2 decimals fails as "1234.50" and "1234.5", then
// fits as " 1235".
std::string str_function(double v, int width, int decimals) {
  char buf[400];
  // The limit keeps the printed form within `buf`: a sign, 301 digits, a point and 18 decimals
  // come to 321 characters.
  if (!std::isfinite(v) || std::fabs(v) > 1e300) return std::string(static_cast<std::size_t>(width), '*');
  for (int d = decimals; d >= 0; --d) {
    // Halves round away from zero, as the runtime does (12.5 gives 13); the nudge keeps
    // values such as 1.005 whose binary form falls just short of the half.
    const double scale = std::pow(10.0, d);
    const double scaled = v * scale;
    // With 2 decimals 1.005 scales to just under 100.5; the nudge of about 1e-10 lifts it to the
    // half, so it rounds to 101 and gives 1.01. The nudge follows the sign, so negative values
    // behave alike.
    const double rounded = std::round(scaled + (scaled >= 0 ? 1 : -1) * std::fabs(scaled) * 1e-12) / scale;
    std::snprintf(buf, sizeof buf, "%.*f", d, rounded);
    std::string s = buf;
    // Rounding -0.3 to no decimals prints "-0".
    if (s == "-0") s = "0";
    if (static_cast<int>(s.size()) <= width)
      return std::string(static_cast<std::size_t>(width) - s.size(), ' ') + s;
  }
  // Even the whole number is too long. Stars fill the full width, so the key keeps its length.
  return std::string(static_cast<std::size_t>(width), '*');
}

}  // namespace xbase::detail
