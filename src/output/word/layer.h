#pragma once
// The word processor's operations as the Word writer uses them, over the document model of
// platform/word: text with format letters and a size that returns to the base size after each
// text, paragraph marks, paragraph alignment, and tables built in a scratch document from one
// paragraph per cell, given widths in points, single or no lines, and moved into the document
// at the insertion point. The clipboard plays no part.
//
//   word::document d;
//   output::word::layer w(d);
//   w.centerpara();
//   w.szovegny("PÉNZKEZELÉSI SZABÁLYZAT", "b", 26);
//   w.usor(4);
//   w.tablanyit();
//   w.szovegny("Pénztár", "b", 12); w.usor(1); w.szovegny("1. kassza", " ", 12);
//   w.texttotable(1, 235);
//   w.tforma2();
//   w.tablazar();

#include <string_view>

#include "platform/word/builder.h"

namespace output::word {

class layer {
 public:
  explicit layer(platform::word::document& doc) : b_(doc) {}

  int alapbetumeret = 11;  // the base size in points that every text returns to
  // Whether the first row of each ruled or unruled table is shaded. Off: our tables have the
  // look of the RTF document (no shading), and the tables without a heading row (the list of
  // sites, the opening hours) would otherwise get a shaded body row.
  bool minta = false;

  // The text at the insertion point: "b" in the letters bold, "u" underlined, "i" italic; any
  // other letter, a blank or no letters switch nothing on. `points` 0 is the base size.
  void szovegny(std::string_view utf8, std::string_view letters, double points = 0);
  // n paragraph marks. In a scratch document they wait for the next text, so a mark after the
  // last cell never makes an extra row.
  void usor(int n);
  void font(std::string_view name);

  void centerpara();
  void leftpara();
  void rightpara();
  void justifypara();

  // A scratch document that receives everything written until tablazar.
  void tablanyit();
  // Its paragraphs become a table of `columns` cells a row, each column `points` wide.
  bool texttotable(int columns, double points);
  // The width of one column (counted from 0), in points.
  bool tablecolumnwidth(int column, double points);
  // Single lines inside and outside, the first row shaded when `minta` is set.
  bool tforma2();
  // The same without any line.
  bool tforma22();
  // The table moved into the document at the insertion point; the scratch document dropped.
  bool tablazar();

  platform::word::builder& builder() { return b_; }

 private:
  void flush_marks();
  platform::word::builder b_;
  int pending_marks_ = 0;
};

// Points to the document model's twips.
int twips(double points);

}  // namespace output::word
