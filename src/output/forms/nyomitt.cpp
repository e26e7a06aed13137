/*
 * Prints the policy's text and its annexes as runs of separate reports over one session of tables.
 * open_nyomitt opens the tables, locks the menu and positions the register before the window
 * appears. print_text sends two layouts over nyom; print_annexes walks annex_run over bevezet,
 * with a table of its own for mell5. Each report is sent before the next is built, and one that
 * fails ends the run. Both runs select their tables themselves, so neither depends on what the
 * other left selected.
 */
#include "output/forms/nyomitt.h"

#include <QCloseEvent>
#include <QKeyEvent>

#include "output/forms/printing.h"
#include "ui/place.h"

namespace output_forms {

nyomitt::nyomitt(output_context ctx, std::unique_ptr<xbase::session> tables)
    : ui::kep1(nullptr, tables.get(), ctx.ui_shell), own_(std::move(tables)), ctx_(std::move(ctx)) {
  setObjectName(QStringLiteral("nyomitt"));
  setWindowTitle(QStringLiteral("Dalvesto  -   Nyomtatás"));
  resize(420, 300);
  ui::place<ui::bkoszt::sszov>(this, "Label1", 20, 12, 380, 22,
                               QStringLiteral("Pénzkezelési szabályzat és mellékletei"));
  preview_text =
      ui::place<ui::bkoszt::nyomo>(this, "Command1", 20, 44, 380, 34, QStringLiteral("Nyomt.kép szöveg"));
  preview_text->set_picture(QStringLiteral("preview"));
  print_text_button =
      ui::place<ui::bkoszt::nyomo>(this, "Command2", 20, 84, 380, 34, QStringLiteral("Nyomtat szöveg"));
  print_text_button->set_picture(QStringLiteral("print"));
  print_annex_button = ui::place<ui::bkoszt::nyomo>(this, "Command3", 20, 136, 380, 34,
                                                    QStringLiteral("Összes melléklet nyomtatása"));
  print_annex_button->set_picture(QStringLiteral("print"));
  preview_annex_button = ui::place<ui::bkoszt::nyomo>(this, "Command4", 20, 176, 380, 34,
                                                      QStringLiteral("Összes melléklet nyom. kép"));
  preview_annex_button->set_picture(QStringLiteral("preview"));
  exit = ui::place<ui::dravel::kilep>(this, "kilep", 280, 238, 120, 40);
  connect(preview_text, &QPushButton::clicked, this, [this] { print_text(report::destination::preview); });
  connect(print_text_button, &QPushButton::clicked, this,
          [this] { print_text(report::destination::printer_dialog); });
  // The plain printer is used here because printer_dialog would ask again before each annex of the
  // run.
  connect(print_annex_button, &QPushButton::clicked, this,
          [this] { print_annexes(report::destination::printer); });
  connect(preview_annex_button, &QPushButton::clicked, this,
          [this] { print_annexes(report::destination::preview); });
  connect(exit, &QPushButton::clicked, this, [this] { close(); });
  finish_design();
}

nyomitt::~nyomitt() {
  if (ctx_.set_menu_lock) ctx_.set_menu_lock(false);
}

// The menu is free again as soon as the window closes, before the window is deleted.
void nyomitt::closeEvent(QCloseEvent* event) {
  if (ctx_.set_menu_lock) ctx_.set_menu_lock(false);
  ui::kep1::closeEvent(event);
}

void nyomitt::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    close();
    return;
  }
  ui::kep1::keyPressEvent(event);
}

// Makes nyom the current table and puts it on its first row, so that what follows does not depend
// on where an earlier report left it.
void nyomitt::select_nyom() {
  (void)own_->select("nyom");
  (void)own_->area("nyom").go_top();
}

void nyomitt::print_text(report::destination where) {
  // The order is that of the printed policy, cover page first. If the cover fails or is not sent,
  // the chapters are not attempted.
  for (const char* layout : {"fedolap", "nyom2"}) {
    select_nyom();
    report::request r = request_for(ctx_, layout, 1);
    // Ties the rows of nyom to csopfej by cskod, the key name that open_nyomitt also gives when it
    // opens both tables. Each pass builds a new request, so the relation is added each time.
    r.relations.push_back({"cskod", "csopfej", "cskod"});
    if (!run_and_send(*own_, ctx_, r, where, this)) return;
  }
}

// bevezet is selected anew for each layout, because mell5 switches to mellekl and then closes it
// in the middle of the run.
void nyomitt::print_annexes(report::destination where) {
  for (const char* layout : annex_run) {
    const std::string name = layout;
    if (name == "mell5") {
      // A table that cannot be opened costs only this annex: after the message the run goes on
      // with the next layout.
      if (!open_mellekl(*own_, ctx_)) {
        ctx_.msg().uzen1(missing_table_text);
        continue;
      }
      (void)own_->select("mellekl");
      // The result is kept until mellekl is closed, so the table does not stay open when a failure
      // ends the run.
      const bool ok = run_and_send(*own_, ctx_, request_for(ctx_, name, 1), where, this);
      (void)own_->close("mellekl");
      if (!ok) return;
      continue;
    }
    (void)own_->select("bevezet");
    if (!run_and_send(*own_, ctx_, request_for(ctx_, name, 1), where, this)) return;
  }
  // Reached only when the run completes. An early return leaves another selection behind, which
  // print_text does not mind because it calls select_nyom itself.
  select_nyom();
}

nyomitt* open_nyomitt(const output_context& ctx) {
  auto release = [&] {
    if (ctx.set_menu_lock) ctx.set_menu_lock(false);
  };
  // The checks below stop at the first table that fails, so the later ones are not tried;
  // returning then destroys this session.
  auto s = own_tables(ctx);
  // Without the print tables there is nothing to print: the dialog does not open.
  if (!open_guarded(*s, ctx, "csopfej", xbase::share_mode::exclusive, "csopfej", "cskod") ||
      !open_guarded(*s, ctx, "nyom", xbase::share_mode::exclusive, "nyom", "cskod") ||
      !open_guarded(*s, ctx, "bevezet", xbase::share_mode::shared, "bevezet")) {
    release();
    return nullptr;
  }
  // The form takes over the session and `s` is empty afterwards. nyom is selected only after
  // cegnyit has dealt with the register, so the form opens with nyom current and on its first row.
  auto* form = new nyomitt(ctx, std::move(s));
  if (ctx.set_menu_lock) ctx.set_menu_lock(true);
  if (!cegnyit(form->tables(), ctx)) {
    delete form;  // unlocks the menu
    return nullptr;
  }
  (void)form->tables().select("nyom");
  (void)form->tables().area("nyom").go_top();
  ui::open_form(form);
  return form;
}

}  // namespace output_forms
