#pragma once
// What the windows of the document output need from the program around them. The program
// fills one each time a window opens (the entered client and year may have changed); tests
// fill their own with a recording shell, a recording messenger and answering file dialogs.

#include <filesystem>
#include <functional>
#include <string>

#include <QString>

#include "ui/messenger.h"
#include "ui/shell.h"
#include "xbase/status.h"

class QWidget;

namespace platform {
class shell;
}

namespace report {
struct document;
enum class destination;
}  // namespace report

namespace output_forms {

namespace fs = std::filesystem;

struct output_context {
  fs::path program;      // pakonyv: ceg.dbf, RTF_DOK
  fs::path client_year;  // pkonyv
  fs::path samples;      // pmkonyv: mellm.rtf, mellm.dotx
  std::string pvkod;     // the current client
  int pev = 0;
  std::string hasznk, hasznv;  // the owner's name and town, in the document's footer

  ui::messenger* messages = nullptr;  // the program's dialogs when null
  platform::shell* shell = nullptr;   // "Open" and "New"; nothing is opened when null
  ui::shell_services ui_shell;        // the program's services to its forms; the defaults alone
  // The folder dialog: prompt and starting folder; an empty answer is a cancelled dialog.
  // Empty: QFileDialog.
  std::function<QString(const QString& prompt, const QString& start)> choose_folder;
  // The save dialog: prompt, proposed name and file type ("rtf"); empty when cancelled.
  // Empty: QFileDialog.
  std::function<QString(const QString& prompt, const QString& proposed, const QString& type)> choose_file;

  // The menu lock (menutilt) of the Word writer's form, the print dialog, the annex form and
  // the questionnaire: set while one of them is open, released on every way out (also when it
  // does not open). Empty: nothing to lock.
  std::function<void(bool locked)> set_menu_lock;
  // Where a finished report goes (preview window, printer dialog, current printer). Empty:
  // report::send. A failure is said in the program's dialogs and stops a run of several.
  std::function<xbase::status(const report::document& doc, report::destination where, QWidget* parent)>
      send_report;

  ui::messenger& msg() const { return messages != nullptr ? *messages : ui::dialogs(); }
};

}  // namespace output_forms
