#pragma once
// The main window ("the screen"): maximised, its close box disabled so that the program is
// left only through its own exits, the caption "Dalvesto    " + version, the menu bar on top
// and an MDI area in which the working forms open.
//
// The menu bar is defined by the menu builder the window is given when it is made (the
// program's comes from app/composition.cpp); without one, a placeholder shows the nine pads,
// all locked but the edit pad. rebuild_menu() defines the bar anew, as the dialog forms do
// when they close.

#include <QMainWindow>
#include <functional>

#include "app/startup.h"

class QMdiArea;
class QMenuBar;

namespace app {

class main_window : public QMainWindow, public startup_view {
  Q_OBJECT

 public:
  using menu_builder = std::function<void(main_window&, QMenuBar&)>;

  // `builder`: defines the menu bar; empty: the placeholder.
  explicit main_window(menu_builder builder = {}, QWidget* parent = nullptr);
  ~main_window() override;

  // The program's main window while it exists, else null.
  static main_window* instance();

  QMdiArea* screen_area() const { return screen_; }
  // Clears the menu bar and builds it again with the window's builder.
  void rebuild_menu();
  // From now on the window may close (the program is ending).
  void allow_close() { closing_allowed_ = true; }

  // startup_view
  void prepare_main_window() override;
  void set_caption(const std::string& caption) override;
  void build_menu() override { rebuild_menu(); }

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  QMdiArea* screen_;
  menu_builder builder_;
  bool closing_allowed_ = false;
};

// The pads of the menu bar, in order, as the placeholder shows them.
extern const char* const pad_captions[9];
// The placeholder menu: nine pads, all disabled but "Szerkesztés", which holds the editing
// commands acting on the control with the focus.
void placeholder_menu(main_window& window, QMenuBar& bar);

}  // namespace app
