#pragma once
// What the user-interface layer needs from the program around it: the zoom factor, the
// environment settings, the menu rebuild and the screen. The layer cannot see the program's
// global state, so these come as services: the program fills one `shell_services` in its
// composition place and hands it to every form through the form's context; the forms hand it
// on to their base form (kep1, sform) as they are built. An empty service means the default,
// so a form built alone (in a test) runs at design size, in a window of its own, with nothing
// to apply and no menu to rebuild.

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

struct shell_services {
  // The window zoom factor that windows apply as they open (1 = design size). Empty: 1.
  std::function<double()> zoom_factor;
  // Applies the program's environment settings to a set of open tables (the load step).
  std::function<void(xbase::session&)> apply_settings;
  // Defines the main menu bar anew (the unload step of the dialog forms).
  std::function<void()> rebuild_menu;
  // The screen that working forms open in; empty or null: they open as windows of their own.
  std::function<QMdiArea*()> screen;

  double zoom() const { return zoom_factor ? zoom_factor() : 1.0; }
  void apply(xbase::session& tables) const {
    if (apply_settings) apply_settings(tables);
  }
  void menu_changed() const {
    if (rebuild_menu) rebuild_menu();
  }
  QMdiArea* screen_area() const { return screen ? screen() : nullptr; }
};

// One of the program's pictures by its name without extension: "key", "print", "preview",
// "import", "delete", "close", "save", "misc02", "kerd". A null icon for an unknown name.
QIcon picture(const QString& name);

// The program title shown in window captions.
using base::program_title;

}  // namespace ui
