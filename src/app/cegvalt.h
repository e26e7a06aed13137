#pragma once
// The entry screen `cegvalt`: the user gives a client code (typed, or picked with F1) and a
// year and enters that client-year ("Belép"), repairs its damaged tables, switches the
// update check at start-up, or leaves the program.
//
// While the screen is open the menu is locked; it closes only after an entry (which unlocks
// the menu), every other way out ends the program. It works in the program's main set of
// open tables, where it keeps the register `ceg` open (shared, code order).

#include <QPointer>
#include <array>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "ui/forms.h"

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

namespace base {
class messenger;
}  // namespace base

namespace ui {
using base::messenger;
namespace bkoszt {
class f3;
class nyomo;
class slabel;
class ttext;
}  // namespace bkoszt
}  // namespace ui

namespace xbase {
class session;
}

namespace app {

// What the screen hands on to the rest of the program. The program's own filling (the client
// picker, the main window's caption, the menu's chapter marks and the end of the event loop)
// is made in app/composition.cpp; a test fills its own. An empty function means nothing to do.
struct entry_context {
  // The client picker, modal, on the register "ceg" of `tables`, starting at `start_code`.
  // Leaves g().billkod (13 chosen) and the register on the chosen client.
  std::function<void(xbase::session& tables, const std::string& start_code)> pick_client;
  std::function<void(const std::string& caption)> set_caption;
  std::function<void(const std::array<bool, 6>& marks)> set_marks;
  // Ends the event loop (the program ends once the handler returns).
  std::function<void()> end_program;
  // The program's services to the screen and the windows it opens (zoom, settings, the
  // main window's screen); the defaults alone.
  ui::shell_services ui_shell;
};

// The stored update-check switch `figyel` of the settings table in `program`: nullopt when
// the table has no such column or cannot be opened (the open-error message was shown then).
// The table is opened shared and closed again, so another user's start is not held up.
std::optional<bool> read_figyel(xbase::session& s, const std::filesystem::path& program, bool& opened);
// Turns `figyel` over under the row's record lock; nullopt (and nothing changed, no message)
// when the lock is refused, nullopt after the open-error message when the table cannot be
// opened. Returns the new value.
std::optional<bool> switch_figyel(xbase::session& s, const std::filesystem::path& program);

class cegvalt : public ui::kep1 {
  Q_OBJECT

 public:
  explicit cegvalt(entry_context ctx, QWidget* parent = nullptr);
  ~cegvalt() override;

  // The steps of the opening: the menu lock, the update-check switch from the settings,
  // every table closed, the program folder current and the register opened. False when the
  // settings table or the register cannot be opened: the program must end.
  bool opening();

  // The form's properties.
  std::string vckod;    // the code as tested, zero-padded to three digits
  std::string vcnev;    // the name of the client last tested or picked
  int vev = 0;          // the year
  bool tovabb = true;   // the code box may be left
  bool sorveg = false;  // the third digit has just been typed

  // The controls, by the names tests find them with.
  ui::bkoszt::slabel* cim;   // NOLINT "Ügyfél és év kiválasztása"
  QLineEdit* kodbe;          // NOLINT the client-code box
  ui::bkoszt::ttext* nevbe;  // NOLINT the client's name
  QLineEdit* evbe;           // NOLINT the year box
  ui::bkoszt::f3* hint;      // NOLINT "F1    -    Ügyfelek"
  ui::bkoszt::nyomo* belep;  // NOLINT "Belép"
  ui::bkoszt::nyomo* kilep;  // NOLINT "Kilép a programból"
  QPushButton* helyreallit;  // NOLINT "Sérült állomány helyreállítása"
  QPushButton* tfigyel;      // NOLINT the update-check switch
  QFrame* figyel_frame;      // NOLINT the frame around the switch

  // The operations of the screen (the buttons' and keys' actions).
  void code_check();
  void belep_click();
  void kilep_click();
  void repair();
  void switch_update_check();
  void pick();
  // `cegny`: the register reopened in the program folder when it is not open.
  void cegny();

  // Whether the screen has closed after an entry.
  bool entered() const { return entered_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  bool code_key(QKeyEvent* k);
  void end_program();
  void close_screen();
  void read_year();
  void set_switch_caption(bool figyel);

  entry_context ctx_;
  bool closing_allowed_ = false;
  bool entered_ = false;
};

// Opens the entry screen on the program's screen (the start-up, and the menu's
// "Átlépés másik ügyfélre"). When it cannot open (the settings table or the register cannot
// be opened), the open-error message has been shown, the event loop is told to end, and the
// result is false: at start-up the caller does not enter the event loop.
bool open_cegvalt(entry_context ctx);
// The entry screen while it is open, else null.
cegvalt* current_cegvalt();

}  // namespace app
