#pragma once
// What the user-interface layer needs from the program around it. The application fills
// these in at start; the defaults let forms and dialogs run alone (in tests, for instance).
//
// The layer cannot see the program's global state, so the zoom factor, the environment
// settings and the menu rebuild reach it through these functions.

#include <functional>

#include <QIcon>
#include <QString>

#include "base/versions.h"

class QMdiArea;
class QWidget;

namespace xbase {
class session;
}

namespace ui {

struct shell_hooks {
  // The window zoom factor that windows apply as they open (1 = design size).
  std::function<double()> zoom_factor = [] { return 1.0; };
  // Applies the program's environment settings to a set of open tables (the load step).
  std::function<void(xbase::session&)> apply_settings = [](xbase::session&) {};
  // Defines the main menu bar anew (the unload step of the dialog forms).
  std::function<void()> rebuild_menu = [] {};
  // The screen that working forms open in; null: they open as windows of their own.
  std::function<QMdiArea*()> screen = [] { return static_cast<QMdiArea*>(nullptr); };
};

// The hooks in force. Tests may change them and put the defaults back with reset_shell().
shell_hooks& shell();
void reset_shell();

// One of the program's pictures by its name without extension: "key", "print", "preview",
// "import", "delete", "close", "save", "misc02", "kerd". A null icon for an unknown name.
QIcon picture(const QString& name);

// The program title shown in window captions.
using base::program_title;

}  // namespace ui
