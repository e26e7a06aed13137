/*
 * Wraps single table rows and a growing text buffer, and supplies the formatting helpers used with
 * them. Failures of the table layer are turned into exceptions by `check` and `need`, so callers
 * carry no status codes. Whether a row exists is settled once, when a `row` is built, and its
 * readers fall back to blanks, 0 or false on that flag. Tick lists are decided in `decide` and
 * only written out here.
 */
#include "chapters/compose.h"

#include <cmath>

#include "chapters/decisions.h"
#include "chapters/text_helpers.h"
#include "chapters/text_util.h"

namespace chapters::compose {

void check(const xbase::status& st) {
  if (!st.is_ok()) throw xbase::error(st);
}

xbase::table& need(xbase::session& s, std::string_view alias) {
  xbase::table* t = s.find(std::string(alias));
  if (t == nullptr) {
    throw xbase::error(
        xbase::status::error(xbase::error_kind::missing, std::string(alias) + ": the table is not open"));
  }
  return *t;
}

row::row(xbase::session& s, std::string_view alias, bool keep_position)
    : row(need(s, alias), keep_position) {}

row::row(xbase::table& t, bool keep_position) : t_(t) {
  // Rewinding happens only when the table stands off its rows. If there is still no row after
  // `go_top`, `present_` stays false and the readers give their defaults.
  if (!keep_position && (t_.eof() || t_.bof())) check(t_.go_top());
  present_ = !t_.eof() && !t_.bof();
}

int row::option(std::string_view field) const {
  // Rounding rather than truncating keeps an option stored as 1.9999 at 2, so comparisons with
  // whole option codes hold.
  return present_ ? static_cast<int>(std::lround(t_.num(field))) : 0;
}

double row::number(std::string_view field) const { return present_ ? t_.num(field) : 0.0; }

bool row::tick(std::string_view field) const { return present_ && t_.logical(field); }

std::string row::stored(std::string_view field) const {
  // The field is looked up before the row is tested, so an unknown name throws even when there is
  // no row.
  int i = t_.field_index(field);
  if (i < 0) {
    throw xbase::error(
        xbase::status::error(xbase::error_kind::missing, t_.name() + ": no field " + std::string(field)));
  }
  const xbase::field_def& def = t_.fields()[static_cast<std::size_t>(i)];
  if (!present_) {
    return def.type == xbase::field_type::character ? text::blanks(static_cast<std::size_t>(def.width))
                                                    : std::string();
  }
  std::string value = t_.str(field);
  // Keep the column widths of the lists even if a reader hands the text back trimmed.
  if (def.type == xbase::field_type::character)
    return text::pad_right(value, static_cast<std::size_t>(def.width));
  return value;
}

std::string row::trimmed(std::string_view field) const { return text::trim(stored(field)); }

bool row::blank(std::string_view field) const { return text::blank(stored(field)); }

std::string row::memo(std::string_view field) const {
  return memtor(present_ ? t_.str(field) : std::string());
}

chapter_text& chapter_text::end(int count) {
  for (int i = 0; i < count; ++i) text_ += text::crlf;
  return *this;
}

void chapter_text::memo(std::string_view text, int ends) {
  // An empty memo adds no line ends either, so it leaves no gap in the chapter.
  if (text.empty()) return;
  text_ += text;
  end(ends);
}

bool has_rows(xbase::table& t) {
  check(t.go_top());
  return !t.eof();
}

std::string centred(std::string_view heading, int w, int lapsz) {
  if (w < 0) w = static_cast<int>(text::char_count(heading));
  // With w = 21 and lapsz = 80 the lead is 59 / 2 = 29 blanks. A w above lapsz gives a negative
  // lead, which becomes 0.
  int lead = (lapsz - w) / 2;
  return text::blanks(lead > 0 ? static_cast<std::size_t>(lead) : 0) + std::string(heading);
}

std::string account_number(std::string_view szszam) {
  std::string full = text::pad_right(szszam, 24);
  return text::char_substr(full, 0, 8) + "-" + text::char_substr(full, 8, 8) + "-" +
         text::char_substr(full, 16, 8);
}

std::string tax_number(std::string_view adoszam) {
  std::string full = text::fit(adoszam, 11);
  return text::char_substr(full, 0, 8) + "-" + text::char_substr(full, 8, 1) + "-" +
         text::char_substr(full, 9, 2);
}

std::string amount(double value) { return text::ltrim(deci(value, 10)); }
std::string amount_untrimmed(double value) { return deci(value, 10); }

void tick_list(chapter_text& out, xbase::session& s, std::string_view title,
               const std::vector<tick_item>& items, std::string_view closing) {
  std::vector<std::string> lines = decide::tick_list_lines(s, title, items, closing);
  // Without lines the closing empty line is left out too.
  if (lines.empty()) return;
  for (const std::string& l : lines) line(out, l);
  out.end();
}

}  // namespace chapters::compose
