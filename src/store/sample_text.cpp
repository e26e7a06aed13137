/*
 * Turns readable text sources into database tables in two stages. A source is first parsed into
 * memory, where layout, names and values are checked, and only a source that parsed without error
 * reaches the step that writes files. The writing step converts values without testing their form
 * again, so the checking and converting functions must accept the same spellings. The folder build
 * runs both stages for one source after another, then copies the remaining files; it stops at the
 * first error and leaves the tables finished before it in place.
 */
#include "store/sample_text.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <system_error>

#include "xbase/codepage.h"
#include "xbase/table.h"

namespace store {

namespace {

using xbase::error_kind;
using xbase::status;

status fault(const std::string& file, int line, const std::string& what) {
  return status::error(error_kind::invalid, file + ":" + std::to_string(line) + ": " + what);
}

std::string trim(std::string_view s) { return xbase::alltrim(std::string(s)); }

// `max` counts bytes. The casts to unsigned char are needed because a byte above 127 can be a
// negative `char`, which the character tests do not accept.
bool valid_name(std::string_view s, std::size_t max) {
  if (s.empty() || s.size() > max) return false;
  if (!(std::isalpha(static_cast<unsigned char>(s[0])) || s[0] == '_')) return false;
  return std::all_of(s.begin(), s.end(),
                     [](char ch) { return std::isalnum(static_cast<unsigned char>(ch)) || ch == '_'; });
}

// The whole text must be the number: "12x", an empty text and "+5" all fail, since `from_chars`
// reads no plus sign and the end pointer is compared.
bool parse_int(std::string_view s, int& out) {
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && p == s.data() + s.size();
}

// "C(40)", "N(4,2)", "N(8)", "L", "D", "M".
bool parse_type(std::string written, xbase::field_def& f) {
  // With the blanks gone, "N( 4, 2 )" reads the same as "N(4,2)".
  written.erase(std::remove(written.begin(), written.end(), ' '), written.end());
  if (written.empty()) return false;
  const char kind = static_cast<char>(std::toupper(static_cast<unsigned char>(written[0])));
  const std::string rest = written.substr(1);
  if (kind == 'L' || kind == 'D' || kind == 'M') {
    if (!rest.empty()) return false;
    // The field is built anew from `f.name`, here and in the branches below, so the caller must
    // set the name before the call.
    f = kind == 'L' ? xbase::L(f.name) : kind == 'D' ? xbase::D(f.name) : xbase::M(f.name);
    return true;
  }
  // Three characters are the least that can hold both brackets and something between them; "C" and
  // "C()" are refused here.
  if (rest.size() < 3 || rest.front() != '(' || rest.back() != ')') return false;
  const std::string inner = rest.substr(1, rest.size() - 2);
  int width = 0, decimals = 0;
  if (kind == 'C') {
    if (!parse_int(inner, width) || width < 1 || width > 254) return false;
    f = xbase::C(f.name, width);
    return true;
  }
  if (kind == 'N') {
    const auto comma = inner.find(',');
    // Without a comma `substr(0, npos)` takes the whole text, so "N(8)" gives width 8 and leaves
    // the decimals at 0.
    if (!parse_int(inner.substr(0, comma), width)) return false;
    if (comma != std::string::npos && !parse_int(inner.substr(comma + 1), decimals)) return false;
    // Decimals must leave room for the point and one digit before it: N(4,2) passes because 2 is
    // not above 4 - 2, while N(3,2) is refused.
    if (width < 1 || width > 20 || decimals < 0 || (decimals > 0 && decimals > width - 2)) return false;
    f = xbase::N(f.name, width, decimals);
    return true;
  }
  return false;
}

std::vector<std::string> split_lines(std::string_view text) {
  // Drops a UTF-8 byte order mark, which would otherwise hide the "%" or "#" that starts the first
  // line.
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  std::vector<std::string> lines;
  std::size_t start = 0;
  // The `<=` lets one more round run after a final line end: "a\n" gives "a" and then an empty
  // line, which is removed below. A text without a final line end loses nothing.
  while (start <= text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string line(text.substr(start, end - start));
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(std::move(line));
    start = end + 1;
  }
  if (!lines.empty() && lines.back().empty()) lines.pop_back();  // the final line end
  return lines;
}

// The pointer leads into `fields` itself and is good only until that vector grows. Null means no
// such field; case does not matter.
const xbase::field_def* field_named(const std::vector<xbase::field_def>& fields, std::string_view name) {
  for (const auto& f : fields)
    if (xbase::lower(f.name) == xbase::lower(name)) return &f;
  return nullptr;
}

// Checks that a value fits its field; the caller converts it when the table is written.
status check_value(const sample_table_source& src, const xbase::field_def& f, const sample_field_value& v) {
  // The converted text is thrown away; only the flag that a character was lost is wanted.
  bool lossy = false;
  (void)xbase::from_utf8(xbase::code_page::cp1250, v.text, &lossy);
  if (lossy) return fault(src.file, v.line, f.name + ": a character that code page 1250 lacks");
  const std::string t = trim(v.text);
  switch (f.type) {
    case xbase::field_type::character:
      // Counts characters, not UTF-8 bytes, because code page 1250 stores each character in one
      // byte: "á" takes two bytes in the source but one place in the field. Trailing blanks do not
      // count.
      if (xbase::utf8_length(xbase::rtrim(v.text)) > static_cast<std::size_t>(f.width))
        return fault(src.file, v.line, f.name + ": longer than " + std::to_string(f.width) + " characters");
      return status::ok();
    case xbase::field_type::numeric: {
      if (t.empty()) return status::ok();
      double d = 0;
      // Needs a decimal point: in "1,5" the reading stops at the comma, before the end of the
      // text, and the value is refused.
      auto [p, ec] = std::from_chars(t.data(), t.data() + t.size(), d);
      if (ec != std::errc() || p != t.data() + t.size())
        return fault(src.file, v.line, f.name + ": not a number");
      return status::ok();
    }
    case xbase::field_type::logical: {
      const std::string u = xbase::upper(t);
      // An empty text is allowed and is later stored as false. The comparison is made in upper
      // case, so "igen" passes too.
      static const std::set<std::string> ok{"",  "T",    "F",   ".T.",  ".F.",  "Y",
                                            "N", "IGEN", "NEM", "TRUE", "FALSE"};
      if (!ok.contains(u)) return fault(src.file, v.line, f.name + ": not a logical value (T or F)");
      return status::ok();
    }
    case xbase::field_type::date: {
      if (t.empty()) return status::ok();
      std::string digits = t;
      // "2015.03.31" becomes "20150331" and passes; "2015.3.31" leaves only seven digits and is
      // refused, so month and day need their leading zeros.
      digits.erase(std::remove(digits.begin(), digits.end(), '.'), digits.end());
      if (digits.size() != 8 || !xbase::date::from_dtos(digits))
        return fault(src.file, v.line, f.name + ": not a date (YYYY.MM.DD)");
      return status::ok();
    }
    default:
      return status::ok();
  }
}

// Expects text that `check_value` has passed: the result of the number conversion is ignored here,
// so an unchecked bad number would quietly be stored as 0.
xbase::value to_value(const xbase::field_def& f, const std::string& text) {
  const std::string t = trim(text);
  switch (f.type) {
    case xbase::field_type::numeric: {
      double d = 0;
      if (!t.empty()) (void)std::from_chars(t.data(), t.data() + t.size(), d);
      return d;
    }
    case xbase::field_type::logical: {
      const std::string u = xbase::upper(t);
      // A new spelling of true must be added both here and in the list of `check_value`; a word
      // known only there would be stored as false.
      return u == "T" || u == ".T." || u == "Y" || u == "IGEN" || u == "TRUE";
    }
    case xbase::field_type::date: {
      std::string digits = t;
      digits.erase(std::remove(digits.begin(), digits.end(), '.'), digits.end());
      if (auto d = xbase::date::from_dtos(digits)) return *d;
      // Reached by an empty date, which thus becomes a value without content and not an error.
      return std::monostate{};
    }
    case xbase::field_type::character:
      return xbase::rtrim(text);
    default:
      return text;
  }
}

// Order counts as well as content, since fields are compared place by place. Widths matter only
// for types where the source can state one; L, D and M take none.
bool same_layout(const std::vector<xbase::field_def>& a, const std::vector<xbase::field_def>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (xbase::lower(a[i].name) != xbase::lower(b[i].name) || a[i].type != b[i].type) return false;
    if (a[i].type != xbase::field_type::memo && a[i].type != xbase::field_type::logical &&
        a[i].type != xbase::field_type::date && (a[i].width != b[i].width || a[i].decimals != b[i].decimals))
      return false;
  }
  return true;
}

void remove_table_files(const fs::path& folder, const std::string& table) {
  std::error_code ec;
  for (const char* ext : {".dbf", ".fpt", ".cdx"}) {
    const fs::path p = xbase::find_case_insensitive(xbase::env::posix(), folder, table + ext);
    // With an error code given, `remove` does not throw, and a file that is not there is no error,
    // so a first build passes through here unharmed.
    fs::remove(p, ec);
  }
}

}  // namespace

