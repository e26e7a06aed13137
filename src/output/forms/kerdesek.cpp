/*
 * Shows a small window from which the current client's questionnaire is previewed, printed or
 * started as a new document from a template. The two report buttons share one path and differ in
 * the destination: the client's row is sought, a request is narrowed to that client, and the run
 * goes out over the form's own tables. The template path goes through the context and does not
 * touch those tables. The window is shown after the register stands on the client.
 */
#include "output/forms/kerdesek.h"

#include "output/forms/printing.h"
#include "report/format.h"
#include "store/register_table.h"
#include "ui/place.h"

namespace output_forms {

kerdesek::kerdesek(output_context ctx, std::unique_ptr<xbase::session> tables)
    : menu_locked_form(std::move(ctx), std::move(tables)) {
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

void kerdesek::print(report::destination where) {
  (void)own_->select("ceg");
  // A run leaves the register past the client's row: every run stands on the client again.
  if (!store::seek_client(own_->area("ceg"), ctx_.pvkod)) {
    ctx_.msg().uzen12("Ilyen kódú ügyfél nincs!", "");
    return;
  }
  report::request r = request_for(ctx_, "kerdes", 0);
  // The current client only, from its row: the clients after it are not printed.
  r.from_top = false;
  // The field is trimmed before the comparison, so a stored "A12  " matches the code "A12". A row
  // without the field is left out.
  r.filter = [code = ctx_.pvkod](report::data_source& src) {
    auto v = src.field({}, "vkod");
    return v && report::to_text(*v).trimmed().toStdString() == code;
  };
  run_and_send(*own_, ctx_, r, where, this);
}

void kerdesek::word() { wordtemplate_ = new_from_template(ctx_, "kerdes.dotx"); }

kerdesek* open_kerdesek(const output_context& ctx) {
  kerdesek* form = make_menu_locked_form(
      ctx, [&ctx](xbase::session& s) { return open_bevezet(s, ctx); },
      [&ctx](std::unique_ptr<xbase::session> s) { return new kerdesek(ctx, std::move(s)); });
  if (form != nullptr) ui::open_form(form);
  return form;
}

}  // namespace output_forms
