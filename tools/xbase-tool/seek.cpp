// xbase-tool seek FILE TAG KEY: seeks KEY in the order of a tag (text as given, numbers
// with a decimal point, dates as YYYYMMDD or YYYY.MM.DD, logicals T/F) and prints whether
// it was found and the record the table then stands on: "megvan N", "nincs meg, áll: N"
// (the next greater key) or "nincs meg, fájl vége". Exit code 0 found, 3 not found.
#include <ostream>

#include "command.h"
#include "index_common.h"
#include "table_open.h"
#include "xbase/key_expr.h"

namespace {

bool parse_key(xbase::detail::key_type type, const std::string& text, xbase::value& v) {
  using xbase::detail::key_type;
  switch (type) {
    case key_type::character:
      v = text;
      return true;
    case key_type::numeric:
    case key_type::integer: {
      char* end = nullptr;
      const double d = std::strtod(text.c_str(), &end);
      if (text.empty() || *end != '\0') return false;
      v = d;
      return true;
    }
    case key_type::date:
    case key_type::datetime: {
      std::string digits;
      for (char c : text)
        if (c != '.' && c != '-') digits += c;
      auto d = xbase::date::from_dtos(digits);
      if (!d) return false;
      v = *d;
      return true;
    }
    case key_type::logical:
      if (text == "T" || text == "t" || text == ".T.")
        v = true;
      else if (text == "F" || text == "f" || text == ".F.")
        v = false;
      else
        return false;
      return true;
  }
  return false;
}

int run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  if (args.size() != 3) {
    err << "Használat: xbase-tool seek FÁJL CÍMKE KULCS\n";
    return 2;
  }
  xbase_tool::open_index idx;
  if (!xbase_tool::open_index_of(args[0], idx, err)) return 1;
  std::string expr;
  for (const auto& t : idx.index->tags())
    if (xbase::upper(t.name) == xbase::upper(args[1])) expr = t.key;
  if (expr.empty()) {
    err << "Nincs ilyen címke: " << args[1] << "\n";
    return 1;
  }
  auto k = xbase::detail::key_expr::compile(expr, idx.header.layout);
  if (!k) {
    err << k.get_status().to_string() << "\n";
    return 1;
  }
  xbase::value key;
  if (!parse_key(k->type(), args[2], key)) {
    err << "A kulcs nem illik a címke típusához: " << args[2] << "\n";
    return 2;
  }
  auto t = xbase_tool::open_in_order(args[0], args[1], err);
  if (!t) return 1;
  auto r = t->seek(key);
  if (!r) {
    err << r.get_status().to_string() << "\n";
    return 1;
  }
  if (r.value()) {
    out << "megvan " << t->recno() << "\n";
    return 0;
  }
  if (t->eof())
    out << "nincs meg, fájl vége\n";
  else
    out << "nincs meg, áll: " << t->recno() << "\n";
  return 3;
}

const tool::command_registrar reg({"seek", "seek FÁJL CÍMKE KULCS",
                                   "keresés egy címke szerint: megvan-e, és melyik rekordon áll", run});

}  // namespace
