#include "table_open.h"

#include <ostream>

namespace xbase_tool {

std::unique_ptr<xbase::table> open_for_reading(const std::string& path, std::ostream& err) {
  xbase::settings s;
  s.deleted_hidden = false;
  // A listing is one pass: records may be read in blocks.
  auto t = xbase::table::open(path, {xbase::share_mode::shared, true, true}, s);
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
  std::string line;
  append_fields(t, line);
  out << line;
}

void append_fields(xbase::table& t, std::string& line) {
  for (const auto& f : t.fields()) {
    line += '\t';
    if (t.is_null(f.name)) {
      line += ".NULL.";
    } else if (f.type == xbase::field_type::general || f.type == xbase::field_type::blob ||
               (f.type == xbase::field_type::memo && f.binary)) {
      line += "<" + std::to_string(std::get<std::string>(t.get(f.name)).size()) + " bytes>";
    } else {
      append_one_line(t.str(f.name), line);
    }
  }
}

std::string one_line(const std::string& text) {
  std::string out;
  append_one_line(text, out);
  return out;
}

void append_one_line(const std::string& text, std::string& out) {
  out.reserve(out.size() + text.size());
  std::size_t plain = 0;  // start of the run of characters copied as they are
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c > '\\' || (c > '\r' && c < '\\')) continue;  // the common case at a glance
    const char* shown = nullptr;
    switch (text[i]) {
      case '\\':
        shown = "\\\\";
        break;
      case '\t':
        shown = "\\t";
        break;
      case '\r':
        shown = "\\r";
        break;
      case '\n':
        shown = "\\n";
        break;
      default:
        continue;
    }
    out.append(text, plain, i - plain);
    out += shown;
    plain = i + 1;
  }
  out.append(text, plain, std::string::npos);
}

}  // namespace xbase_tool
