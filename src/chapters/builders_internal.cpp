/*
 * Reads answer and list rows, collects the chapter text and stores it, with failures raised as
 * xbase::error by check and need. A row decides once, at construction, whether a record is there,
 * and its readers then give neutral values when there is none. What they return is gathered in a
 * chapter_text, whose string deliver finally writes to the print or the screen table.
 */
#include "chapters/builders_internal.h"

#include <cmath>

#include "chapters/builders.h"
#include "chapters/text_helpers.h"
#include "chapters/text_util.h"

namespace chapters::detail {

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

// Holds a reference to the table and not a copy of the record, so a row must be read before the
// table moves: later reads would come from the new position while present_ keeps its old value.
row::row(xbase::table& t, bool keep_position) : t_(t) {
  if (!keep_position && (t_.eof() || t_.bof())) check(t_.go_top());
  present_ = !t_.eof() && !t_.bof();
}

int row::option(std::string_view field) const {
  return present_ ? static_cast<int>(std::lround(t_.num(field))) : 0;
}

double row::number(std::string_view field) const { return present_ ? t_.num(field) : 0.0; }

bool row::tick(std::string_view field) const { return present_ && t_.logical(field); }

std::string row::stored(std::string_view field) const {
  // The field is looked up before present_ is tested, so a misspelt name is reported even when the
  // table is empty.
  int i = t_.field_index(field);
  if (i < 0) {
    throw xbase::error(
        xbase::status::error(xbase::error_kind::missing, t_.name() + ": no field " + std::string(field)));
  }
  const xbase::field_def& def = t_.fields()[static_cast<std::size_t>(i)];
  if (!present_) {
    // A character field of width 8 reads as eight blanks here, which keeps list columns aligned;
    // other types give an empty string.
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

// A missing record goes through memtor as an empty string, so it takes the same path as an empty
// memo.
std::string row::memo(std::string_view field) const {
  return memtor(present_ ? t_.str(field) : std::string());
}

// A count of zero or less adds nothing.
chapter_text& chapter_text::end(int count) {
  for (int i = 0; i < count; ++i) text_ += text::crlf;
  return *this;
}

void chapter_text::memo(std::string_view text, int ends) {
  // The line ends are dropped along with the text, so an unanswered memo leaves no gap in the
  // chapter.
  if (text.empty()) return;
  text_ += text;
  end(ends);
}

std::string centred(std::string_view heading) {
  std::size_t n = text::char_count(heading);
  // A heading of 71 characters gets (80 - 71) / 2 = 4 blanks, the odd one being dropped. The test
  // for n < 80 also keeps the unsigned subtraction from wrapping round to a huge count on longer
  // headings.
  return text::blanks(n < 80 ? (80 - n) / 2 : 0) + std::string(heading);
}

std::string amount(double value) { return text::ltrim(deci(value, 10)); }

void deliver(xbase::session& s, std::string_view prefix, bool vnyomt, const std::string& text) {
  // The prefix is resolved before any table is touched, so an unknown one changes nothing.
  const chapter_info* info = find_chapter(prefix);
  if (info == nullptr) {
    throw xbase::error(
        xbase::status::error(xbase::error_kind::invalid, "unknown chapter prefix " + std::string(prefix)));
  }
  if (vnyomt) {
    xbase::table& csopfej = need(s, "csopfej");
    check(csopfej.append_blank());
    check(csopfej.replace("cskod", std::string_view(info->code)));
    check(csopfej.replace("nylist", std::string_view(text)));
    check(s.select("csopfej"));
    return;
  }
  xbase::table& preview = need(s, info->preview_table);
  // The first test brings a table standing off its row back to it; if it is still at the end after
  // that, it has no row and one is appended.
  if (preview.eof() || preview.bof()) check(preview.go_top());
  if (preview.eof()) check(preview.append_blank());
  std::string old = preview.str(info->preview_memo);
  // The old text stays in front, so two calls in screen mode leave both texts in the memo.
  check(preview.replace(info->preview_memo, std::string_view(old + text)));
  check(s.select(info->preview_table));
}

}  // namespace chapters::detail
