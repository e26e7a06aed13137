#pragma once
// What the windows of the program services need from the program around them. The program
// fills one of these each time a window opens (the values may have changed since: the
// entered client and year); tests fill their own. No window here reaches the program's
// global state itself.

#include <filesystem>
#include <functional>
#include <string>

#include "base/versions.h"
#include "maintenance/maker_site.h"
#include "maintenance/update_check.h"
#include "platform/shell.h"
#include "report/document.h"
#include "ui/messenger.h"
#include "ui/shell.h"

namespace xbase {
class session;
}

namespace maintenance_forms {

namespace fs = std::filesystem;

struct services_context {
  xbase::session* tables = nullptr;  // the caller's set of open tables (the menu's)
  fs::path program;                  // pakonyv: beall.dbf, verzio.dbf
  std::string pverzio = base::version_text;
  std::string pcver = base::data_version;
  std::string hasznk, hasznv;  // the owner's name and town
  std::string pvkod;           // offered to the layouts
  int pev = 0;

  maintenance::maker_site site;
  platform::http::options http = maintenance::version_table_limits();

  // Where the messages go; the program's dialogs when null.
  ui::messenger* messages = nullptr;
  // The program's services to its forms (zoom, menu rebuild, screen); the defaults alone.
  ui::shell_services ui_shell;
  // Opens web addresses in the browser. Null: the desktop's shell.
  platform::shell* shell = nullptr;
  // Sets (true) and clears (false) the menu lock. Empty: nothing to lock.
  std::function<void(bool locked)> set_menu_lock;
  // Closes every database and table and ends the event loop once the current handler has
  // returned: the about box's download link. Empty: nothing happens.
  std::function<void()> end_program;
  // "Nyomtatás" of the change notes: the printer after its dialog. Empty: report::send.
  std::function<void(const report::document& doc)> print;

  ui::messenger& msg() const { return messages != nullptr ? *messages : ui::dialogs(); }
  void open(const std::string& address) const;
};

}  // namespace maintenance_forms
