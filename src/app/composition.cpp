#include "app/composition.h"

#include "app/globals.h"
#include "app/main_window.h"
#include "app/menu.h"
#include "app/program.h"
#include "store_forms/register_forms.h"

namespace app {

entry_context program_entry_context() {
  entry_context h;
  h.pick_client = [](xbase::session& tables, const std::string& start) {
    store_forms::register_context ctx(tables);
    ctx.program = g().pakonyv;
    ctx.pverzio = g().pverzio;
    ctx.messages = &messages();
    ctx.billkod = &g().billkod;
    ctx.patvalt = &g().patvalt;
    ctx.lock_menu = [] { g().menutilt = true; };
    store_forms::pick_client(ctx, start, current_cegvalt());
  };
  h.set_caption = [](const std::string& caption) {
    if (main_window* w = main_window::instance()) w->set_caption(caption);
  };
  h.set_marks = [](const std::array<bool, 6>& marks) { set_chapter_marks(marks); };
  h.end_program = [] { quit_program(); };
  return h;
}

}  // namespace app
