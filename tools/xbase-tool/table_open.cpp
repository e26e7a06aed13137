#include "table_open.h"

#include <cstdint>
#include <cstring>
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
  const auto& fields = t.fields();
  thread_local std::string text;  // one field's text before its line ends are escaped
  for (std::size_t i = 0; i < fields.size(); ++i) {
    const auto& f = fields[i];
    line += '\t';
    if (t.is_null_at(i)) {
      line += ".NULL.";
    } else if (f.type == xbase::field_type::general || f.type == xbase::field_type::blob ||
               (f.type == xbase::field_type::memo && f.binary)) {
      line += '<';
      line += std::to_string(std::get<std::string>(t.get(f.name)).size());
      line += " bytes>";
    } else {
      text.clear();
      t.append_str_at(i, text);
      append_one_line(text, line);
    }
  }
}

std::string one_line(const std::string& text) {
  std::string out;
  append_one_line(text, out);
  return out;
}

namespace {

// Whether one of eight bytes may be a backslash or below 0x0E (tab, line ends): a byte test
// over the whole word (it may say yes for other bytes too, never no for these).
bool maybe_shown_escaped(const char* p) {
  std::uint64_t w;
  std::memcpy(&w, p, 8);
  constexpr std::uint64_t ones = 0x0101010101010101ull, highs = 0x8080808080808080ull;
  const std::uint64_t below = (w - ones * 0x0E) & ~w & highs;
  const std::uint64_t x = w ^ (ones * '\\');
  const std::uint64_t backslash = (x - ones) & ~x & highs;
  return (below | backslash) != 0;
}

}  // namespace

void append_one_line(const std::string& text, std::string& out) {
  out.reserve(out.size() + text.size());
  std::size_t plain = 0;  // start of the run of characters copied as they are
  const std::size_t n = text.size();
  for (std::size_t i = 0; i < n; ++i) {
    // Eight bytes at a time while none of them can be a backslash or a control character.
    while (i + 8 <= n && !maybe_shown_escaped(text.data() + i)) i += 8;
    if (i == n) break;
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
