#include "output/forms/nyomitt.h"

#include "output/forms/printing.h"
#include "ui/place.h"

namespace output_forms {

nyomitt::nyomitt(output_context ctx, std::unique_ptr<xbase::session> tables)
    : menu_locked_form(std::move(ctx), std::move(tables)) {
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
  connect(print_annex_button, &QPushButton::clicked, this,
          [this] { print_annexes(report::destination::printer); });
  connect(preview_annex_button, &QPushButton::clicked, this,
          [this] { print_annexes(report::destination::preview); });
  connect(exit, &QPushButton::clicked, this, [this] { close(); });
  finish_design();
}

void nyomitt::select_nyom() {
  (void)own_->select("nyom");
  (void)own_->area("nyom").go_top();
}

void nyomitt::print_text(report::destination where) {
  for (const char* layout : {"fedolap", "nyom2"}) {
    select_nyom();
    report::request r = request_for(ctx_, layout, 1);
    r.relations.push_back({"cskod", "csopfej", "cskod"});
    if (!run_and_send(*own_, ctx_, r, where, this)) return;
  }
}

void nyomitt::print_annexes(report::destination where) {
  for (const char* layout : annex_run) {
    const std::string name = layout;
    if (name == "mell5") {
      if (!open_mellekl(*own_, ctx_)) {
        ctx_.msg().uzen1(missing_table_text);
        continue;
      }
      (void)own_->select("mellekl");
      const bool ok = run_and_send(*own_, ctx_, request_for(ctx_, name, 1), where, this);
      (void)own_->close("mellekl");
      if (!ok) return;
      continue;
    }
    (void)own_->select("bevezet");
    if (!run_and_send(*own_, ctx_, request_for(ctx_, name, 1), where, this)) return;
  }
  select_nyom();
}

nyomitt* open_nyomitt(const output_context& ctx) {
  // Without the print tables there is nothing to print: the dialog does not open.
  nyomitt* form = make_menu_locked_form(
      ctx,
      [&ctx](xbase::session& s) {
        return open_guarded(s, ctx, "csopfej", xbase::share_mode::exclusive, "csopfej", "cskod") &&
               open_guarded(s, ctx, "nyom", xbase::share_mode::exclusive, "nyom", "cskod") &&
               open_bevezet(s, ctx);
      },
      [&ctx](std::unique_ptr<xbase::session> s) { return new nyomitt(ctx, std::move(s)); });
  if (form == nullptr) return nullptr;
  (void)form->tables().select("nyom");
  (void)form->tables().area("nyom").go_top();
  ui::open_form(form);
  return form;
}

}  // namespace output_forms
