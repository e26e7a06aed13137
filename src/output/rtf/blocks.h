#pragma once
// The policy's chapters as document blocks: built once from the answers (with the decisions
// and the sentence catalogue of the text builders), then rendered by a document writer. The
// RTF writer turns each block into its bytes; the Word writer renders the same blocks into
// its document, with its own paragraph marks and table widths keyed by the tables' names.
//
// Text in a block is always the user's or the catalogue's text, never markup: a writer
// escapes it. Paragraph ends are pieces of their own, so markup and text never mix.

#include <string>
#include <string_view>
#include <vector>

namespace output::doc {

// The formatting words of a paragraph. Empty words are not written; `points` 0 is no size.
struct format {
  std::string style;   // "s0"
  std::string align;   // "qj", "qc", "ql", "qr"
  std::string font;    // "f1"
  int points = 0;      // 12
  std::string weight;  // "b", "b0"
};

format body_format();             // s0, justified, 12 pt, not bold
format bold_format();             // s0, justified, 12 pt, bold
format section_heading_format();  // s0, centred, 14 pt, bold
format chapter_heading_format();  // s0, centred, 16 pt, bold

// A piece of a text group: text, a memo (its inner line ends become paragraph ends, its
// trailing blanks and line ends are dropped) or a paragraph end.
struct piece {
  enum class kind { text, memo, par };
  kind k = kind::text;
  std::string text;
};

enum class cell_kind { heading, left, centre, right };

struct cell {
  cell_kind kind = cell_kind::centre;
  std::string text;
};

// Column geometry in twips: equal columns over `width` from offset 0, or the given right
// edges (positions from the left margin, the offset included).
struct table_geometry {
  int width = 9600;
  int left = 0;
  int columns = 1;
  bool equal = true;
  std::vector<int> edges;
};

struct table {
  std::string name;  // which table of the chapter ("domestic_accounts"), for the Word writer's widths
  table_geometry geometry;
  std::vector<std::string> heading;     // heading cells; empty: no heading row
  std::vector<std::vector<cell>> rows;  // body rows, each with one cell per column
};

struct block {
  enum class kind { format, group, breaks, table };
  kind k = kind::group;
  doc::format format;         // kind::format
  std::vector<piece> pieces;  // kind::group
  int count = 0;              // kind::breaks: paragraph ends on a line of their own
  doc::table table;           // kind::table
};

// A chapter under construction. Text pieces go into the current text group (one is opened
// when there is none); a format, breaks or a table closes it.
class chapter {
 public:
  chapter& apply(const doc::format& f);
  // Starts a new text group, written even if nothing is added to it.
  chapter& group();
  chapter& text(std::string_view s);
  // The memo through the trimming rule; returns whether anything was left to write.
  bool memo(std::string_view memo_text);
  chapter& par(int n = 1);
  chapter& breaks(int n);
  chapter& add(doc::table t);

  // A memo followed by two paragraph ends, when it is not empty.
  void memo_block(std::string_view memo_text);

  const std::vector<block>& blocks() const { return blocks_; }
  std::vector<block> take() { return std::move(blocks_); }

 private:
  block& open_group();
  std::vector<block> blocks_;
  bool group_open_ = false;
};

}  // namespace output::doc