xbase::result<sample_table_source> parse_sample_text(std::string_view text, const std::string& file_name) {
  sample_table_source src;
  src.file = file_name;
  const auto lines = split_lines(text);

  // The value being read: a field of the current record, with its lines so far.
  sample_field_value* current = nullptr;
  const xbase::field_def* current_def = nullptr;
  std::vector<std::string> pending;

  // Closes the value being read: joins its lines, checks it and clears the state. It must run
  // before a new record or field starts and once after the last line, and it does nothing when no
  // value is open.
  auto finish_value = [&]() -> status {
    if (!current) return status::ok();
    while (!pending.empty() && trim(pending.back()).empty()) pending.pop_back();
    if (current_def->type == xbase::field_type::memo) {
      std::string joined;
      // Empty lines between paragraphs are kept as empty paragraphs; those at the end have already
      // been dropped.
      for (std::size_t i = 0; i < pending.size(); ++i) joined += (i ? "\r\n" : "") + pending[i];
      current->text = joined;
    } else {
      if (pending.size() > 1)
        return fault(src.file, current->line + 2, current_def->name + ": takes a single line");
      current->text = pending.empty() ? std::string() : pending.front();
    }
    if (status st = check_value(src, *current_def, *current); !st) return st;
    current = nullptr;
    current_def = nullptr;
    pending.clear();
    return status::ok();
  };

  for (std::size_t i = 0; i < lines.size(); ++i) {
    const int no = static_cast<int>(i) + 1;
    const std::string& line = lines[i];
    // Tested before anything else, so a line starting with "#" is left out even in the middle of a
    // memo.
    if (line.starts_with("#")) continue;

    if (line.starts_with("==")) {
      if (status st = finish_value(); !st) return st;
      if (src.fields.empty()) return fault(src.file, no, "a record before any field was declared");
      sample_record r;
      r.line = no;
      // The first field's value stands on the "==" line itself and is put in first. Later code
      // relies on this when it takes `values.front()` as the record's key.
      sample_field_value v{src.fields.front().name, trim(line.substr(2)), no};
      if (status st = check_value(src, src.fields.front(), v); !st) return st;
      r.values.push_back(std::move(v));
      src.records.push_back(std::move(r));
      continue;
    }
    // Before the first record this test fails, and such a line ends as a fault further down
    // because it does not start with "%".
    if (line.starts_with("--") && !src.records.empty()) {
      if (status st = finish_value(); !st) return st;
      const std::string name = trim(line.substr(2));
      // The pointer stays good while records are read, because "%" lines are no longer taken as
      // directives once a record exists, so `fields` cannot grow.
      current_def = field_named(src.fields, name);
      if (!current_def) return fault(src.file, no, "no field " + name + " in table " + src.table);
      auto& values = src.records.back().values;
      // The first field is already among the values, so naming it again in a "--" line is also
      // refused.
      for (const auto& v : values)
        if (xbase::lower(v.field) == xbase::lower(name)) return fault(src.file, no, name + " is given twice");
      values.push_back({current_def->name, {}, no});
      // Points into the record's vector; the next insertion there or into `records` comes only
      // after `finish_value` has cleared it.
      current = &values.back();
      continue;
    }
    // Takes blank lines and lines starting with "%" as text too, so this must stand before the
    // tests for both.
    if (current) {
      pending.push_back(line);
      continue;
    }
    if (trim(line).empty()) continue;
    if (!src.records.empty())
      return fault(src.file, no, "text outside a field (a \"-- FIELD\" line is missing)");
    if (!line.starts_with("%")) return fault(src.file, no, "expected a \"%\" directive, \"==\" or \"#\"");

    std::istringstream words(line.substr(1));
    std::string directive, name;
    // Reading by words skips leading blanks, so "%table x" and "% table x" are the same. What
    // follows the name is kept whole, since a tag expression may contain blanks.
    words >> directive >> name;
    std::string rest;
    std::getline(words, rest);
    rest = trim(rest);
    if (directive == "table") {
      if (!src.table.empty()) return fault(src.file, no, "a second table name");
      if (!valid_name(name, 32) || !rest.empty()) return fault(src.file, no, "bad table name");
      src.table = xbase::lower(name);
    } else if (directive == "field") {
      xbase::field_def f;
      f.name = name;
      if (!valid_name(name, 10))
        return fault(src.file, no, "bad field name \"" + name + "\" (at most 10 letters)");
      if (field_named(src.fields, name)) return fault(src.file, no, "field " + name + " is declared twice");
      if (!parse_type(rest, f))
        return fault(src.file, no, "bad field type \"" + rest + "\" (C(n), N(w,d), L, D, M)");
      src.fields.push_back(f);
    } else if (directive == "tag") {
      if (!valid_name(name, 10) || rest.empty())
        return fault(src.file, no, "bad tag (% tag NAME EXPRESSION)");
      src.tags.push_back({xbase::lower(name), rest});
    } else {
      return fault(src.file, no, "unknown directive \"%" + directive + "\"");
    }
  }
  if (status st = finish_value(); !st) return st;
  if (src.table.empty()) return fault(src.file, 1, "no \"% table NAME\" line");
  if (src.fields.empty()) return fault(src.file, 1, "no field declared");

  // The sample tables the creation reads must have the layout it relies on.
  if (const table_layout* known = sample_table_layout(src.table)) {
    bool tags_match = known->tags.size() == src.tags.size();
    // The equal counts tested first keep the index within both lists; tags must also come in the
    // same order.
    for (std::size_t i = 0; tags_match && i < src.tags.size(); ++i)
      tags_match = src.tags[i].name == known->tags[i].name &&
                   xbase::upper(src.tags[i].key) == xbase::upper(known->tags[i].key);
    if (!same_layout(known->fields, src.fields) || !tags_match)
      return fault(src.file, 1,
                   "table " + src.table + " must have the fields kod C(2), sz1 M, sz2 M, sz3 M and tag kod");
    src.tags = known->tags;  // the key expressions exactly as the rest of the program writes them
    // A key search finds one row per key only.
    std::set<std::string> keys;
    // Only tables known to the catalogue are tested for repeated keys; others may repeat a first
    // value.
    for (const auto& r : src.records)
      if (!keys.insert(xbase::rtrim(r.values.front().text)).second)
        return fault(src.file, r.line, "the key \"" + r.values.front().text + "\" is repeated");
  }
  return src;
}

