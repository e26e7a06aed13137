#pragma once
// The chapter forms of the program by name, with the bar of "Fejezetek" that opens each.
// A chapter form joins the program by one line in catalog.cpp.

#include <string_view>
#include <vector>

#include "chapter_forms/description.h"

namespace chapter_forms {

struct chapter_entry {
  const char* form;  // "p03szab"
  int menu_bar;      // 1 … 6
  chapter_description (*describe)();
};

// The chapter forms that exist, in the order of their bars.
const std::vector<chapter_entry>& chapter_catalog();
// The entry of `form`, or null when that chapter form does not exist (yet).
const chapter_entry* find_chapter_form(std::string_view form);
const chapter_entry* find_chapter_bar(int menu_bar);

}  // namespace chapter_forms
