/*
 * Builds the change-notes dialog and handles its three buttons. open_modos first makes sure the
 * settings table can be opened, then runs the dialog modally from a stack object, so control
 * returns once a button or key closes it. The dialog works on its own copy of the context, but the
 * table session in it stays the caller's and must outlive the dialog.
 */
#include "maintenance_forms/modos.h"

#include <QFontDatabase>
#include <QPlainTextEdit>
#include <QPushButton>

#include "base/change_notes.h"
#include "maintenance/change_notes.h"
#include "report/report.h"
#include "report_windows/send.h"
#include "ui/controls.h"
#include "ui/place.h"
#include "ui/shell.h"

namespace maintenance_forms {

modos::modos(const services_context& ctx, QWidget* parent)
    // On the working-form base in the original: no menu rebuild when it closes, no tables of
    // its own; a dialog here only because it is modal.
    : ui::sform(parent, nullptr, false, ctx.ui_shell), ctx_(ctx) {
  setObjectName(QStringLiteral("modos"));
  setWindowTitle(QStringLiteral("Figyelem!"));
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  setModal(true);

  szoveg = QString::fromStdString(base::modos_text());

  Edit1 = ui::place<QPlainTextEdit>(this, "Edit1", 12, 12, 816, 340);
  QFont mono(QStringLiteral("DejaVu Sans Mono"));
  mono.setStyleHint(QFont::Monospace);
  mono.setPointSize(9);
  Edit1->setFont(mono);
  // Two tabs give the changes a clear indent under their version line.
  Edit1->setTabStopDistance(QFontMetricsF(mono).horizontalAdvance(QLatin1Char(' ')) * 3);
  Edit1->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  // replace() changes the string it is called on, so it runs on a copy and szoveg keeps its CR LF
  // ends.
  Edit1->setPlainText(QString(szoveg).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));

  // The x positions give equal gaps: 12+170=182, 335+170=505 and 658+170=828, so 153 between
  // buttons, with the last ending level with Edit1 (12+816).
  auto button = [this](const QString& caption, const char* name, const char* picture, int x) {
    auto* b = ui::place<ui::bkoszt::nyomo>(this, name, x, 364, 170, 34, caption);
    b->set_picture(QString::fromLatin1(picture));
    return b;
  };
  Command1 = button(QStringLiteral("Szöveg törlése"), "Command1", "delete", 12);
  Command3 = button(QStringLiteral("Nyomtatás"), "Command3", "print", 335);
  Command2 = button(QStringLiteral("Kilépés"), "Command2", "close", 658);
  // Follows the screen order, in which Command3 stands between Command1 and Command2.
  ui::tab_chain({Edit1, Command1, Command3, Command2});

  connect(Command1, &QPushButton::clicked, this, [this] { torles(); });
  connect(Command2, &QPushButton::clicked, this, [this] { reject(); });
  connect(Command3, &QPushButton::clicked, this, [this] { nyomtatas(); });

  setFixedSize(840, 410);
  finish_design(true);
  Command2->setFocus();
}

// Closes the dialog whatever szoveg_torlese returns, and also when there is no table session.
void modos::torles() {
  if (ctx_.tables != nullptr) (void)maintenance::szoveg_torlese(*ctx_.tables, ctx_.program, ctx_.msg());
  accept();
}

void modos::nyomtatas() {
  if (ctx_.tables == nullptr) return;
  auto doc = maintenance::bevezet_document(*ctx_.tables, ctx_.program, ctx_.pvkod, ctx_.pev, ctx_.msg());
  if (!doc) {
    // The open-error message has been shown when the settings were held.
    if (doc.get_status().kind() != xbase::error_kind::busy)
      ctx_.msg().uzen12("A nyomtatás nem sikerült!", doc.get_status().message());
    return;
  }
  // A print handler from the context replaces report::send entirely; it returns nothing, so no
  // failure message follows here.
  if (ctx_.print) {
    ctx_.print(*doc);
    return;
  }
  if (xbase::status st = report::send(*doc, report::destination::printer_dialog, this); !st)
    ctx_.msg().uzen12("A nyomtatás nem sikerült!", st.message());
}

void open_modos(const services_context& ctx) {
  if (ctx.tables == nullptr) return;
  if (!maintenance::settings_available(*ctx.tables, ctx.program, ctx.msg())) return;
  modos dialog(ctx);
  dialog.exec();
}

}  // namespace maintenance_forms
