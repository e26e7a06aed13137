#pragma once
// What the chapter texts are composed from: reading the one-row answer tables and the list
// tables, a chapter text under construction with CR LF line ends, and the small formatting
// pieces the chapters share (centred headings, account numbers, amounts, tick lists). The
// text builders use it, and so do the document writers, so that the documents take the same
// decisions over the same fields. Widths are counted in characters, not in the bytes of the
// UTF-8 text; wrapping and justification are left to sorkizar.

#include <string>
#include <string_view>
#include <vector>

#include "xbase/session.h"
#include "xbase/status.h"
#include "xbase/table.h"

namespace chapters::compose {

// Throws the status as xbase::error when it is not ok, so a failed write never passes as done.
void check(const xbase::status& st);

// The table open under `alias`; a table that is not open is reported as missing.
xbase::table& need(xbase::session& s, std::string_view alias);

// Reads one row of a table. A one-row table standing off its row is brought back to it; with
// `keep_position` (the client register, positioned on the current client) the current row
// is taken as it is. Without a row every field reads as blanks, 0 and false.
class row {
 public:
  row(xbase::session& s, std::string_view alias, bool keep_position = false);
  explicit row(xbase::table& t, bool keep_position = false);

  bool present() const { return present_; }
  int option(std::string_view field) const;
  double number(std::string_view field) const;
  bool tick(std::string_view field) const;
  // The field as stored: a character field with its blanks up to its width.
  std::string stored(std::string_view field) const;
  std::string trimmed(std::string_view field) const;
  bool blank(std::string_view field) const;
  // A memo through memtor: empty when it holds nothing but blanks and line ends.
  std::string memo(std::string_view field) const;

 private:
  xbase::table& t_;
  bool present_ = false;
};

// Calls f(row) for every visible row of a list table in stored order; the table stands at
// its end afterwards.
template <class F>
void for_each_row(xbase::table& t, F&& f) {
  check(t.go_top());
  while (!t.eof()) {
    row r(t, true);
    f(r);
    check(t.skip(1));
  }
}

// True when the table holds a visible row.
bool has_rows(xbase::table& t);

// A chapter text under construction.
class chapter_text {
 public:
  chapter_text& operator<<(std::string_view s) {
    text_ += s;
    return *this;
  }
  // `count` line ends.
  chapter_text& end(int count = 1);
  // A memo that is not empty, followed by `ends` line ends.
  void memo(std::string_view text, int ends = 2);
  const std::string& str() const { return text_; }
  std::string take() { return std::move(text_); }

 private:
  std::string text_;
};

// The text and a line end.
inline void line(chapter_text& out, std::string_view s) { out << s << "\r\n"; }

// A heading centred by the width w: (lapsz - w) / 2 blanks, the half dropped, then the
// heading. Without w the heading's own length counts; the later chapters give each heading
// a fixed w of its own, deliberately not its length.
std::string centred(std::string_view heading, int w = -1, int lapsz = 80);

// An account number of 24 characters as three groups of eight joined by "-". A shorter
// value is filled with blanks first, so the dashes keep their columns.
std::string account_number(std::string_view szszam);

// An 11-digit tax number as 8-1-2; the blanks of an empty number keep the dashes' columns.
std::string tax_number(std::string_view adoszam);

// A `deci` amount of width 10 without its leading blanks, and as it comes, with them.
std::string amount(double value);
std::string amount_untrimmed(double value);

// One item of a tick list: a fixed item line, or (own_list not empty) the rows of the own
// list open under that alias, each written as " - " and its `nev` as stored.
struct tick_item {
  bool set = false;
  std::string_view line;
  std::string_view own_list;
};
inline tick_item item(bool set, std::string_view line) { return {set, line, {}}; }
inline tick_item own_items(bool set, std::string_view list_alias) { return {set, {}, list_alias}; }

// A tick list: nothing when no tick is set; else the title line, one line per set item in
// the given order (own lists expanded), the closing line when given, and an empty line.
void tick_list(chapter_text& out, xbase::session& s, std::string_view title,
               const std::vector<tick_item>& items, std::string_view closing = {});

}  // namespace chapters::compose
