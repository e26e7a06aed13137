/*
 * Binds the program's globals and services to the callbacks that the screens and the menu run.
 * Register contexts are built inside the callbacks, at each opening, so they carry the folders of
 * that moment. program_shell() supplies the services inside these contexts, program_forms()
 * gathers the openers, and program_window() passes them to the menu builder.
 */
#include "app/composition.h"

#include "app/backup_menu.h"
#include "app/chapter_hooks.h"
#include "app/globals.h"
#include "app/indexel.h"
#include "app/main_window.h"
#include "app/meret.h"
#include "app/output_wiring.h"
#include "app/program.h"
#include "app/services_wiring.h"
#include "app/startup.h"
#include "app/takeover_menu.h"
#include "store_forms/register_forms.h"

namespace app {

namespace {

// The client editor on the register's current row, as the menu opens it: not from the
// picker, the open client-year's header brought up to date.
void edit_current_client() {
  store_forms::register_context ctx(main_session());
  ctx.program = g().pakonyv;
  ctx.client_year = g().pkonyv;
  ctx.pverzio = g().pverzio;
  ctx.messages = &messages();
  ctx.ui_shell = program_shell();
  ctx.billkod = &g().billkod;
  ctx.patvalt = &g().patvalt;
  ctx.set_caption = [](const std::string& caption) {
    if (main_window* w = main_window::instance()) w->set_caption(caption);
  };
  ctx.lock_menu = [] { g().menutilt = true; };
  store_forms::edit_client(ctx, false, false);
}

// The end of the program as `forms` says it when the opener runs.
std::function<void()> ending(const std::weak_ptr<menu_context>& forms) {
  // The weak pointer is locked only when the ending runs: while the menu context lives, its
  // current ending is used, and once it is gone quit_program() takes over.
  return [forms] {
    if (auto f = forms.lock())
      end_program(*f);
    else
      quit_program();
  };
}

}  // namespace

ui::shell_services program_shell() {
  ui::shell_services s;
  s.zoom_factor = [] { return g().nagyitas; };
  s.apply_settings = [](xbase::session& tables) { setall(tables); };
  s.rebuild_menu = [] {
    if (main_window* w = main_window::instance()) w->rebuild_menu();
  };
  // Gives null while no main window exists, so a caller must be ready to have no screen.
  s.screen = []() -> QMdiArea* {
    main_window* w = main_window::instance();
    return w != nullptr ? w->screen_area() : nullptr;
  };
  return s;
}

entry_context program_entry_context() {
  entry_context h;
  // Works on the caller's `tables`, not on main_session(), and sets neither client_year nor
  // set_caption, unlike edit_current_client().
  h.pick_client = [](xbase::session& tables, const std::string& start) {
    store_forms::register_context ctx(tables);
    ctx.program = g().pakonyv;
    ctx.pverzio = g().pverzio;
    ctx.messages = &messages();
    ctx.ui_shell = program_shell();
    // Passed by address, so a value stored through it lands in g().billkod, where entry_context
    // promises 13 after a choice.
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
  h.ui_shell = program_shell();
  return h;
}

std::shared_ptr<menu_context> program_forms() {
  auto forms = std::make_shared<menu_context>();
  // The openers below are stored inside the context itself. Capturing the shared pointer in them
  // would form a cycle that keeps the context alive for ever, hence the weak copy.
  const std::weak_ptr<menu_context> self = forms;
  menu_context& h = *forms;
  h.cegvalt = [] { open_cegvalt(program_entry_context()); };
  h.cegkarb = [] { edit_current_client(); };
  h.meret = [] { open_meret(program_shell()); };
  h.indexel = [self] { open_indexel(program_shell(), ending(self)); };
  h.nyito = [self] { open_nyito(ending(self)); };
  h.ment = [self](char mode) { open_ment(mode, ending(self)); };
  h.visszat = [self] { open_visszat(ending(self)); };
  h.visszatr = [self] { open_visszatr(ending(self)); };
  h.modos = [] { open_change_notes(); };
  h.nevj = [] { open_about_box(); };
  h.rtfnyom = [] { open_rtf_form(); };
  h.nyomitt = [] { open_print_dialog(); };
  h.mellekl = [](int annex) { open_annex_form(annex); };
  h.kerdesek = [] { open_questionnaire(); };
  h.end_program = [] { quit_program(); };
  add_chapter_forms(h);
  return forms;
}

std::unique_ptr<main_window> program_window(std::shared_ptr<menu_context> forms) {
  // Hands this shared reference to the builder. The openers hold weak ones only, so a shared owner
  // must remain for a replaced `end_program` to take effect.
  return std::make_unique<main_window>(menu_builder(std::move(forms)));
}

}  // namespace app
