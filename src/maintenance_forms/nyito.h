#pragma once
// The take-over form `nyito` ("Előkészítés" → "Nyitás"): the user names the client and the
// year whose texts and answers replace those of the current client-year, and "Átvesz" runs
// the take-over (takeover.h). Modeless; it holds the menu lock while open and keeps its own
// set of open tables, in which the client register is open (shared, code order).

#include <QPointer>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "base/versions.h"
#include "maintenance/takeover.h"
#include "ui/forms.h"
#include "ui/messenger.h"

class QLineEdit;

namespace ui {
namespace dravel {
class f3;
class kilep;
class szov;
class kisszov;
class ttext;
class ures;
}  // namespace dravel
}  // namespace ui

namespace xbase {
class session;
}

namespace maintenance_forms {

namespace fs = std::filesystem;

// What the form needs from the program; the menu fills it from the program's state.
struct nyito_context {
  xbase::session* main = nullptr;  // the menu's set of open tables, with the client-year's database
  fs::path program;                // pakonyv
  fs::path samples;                // pmkonyv
  fs::path client_year;            // pkonyv
  std::string pvkod;
  int pev = 0;
  std::string pcver = base::data_version;
  std::string pverzio = base::version_text;
  ui::messenger* messages = nullptr;  // the program's dialogs when null
  ui::shell_services ui_shell;        // the program's services to its forms; the defaults alone
  int* billkod = nullptr;             // where the picker's way of closing is kept (13 / 27)
  fs::path* atkonyv = nullptr;        // where the source folder is kept
  // The client picker on the register "ceg" of `tables`, starting at `start_code`; leaves
  // *billkod and the register on the chosen client. Empty: the register's own picker.
  std::function<void(xbase::session& tables, const std::string& start_code)> pick_client;
  std::function<void(bool locked)> set_menu_lock;  // menutilt
  std::function<void()> end_program;               // the database did not open again
};

class nyito : public ui::kep1 {
  Q_OBJECT

 public:
  explicit nyito(nyito_context ctx, QWidget* parent = nullptr);
  ~nyito() override;

  // `cegnyit` in the form's own tables: the register opened shared and positioned on the
  // current client. False (after the open-error message) when it cannot be opened.
  bool opening();

  std::string vckod;     // the source client's code
  std::string vcnev;     // its name
  bool valaszt = false;  // the picker is open: leaving the code box checks nothing

  ui::dravel::szov* cim;          // NOLINT "Szöveg átvétele másik ügyféltől"
  ui::dravel::kisszov* figyel;    // NOLINT the warning
  ui::dravel::kisszov* kerdes;    // NOLINT "Az ügyfél, akitől az adatokat át kell venni:"
  QLineEdit* kodbe;               // NOLINT the code box
  ui::dravel::ttext* nevbe;       // NOLINT the name, display only
  QLineEdit* evbe;                // NOLINT the year box
  ui::dravel::f3* hint;           // NOLINT "F1" "-  Keresés"
  ui::dravel::ures* atvesz_gomb;  // NOLINT "Átvesz"
  ui::dravel::kilep* kilep;       // NOLINT "Kilép"

  void pick();
  void code_left();
  void atvesz_click();
  // The last take-over's result (tests).
  const maintenance::takeover_result& last_result() const { return last_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  nyito(nyito_context ctx, std::unique_ptr<xbase::session> tables, QWidget* parent);
  ui::messenger& msg() const;
  xbase::table* ceg() const;
  // Whether the boxes name the register's current row.
  bool matches_current_row() const;
  // Searches the register for the code in the box; shows the name when found.
  bool find_code();

  nyito_context ctx_;
  std::unique_ptr<xbase::session> tables_;
  maintenance::takeover_result last_;
  int own_billkod_ = 27;
};

// Opens the form on the program's screen; does nothing (the lock left off) when the register
// cannot be opened. Returns the form, or null.
nyito* open_nyito(nyito_context ctx);

}  // namespace maintenance_forms
