#pragma once
// What a chapter form needs of the program around it. The program (app) fills one of these
// for every chapter form it opens; the forms never reach the program's global state.

#include <filesystem>
#include <functional>
#include <string>

#include "ui/messenger.h"
#include "ui/shell.h"

class QWidget;

namespace report {
struct document;
}

namespace xbase {
class env;
}

namespace chapter_forms {

namespace fs = std::filesystem;

struct chapter_context {
  fs::path program;      // the program folder (pakonyv): ceg.dbf, reports
  fs::path client_year;  // the client-year folder (pkonyv): the form's tables
  fs::path samples;      // the sample folder (pmkonyv, MINTA15): the chapter's sample table
  std::string pvkod;     // the current client code, "001"
  int pev = 0;           // the current year
  int lapsz = 80;        // width of a print line

  // Where messages and questions go; the program's dialogs when null.
  ui::messenger* messages = nullptr;
  // The program's services to its forms (zoom, settings, screen); the defaults alone.
  ui::shell_services ui_shell;
  // The menu lock (menutilt): set while a chapter form is open, released as it closes.
  std::function<void(bool locked)> set_menu_lock;
  // The check mark of bar 1 … 6 of "Fejezetek".
  std::function<void(int bar, bool done)> set_chapter_mark;
  // The chapter chain: closes the program's own tables and opens the chapter form `form`
  // ("p04fb"). False when that form is not part of the program (yet).
  std::function<bool(const std::string& form)> open_chapter;
  // Shows a finished report (the chapter's print preview); empty: the preview window.
  std::function<void(const report::document& doc, QWidget* parent)> show_report;
  // Shows an opened form; empty: ui::open_form (a sub-window of the program's screen).
  std::function<void(QWidget* form)> show_form;

  // File access of the form's tables; the real file system when null (tests inject faults).
  xbase::env* files = nullptr;

  ui::messenger& msg() const { return messages != nullptr ? *messages : ui::dialogs(); }
};

}  // namespace chapter_forms
