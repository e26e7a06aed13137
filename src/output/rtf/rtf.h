#pragma once
// The RTF serializer: the building blocks of the policy document (formatting lines, text
// groups, paragraph ends, table rows) and the rendering of document blocks into them. Every
// line ends with CR LF. Texts are always escaped; the writer's own control words are never
// taken from a text, so a "\", "{" or "}" in a client's name or memo stays a character.

#include <string>
#include <string_view>
#include <vector>

#include "output/rtf/blocks.h"

namespace output::rtf {

// A text for RTF: "\", "{" and "}" escaped; the nineteen accented letters of the policy
// (Á É Í Ó Ö Ő Ú Ü Ű á é í ó ö ő ú ü ű §) as "\uN\'xx" with the code point's low byte;
// every other character outside ASCII as "\uN?"; ASCII (line ends included) unchanged.
std::string rtf_karkod(std::string_view utf8);

// A memo for RTF: trailing blanks and line ends dropped, escaped, and "\par " after each
// CR LF (twice after an LF CR pair standing alone); the line-end characters stay.
std::string memtor_rtf(std::string_view memo);

// Appends the document's bytes to a string.
class writer {
 public:
  explicit writer(std::string& out) : out_(out) {}

  // One line of formatting words (`valtforma`), e.g. "\s0\qj\fs24\b0 ".
  void format_line(const doc::format& f);
  // "{" + the escaped text + "}", without a line end (`szovegny`).
  void text_group(std::string_view text);
  // A group of pieces; paragraph ends inside it are written as "\par ".
  void group(const std::vector<doc::piece>& pieces);
  // One line of n "\par" words; nothing for 0 (`usor`).
  void breaks(int n);
  // The row definition of a heading or body row (`tcimsor`, `tkozsor`).
  void row_definition(const doc::table_geometry& g);
  // One cell's content line (`tszcim`, `tszbal`, `tszkozep`, `tszjobb`).
  void cell(doc::cell_kind kind, std::string_view text);
  // "\row\pard" and the body format again (`tsorveg`).
  void row_end();
  void table(const doc::table& t);
  void blocks(const std::vector<doc::block>& b);

  // The frame of the document: header, cover page, page header and footer, closing brace.
  struct cover_details {
    std::string name;     // trimmed
    std::string irszam;   // as stored
    std::string town;     // trimmed
    std::string address;  // trimmed
    std::string adoszam;  // as stored, 11 characters
    std::string cegjegy;  // as stored, 15
    std::string ksh;      // as stored, 17
    int year = 0;
  };
  void document_header();
  void cover(const cover_details& c, std::string_view title);
  void page_header_footer(std::string_view title, std::string_view client_name, std::string_view made_by);
  void document_end();

 private:
  // The writer's own markup, as it stands.
  void markup(std::string_view m) { out_ += m; }
  void markup_line(std::string_view m) {
    out_ += m;
    out_ += "\r\n";
  }
  std::string& out_;
};

// The right edges of a row's columns.
std::vector<int> column_edges(const doc::table_geometry& g);

}  // namespace output::rtf
