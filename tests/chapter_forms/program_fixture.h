#pragma once
// The program around the chapter forms, for the tests that open them as the program does:
// globals pointing at a fresh data set, the main session with "kerd" open, the menu unlocked
// and every message dialog answered and recorded as "line1|line2".

#include <QApplication>
#include <QDialog>
#include <QObject>
#include <QStringList>
#include <memory>

#include "app/globals.h"
#include "app/menu.h"
#include "app/program.h"
#include "chapter_forms/frame.h"
#include "fixture.h"
#include "support/modal_windows.h"
#include "ui/dialogs.h"

namespace chapter_forms_test {

// The chapter form open now, or nullptr.
inline chapter_forms::chapter_form* open_form() {
  for (QWidget* w : QApplication::allWidgets())
    if (auto* f = qobject_cast<chapter_forms::chapter_form*>(w); f != nullptr && !f->closed()) return f;
  return nullptr;
}

class program_fixture : public QObject {
 protected:
  // The menu's openers as the program fills them; a test replaces the ones it looks at.
  std::shared_ptr<app::menu_context> forms_ = app::program_forms();

  std::unique_ptr<data_set> ds_;
  QStringList shown_;
  std::unique_ptr<support::dialog_answers> dialogs_;

  // False when the main session could not open "kerd"; the rest is then left undone.
  bool start() {
    ds_ = std::make_unique<data_set>();
    app::reset_globals();
    forms_ = app::program_forms();
    app::g().pakonyv = ds_->program();
    app::g().pkonyv = ds_->folder();
    app::g().pmkonyv = ds_->samples();
    app::g().pvkod = "001";
    app::g().pev = 2015;
    app::reset_main_session(ds_->folder());
    if (!app::main_session().use("kerd", xbase::share_mode::shared)) return false;
    app::unlock_menu();
    shown_.clear();
    dialogs_ = std::make_unique<support::dialog_answers>([this](QDialog& d) {
      if (auto* m = qobject_cast<ui::message_dialog*>(&d))
        shown_ << m->line(1) + QLatin1Char('|') + m->line(2);
      d.accept();
    });
    return true;
  }

  void stop() {
    dialogs_.reset();
    forms_ = app::program_forms();
    app::reset_main_session(ds_->program());
    ds_.reset();
  }
};

}  // namespace chapter_forms_test
