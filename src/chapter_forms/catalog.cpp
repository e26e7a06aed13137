/*
 * Keeps one fixed table of chapter forms and looks entries up in it by form name or by menu bar.
 * The pointers returned stay valid because the table is static and constant.
 */
#include "chapter_forms/catalog.h"

#include "chapter_forms/p01bevez.h"
#include "chapter_forms/p02szab.h"
#include "chapter_forms/p03szab.h"
#include "chapter_forms/p04fb.h"
#include "chapter_forms/p05szab.h"
#include "chapter_forms/p06szab.h"

namespace chapter_forms {

const std::vector<chapter_entry>& chapter_catalog() {
  static const std::vector<chapter_entry> forms = {
      {"p01bevez", 1, &p01bevez}, {"p02szab", 2, &p02szab}, {"p03szab", 3, &p03szab},
      {"p04fb", 4, &p04fb},       {"p05szab", 5, &p05szab}, {"p06szab", 6, &p06szab},
  };
  return forms;
}

const chapter_entry* find_chapter_form(std::string_view form) {
  // Compares the text, not the pointers: "p04fb" gives the entry with bar 4, an unlisted name
  // gives null.
  for (const chapter_entry& e : chapter_catalog())
    if (form == e.form) return &e;
  return nullptr;
}

const chapter_entry* find_chapter_bar(int menu_bar) {
  for (const chapter_entry& e : chapter_catalog())
    if (e.menu_bar == menu_bar) return &e;
  return nullptr;
}

}  // namespace chapter_forms
