#pragma once
// The chapter form of the introduction (chapter 11): where the company works and which cash
// desks work where, card readers, the domestic and foreign bank accounts, bank cards, the
// currency cash desks, the shop tills, the dates of the policy and its two opening texts.

#include "chapter_forms/description.h"

namespace chapter_forms {

chapter_description p01bevez();

}  // namespace chapter_forms
