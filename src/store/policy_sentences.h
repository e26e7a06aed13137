#pragma once
// The sentences of the introduction's opening text that state when the policy and its last
// amendment take effect. The introduction form, the upgrade and the document writers share them.

#include <string>

#include "xbase/value.h"

namespace store {

// "Jelen pénzkezelési szabályzat 2007.02.15. napján lép hatályba. " (closed by a point and a blank)
std::string effective_date_sentence(const xbase::date& hatdat);
// The amendment sentence, closed by a point.
std::string amendment_sentence(const xbase::date& moddat);

}  // namespace store
