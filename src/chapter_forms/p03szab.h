#pragma once
// The chapter form of the general rules /2 (chapter 13): the tasks of the people entrusted
// with the cash desk, the cash vouchers, the cash records, rounding, receipts outside the
// cash desk, the cash closing and the vouchers' correction, keeping and backup.

#include "chapter_forms/description.h"

namespace chapter_forms {

chapter_description p03szab();

}  // namespace chapter_forms
