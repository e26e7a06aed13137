#pragma once
// The program's main menu: nine pads with their popups, the lock that keeps every pad but
// "Szerkesztés" closed while the entry screen or a working form is open (g().menutilt), the
// six chapter check marks of "Fejezetek", and the exit.
//
// The lock is a plain global that the forms set and clear themselves, so the menu tests it
// afresh whenever it is used: before a pad opens, before a bar's action runs, and whenever
// the pointer or a key reaches the menu bar.
//
// The forms behind some bars are built by other parts of the program; the menu gets their
// openers in a `menu_context` (the program's is filled in app/composition.cpp). A bar whose
// opener is empty is shown disabled.

#include <array>
#include <functional>
#include <memory>
#include <string>

#include "app/main_window.h"

class QMenuBar;

namespace app {

// Sets the check marks of the six chapter bars of "Fejezetek" (in the order of the bars) and
// shows them on the menu bar at once. A rebuilt menu bar starts without marks.
void set_chapter_marks(const std::array<bool, 6>& marks);
// One chapter's mark, bar 1 to 6 (a chapter form as it closes).
void set_chapter_mark(int bar, bool done);
// The marks as the menu shows them now.
std::array<bool, 6> chapter_marks_shown();
// Clears the lock (g().menutilt = false) so that every pad can be used.
void unlock_menu();
// Sets the lock and shows it on the bar.
void lock_menu();
// lock_menu() or unlock_menu(), as a form asks for it while it is open.
void set_menu_locked(bool locked);

// The menu program: defines `bar` anew (no marks) with the pads, popups and bars.
struct menu_context;
void menu(main_window& window, QMenuBar& bar, std::shared_ptr<menu_context> forms);
// `menu` over `forms` as a main window's menu builder; starts the watch that shows the lock.
// The menu keeps the context and reads an opener as its bar is used, so the holder may change
// one afterwards.
main_window::menu_builder menu_builder(std::shared_ptr<menu_context> forms);
// Shows the lock on the bar: every pad but "Szerkesztés" enabled exactly when the menu is
// unlocked (and the bar's own form is there).
void refresh_menu_lock();

// `allbe`: closes every table of the main set of open tables; the database stays open.
void allbe();
// `cegnyit`: opens the register when needed and stands on the current client with an exact
// search. Leaves the answer in g().pvissza and returns it: false when the register cannot be
// opened (the open-error message has been shown) or the current client is no longer in it
// (the register then stands on no client).
bool cegnyit();
// `menuall`: the six chapter marks from `kesz` of the open client-year.
void menuall();
// The exit procedure of the pad "Kilépés": lowers the entry counter, closes the database,
// offers the backup when nobody else is inside the client-year, and ends the event loop.
void kilepes(const menu_context& forms);
// The backup question of the exit: the client code, " kódú ügyfél ", the year and
// " évi adatainak mentése?".
std::string backup_question(const std::string& code, int year);

// The forms of the other parts of the program that the bars open. Empty: the bar is shown
// disabled. Each is called after the menu's own steps (`allbe` and the like).
struct menu_context {
  std::function<void()> cegvalt;  // the entry screen ("Átlépés másik ügyfélre")
  // The client editor on the register's current row (the menu's call: not from the picker,
  // the open client-year's header brought up to date). Defaults to the register forms.
  std::function<void()> cegkarb;
  std::function<void()> kerdesek;                 // questionnaire printout
  std::function<void()> nyito;                    // take-over of another client-year
  std::function<void()> modos;                    // change notes
  std::array<std::function<void()>, 6> chapters;  // p01bevez … p06szab
  std::function<void(int annex)> mellekl;         // annex form, 1 … 16
  std::function<void()> nyomitt;                  // print dialog
  std::function<void()> rtfnyom;                  // RTF document
  std::function<void()> meret;                    // window-size form
  std::function<void()> indexel;                  // rebuild dialog, modal
  std::function<void(char kind)> ment;            // backup, 'A' current client-year / 'T' all, modal
  std::function<void()> visszat;                  // restore, modal
  std::function<void()> visszatr;                 // restore from a legacy backup, modal
  std::function<void()> nevj;                     // about box
  // Ends the event loop once the menu action has returned (the exit, the full backup, a
  // database that cannot be reopened). Defaults to quit_program.
  std::function<void()> end_program;
};
// Ends the event loop through `forms.end_program`, or quit_program when that is empty.
void end_program(const menu_context& forms);

}  // namespace app
