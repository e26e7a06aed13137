/*
 * Runs the index rebuild from a modal dialog and has the database open again before the caller
 * goes on. A finished rebuild ends in accept() and "Kilép" in reject(); QDialog leads both through
 * done(), so the reopening stands in one place. The table session is held by reference and must
 * outlive the dialog.
 */
#include "app/indexel.h"

#include <QLabel>

#include "app/globals.h"
#include "app/menu.h"
#include "app/program.h"
#include "app/rebuild_forms.h"
#include "store/messages.h"
#include "ui/controls.h"
#include "ui/place.h"
#include "xbase/session.h"

namespace app {

indexel::indexel(QWidget* parent, xbase::session* tables, ui::shell_services shell)
    : ui::sform(parent, nullptr, true, std::move(shell)),
      tables_(tables != nullptr ? *tables : main_session()) {
  setObjectName(QStringLiteral("indexel"));
  setWindowTitle(QStringLiteral("Állományok rendezése"));
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  setModal(true);
  set_esc_closes(true);

  cim = ui::place<ui::dravel::szov>(this, "cim", 10, 14, 460, 26, QStringLiteral("Állományok rendezése"));
  cim->setAlignment(Qt::AlignCenter);
  Label1 = ui::place<ui::dravel::kisszov>(
      this, "Label1", 10, 56, 460, 20,
      QStringLiteral("Ehhez a művelethez az állományok kizárólagos használata szükséges!"));
  Label1->setAlignment(Qt::AlignCenter);
  Label2 = ui::place<ui::dravel::kisszov>(this, "Label2", 10, 78, 460, 20,
                                          QStringLiteral("Minden más felhasználó lépjen ki a cégből!"));
  Label2->setAlignment(Qt::AlignCenter);
  QFont lines = Label1->font();
  lines.setPointSize(9);
  Label1->setFont(lines);
  Label2->setFont(lines);

  rendezes = ui::place<ui::dravel::ures>(this, "rendezes", 90, 120, 130, 34);
  rendezes->setText(QStringLiteral("Rendezés"));
  kilep = ui::place<ui::dravel::kilep>(this, "kilep", 260, 120, 130, 34);
  connect(rendezes, &QPushButton::clicked, this, &indexel::rendezes_click);
  connect(kilep, &QPushButton::clicked, this, [this] { reject(); });

  setFixedSize(480, 176);
  rendezes->setFocus();
  finish_design();
}

void indexel::rendezes_click() {
  // Read at each click, so the rebuild works on the folders that are current then.
  const store::data_folders f{g().pakonyv, g().pmkonyv, g().pkonyv};
  // The deletion of the old container and the rebuild; a failure has been reported to the
  // user by then, and the dialog stays for another try or "Kilép".
  report_ = run_index(tables_, f);
  if (report_.outcome == store::rebuild_outcome::done) accept();
}

void indexel::done(int result) {
  // A repeated done() skips the reopening and only passes its result on.
  if (!closed_) {
    closed_ = true;
    // The old tables go first, then the folder is set, then penzab.dbc is opened there. A failed
    // close is reported but does not stop the reopening.
    if (xbase::status st = tables_.close_all(false); !st) uzen12(store::write_failed_line, st.message());
    tables_.set_current_folder(g().pkonyv);
    const std::string dbc = (g().pkonyv / "penzab.dbc").string();
    reopened_ = nyithiba([&] { return tables_.open_database(dbc, xbase::share_mode::shared); });
    if (!reopened_) {
      if (end_program)
        end_program();
      else
        quit_program();
    }
  }
  ui::sform::done(result);
}

void open_indexel(ui::shell_services shell, std::function<void()> end_program) {
  indexel dialog(nullptr, nullptr, std::move(shell));
  // Set before exec(), because done() runs inside it and may need this to end the program.
  dialog.end_program = std::move(end_program);
  dialog.exec();
}

}  // namespace app
