#pragma once
// The catalogue as readable text, for doc/data-set.md and the support command
// `dalvesto-tool layouts`: one section per table with its fields, tags and new-row values.

#include <string>

#include "store/layouts.h"

namespace store {

// "`lap` C(4)", "`novel` N(4,2)", "`lkesz` L".
std::string describe_field(const xbase::field_def& f);

// The 30 tables of a data set in their order of creation, then `beall`, `ceg` and the sample
// tables' layout (as `p01sz`), in Markdown.
std::string layouts_markdown();

}  // namespace store
