#pragma once
// The two base forms of the program's windows.
//
// `kep1` is the base of the working forms (QWidget; shown as sub-windows of the main
// window's screen by open_form), `sform` the base of the dialogs and maintenance forms
// (QDialog). Both take the program's services (shell.h) as they are built, from whoever
// builds them (the form's context), and run the load step: the environment settings are
// applied again to the form's own set of open tables, when it has one. A form builds its controls at
// design size in its constructor and ends it with finish_design(), which zooms the form by
// the program's factor when that is not 1 and centres it. `sform` runs the unload step when
// it closes: the main menu bar is defined anew.
//
// The open-error handler of the original design has no counterpart to remove here: opens are
// guarded one at a time by nyithiba (dialogs.h), so nothing stays installed.

#include <QDialog>
#include <QWidget>

#include "ui/shell.h"

namespace xbase {
class session;
}

namespace ui {

// Centres a window on its screen; a form inside an MDI sub-window is centred in the screen
// area of the main window.
void centre(QWidget* form);

class kep1;

// Shows a working form: as a sub-window of the program's screen when its services name one
// (shell_services::screen), else as a window of its own; the form is deleted when it closes.
void open_form(kep1* form);

class kep1 : public QWidget {
  Q_OBJECT

 public:
  // `own_tables`: the form's own set of open tables, which the load step prepares; null for a
  // form that works in its opener's tables (its load step then has nothing to apply).
  // `shell`: the program's services; the defaults for a form built alone.
  explicit kep1(QWidget* parent = nullptr, xbase::session* own_tables = nullptr, shell_services shell = {});

  xbase::session* own_tables() const { return own_tables_; }
  const shell_services& ui_shell() const { return shell_; }
  // Whether finish_design() zoomed the form.
  bool zoomed() const { return zoomed_; }

 protected:
  // The initialisation's zoom, called at the end of the constructor; `zoom` false for a form
  // that always opens at design size.
  void finish_design(bool zoom = true);

 private:
  xbase::session* own_tables_;
  shell_services shell_;
  bool zoomed_ = false;
};

class sform : public QDialog {
  Q_OBJECT

 public:
  // `base_steps` false: the load and unload steps are empty (the message dialogs), so the
  // settings are left as they are and the menu bar is not rebuilt when the dialog closes.
  explicit sform(QWidget* parent = nullptr, xbase::session* own_tables = nullptr, bool base_steps = true,
                 shell_services shell = {});

  void done(int result) override;
  xbase::session* own_tables() const { return own_tables_; }
  const shell_services& ui_shell() const { return shell_; }
  bool zoomed() const { return zoomed_; }
  // Esc (and the window system's close) releases the dialog only when allowed; allowed by
  // default is nothing, since the program's buttons say how each dialog closes.
  void set_esc_closes(bool closes) { esc_closes_ = closes; }
  bool esc_closes() const { return esc_closes_; }

 protected:
  void finish_design(bool zoom = true);
  // What Esc does where it closes the dialog: reject() unless a dialog says otherwise.
  virtual void escape() { reject(); }
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  xbase::session* own_tables_;
  shell_services shell_;
  bool base_steps_;
  bool esc_closes_ = false;
  bool unloaded_ = false;
  bool zoomed_ = false;
};

}  // namespace ui
