#pragma once
// The general rules /3 chapter form: carriers who collect cash (pages 1-4), the closing
// balances of the house cash desks (5-6) and the shop tills (7-10).

#include "chapter_forms/description.h"

namespace chapter_forms {

chapter_description p04fb();

}  // namespace chapter_forms