status build_sample_table(const sample_table_source& src, const fs::path& folder) {
  // Clears all the table's files first, so that a memo or index file of an earlier build cannot
  // stay beside a table that no longer has memos or tags.
  remove_table_files(folder, src.table);
  const fs::path path = folder / (src.table + ".dbf");
  // The inner function gathers the early returns in one place, and its table object is gone before
  // the clean-up below deletes the files.
  status st = [&]() -> status {
    if (status s = xbase::table::create(path, src.fields); !s) return s;
    xbase::open_options o;
    o.mode = xbase::share_mode::exclusive;
    auto opened = xbase::table::open(path, o);
    if (!opened) return opened.get_status();
    xbase::table& t = *opened.value();
    for (const auto& r : src.records) {
      if (status s = t.append_blank(); !s) return s;
      // Only fields given in the source are written; the others keep what the blank record holds.
      for (const auto& v : r.values) {
        const xbase::field_def* f = field_named(src.fields, v.field);
        if (status s = t.replace(f->name, to_value(*f, v.text)); !s)
          return status::error(s.kind(), src.file + ":" + std::to_string(v.line) + ": " + s.message());
      }
    }
    for (const auto& tag : src.tags)
      if (status s = t.create_tag(tag.name, tag.key); !s) return s;
    // A failed close counts as a failed build, so the files are removed then too.
    return t.close();
  }();
  if (!st) remove_table_files(folder, src.table);
  return st;
}

