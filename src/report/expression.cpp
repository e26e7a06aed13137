#include "report/expression.h"

#include <QString>
#include <cctype>
#include <cstdlib>
#include <functional>
#include <vector>

#include "report/data_source.h"
#include "report/format.h"
#include "report/text_util.h"

namespace report {

struct expression::node {
  enum class kind { literal, name, call, plus } k = kind::literal;
  xbase::value lit;
  std::string alias;  // name: table alias or empty
  std::string name;   // name: field or offered value; call: function, lower case
  std::vector<std::shared_ptr<const node>> args;
};

namespace {

using node = expression::node;
using node_ptr = std::shared_ptr<const node>;

struct token {
  enum class kind { end, string, number, ident, lparen, rparen, comma, dot, plus } k = kind::end;
  std::string text;
  double number = 0;
  std::size_t pos = 0;  // 0-based offset in the expression
};

class parser {
 public:
  explicit parser(std::string_view s) : s_(s) {}

  xbase::result<node_ptr> run() {
    if (!advance()) return fail();
    node_ptr n = parse_expr();
    if (!n) return fail();
    if (tok_.k != token::kind::end) {
      error_at(tok_.pos, "fölösleges szöveg a kifejezés végén");
      return fail();
    }
    return n;
  }
  bool uses_pages = false;

 private:
  xbase::status fail() { return xbase::status::error(xbase::error_kind::invalid, error_); }

  void error_at(std::size_t pos, const std::string& what) {
    if (error_.empty()) error_ = std::to_string(pos + 1) + ". karakter: " + what;
  }

  bool advance() {
    while (i_ < s_.size() && (s_[i_] == ' ' || s_[i_] == '\t')) ++i_;
    tok_ = token{};
    tok_.pos = i_;
    if (i_ >= s_.size()) return true;
    const char c = s_[i_];
    if (c == '"' || c == '\'') {
      const std::size_t close = s_.find(c, i_ + 1);
      if (close == std::string_view::npos) {
        error_at(i_, "lezáratlan szöveg (hiányzik a záró " + std::string(1, c) + ")");
        return false;
      }
      tok_.k = token::kind::string;
      tok_.text = std::string(s_.substr(i_ + 1, close - i_ - 1));
      i_ = close + 1;
      return true;
    }
    if (std::isdigit(static_cast<unsigned char>(c))) {
      std::size_t j = i_;
      while (j < s_.size() && std::isdigit(static_cast<unsigned char>(s_[j]))) ++j;
      if (j + 1 < s_.size() && s_[j] == '.' && std::isdigit(static_cast<unsigned char>(s_[j + 1]))) {
        ++j;
        while (j < s_.size() && std::isdigit(static_cast<unsigned char>(s_[j]))) ++j;
      }
      tok_.k = token::kind::number;
      tok_.text = std::string(s_.substr(i_, j - i_));
      tok_.number = std::strtod(tok_.text.c_str(), nullptr);
      i_ = j;
      return true;
    }
    if (std::isalpha(static_cast<unsigned char>(c)) || c == '_') {
      std::size_t j = i_;
      while (j < s_.size() && (std::isalnum(static_cast<unsigned char>(s_[j])) || s_[j] == '_')) ++j;
      tok_.k = token::kind::ident;
      tok_.text = lower(s_.substr(i_, j - i_));
      i_ = j;
      return true;
    }
    ++i_;
    switch (c) {
      case '(':
        tok_.k = token::kind::lparen;
        return true;
      case ')':
        tok_.k = token::kind::rparen;
        return true;
      case ',':
        tok_.k = token::kind::comma;
        return true;
      case '.':
        tok_.k = token::kind::dot;
        return true;
      case '+':
        tok_.k = token::kind::plus;
        return true;
      default:
        break;
    }
    error_at(tok_.pos, std::string("nem értelmezhető jel: ") + c);
    return false;
  }

  node_ptr parse_expr() {
    node_ptr left = parse_term();
    if (!left) return nullptr;
    while (tok_.k == token::kind::plus) {
      if (!advance()) return nullptr;
      node_ptr right = parse_term();
      if (!right) return nullptr;
      auto n = std::make_shared<node>();
      n->k = node::kind::plus;
      n->args = {left, right};
      left = n;
    }
    return left;
  }

  node_ptr parse_term();

