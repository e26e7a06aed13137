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