xbase::result<build_samples_report> build_samples(const fs::path& source_folder,
                                                  const fs::path& target_folder) {
  std::error_code ec;
  // Tested before the target is created, so a wrong source path leaves no empty target folder
  // behind.
  if (!fs::is_directory(source_folder, ec))
    return status::error(error_kind::missing, source_folder.string() + ": no such folder");
  fs::create_directories(target_folder, ec);
  if (ec) return status::error(error_kind::io, target_folder.string() + ": " + ec.message());

  std::vector<fs::path> sources, others;
  for (const auto& entry : fs::directory_iterator(source_folder, ec)) {
    if (!entry.is_regular_file()) continue;
    const std::string name = entry.path().filename().string();
    if (name.starts_with(".")) continue;
    const std::string ext = xbase::lower(entry.path().extension().string());
    if (ext == ".txt")
      sources.push_back(entry.path());
    else if (ext != ".md")
      others.push_back(entry.path());
  }
  if (ec) return status::error(error_kind::io, source_folder.string() + ": " + ec.message());
  // A directory is listed in no fixed order; sorting makes the build order, the report and the
  // first error the same on each run.
  std::sort(sources.begin(), sources.end());
  std::sort(others.begin(), others.end());

  build_samples_report report;
  std::set<std::string> seen;
  for (const auto& p : sources) {
    std::ifstream in(p, std::ios::binary);
    if (!in) return status::error(error_kind::io, p.string() + ": cannot be read");
    std::ostringstream text;
    text << in.rdbuf();
    auto src = parse_sample_text(text.str(), p.filename().string());
    if (!src) return src.get_status();
    // Compares declared table names, not file names, and does so before building, so a second
    // source cannot replace the table of the first.
    if (!seen.insert(src->table).second)
      return status::error(error_kind::invalid,
                           p.filename().string() + ": table " + src->table + " is built twice");
    if (status st = build_sample_table(src.value(), target_folder); !st) return st;
    report.tables.push_back(src->table);

    std::set<std::string> present;
    for (const auto& r : src->records) present.insert(xbase::rtrim(r.values.front().text));
    // A missing key only adds a warning; the table has already been built and stays.
    for (const auto& key : sample_keys_relied_on(src->table))
      if (!present.contains(key)) report.warnings.push_back(src->table + ": no row with key " + key);
  }
  for (const auto& p : others) {
    fs::copy_file(p, target_folder / p.filename(), fs::copy_options::overwrite_existing, ec);
    if (ec) return status::error(error_kind::io, p.string() + ": " + ec.message());
    report.copied.push_back(p.filename().string());
  }
  return report;
}

}  // namespace store
