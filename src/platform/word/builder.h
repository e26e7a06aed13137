#pragma once
// Fills a document the way the Word writer drives a word processor: text goes in at the
// insertion point (the end of the document) with the character format switched on for it, a
// carriage return ends a paragraph, alignment belongs to the current paragraph and carries on
// to the paragraphs that follow it. A table is built apart, in a scratch document: its cells
// are written as paragraphs, turned into a table row by row, given column widths and borders,
// and then moved into the document at the insertion point. Nothing goes through the clipboard.
//
//   word::document doc;
//   word::builder b(doc);
//   b.align(word::alignment::center);
//   b.write(u"PÉNZKEZELÉSI SZABÁLYZAT"_s, {.bold = true, .size = 26});
//   b.paragraph_marks(2);
//   b.begin_table();
//   b.write(u"Név"_s, {.bold = true}); b.paragraph_marks(1); b.insert(u"Beosztás"_s);
//   b.text_to_table(2, 2400);
//   b.format_table(word::borders::single, true);
//   b.end_table();
//
// The word processor's commands and what stands for them here: insert → insert (CR ends a
// paragraph); bold, italic, underline, fontsize, font → the format switches; centerpara,
// leftpara, rightpara, justifypara → align; a text in a format and size for one call → write;
// n paragraph marks → paragraph_marks; a scratch document from the template → begin_table;
// texttotable → text_to_table; tablecolumnwidth → column_width (twips); single lines inside
// and outside with the first row shaded or not, or no lines → format_table; moving the table
// into the document → end_table. The clipboard plays no part.

#include <QString>

#include "platform/word/document.h"

namespace platform::word {

class builder {
 public:
  // Works on `doc`, which must outlive the builder. An empty document gets its first paragraph.
  explicit builder(document& doc);

  // Character format of the text inserted next (in the document or the scratch document,
  // whichever is active).
  void bold(bool on) { format().bold = on; }
  void italic(bool on) { format().italic = on; }
  void underline(bool on) { format().underline = on; }
  void font_size(double points) { format().size = points; }  // 0: the document's default
  void font(const QString& name) { format().font = name; }
  run_format& format() { return scratch_active_ ? scratch_format_ : main_format_; }

  // Paragraph format of the current paragraph; a paragraph mark passes it on.
  void align(alignment a) { current().align = a; }
  void spacing(int before, int after);  // twips
  void indent(int left);                // twips
  void keep_with_next(bool on) { current().keep_with_next = on; }

  // Inserts the text at the insertion point in the current character format. CR, LF and CR LF
  // each end a paragraph; U+000B is a line break, U+000C a page break, a tab stays a tab.
  void insert(const QString& text);
  // The text in the given format, the format before it restored afterwards.
  void write(const QString& text, const run_format& f);
  // `n` paragraph marks (empty paragraphs when nothing is written between them).
  void paragraph_marks(int n);
  void page_break() { insert(QStringLiteral("\f")); }

  // Tables. begin_table starts an empty scratch document that receives everything written
  // until end_table. text_to_table turns its paragraphs, in order, into a table of `columns`
  // cells a row, every column `width` twips wide; column_width and format_table change that
  // table; end_table moves it into the document at the insertion point and drops the scratch
  // document. Calls out of order (text_to_table without begin_table, say) are ignored and
  // reported by `false`.
  void begin_table();
  bool text_to_table(int columns, int width);
  bool column_width(int column, int width);  // column counted from 0
  bool format_table(borders lines, bool shade_first_row);
  bool end_table();
  bool in_table() const { return scratch_active_; }

  document& doc() { return doc_; }

 private:
  paragraph& current();
  std::vector<block>& target() { return scratch_active_ ? scratch_ : doc_.body; }
  void new_paragraph();
  table* scratch_table();

  document& doc_;
  std::vector<block> scratch_;
  bool scratch_active_ = false;
  run_format main_format_;
  run_format scratch_format_;
};

}  // namespace platform::word
