/*
 * Lets the user pick a folder and a file name, has the policy written there as RTF, and starts
 * annex documents from templates. The folder is kept as text ending in a slash when it comes from
 * the start folder or the browser, and typing in the box replaces it as typed. Making the document
 * runs from folder to client name, proposed name, final path and writer, and an empty answer on
 * the way ends it without writing. This form takes no menu lock, so the client's name is read both
 * at opening and again for each document.
 */
#include "output/forms/rtfnyom.h"

#include <QFileDialog>
#include <QLineEdit>

#include "output/rtf/document.h"
#include "platform/shell.h"
#include "ui/dialogs.h"
#include "ui/place.h"

namespace output_forms {

namespace {

// Adds the slash just when it is missing: "/x/RTF_DOK" becomes "/x/RTF_DOK/", while "/x/" stays as
// it is. An empty path would become "/", but the one caller passes a folder ending in RTF_DOK.
QString folder_text(const fs::path& folder) {
  QString f = QString::fromStdString(folder.string());
  if (!f.endsWith(QLatin1Char('/'))) f += QLatin1Char('/');
  return f;
}

}  // namespace

rtfnyom::rtfnyom(output_context ctx, QWidget* parent)
    : ui::kep1(parent, nullptr, ctx.ui_shell), ctx_(std::move(ctx)) {
  setObjectName(QStringLiteral("rtfnyom"));
  setWindowTitle(
      QStringLiteral("Dokumentum készítése RTF formátumban (minden szövegszerkesztőbe beolvasható)"));
  resize(600, 330);

  ui::place<ui::bkoszt::slabel>(
      this, "Label1", 20, 14, 560, 24,
      QStringLiteral("Az rtf formátumú dokumentumot minden szövegszerkesztővel meg lehet nyitni."));
  ui::place<ui::bkoszt::slabel>(this, "Label2", 20, 52, 300, 20,
                                QStringLiteral("RTF fájl mentésének mappája:"));
  folder_box = ui::place<QLineEdit>(this, "hova", 20, 74, 440, 24);
  ui::place<ui::bkoszt::sszov>(this, "Label3", 20, 100, 300, 18, QStringLiteral("Szóközt ne tartalmazzon!"));
  talloz_button = ui::place<ui::bkoszt::nyomo>(this, "talloz", 470, 72, 110, 28, QStringLiteral("Tallóz..."));
  talloz_button->setToolTip(QStringLiteral("Mentés helyének megadása"));
  open_box = ui::place<QCheckBox>(this, "Check1", 20, 128, 400, 22,
                                  QStringLiteral("Dokumentum automatikus megnyitása"));
  // Set on from the start; the box has no handler and is read when a document has been written.
  open_box->setChecked(true);
  document_button = ui::place<ui::bkoszt::nyomo>(
      this, "Command1", 20, 162, 560, 32,
      QStringLiteral("Pénzkezelési szabályzat szövegének elkészítése RTF formátumban"));
  rtf_annex_button = ui::place<ui::bkoszt::nyomo>(this, "Command2", 20, 204, 275, 32,
                                                  QStringLiteral("RTF formátumú mellékletek megnyitása"));
  word_annex_button = ui::place<ui::bkoszt::nyomo>(
      this, "Command3", 305, 204, 275, 32, QStringLiteral("Melléklet megnyitása word sablon fájlból"));
  exit = ui::place<ui::bkoszt::kilep>(this, "kilep", 460, 270, 120, 40);

  // The folder of the documents, made when it is missing; a folder that cannot be made
  // still stands in the box, and the write reports it when the document is made.
  fs::path folder = ctx_.program / "RTF_DOK";
  std::error_code ec;
  // A folder that already exists is no error here, and with the error_code form a failure does not
  // throw out of the constructor.
  fs::create_directories(folder, ec);
  hova_ = folder_text(folder);
  folder_box->setText(hova_);
  connect(folder_box, &QLineEdit::textEdited, this, [this](const QString& t) { hova_ = t; });
  connect(talloz_button, &QPushButton::clicked, this, [this] { talloz(); });
  connect(document_button, &QPushButton::clicked, this, [this] { docfile(); });
  connect(rtf_annex_button, &QPushButton::clicked, this, [this] { open_annexes("mellm.rtf"); });
  connect(word_annex_button, &QPushButton::clicked, this, [this] { open_annexes("mellm.dotx"); });
  // The click comes from the button ki inside this exit control, not from the control itself.
  connect(exit->ki, &QPushButton::clicked, this, [this] { close(); });
  finish_design();
}

// A cancelled choice clears the folder and the box. docfile relies on this: an empty hova_ after
// the call tells it that no folder was chosen.
void rtfnyom::talloz() {
  QString answer = ctx_.choose_folder
                       ? ctx_.choose_folder(QStringLiteral("Mentés helye:"), hova_)
                       : QFileDialog::getExistingDirectory(this, QStringLiteral("Mentés helye:"), hova_);
  // The chosen folder ends with its separator, so that the name is joined to it.
  if (!answer.isEmpty() && !answer.endsWith(QLatin1Char('/'))) answer += QLatin1Char('/');
  hova_ = answer;
  // The warnings are shown one by one but do not reject the folder; it is kept and put into the
  // box all the same.
  for (const std::string& w : output::rtf::folder_warnings(hova_.toStdString())) ctx_.msg().uzen1(w);
  folder_box->setText(hova_);
}

void rtfnyom::docfile() {
  if (hova_.trimmed().isEmpty()) {
    ctx_.msg().uzen1("Válassza ki az RTF fájl helyét!");
    talloz();
    // The folder is asked for once; if it is still blank, the user has cancelled and the document
    // is dropped without a further message.
    if (hova_.trimmed().isEmpty()) return;
  }
  // The register is read again: a menu action may have closed it while the form stayed open.
  auto name = output::rtf::client_name(ctx_.program, ctx_.pvkod);
  if (!name) {
    ctx_.msg().uzen12(ui::open_error_text, "");
    return;
  }
  QString proposed =
      QString::fromStdString(output::rtf::proposed_name(hova_.toStdString(), name.value(), ctx_.pev));
  // The two ways differ in the name they offer: the context's chooser gets it without an ending
  // and the type apart, the dialog gets it with ".rtf" already added.
  QString path =
      ctx_.choose_file
          ? ctx_.choose_file(QStringLiteral("Mentett fájl neve:"), proposed, QStringLiteral("rtf"))
          : ui::ask_save_name(this, QStringLiteral("Mentett fájl neve:"), proposed + QStringLiteral(".rtf"),
                              QStringLiteral("rtf"), QStringLiteral("RTF (*.rtf)"));
  if (path.trimmed().isEmpty()) return;
  // The document is an RTF file whatever name was typed.
  path = ui::with_type(path.trimmed(), QStringLiteral("rtf"));
  output::rtf::document_request r;
  r.program = ctx_.program;
  r.client_year = ctx_.client_year;
  r.code = ctx_.pvkod;
  r.target = fs::path(path.trimmed().toStdString());
  r.options.year = ctx_.pev;
  r.options.owner_name = ctx_.hasznk;
  r.options.owner_town = ctx_.hasznv;
  output::rtf::outcome o = output::rtf::write_document(r);
  if (!o.ok) {
    ctx_.msg().tell(o);
    return;
  }
  // The success message comes before the opening, so it is shown even when the box is off or there
  // is no shell.
  ctx_.msg().uzen13(o.line1, o.line2, o.line3);
  if (open_box->isChecked() && ctx_.shell != nullptr) ctx_.shell->open(path);
}

void rtfnyom::open_annexes(const char* file_name) {
  fs::path file = ctx_.samples / file_name;
  // Recorded before the check, so wordtemplate() names the requested template even when the file
  // is not found.
  wordtemplate_ = QString::fromStdString(file.string());
  std::error_code ec;
  if (!fs::exists(file, ec)) {
    ctx_.msg().uzen1("A megadott fájl nem található!");
    return;
  }
  if (ctx_.shell != nullptr) ctx_.shell->create_from_template(wordtemplate_);
}

rtfnyom* open_rtfnyom(const output_context& ctx) {
  // The name is read just to prove that the register can be used, and is then dropped. As no form
  // or lock exists yet, a failure has nothing to undo.
  if (!output::rtf::client_name(ctx.program, ctx.pvkod)) {
    ctx.msg().uzen12(ui::open_error_text, "");
    return nullptr;
  }
  auto* form = new rtfnyom(ctx);
  ui::open_form(form);
  return form;
}

}  // namespace output_forms
