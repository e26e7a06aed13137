/*
 * Describes the table layouts as Markdown text. layouts_markdown passes each layout to section,
 * which writes a heading, the fields, the tags and the starting values of a new row into one
 * shared stream. The wording of a field comes from describe_field and that of a starting value
 * from value_text.
 */
#include "store/layout_text.h"

#include <cmath>
#include <sstream>

#include "xbase/codepage.h"

namespace store {

namespace {

std::string value_text(const start_value& v) {
  using source = start_value::source;
  switch (v.from) {
    case source::data_version:
      return "the data version (214)";
    case source::program_year:
      return "the program year (2015)";
    case source::today:
      return "today";
    case source::sample:
      return v.sample.table + " " + v.sample.key + " " + v.sample.variant;
    case source::constant:
      // Only a constant goes on to the tests below, which find the type the variant holds.
      break;
  }
  if (auto b = std::get_if<bool>(&v.constant)) return *b ? "true" : "false";
  // Rounded to a whole number first, so 1.0 reads "1" and not "1.000000".
  if (auto d = std::get_if<double>(&v.constant)) return std::to_string(std::llround(*d));
  if (auto d = std::get_if<xbase::date>(&v.constant)) return d->hungarian();
  if (auto s = std::get_if<std::string>(&v.constant)) return "\"" + *s + "\"";
  return "empty";
}

void section(std::ostringstream& out, const table_layout& t) {
  out << "### `" << t.name << "`\n\n";
  for (std::size_t i = 0; i < t.fields.size(); ++i) out << (i ? ", " : "") << describe_field(t.fields[i]);
  out << "\n\n";
  // A table without tags or starting values gets no such line at all.
  if (!t.tags.empty()) {
    out << "Tags:";
    for (const auto& g : t.tags) out << " `" << g.name << "` on `" << g.key << "`";
    out << "\n\n";
  }
  if (!t.start.empty()) {
    out << "New row:";
    for (std::size_t i = 0; i < t.start.size(); ++i)
      out << (i ? ";" : "") << " `" << t.start[i].field << "` " << value_text(t.start[i]);
    out << ".\n\n";
  }
}

}  // namespace

std::string describe_field(const xbase::field_def& f) {
  const std::string name = "`" + xbase::lower(f.name) + "` ";
  switch (f.type) {
    case xbase::field_type::character:
      return name + "C(" + std::to_string(f.width) + ")";
    case xbase::field_type::numeric:
      // Decimals appear only when there are some: width 8 gives N(8), and with 2 decimals N(8,2).
      return name + "N(" + std::to_string(f.width) + (f.decimals ? "," + std::to_string(f.decimals) : "") +
             ")";
    default:
      // The other types show just the character behind their enum value, without a width.
      return name + static_cast<char>(f.type);
  }
}

std::string layouts_markdown() {
  std::ostringstream out;
  for (const auto& t : data_set_tables()) section(out, t);
  section(out, beall_layout());
  section(out, ceg_layout());
  // The lookup's result is dereferenced directly, so "p01sz" must remain a name that
  // sample_table_layout knows.
  section(out, *sample_table_layout("p01sz"));
  return out.str();
}

}  // namespace store
