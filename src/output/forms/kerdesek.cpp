/*
 * Shows a small window from which the current client's questionnaire is previewed, sent through
 * the printer dialog or started as a new document from a template. open_kerdesek opens a table
 * session of its own, hands it to the form, locks the menu and positions the register before
 * showing the window. The buttons then work through print, which reads that session, and word,
 * which needs no table.
 */
#include "output/forms/kerdesek.h"

#include <QCloseEvent>
#include <QKeyEvent>

#include "output/forms/printing.h"
#include "report/format.h"
#include "ui/place.h"

namespace output_forms {

kerdesek::kerdesek(output_context ctx, std::unique_ptr<xbase::session> tables)
    : ui::kep1(nullptr, tables.get(), ctx.ui_shell), own_(std::move(tables)), ctx_(std::move(ctx)) {
  setObjectName(QStringLiteral("kerdesek"));
  setWindowTitle(QStringLiteral("Dalvesto  -   Kérdések"));
  resize(520, 230);
  title_box = ui::place<ui::bkoszt::ttext>(this, "Text1", 20, 16, 480, 26);
  title_box->setText(QStringLiteral("Kérdések a dokumentum készítéséhez"));
  preview_button =
      ui::place<ui::bkoszt::nyomo>(this, "Command1", 20, 60, 230, 34, QStringLiteral("Nyomt.kép"));
  preview_button->set_picture(QStringLiteral("preview"));
  print_button = ui::place<ui::bkoszt::nyomo>(this, "Command2", 270, 60, 230, 34, QStringLiteral("Nyomtat"));
  print_button->set_picture(QStringLiteral("print"));
  word_button =
      ui::place<ui::bkoszt::nyomo>(this, "Command3", 20, 104, 480, 34, QStringLiteral("Nyomtatás Word-ben"));
  exit = ui::place<ui::dravel::kilep>(this, "kilep", 380, 168, 120, 40);
  connect(preview_button, &QPushButton::clicked, this, [this] { print(report::destination::preview); });
  connect(print_button, &QPushButton::clicked, this, [this] { print(report::destination::printer_dialog); });
  connect(word_button, &QPushButton::clicked, this, [this] { word(); });
  connect(exit, &QPushButton::clicked, this, [this] { close(); });
  finish_design();
}

kerdesek::~kerdesek() {
  if (ctx_.set_menu_lock) ctx_.set_menu_lock(false);
}

// The menu is free again as soon as the window closes, before the window is deleted.
void kerdesek::closeEvent(QCloseEvent* event) {
  if (ctx_.set_menu_lock) ctx_.set_menu_lock(false);
  ui::kep1::closeEvent(event);
}

void kerdesek::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    close();
    return;
  }
  ui::kep1::keyPressEvent(event);
}

// Relies on ceg still standing on the client's row, where cegnyit put it at opening; print selects
// the table but does not search for the client again.
void kerdesek::print(report::destination where) {
  (void)own_->select("ceg");
  report::request r = request_for(ctx_, "kerdes", 0);
  // The current client only, from its row: the clients after it are not printed.
  r.from_top = false;
  // The code is captured by value, so the filter does not depend on the form. The field is trimmed
  // but the code is not: "A12  " in the table matches "A12", while a padded pvkod would match
  // nothing. A row whose vkod cannot be read is left out.
  r.filter = [code = ctx_.pvkod](report::data_source& src) {
    auto v = src.field({}, "vkod");
    return v && report::to_text(*v).trimmed().toStdString() == code;
  };
  run_and_send(*own_, ctx_, r, where, this);
}

void kerdesek::word() { wordtemplate_ = new_from_template(ctx_, "kerdes.dotx"); }

kerdesek* open_kerdesek(const output_context& ctx) {
  // Needed only until the form exists; from then on its destructor gives the lock back.
  auto release = [&] {
    if (ctx.set_menu_lock) ctx.set_menu_lock(false);
  };
  auto s = own_tables(ctx);
  if (!open_guarded(*s, ctx, "bevezet", xbase::share_mode::shared, "bevezet")) {
    release();
    return nullptr;
  }
  auto* form = new kerdesek(ctx, std::move(s));
  if (ctx.set_menu_lock) ctx.set_menu_lock(true);
  if (!cegnyit(form->tables(), ctx)) {
    delete form;
    return nullptr;
  }
  ui::open_form(form);
  return form;
}

}  // namespace output_forms
