/*
 * Offers the reports and templates of a single annex, whose number, fixed at construction, decides
 * the title, the report layout and the template name. open_mellekl_form checks the number, opens
 * bevezet in a session handed to the form, locks the menu and positions the register before the
 * window appears. Each report runs on a table that print selects first: bevezet, which stays open
 * with the form, or for annex 5 the table mellekl, opened for that one report.
 */
#include "output/forms/mellekl.h"

#include <QCloseEvent>
#include <QKeyEvent>

#include "output/forms/printing.h"
#include "ui/place.h"

namespace output_forms {

mellekl::mellekl(output_context ctx, std::unique_ptr<xbase::session> tables, int annex)
    : ui::kep1(nullptr, tables.get(), ctx.ui_shell),
      own_(std::move(tables)),
      ctx_(std::move(ctx)),
      pmell_(annex) {
  setObjectName(QStringLiteral("mellekl"));
  setWindowTitle(QStringLiteral("Dalvesto  -   Mellékletek"));
  resize(600, 290);
  // Annexes count from 1 and the array from 0, so annex 16 reads element 15. Annex 0 would turn
  // into a huge index and annex 17 into 16, and at() throws for both; open_mellekl_form refuses
  // such numbers beforehand.
  cim_ = QString::fromUtf8(annex_titles.at(static_cast<std::size_t>(pmell_ - 1)));
  ui::place<ui::bkoszt::sszov>(this, "Label1", 20, 10, 560, 20,
                               QStringLiteral("%1. számú melléklet").arg(pmell_));
  title_box = ui::place<ui::bkoszt::ttext>(this, "Text1", 20, 32, 560, 26);
  title_box->setText(cim_);
  // setText leaves the cursor at the end, which would scroll a long title to its tail; position 0
  // shows its beginning.
  title_box->setCursorPosition(0);
  preview_button =
      ui::place<ui::bkoszt::nyomo>(this, "Command1", 20, 74, 270, 34, QStringLiteral("Nyomt.kép"));
  preview_button->set_picture(QStringLiteral("preview"));
  print_button = ui::place<ui::bkoszt::nyomo>(this, "Command2", 310, 74, 270, 34, QStringLiteral("Nyomtat"));
  print_button->set_picture(QStringLiteral("print"));
  preview2_button =
      ui::place<ui::bkoszt::nyomo>(this, "Command3", 20, 116, 270, 34, QStringLiteral("2. minta Nyomt.kép"));
  preview2_button->set_picture(QStringLiteral("preview"));
  print2_button =
      ui::place<ui::bkoszt::nyomo>(this, "Command4", 310, 116, 270, 34, QStringLiteral("2. minta Nyomtat"));
  print2_button->set_picture(QStringLiteral("print"));
  filled_button = ui::place<ui::bkoszt::nyomo>(this, "Command5", 20, 168, 270, 34,
                                               QStringLiteral("Dokumentum szerkesztése "));
  blank_button = ui::place<ui::bkoszt::nyomo>(this, "Command6", 310, 168, 270, 34,
                                              QStringLiteral("Üres dokumentum megnyitása"));
  exit = ui::place<ui::dravel::kilep>(this, "kilep", 460, 228, 120, 40);
  const bool second = pmell_ == 12 || pmell_ == 13;
  // Both buttons are made for every annex and merely hidden, so the public pointers are valid
  // whatever the number.
  preview2_button->setVisible(second);
  print2_button->setVisible(second);
  // Everything below the missing row moves up by 52: the template buttons from 168 to 116, the
  // exit from 228 to 176, and the height shrinks from 290 to 238.
  if (!second) {
    // Without a second sample its row is left out, so the form has no gap.
    filled_button->move(20, 116);
    blank_button->move(310, 116);
    exit->move(460, 176);
    resize(600, 238);
  }
  connect(preview_button, &QPushButton::clicked, this, [this] { print(report::destination::preview); });
  connect(print_button, &QPushButton::clicked, this, [this] { print(report::destination::printer_dialog); });
  connect(preview2_button, &QPushButton::clicked, this,
          [this] { print(report::destination::preview, true); });
  connect(print2_button, &QPushButton::clicked, this,
          [this] { print(report::destination::printer_dialog, true); });
  connect(filled_button, &QPushButton::clicked, this, [this] { open_template(true); });
  connect(blank_button, &QPushButton::clicked, this, [this] { open_template(false); });
  connect(exit, &QPushButton::clicked, this, [this] { close(); });
  finish_design();
}

mellekl::~mellekl() {
  if (ctx_.set_menu_lock) ctx_.set_menu_lock(false);
}

// The menu is free again as soon as the window closes, before the window is deleted.
void mellekl::closeEvent(QCloseEvent* event) {
  if (ctx_.set_menu_lock) ctx_.set_menu_lock(false);
  ui::kep1::closeEvent(event);
}

void mellekl::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    close();
    return;
  }
  ui::kep1::keyPressEvent(event);
}

// The layout name follows from the number: annex 3 gives "mell3", and the second sample of annex
// 12 gives "mell12b". For an annex without a second sample `second` is ignored and the ordinary
// layout is used.
void mellekl::print(report::destination where, bool second) {
  std::string layout = "mell" + std::to_string(pmell_);
  if (second && (pmell_ == 12 || pmell_ == 13)) layout += "b";
  if (pmell_ == 5) {
    if (!open_mellekl(*own_, ctx_)) {
      ctx_.msg().uzen1(missing_table_text);
      return;
    }
    (void)own_->select("mellekl");
    // The result is not examined, so mellekl is closed again whether or not the report went out,
    // and the next call opens it afresh.
    run_and_send(*own_, ctx_, request_for(ctx_, layout, 0), where, this);
    (void)own_->close("mellekl");
    return;
  }
  (void)own_->select("bevezet");
  run_and_send(*own_, ctx_, request_for(ctx_, layout, 0), where, this);
}

// For annex 3 the filled-in template is "smell3.dotx" and the blank one "mell3.dotx".
void mellekl::open_template(bool filled) {
  const std::string name = (filled ? "smell" : "mell") + std::to_string(pmell_) + ".dotx";
  wordtemplate_ = new_from_template(ctx_, name);
}

mellekl* open_mellekl_form(const output_context& ctx, int annex) {
  auto release = [&] {
    if (ctx.set_menu_lock) ctx.set_menu_lock(false);
  };
  // Checked before any table is opened, because the constructor would throw on such a number. No
  // message is shown for it.
  if (annex < 1 || annex > 16) {
    release();
    return nullptr;
  }
  auto s = own_tables(ctx);
  if (!open_guarded(*s, ctx, "bevezet", xbase::share_mode::shared, "bevezet")) {
    release();
    return nullptr;
  }
  auto* form = new mellekl(ctx, std::move(s), annex);
  if (ctx.set_menu_lock) ctx.set_menu_lock(true);
  // The session now belongs to the form and `s` is empty, hence form->tables(). On failure,
  // deleting the form also unlocks the menu, so release() is not called.
  if (!cegnyit(form->tables(), ctx)) {
    delete form;
    return nullptr;
  }
  ui::open_form(form);
  return form;
}

}  // namespace output_forms