  std::string_view s_;
  std::size_t i_ = 0;
  token tok_;
  std::string error_;
};

struct function_def {
  const char* name;
  int min_args;
  int max_args;
};

constexpr function_def functions[] = {
    {"trim", 1, 1}, {"ltrim", 1, 1}, {"rtrim", 1, 1}, {"upper", 1, 1}, {"lower", 1, 1},
    {"date", 1, 1}, {"num", 1, 2},   {"money", 1, 1}, {"mask", 2, 2},  {"ifempty", 2, 2},
    {"page", 0, 0}, {"pages", 0, 0}, {"val", 1, 1},
};

const function_def* find_function(const std::string& name) {
  for (const auto& f : functions)
    if (name == f.name) return &f;
  return nullptr;
}

node_ptr parser::parse_term() {
  const token t = tok_;
  switch (t.k) {
    case token::kind::string: {
      auto n = std::make_shared<node>();
      n->lit = t.text;
      return advance() ? n : nullptr;
    }
    case token::kind::number: {
      auto n = std::make_shared<node>();
      n->lit = t.number;
      return advance() ? n : nullptr;
    }
    case token::kind::lparen: {
      if (!advance()) return nullptr;
      node_ptr inner = parse_expr();
      if (!inner) return nullptr;
      if (tok_.k != token::kind::rparen) {
        error_at(tok_.pos, "hiányzik a záró zárójel");
        return nullptr;
      }
      return advance() ? inner : nullptr;
    }
    case token::kind::ident: {
      if (!advance()) return nullptr;
      if (tok_.k == token::kind::lparen) {
        const function_def* f = find_function(t.text);
        if (f == nullptr) {
          error_at(t.pos, "ismeretlen függvény: " + t.text);
          return nullptr;
        }
        auto n = std::make_shared<node>();
        n->k = node::kind::call;
        n->name = t.text;
        if (!advance()) return nullptr;
        if (tok_.k != token::kind::rparen) {
          for (;;) {
            node_ptr a = parse_expr();
            if (!a) return nullptr;
            n->args.push_back(a);
            if (tok_.k == token::kind::comma) {
              if (!advance()) return nullptr;
              continue;
            }
            if (tok_.k != token::kind::rparen) {
              error_at(tok_.pos, "vesszőt vagy záró zárójelet vártam");
              return nullptr;
            }
            break;
          }
        }
        const int count = static_cast<int>(n->args.size());
        if (count < f->min_args || count > f->max_args) {
          const std::string want = f->min_args == f->max_args
                                       ? std::to_string(f->min_args)
                                       : std::to_string(f->min_args) + "-" + std::to_string(f->max_args);
          error_at(t.pos, t.text + "(): " + want + " argumentumot vár, " + std::to_string(count) + " kapott");
          return nullptr;
        }
        if (n->name == "pages") uses_pages = true;
        return advance() ? n : nullptr;
      }
      auto n = std::make_shared<node>();
      n->k = node::kind::name;
      if (tok_.k == token::kind::dot) {
        if (!advance()) return nullptr;
        if (tok_.k != token::kind::ident) {
          error_at(tok_.pos, "mezőnevet vártam a pont után");
          return nullptr;
        }
        n->alias = t.text;
        n->name = tok_.text;
        return advance() ? n : nullptr;
      }
      n->name = t.text;
      return n;
    }
    case token::kind::end:
      error_at(t.pos, "hiányzik egy érték a kifejezésből");
      return nullptr;
    default:
      error_at(t.pos, "értéket vártam");
      return nullptr;
  }
}

bool is_number(const xbase::value& v) {
  return std::holds_alternative<double>(v) || std::holds_alternative<std::int64_t>(v);
}

double as_number(const xbase::value& v, const char* fn) {
  if (const double* d = std::get_if<double>(&v)) return *d;
  if (const auto* i = std::get_if<std::int64_t>(&v)) return static_cast<double>(*i);
  if (std::holds_alternative<std::monostate>(v)) return 0;
  if (const auto* s = std::get_if<std::string>(&v)) {
    // A number stored as text ("1500"); anything else is a fault of the layout.
    QString t = QString::fromStdString(*s).trimmed();
    if (t.isEmpty()) return 0;
    bool ok = false;
    const double d = t.replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
    if (ok) return d;
  }
  throw eval_error(std::string(fn) + "(): számot vár");
}

xbase::value text_value(const QString& s) { return s.toStdString(); }

QString apply_mask(const QString& input, const QString& pattern) {
  const QString src = input.trimmed();
  QString out;
  qsizetype k = 0;
  for (const QChar c : pattern) {
    if (k >= src.size()) break;
    if (c == QLatin1Char('#')) {
      out += src.at(k++);
    } else {
      out += c;
    }
  }
  if (k < src.size()) out += src.mid(k);  // never lose characters the pattern did not foresee
  return out;
}

xbase::value eval(const node& n, const eval_context& ctx);

xbase::value call(const node& n, const eval_context& ctx) {
  std::vector<xbase::value> a;
  a.reserve(n.args.size());
  for (const auto& arg : n.args) a.push_back(eval(*arg, ctx));
  const std::string& f = n.name;
  if (f == "page") return static_cast<double>(ctx.page);
  if (f == "pages") return static_cast<double>(ctx.pages);
  if (f == "trim") return text_value(to_text(a[0]).trimmed());
  if (f == "ltrim") return text_value(ltrimmed(to_text(a[0])));
  if (f == "rtrim") return text_value(rtrimmed(to_text(a[0])));
  if (f == "upper") return text_value(to_text(a[0]).toUpper());
  if (f == "lower") return text_value(to_text(a[0]).toLower());
  if (f == "date") {
    if (const auto* d = std::get_if<xbase::date>(&a[0])) return text_value(format_date(*d));
    if (const auto* t = std::get_if<xbase::datetime>(&a[0])) return text_value(format_date(t->day));
    if (const auto* s = std::get_if<std::string>(&a[0])) {
      // "20150531" as stored in a text field
      const QString t = QString::fromStdString(*s).trimmed();
      if (t.isEmpty()) return std::string();
      if (t.size() == 8) {
        bool ok = false;
        t.toInt(&ok);
        if (ok) return text_value(t.left(4) + '.' + t.mid(4, 2) + '.' + t.mid(6, 2));
      }
      return text_value(t);
    }
    if (std::holds_alternative<std::monostate>(a[0])) return std::string();
    throw eval_error("date(): dátumot vár");
  }
  if (f == "num") {
    const int dec = a.size() > 1 ? static_cast<int>(as_number(a[1], "num")) : 0;
    return text_value(format_number(as_number(a[0], "num"), dec));
  }
  if (f == "money") return text_value(format_money(as_number(a[0], "money")));
  if (f == "mask") return text_value(apply_mask(to_text(a[0]), to_text(a[1])));
  if (f == "ifempty") return truthy(a[0]) ? a[0] : a[1];
  if (f == "val") {
    // The number a text begins with ("07" of a section code gives 7); no digits give 0.
    if (const auto* d = std::get_if<double>(&a[0])) return *d;
    if (const auto* i = std::get_if<std::int64_t>(&a[0])) return static_cast<double>(*i);
    const QString t = to_text(a[0]).trimmed();
    qsizetype n = 0;
    if (n < t.size() && (t[n] == QLatin1Char('-') || t[n] == QLatin1Char('+'))) ++n;
    while (n < t.size() && (t[n].isDigit() || t[n] == QLatin1Char(',') || t[n] == QLatin1Char('.'))) ++n;
    QString digits = t.left(n);
    digits.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double v = digits.toDouble(&ok);
    return ok ? v : 0.0;
  }
  throw eval_error("ismeretlen függvény: " + f);
}

xbase::value eval(const node& n, const eval_context& ctx) {
  switch (n.k) {
    case node::kind::literal:
      return n.lit;
    case node::kind::plus: {
      const xbase::value l = eval(*n.args[0], ctx);
      const xbase::value r = eval(*n.args[1], ctx);
      if (is_number(l) && is_number(r)) return as_number(l, "+") + as_number(r, "+");
      return text_value(to_text(l) + to_text(r));
    }
    case node::kind::call:
      return call(n, ctx);
    case node::kind::name: {
      if (!n.alias.empty()) {
        if (ctx.source) {
          if (auto v = ctx.source->field(n.alias, n.name)) return *v;
        }
        throw eval_error("ismeretlen mező: " + n.alias + "." + n.name);
      }
      if (ctx.source) {
        if (auto v = ctx.source->field({}, n.name)) return *v;
      }
      if (ctx.vars) {
        auto it = ctx.vars->find(n.name);
        if (it != ctx.vars->end()) return it->second;
      }
      throw eval_error("ismeretlen név: " + n.name);
    }
  }
  return {};
}

}  // namespace

bool truthy(const xbase::value& v) {
  struct visitor {
    bool operator()(std::monostate) const { return false; }
    bool operator()(const std::string& s) const {
      return s.find_first_not_of(" \t\r\n") != std::string::npos;
    }
    bool operator()(double d) const { return d != 0; }
    bool operator()(std::int64_t i) const { return i != 0; }
    bool operator()(bool b) const { return b; }
    bool operator()(const xbase::date& d) const { return d.year != 0; }
    bool operator()(const xbase::datetime& t) const { return t.day.year != 0; }
  };
  return std::visit(visitor{}, v);
}

xbase::result<expression> expression::parse(std::string_view text) {
  parser p(text);
  auto r = p.run();
  if (!r) return r.get_status();
  expression e;
  e.root_ = r.value();
  e.text_ = std::string(text);
  e.uses_pages_ = p.uses_pages;
  return e;
}

xbase::value expression::evaluate(const eval_context& ctx) const {
  if (!root_) return {};
  return eval(*root_, ctx);
}

QString expression::evaluate_text(const eval_context& ctx) const { return to_text(evaluate(ctx)); }

bool expression::evaluate_truth(const eval_context& ctx) const { return truthy(evaluate(ctx)); }

}  // namespace report
