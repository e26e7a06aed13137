#pragma once
// Shared plumbing of the text builders of the introduction and the general rules /1 and /2:
// reading the one-row answer tables and the list tables, composing the text with CR LF line
// ends, and handing the finished text over as the builders' contract says.

#include <string>
#include <string_view>

#include "xbase/session.h"
#include "xbase/status.h"
#include "xbase/table.h"

namespace chapters::detail {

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

 private:
  std::string text_;
};

// Left half of (80 - length) blanks before a heading.
std::string centred(std::string_view heading);
// A `deci` amount of width 10 without its leading blanks.
std::string amount(double value);

// Print mode: one `csopfej` row with the chapter code and the text, `csopfej` selected.
// Screen mode: the text appended to the chapter's screen-text memo, its preview table
// selected (a preview table that lost its row gets one back, so the text is not lost).
void deliver(xbase::session& s, std::string_view prefix, bool vnyomt, const std::string& text);

}  // namespace chapters::detail
