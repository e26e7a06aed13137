#pragma once
// How the program opens the client register's forms.
//
// Entry screen (F1 in the client-code box):
//   store_forms::register_context ctx(session);   // the register open there as "ceg", shared
//   ctx.program = g().pakonyv; ctx.billkod = &g().billkod; ctx.patvalt = &g().patvalt; ...
//   store_forms::pick_client(ctx, code padded to three digits, "000" when empty);
//   if (g().billkod == 13) take vkod and vnev of the register's current row.
// Menu ("Ügyfél adatainak módosítása"): close all tables, open the register on the current
// client, fill ctx with client_year = g().pkonyv, then store_forms::edit_client(ctx); unlock
// the menu afterwards.

#include <string>

#include "store_forms/context.h"

class QWidget;

namespace store_forms {

// The client picker, modal. Leaves billkod (13 chosen / 27 not) and the register's current
// row (code order, selected) and returns the code of that row. When a take-over of client
// details reopened the register, a fresh picker opens on its current client and its result
// is the result.
std::string pick_client(register_context& ctx, const std::string& start_code, QWidget* parent = nullptr);

// The client editor, modal. `new_client` adds a client; `from_picker` false is the menu's
// call, which also brings the open client-year's header up to date. True when it saved.
bool edit_client(register_context& ctx, bool new_client = false, bool from_picker = false,
                 QWidget* parent = nullptr);

}  // namespace store_forms
