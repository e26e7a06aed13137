#include "chapter_forms/catalog.h"

#include "chapter_forms/p03szab.h"

namespace chapter_forms {

const std::vector<chapter_entry>& chapter_catalog() {
  static const std::vector<chapter_entry> forms = {
      {"p03szab", 3, &p03szab},
  };
  return forms;
}

const chapter_entry* find_chapter_form(std::string_view form) {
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
