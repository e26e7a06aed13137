#pragma once
// A report layout: page, default font, groups, bands and their elements, read from a text
// file of our own format (doc/report-layout-format.md). Positions and sizes are in
// millimetres; font sizes in points.

#include <QColor>
#include <QString>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "report/expression.h"
#include "xbase/status.h"

namespace report {

struct font_spec {
  QString family = QStringLiteral("DejaVu Sans Mono");
  double size = 10;  // points
  bool bold = false;
  bool italic = false;
  bool underline = false;
  bool operator==(const font_spec&) const = default;
};

enum class halign { left, center, right };
enum class valign { top, middle, bottom };

enum class element_kind { text, field, line, box, picture };

struct element {
  element_kind kind = element_kind::text;
  int line = 0;  // line of the layout file, for messages
  double x = 0, y = 0, w = 0, h = 0;
  font_spec font;
  halign align = halign::left;
  valign vertical = valign::top;
  bool stretch = false;        // text/field: wrapped at word boundaries within w, the band grows
  bool grow = false;           // line, box: lengthens downwards by what its band grows (table rulings)
  QString text;                // text: the static text
  QString leader;              // text/field: its last line is continued with this up to w (". . .")
  expression expr;             // field: what it prints
  expression when;             // printed only when this is true (empty: always)
  double thickness = 0.2;      // line, box: pen width in mm
  std::optional<QColor> fill;  // box
  QColor color = Qt::black;
  std::filesystem::path picture;  // picture: a file beside the layout
};

enum class band_kind { title, page_header, group_header, detail, group_footer, page_footer, summary };

struct band {
  band_kind kind = band_kind::detail;
  int line = 0;
  double height = 0;
  int group = -1;  // group bands: index into layout::groups
  bool newpage =
      false;        // title: alone on the first page; detail: starts a page; summary: on a page of its own
  double keep = 0;  // starts on a new page when less room than this (mm) is left (a heading kept
                    // with what follows it)
  std::vector<element> elements;
};

struct group {
  std::string name;
  int line = 0;
  expression expr;
  bool newpage = false;  // each group after the first starts on a new page
  double keep = 0;       // a group starts on a new page when less room than this (mm) is left
};

struct layout {
  std::string name;                            // file stem: "nyom1"
  std::filesystem::path file;                  // where it was read from
  double page_width = 210, page_height = 297;  // mm
  double left = 20, right = 20, top = 20, bottom = 20;
  font_spec font;
  std::vector<group> groups;
  // In file order. Title, detail and summary bands may be repeated: the bands of one kind
  // print one after another in file order (a form made of many parts over one row). The
  // others appear at most once (group bands once per group).
  std::vector<band> bands;

  const band* find(band_kind kind, int group = -1) const;
  std::vector<const band*> find_all(band_kind kind) const;
  bool uses_pages() const;  // some expression asks for the page count
  double body_width() const { return page_width - left - right; }
};

// Reads a layout. Errors (kind `invalid`, or `missing` for a missing file) name the file
// and line: "nyom1.layout:12: ismeretlen elem: fieldd".
xbase::result<layout> parse_layout(const QString& text, const std::filesystem::path& file);
xbase::result<layout> load_layout(const std::filesystem::path& file);

// The file of layout `name` ("nyom1") in `folder`: name + ".layout"; the name must be a
// bare name (letters, digits, "_", "-"), so no layout file is ever looked for outside it.
xbase::result<std::filesystem::path> layout_path(const std::filesystem::path& folder,
                                                 const std::string& name);

inline constexpr const char* layout_extension = ".layout";

}  // namespace report
