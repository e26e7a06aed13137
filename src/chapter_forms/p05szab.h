#pragma once
// The chapter form of the general rules /4 (chapter 31): cash issued for later settlement
// (advances), the titles and procedure of the movements of the cash holdings, the checking of
// the house cash desk, and free supplements.

#include "chapter_forms/description.h"

namespace chapter_forms {

chapter_description p05szab();

}  // namespace chapter_forms
