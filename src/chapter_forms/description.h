#pragma once
// The description of one chapter form: what the frame (frame.h) needs to run it. Each
// chapter's file returns one of these; its `build` makes the question pages' controls and
// registers their steps with the frame.

#include <QString>
#include <functional>
#include <string>
#include <vector>

#include "xbase/table.h"

class QWidget;

namespace chapter_forms {

class chapter_form;

// One table of the form's own set.
struct table_use {
  std::string name;  // the table's name in the client-year folder, also its alias: "pszab"
  xbase::share_mode mode = xbase::share_mode::shared;
  std::string order;  // tag to set after opening ("lap", "cskod"); empty: record order
  // The rows a list grid over this table shows (chapter_form::row_filter); empty: all.
  std::function<bool(const xbase::table&)> filter;
};

// A table the form shares with the other users (kerd, kesz, the answer tables), and one it
// holds alone while it is open (csopfej, nyom, the list and preview tables).
inline table_use shared(std::string name, std::string order = {}) {
  return {std::move(name), xbase::share_mode::shared, std::move(order), {}};
}
inline table_use exclusive(std::string name, std::string order = {},
                           std::function<bool(const xbase::table&)> filter = {}) {
  return {std::move(name), xbase::share_mode::exclusive, std::move(order), std::move(filter)};
}

// The order of the opening steps after the form's own tables are open.
enum class opening_order {
  sample_first,    // sample table, controls, menu lock, zoom, page flags, client register
  register_first,  // controls, menu lock, zoom, client register, page flags, after_register, sample table
};

// How a page that an answer switches on again while the form is open is captioned, whatever
// its flag, until it is left.
enum class caption_style {
  dotted,  // "2.oldal"
  spaced,  // "2. oldal"
};

// The steps of one question page. Every member may be empty.
struct page_steps {
  std::function<QWidget*()> first_control;  // where the focus goes when the page is entered by a button
  std::function<void()> enter;              // the page is shown (a list table gets its blank row)
  std::function<void()> leave;              // the page is left (blank list rows go)
};

// The tables every chapter form works in, opened first: the introduction's answers (kerd),
// the page flags (kesz, order lap), and the print text's groups and lines (csopfej and nyom,
// order cskod, held by the form alone).
inline std::vector<table_use> frame_tables() {
  return {shared("kerd"), shared("kesz", "lap"), exclusive("csopfej", "cskod"), exclusive("nyom", "cskod")};
}

struct chapter_description {
  std::string form;        // "p03szab"
  QString caption;         // the window caption
  std::string prefix;      // the chapter prefix, "13": page codes "1301" …, chapter row "1300"
  int question_pages = 0;  // N; the preview page is N + 1
  int menu_bar = 0;        // bar of "Fejezetek" whose check mark the chapter sets, 1 … 6
  // The chapter's own tables, in the order they are opened, after the ones every chapter form
  // works in (frame_tables()) and before the register and the sample table. Every table the
  // text builder reads besides kerd must be among them (the chapter's answer tables) and so
  // must the preview table.
  std::vector<table_use> tables;
  std::string sample_table;  // "p03sz", opened shared in order kod from the sample folder
  opening_order order = opening_order::sample_first;
  std::string next_form;  // the chapter chain's next form, "p04fb"; empty: none
  // The second button on the preview page.
  QString chain_caption = QStringLiteral("Következő képernyő");
  bool chain_enabled = true;
  caption_style switched_on_again = caption_style::dotted;

  // Makes the question pages' controls (chapter_form::page(p)) and registers their steps.
  std::function<void(chapter_form&)> build;
  // Whether question page p is switched off now; asked at opening and whenever the chapter
  // calls chapter_form::update_switches(). Empty: no page is ever switched off.
  std::function<bool(const chapter_form&, int page)> switched_off;
  // The page "Visszalép" returns to; empty: the last question page that is switched on.
  std::function<int(const chapter_form&)> back_target;
  // register_first only: runs after the page flags are read, before the sample table opens.
  std::function<bool(chapter_form&)> after_register;
  // Runs once the form has opened (tables, flags, register and sample table in place), just
  // before it is shown: the one place for a chapter's writes on opening, so that a form that
  // fails to open writes nothing.
  std::function<void(chapter_form&)> after_opening;
};

}  // namespace chapter_forms
