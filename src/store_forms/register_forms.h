#pragma once
// How the program opens the client register's forms.
//
// Entry screen (F1 in the client-code box) and take-over form:
//   store_forms::register_context ctx(tables);  // the register open there as "ceg", shared
//   ctx.program = g().pakonyv;                   // the client-year folders and ceg.dbf
//   ctx.client_year = <the client-year open now, or empty>;
//   ctx.pverzio = g().pverzio;
//   ctx.messages = &app::messages();             // so the answers reach pvissza
//   ctx.billkod = &g().billkod;  ctx.patvalt = &g().patvalt;
//   ctx.set_caption = <sets the main window's caption>;
//   std::string code = store_forms::pick_client(ctx, start_code);  // "000" for an empty box
//   if (g().billkod == 13) take vkod and vnev of the register's current row.
// Menu ("Ügyfél adatainak módosítása"): close all tables, open the register on the current
// client, fill ctx as above with client_year = g().pkonyv and lock_menu, then
// store_forms::edit_client(ctx); unlock the menu afterwards.
//
// The zoom factor comes with the context's ui_shell, as for every other form.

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
