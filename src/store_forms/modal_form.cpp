/*
 * Runs a form as a blocking dialog on a local event loop, and maps drive letters to folders under
 * the program directory. exec() shows the form and waits; finish() or an accepted close hides it,
 * and hideEvent() is the one place that ends the loop. The result is therefore set before hiding,
 * and stays 0 for a plain close.
 */
#include "store_forms/modal_form.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QKeyEvent>
#include <QPointer>
#include <QPushButton>

#include "store_forms/context.h"
#include "xbase/session.h"

namespace store_forms {

fs::path default_drive_root(const fs::path& program, const std::string& drive) {
  std::string d = xbase::alltrim(drive);
  // Accepts one ASCII letter plus a colon: " c: " gives meghajtok/C, while "c" or "cc:" gives the
  // fixed fallback folder.
  const bool letter =
      d.size() == 2 && d[1] == ':' && ((d[0] >= 'A' && d[0] <= 'Z') || (d[0] >= 'a' && d[0] <= 'z'));
  if (!letter) return program / "meghajtok" / "nincs-ilyen-meghajto";
  const char upper = static_cast<char>(d[0] >= 'a' ? d[0] - 'a' + 'A' : d[0]);
  return program / "meghajtok" / std::string(1, upper);
}

xbase::table* register_context::ceg() const { return tables.find("ceg"); }

modal_form::modal_form(QWidget* parent, ui::shell_services shell)
    : ui::kep1(parent, nullptr, std::move(shell)) {
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  setWindowModality(Qt::ApplicationModal);
}

int modal_form::exec() {
  QEventLoop loop;
  loop_ = &loop;
  result_ = 0;
  finishing_ = false;
  // A QPointer, because the opener may be destroyed while the loop runs.
  QPointer<QWidget> before = QApplication::activeWindow();
  ui::centre(this);
  show();
  activateWindow();
  // If the form was finished during show(), its hide came before the loop started, so entering the
  // loop now would wait with nothing left to end it.
  if (isVisible()) loop.exec();
  loop_ = nullptr;
  // The window that opened the form gets the keyboard back.
  if (before != nullptr && before != this) {
    before->activateWindow();
    QApplication::setActiveWindow(before);
  }
  return result_;
}

void modal_form::finish(int result) {
  result_ = result;
  finishing_ = true;
  hide();
}

void modal_form::closeEvent(QCloseEvent* event) {
  if (finishing_ || may_close()) {
    event->accept();
    return;
  }
  event->ignore();
}

void modal_form::hideEvent(QHideEvent* event) {
  ui::kep1::hideEvent(event);
  if (loop_ != nullptr) loop_->quit();
}

bool modal_form::handle_form_keys(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress) return false;
  auto* k = static_cast<QKeyEvent*>(event);
  if (k->key() == Qt::Key_Escape) {
    finish(0);
    return true;
  }
  if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
    if (auto* b = qobject_cast<QPushButton*>(watched))
      b->click();
    else
      focusNextChild();
    return true;
  }
  return false;
}

}  // namespace store_forms
