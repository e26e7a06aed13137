/*
 * Turns a form name into an open chapter window by way of the catalogue, with a context filled
 * afresh from the globals at each opening. The menu bars are bound to the same route.
 */
#include "app/chapter_hooks.h"

#include "app/composition.h"
#include "app/globals.h"
#include "app/program.h"
#include "chapter_forms/catalog.h"
#include "chapter_forms/frame.h"

namespace app {

namespace {

chapter_forms::chapter_context program_context() {
  chapter_forms::chapter_context c;
  fill_client_year(c);
  c.lapsz = g().lapsz;
  c.set_menu_lock = set_menu_locked;
  c.set_chapter_mark = [](int bar, bool done) { set_chapter_mark(bar, done); };
  c.open_chapter = [](const std::string& form) { return open_chapter_form(form); };
  return c;
}

}  // namespace

bool open_chapter_form(const std::string& form) {
  const chapter_forms::chapter_entry* e = chapter_forms::find_chapter_form(form);
  // An unknown name returns before allbe(), so the open tables stay as they were.
  if (e == nullptr) return false;
  allbe();
  chapter_forms::open_chapter(e->describe(), program_context());
  return true;
}

void add_chapter_forms(menu_context& h) {
  for (const chapter_forms::chapter_entry& e : chapter_forms::chapter_catalog()) {
    const std::string form = e.form;
    // Bars count from 1 and slots from 0, so bar 3 fills slot 2; at() throws on a bar outside the
    // range.
    h.chapters.at(static_cast<std::size_t>(e.menu_bar - 1)) = [form] { open_chapter_form(form); };
  }
}

}  // namespace app
