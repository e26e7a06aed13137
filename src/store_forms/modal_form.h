#pragma once
// A working form shown modally: a kep1 window with its own local event loop, as the
// register's forms are. exec() returns when the form closes; the form is not deleted.

#include "ui/forms.h"

class QEventLoop;

namespace store_forms {

class modal_form : public ui::kep1 {
  Q_OBJECT

 public:
  explicit modal_form(QWidget* parent = nullptr, ui::shell_services shell = {});

  // Shows the form centred and modal and waits until it closes; returns the result that
  // finish() gave (0 when it was closed otherwise).
  int exec();
  // Closes the form with `result`.
  void finish(int result = 0);
  bool running() const { return loop_ != nullptr; }

 protected:
  void closeEvent(QCloseEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  // Whether the window system's close (there is no close box) may close the form.
  virtual bool may_close() { return false; }
  // The keys of the small register forms: Esc closes the form with 0; Enter presses the
  // focused button or moves on to the next control. True when the key was taken.
  bool handle_form_keys(QObject* watched, QEvent* event);

 private:
  QEventLoop* loop_ = nullptr;
  int result_ = 0;
  bool finishing_ = false;
};

}  // namespace store_forms
