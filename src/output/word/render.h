#pragma once
// The policy's Word document: the cover and the six chapters, rendered from the same document
// blocks as the RTF document (built with the Word layout of the content), through the layer's
// operations. The tables get the word processor's widths by their names.

#include <string>
#include <string_view>
#include <vector>

#include "output/rtf/blocks.h"
#include "output/word/layer.h"
#include "xbase/status.h"

namespace xbase {
class session;
}

namespace output::word {

// How the Word document draws one of the chapters' tables.
struct table_style {
  double initial = 0;                           // points, every column to start with
  std::vector<std::pair<int, double>> further;  // (column from 0, points)
  bool lines = true;                            // tforma2; false: tforma22
  // Alignment of the body cells by column; an empty text keeps the cell's own.
  std::vector<std::string> body_align;  // "qc", "ql", "qr", "" (no command)
  std::vector<double> body_points;      // by column; 0: 12 points
};

// The style of the table named `name` ("domestic_accounts"); a table of another name gets
// equal columns over the text width.
table_style style_for(const std::string& name, int columns);

// Writes the blocks of one chapter.
void render(layer& w, const std::vector<doc::block>& blocks);

struct cover_details {
  std::string vnev;     // as stored
  std::string irszam;   // as stored
  std::string varos;    // trimmed
  std::string cim;      // trimmed
  std::string adoszam;  // as stored, 11 characters
  std::string cegjegy;  // as stored, 15
  std::string ksh;      // as stored, 17
  int year = 0;
};

// `fedolap`: the cover page, in Times New Roman; no page break follows it.
void fedolap(layer& w, const cover_details& c);

// The whole document from the tables open in `s` under their names (`ceg` on the client,
// `kerd` and every chapter table). Engine errors come back as the status.
// `minta`: the first row of each table shaded.
xbase::status build_policy(xbase::session& s, int year, platform::word::document& out, bool minta = false);

}  // namespace output::word
