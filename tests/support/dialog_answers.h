#pragma once
// Answers the program's message dialogs in the form tests as a user would: every one is kept
// as "name: first line", the questions take the queued answers in turn ("Nem" when none is
// left), and the warning box is rejected.
//
// Header only, for the test executables that link the window layers.

#include <QDialog>
#include <QPushButton>
#include <QStringList>
#include <deque>
#include <memory>

#include "support/modal_windows.h"
#include "ui/dialogs.h"

namespace support {

// The answering lasts while the returned helper lives; `shown` and `answers` must outlive it.
inline std::unique_ptr<dialog_answers> answer_dialogs(QStringList& shown, std::deque<bool>& answers) {
  return std::make_unique<dialog_answers>([&shown, &answers](QDialog& d) {
    auto* m = qobject_cast<ui::message_dialog*>(&d);
    if (m == nullptr) {
      d.reject();
      return;
    }
    shown << d.objectName() + ": " + m->line(1);
    if (!m->is_question()) {
      d.accept();
      return;
    }
    const bool yes = !answers.empty() && answers.front();
    if (!answers.empty()) answers.pop_front();
    d.findChild<QPushButton*>(yes ? QStringLiteral("igen") : QStringLiteral("nem"))->click();
  });
}

}  // namespace support
