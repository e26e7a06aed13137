#pragma once
// What the register's forms need from the program around them. The caller (the entry
// screen, the menu, the take-over form) fills one of these; the forms never reach the
// program's global state themselves.
//
// The register is the caller's: it is open in `tables` under the alias "ceg" (shared). The
// forms work on that table, leave their result in its current row, and a take-over of client
// details closes and reopens it there, so a form never keeps a reference to it across a call
// that may reopen it.

#include <filesystem>
#include <functional>
#include <string>

#include "base/versions.h"
#include "ui/messenger.h"
#include "ui/shell.h"

namespace xbase {
class session;
class table;
}  // namespace xbase

namespace store_forms {

namespace fs = std::filesystem;

// The local folder that stands for a Windows drive of the accounting program ("C:"): the
// folder named after the drive letter in the program folder's "meghajtok" subfolder, so
// "C:" is PROGRAM/meghajtok/C and the "DOS" kind's client table of drive C: is
// PROGRAM/meghajtok/C/ujsorva/cegek.dbf. Anything but one letter and ":" names a folder that
// does not exist there, so no drive text can lead outside it.
fs::path default_drive_root(const fs::path& program, const std::string& drive);

struct register_context {
  explicit register_context(xbase::session& t) : tables(t) {}

  xbase::session& tables;  // the caller's set of open tables, with the register as "ceg"
  fs::path program;        // the program folder (pakonyv): ceg.dbf, the client-year folders
  // The client-year that is open now (pkonyv), empty when none. The editor opened from the
  // menu copies the saved details into its header; deleting and renumbering refuse it.
  fs::path client_year;
  std::string pverzio = base::version_text;  // the version text of the main caption
  std::string current_drive = "C:";          // drive of a new client's link ("C:")

  // Where the messages go; the program's dialogs unless a caller (a test) says otherwise.
  ui::messenger* messages = nullptr;
  // The program's services to the forms (zoom, settings, menu rebuild); the defaults alone.
  ui::shell_services ui_shell;
  // Sets the main window's caption after a save. Empty: nothing to set.
  std::function<void(const std::string&)> set_caption;
  // Sets the menu lock (menutilt) to true; the client editor does it as it opens.
  std::function<void()> lock_menu;
  // Maps a drive of the accounting program to a local folder; empty: default_drive_root.
  std::function<fs::path(const std::string&)> drive_root;

  // The picker's outputs, where the caller wants them besides the return values (the
  // program's billkod and patvalt). Null: kept in the two fields below.
  int* billkod = nullptr;   // 13 a client was chosen, 27 left without a choice
  bool* patvalt = nullptr;  // a take-over closed and reopened the register

  ui::messenger& msg() const { return messages != nullptr ? *messages : ui::dialogs(); }
  int& billkod_ref() { return billkod != nullptr ? *billkod : own_billkod; }
  bool& patvalt_ref() { return patvalt != nullptr ? *patvalt : own_patvalt; }
  fs::path map_drive(const std::string& drive) const {
    return drive_root ? drive_root(drive) : default_drive_root(program, drive);
  }
  // The register, or null when it is not open (a take-over could not reopen it).
  xbase::table* ceg() const;

  int own_billkod = 27;
  bool own_patvalt = false;
};

}  // namespace store_forms
