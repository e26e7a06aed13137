#include "table_open.h"

#include <ostream>

namespace xbase_tool {

std::unique_ptr<xbase::table> open_for_reading(const std::string& path, std::ostream& err) {
  xbase::settings s;
  s.deleted_hidden = false;
  auto t = xbase::table::open(path, {xbase::share_mode::shared, true}, s);
  if (!t) {
    err << t.get_status().to_string() << "\n";
    return nullptr;
  }
  return std::move(t.value());
}

std::unique_ptr<xbase::table> open_in_order(const std::string& path, const std::string& tag,
                                            std::ostream& err) {
  auto t = open_for_reading(path, err);
  if (!t) return nullptr;
  if (auto st = t->set_order(tag); !st) {
    err << st.to_string() << "\n";
    return nullptr;
  }
  return t;
}

void write_fields(xbase::table& t, std::ostream& out) {
  for (const auto& f : t.fields()) {
    out << "\t";
    if (t.is_null(f.name)) {
      out << ".NULL.";
    } else if (f.type == xbase::field_type::general || f.type == xbase::field_type::blob ||
               (f.type == xbase::field_type::memo && f.binary)) {
      out << "<" << std::get<std::string>(t.get(f.name)).size() << " bytes>";
    } else {
      out << one_line(t.str(f.name));
    }
  }
}

std::string one_line(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '\\':
        out += "\\\\";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\n':
        out += "\\n";
        break;
      default:
        out += c;
    }
  }
  return out;
}

}  // namespace xbase_tool
