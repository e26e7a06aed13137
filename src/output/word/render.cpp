/*
 * Writes the policy as a sequence of calls on a layer, the cover first and then six chapters of
 * document blocks. build_policy collects the client data and all chapters, then fedolap and render
 * write them in order; render passes each table block to write_table, which takes its look from
 * style_for. The layer carries the insertion point and alignment from call to call, so the order
 * of calls is the order of the document. Weight and size live in a state local to one render call,
 * so each chapter starts plain at 12 points.
 */
#include "output/word/render.h"

#include <map>

#include "chapters/compose.h"
#include "chapters/text_util.h"
#include "output/rtf/content.h"
#include "xbase/session.h"
#include "xbase/table.h"

namespace output::word {

namespace {

// Differs from the layer's base size of 11, so text at this size carries an explicit size in the
// document.
constexpr double body_points = 12;

// Any other code, the empty one included, calls nothing: the alignment in force stays and waiting
// paragraph marks stay waiting.
void align(layer& w, std::string_view a) {
  if (a == "qc")
    w.centerpara();
  else if (a == "ql")
    w.leftpara();
  else if (a == "qr")
    w.rightpara();
  else if (a == "qj")
    w.justifypara();
}

// Weight and size last set by a format block; they hold for the groups that follow until another
// format block changes them.
struct state {
  bool bold = false;
  double points = body_points;
};

std::string group_text(const std::vector<doc::piece>& pieces) {
  std::string out;
  for (const doc::piece& p : pieces) {
    // A paragraph piece becomes a line end inside the text, so the whole group goes out in one
    // szovegny call with one format.
    if (p.k == doc::piece::kind::par) {
      out += "\r\n";
    } else {
      out += p.text;  // a memo keeps its own line ends
    }
  }
  return out;
}

// Writes the cells row by row, one paragraph each, headings first, and then lets the layer cut the
// paragraphs into rows of `columns` cells. Heading and rows must therefore fill their columns, or
// later cells would move to other places.
void write_table(layer& w, const doc::table& t) {
  const int columns = t.geometry.columns;
  table_style st = style_for(t.name, columns);
  w.tablanyit();
  bool first = true;
  // Puts a mark between cells and none before the first, so six cells give five marks.
  auto next = [&] {
    if (!first) w.usor(1);
    first = false;
  };
  for (const std::string& h : t.heading) {
    next();
    w.centerpara();
    w.szovegny(h, "b", body_points);
  }
  for (const auto& row : t.rows) {
    for (std::size_t i = 0; i < row.size(); ++i) {
      next();
      const doc::cell& c = row[i];
      // A column past the end of the style's list is centred; an empty entry inside the list stays
      // empty and sets nothing.
      std::string a = i < st.body_align.size() ? st.body_align[i] : std::string("qc");
      if (a == "=") {
        switch (c.kind) {
          case doc::cell_kind::left:
            a = "ql";
            break;
          case doc::cell_kind::right:
            a = "qr";
            break;
          default:
            a = "qc";
            break;
        }
      }
      align(w, a);
      // A listed size of 0 means the default: {0, 0, 10} gives 12, 12 and 10 points.
      double pts = i < st.body_points.size() && st.body_points[i] > 0 ? st.body_points[i] : body_points;
      // Called for an empty cell too: szovegny puts in the waiting mark before it looks at the
      // text, so "A", "", "B" still make three paragraphs.
      w.szovegny(c.text, c.kind == doc::cell_kind::heading ? "b" : " ", pts);
    }
  }
  // The table has to exist before single columns can be set. It starts with every column at the
  // initial width, and `further` then replaces some: "entrusted_persons" goes from 100, 100, 100
  // to 100, 170, 200.
  w.texttotable(columns, st.initial);
  for (const auto& [column, points] : st.further) w.tablecolumnwidth(column, points);
  if (st.lines) {
    w.tforma2();
  } else {
    w.tforma22();
  }
  w.tablazar();
}

}  // namespace

table_style style_for(const std::string& name, int columns) {
  // Widths in points as the word processor takes them; "=" keeps the alignment the chapter
  // gave the cell, "" sets none (the template's, left).
  static const std::map<std::string, table_style> styles{
      {"sites_list", {120, {{1, 250}}, false, {"", ""}, {}}},
      {"domestic_accounts", {250, {{1, 220}}, true, {"qc", "qc"}, {}}},
      {"foreign_accounts", {250, {{1, 220}}, true, {"qc", "qc"}, {}}},
      {"currency_desks", {100, {{1, 370}}, true, {"qc", "ql"}, {}}},
      {"entrusted_persons", {100, {{1, 170}, {2, 200}}, true, {"ql", "qc", "qc"}, {}}},
      {"devices", {235, {{1, 235}}, true, {"qc", "qc"}, {}}},
      {"opening_hours", {100, {}, true, {"qc", "qc", "qc"}, {}}},
      {"sites", {300, {{1, 170}}, true, {"qc", "qr"}, {}}},
      {"change_money", {235, {{1, 235}}, true, {"qc", "qc"}, {}}},
      {"card_readers", {235, {}, true, {"qc"}, {}}},
      {"entitled_persons", {185, {{2, 100}}, true, {"qc", "qc", "qc"}, {0, 0, 10}}},
      {"cards", {200, {{1, 120}, {2, 150}}, true, {"qc", "qc", "qc"}, {}}},
  };
  // The map is built on the first call, and the caller gets a copy of the entry.
  if (auto it = styles.find(name); it != styles.end()) return it->second;
  table_style st;
  // Four columns get 117.5 points each. The test avoids a division by zero when there are no
  // columns.
  st.initial = columns > 0 ? 470.0 / columns : 470;
  st.body_align.assign(static_cast<std::size_t>(std::max(columns, 0)), "=");
  return st;
}

void render(layer& w, const std::vector<doc::block>& blocks) {
  state st;
  for (const doc::block& b : blocks) {
    switch (b.k) {
      case doc::block::kind::format:
        align(w, b.format.align);
        // Any other weight text leaves the weight as it was, and so does a size of 0 for the
        // points below.
        if (b.format.weight == "b") st.bold = true;
        if (b.format.weight == "b0") st.bold = false;
        if (b.format.points > 0) st.points = b.format.points;
        break;
      case doc::block::kind::group: {
        std::string text = group_text(b.pieces);
        if (!text.empty()) w.szovegny(text, st.bold ? "b" : " ", st.points);
        break;
      }
      case doc::block::kind::breaks:
        w.usor(b.count);
        break;
      case doc::block::kind::table:
        write_table(w, b.table);
        break;
    }
  }
}

void fedolap(layer& w, const cover_details& c) {
  // substr throws when the start lies past the end, so a field that is too short gives an empty
  // part here instead.
  auto cut = [](const std::string& s, std::size_t from, std::size_t n) {
    return from < s.size() ? s.substr(from, n) : std::string();
  };
  w.font("Times New Roman");
  w.usor(2);
  w.szovegny(c.vnev, "b", 20);
  w.usor(2);
  w.szovegny(c.irszam + " " + c.varos + " " + c.cim, "b", 14);
  w.usor(6);
  // Cuts eleven characters into 8, 1 and 2: "12345678901" becomes "12345678-9-01".
  w.szovegny("Adószám: " + cut(c.adoszam, 0, 8) + "-" + cut(c.adoszam, 8, 1) + "-" + cut(c.adoszam, 9, 2),
             "b", 14);
  w.usor(1);
  // A blank and not an empty text, because szovegny writes nothing for an empty one and the line
  // would not get its 10 points.
  w.szovegny(" ", "b", 10);
  w.usor(1);
  w.szovegny(
      "Cégjegyzékszám: " + cut(c.cegjegy, 0, 2) + "-" + cut(c.cegjegy, 2, 2) + "-" + cut(c.cegjegy, 4, 11),
      "b", 14);
  w.usor(1);
  w.szovegny(" ", "b", 10);
  w.usor(1);
  w.szovegny("KSH: " + c.ksh, "b", 14);
  w.usor(6);
  w.centerpara();
  w.szovegny("PÉNZKEZELÉSI SZABÁLYZAT", "b", 26);
  w.usor(4);
  w.centerpara();
  std::string year = std::to_string(c.year);
  // Pads to four digits, so 987 prints as "0987".
  if (year.size() < 4) year.insert(0, 4 - year.size(), '0');
  w.szovegny(year, "b", 24);
  w.usor(17);
  w.rightpara();
  w.szovegny("__________________________", "b", 12);
  w.usor(8);
  w.leftpara();
  w.szovegny("Készült a Mirolda Kft. ", "b", 9);
  w.usor(1);
  w.leftpara();
  w.szovegny("Dalvestojával", "b", 9);
}

xbase::status build_policy(xbase::session& s, int year, platform::word::document& out, bool minta) {
  using chapters::compose::row;
  namespace text = chapters::text;
  try {
    cover_details cover;
    // Without the table or a present row the cover fields stay empty and the document is still
    // built.
    if (xbase::table* ceg = s.find("ceg")) {
      row client(*ceg, true);
      if (client.present()) {
        cover.vnev = client.stored("vnev");
        cover.irszam = client.stored("irszam");
        cover.varos = client.trimmed("varos");
        cover.cim = client.trimmed("cim");
        cover.adoszam = client.stored("adoszam");
        cover.cegjegy = client.stored("cegjegy");
        cover.ksh = client.stored("ksh");
      }
    }
    cover.year = year;
    doc::content_context c;
    c.word = true;
    // Every chapter is read before anything is written, as for the RTF document.
    std::vector<std::vector<doc::block>> chapters;
    // An engine error in any of these calls leaves through the catch below while `out` is still
    // untouched.
    chapters.push_back(doc::introduction(s, c));
    chapters.push_back(doc::general_rules1(s, c));
    chapters.push_back(doc::general_rules2(s, c));
    chapters.push_back(doc::general_rules3(s, c));
    chapters.push_back(doc::general_rules4(s, c));
    chapters.push_back(doc::bank_accounts(s, c));
    out.title = QStringLiteral("Pénzkezelési szabályzat");
    layer w(out);
    // Has to be set before the chapters are rendered, since tforma2 and tforma22 read it for each
    // table.
    w.minta = minta;
    fedolap(w, cover);
    for (const auto& ch : chapters) render(w, ch);
    return xbase::status::ok();
  } catch (const xbase::error& e) {
    return e.get_status();
  }
}

}  // namespace output::word
