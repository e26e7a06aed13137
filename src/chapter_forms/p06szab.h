#pragma once
// The chapter form of the cash traffic of the bank accounts (chapter 41), the last chapter:
// the traffic between cash and bank account, the accounts with the persons entitled to them,
// the ways of disposal and of withdrawing cash, the bank cards, and the rules of
// responsibility for cash handling.

#include "chapter_forms/description.h"

namespace chapter_forms {

chapter_description p06szab();

}  // namespace chapter_forms
