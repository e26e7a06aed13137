#pragma once
// Answers the program's modal windows from a test, as a user would: while one of these
// objects lives, every window of its kind is handed to its action as soon as the window's own
// modal loop runs (a zero timer started when the window is shown), so the action can read the
// window, press a button or a key in it. The program itself has no hook for this: the helper
// watches the windows appear through an event filter on the application.
//
//   support::when_shown<maintenance_forms::ment> form([&](maintenance_forms::ment& f) { ... });
//   support::dialog_answers dialogs([&](QDialog& d) { d.accept(); });

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <QtTest>
#include <functional>
#include <utility>

#include "ui/dialogs.h"

namespace support {

template <class Window>
class when_shown : public QObject {
 public:
  using action = std::function<void(Window&)>;
  // Which of the windows of the kind the action is for, and whether one still waits for an
  // answer when the timer runs. Empty: every window of the kind that is still visible.
  using filter = std::function<bool(const Window&)>;

  explicit when_shown(action act, filter open = {}) : act_(std::move(act)), open_(std::move(open)) {
    qApp->installEventFilter(this);
  }
  ~when_shown() override { qApp->removeEventFilter(this); }
  when_shown(const when_shown&) = delete;
  when_shown& operator=(const when_shown&) = delete;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::Show || event->spontaneous()) return false;
    auto* w = qobject_cast<Window*>(watched);
    if (w == nullptr || !w->isWindow() || (open_ && !open_(*w))) return false;
    QPointer<Window> guard(w);
    // The timer belongs to the window: it goes with it, and it keeps its own copy of the
    // action, so a helper gone meanwhile leaves nothing behind.
    QTimer::singleShot(0, w, [guard, act = act_, open = open_] {
      if (guard && guard->isVisible() && (!open || open(*guard))) act(*guard);
    });
    return false;
  }

 private:
  action act_;
  filter open_;
};

// The message dialogs (ui::message_dialog: uzen1 … uzen3) and the field checks' warning box
// (hibas_adat, a QMessageBox); not the dialog forms, which have helpers of their own kind.
class dialog_answers : public when_shown<QDialog> {
 public:
  explicit dialog_answers(action act) : when_shown<QDialog>(std::move(act), &is_message) {}

  static bool is_message(const QDialog& d) {
    return qobject_cast<const ui::message_dialog*>(&d) != nullptr ||
           qobject_cast<const QMessageBox*>(&d) != nullptr;
  }
};

// The program's own save dialog answered as a user would: `typed` goes into its name box and
// Return is pressed; an overwrite question that follows is recorded in `questions` and
// answered "No", and then the user gives up the dialog.
class save_dialog_typist {
 public:
  save_dialog_typist(const QString& typed, QStringList& questions)
      : save_([this, typed](QFileDialog& d) {
          files_ = &d;
          auto* name = d.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
          QVERIFY(name != nullptr);
          name->setText(typed);
          QTest::keyClick(name, Qt::Key_Return);
        }),
        answers_([this, &questions](QDialog& d) {
          auto* box = qobject_cast<QMessageBox*>(&d);
          if (box == nullptr) return;
          questions << box->text();
          box->button(QMessageBox::No)->click();
          QTimer::singleShot(0, [files = files_] {
            if (files) files->reject();
          });
        }) {}

 private:
  QPointer<QFileDialog> files_;
  when_shown<QFileDialog> save_;
  dialog_answers answers_;
};

}  // namespace support
