/*
 * Drives the making of Word documents: the policy text through the writer, and the annexes as a
 * new document or as the template itself. The automatic-saving box decides the path for the policy
 * and for the new annex document: with it on, the target comes from the save location, with it
 * off, from an untitled copy or the shell. The save location lives in one string that the edit box
 * and the file dialog both update. The opener takes the menu lock, and the form's destructor gives
 * it back.
 */
#include "output/forms/nyomdok.h"

#include "output/rtf/document.h"
#include "output/word/document.h"
#include "platform/shell.h"
#include "ui/dialogs.h"
#include "ui/place.h"

namespace output_forms {

namespace {

QString q(const fs::path& p) { return QString::fromStdString(p.string()); }

}  // namespace

// The base class is initialised before ctx_, so ctx.ui_shell is read while ctx is still whole.
// After the move the body has to use ctx_.
nyomdok::nyomdok(output_context ctx, std::string client_name, QWidget* parent)
    : ui::kep1(parent, nullptr, ctx.ui_shell), ctx_(std::move(ctx)) {
  setObjectName(QStringLiteral("nyomdok"));
  setWindowTitle(QStringLiteral("Dalvesto  -   Nyomtatás Word dokumentumként"));
  resize(720, 330);

  ui::place<ui::bkoszt::cim>(
      this, "Label1", 20, 12, 680, 26,
      QStringLiteral("Pénzkezelési szabályzat szövegének nyomtatása Word dokumentumként"));
  ui::place<ui::bkoszt::sszov>(
      this, "Label2", 20, 42, 680, 20,
      QStringLiteral(
          "Amíg a word dokumentumot készíti a program, ne használja az egeret és a billentyűzetet!"));
  policy_button = ui::place<ui::bkoszt::nyomo>(this, "Command1", 20, 74, 680, 32,
                                               QStringLiteral("Word dokumentum elkészítése (szövegrész)"));
  annex_button = ui::place<ui::bkoszt::nyomo>(this, "Command2", 20, 112, 680, 32,
                                              QStringLiteral("Word dokumentum elkészítése (Mellékletek)"));
  other_button = ui::place<ui::bkoszt::nyomo>(
      this, "Command3", 20, 150, 680, 32, QStringLiteral("Melléklet készítése egyéb szövegszerkesztővel"));
  autosave_box = ui::place<QCheckBox>(this, "Check1", 20, 194, 400, 22,
                                      QStringLiteral("Dokumentum automatikus mentése"));
  location_label =
      ui::place<ui::bkoszt::sszov>(this, "Label3", 20, 226, 110, 22, QStringLiteral("Mentés helye:"));
  location_box = ui::place<QLineEdit>(this, "hova", 130, 224, 520, 24);
  location_button = ui::place<ui::bkoszt::nyomo>(this, "Command4", 656, 222, 44, 28, QStringLiteral("..."));
  location_button->setToolTip(QStringLiteral("Mentés helyének megadása"));
  exit = ui::place<ui::dravel::kilep>(this, "kilep", 580, 274, 120, 40);

  wordtemplate_ = q(ctx_.samples / "pszab.dotx");
  hova_ = QString::fromStdString(output::word::proposed_path(ctx_.program, client_name, ctx_.pev));
  location_box->setText(hova_);
  // The box starts unchecked, so the location controls start hidden to match it; later changes
  // come through the toggled signal.
  show_location(false);

  connect(autosave_box, &QCheckBox::toggled, this, [this](bool on) { show_location(on); });
  // textEdited reports the user's typing but not setText, so code that fills the box has to set
  // hova_ itself, as the constructor and choose_location do.
  connect(location_box, &QLineEdit::textEdited, this, [this](const QString& t) { hova_ = t; });
  connect(location_button, &QPushButton::clicked, this, [this] { choose_location(); });
  connect(policy_button, &QPushButton::clicked, this, [this] { docfile(); });
  connect(annex_button, &QPushButton::clicked, this, [this] { docfile2(); });
  connect(other_button, &QPushButton::clicked, this, [this] { other_editor(); });
  connect(exit, &QPushButton::clicked, this, [this] { close(); });
  finish_design();
}

// Pairs with the lock taken in open_nyomdok, so the menu stays locked until the form is deleted.
nyomdok::~nyomdok() {
  if (ctx_.set_menu_lock) ctx_.set_menu_lock(false);
}

void nyomdok::show_location(bool on) {
  location_label->setVisible(on);
  location_box->setVisible(on);
  location_button->setVisible(on);
}

void nyomdok::choose_location() {
  QString answer =
      ctx_.choose_file
          ? ctx_.choose_file(QStringLiteral("Mentés helye:"), hova_, QStringLiteral("docx"))
          : ui::ask_save_name(this, QStringLiteral("Mentés helye:"), hova_, QStringLiteral("docx"),
                              QStringLiteral("Word dokumentum (*.docx)"));
  // A cancelled dialog leaves the place empty, and the next document asks for it.
  hova_ = answer;
  location_box->setText(hova_);
}

bool nyomdok::location_given() {
  // The location matters just for automatic saving. A location of blanks counts as missing,
  // because save_target trims it before use.
  if (!lautosavefiles() || !hova_.trimmed().isEmpty()) return true;
  ctx_.msg().uzen1("Adja meg a mentés helyét!");
  location_button->setFocus();
  return false;
}

// Call it after location_given has returned true with automatic saving on; otherwise the trimmed
// name may be empty.
fs::path nyomdok::save_target() const {
  return fs::path(ui::with_type(hova_.trimmed(), QStringLiteral("docx")).toStdString());
}

// The location is checked before anything is written, so a refusal leaves no file behind. The
// outcome is then shown in one or two lines, depending on whether its second line is empty.
void nyomdok::docfile() {
  wordtemplate_ = q(ctx_.samples / "pszab.dotx");
  if (!location_given()) return;
  output::word::policy_request r;
  r.program = ctx_.program;
  r.client_year = ctx_.client_year;
  r.code = ctx_.pvkod;
  r.word_template = fs::path(wordtemplate_.toStdString());
  r.year = ctx_.pev;
  r.minta = minta;
  // Taken once and used twice: it picks the target here and decides at the end whether the
  // document is opened.
  bool untitled = !lautosavefiles();
  if (untitled) {
    fs::path folder = output::word::untitled_folder();
    // An empty folder means that no place for the untitled document could be had, so the run stops
    // before the writer is called.
    if (folder.empty()) {
      ctx_.msg().uzen12("File írási hiba!", "(" + std::filesystem::temp_directory_path().string() + ")");
      return;
    }
    r.target = folder / output::word::untitled_name;
  } else {
    r.target = save_target();
  }
  output::word::outcome o = output::word::write_policy(r);
  if (!o.ok) {
    if (o.line2.empty()) {
      ctx_.msg().uzen1(o.line1);
    } else {
      ctx_.msg().uzen12(o.line1, o.line2);
    }
    return;
  }
  // Without automatic saving the new document is put before the user, as the word processor
  // would leave it.
  if (untitled && ctx_.shell != nullptr) ctx_.shell->open(q(o.written));
}

void nyomdok::docfile2() {
  wordtemplate_ = q(ctx_.samples / "mellm.dotx");
  if (!location_given()) return;
  const fs::path annexes = ctx_.samples / "mellm.dotx";
  std::error_code ec;
  // The error_code form does not throw: a missing file, a folder of that name or a failed check
  // all end in the message. The test stands before both ways of making the document.
  if (!fs::is_regular_file(annexes, ec)) {
    ctx_.msg().uzen1("A megadott fájl nem található!");
    return;
  }
  if (!lautosavefiles()) {
    if (ctx_.shell != nullptr) ctx_.shell->create_from_template(wordtemplate_);
    return;
  }
  // With automatic saving a successful write ends quietly: the new file is neither announced nor
  // opened.
  output::word::outcome o = output::word::write_from_template(annexes, save_target());
  if (!o.ok) {
    if (o.line2.empty()) {
      ctx_.msg().uzen1(o.line1);
    } else {
      ctx_.msg().uzen12(o.line1, o.line2);
    }
  }
}

void nyomdok::other_editor() {
  const fs::path annexes = ctx_.samples / "mellm.dotx";
  wordtemplate_ = q(annexes);
  std::error_code ec;
  if (!fs::is_regular_file(annexes, ec)) {
    ctx_.msg().uzen1("A megadott fájl nem található!");
    return;
  }
  // The template file itself is opened here, not a new document made from it, and the
  // automatic-saving setting plays no part.
  if (ctx_.shell != nullptr) ctx_.shell->open(wordtemplate_);
}

nyomdok* open_nyomdok(const output_context& ctx) {
  if (ctx.set_menu_lock) ctx.set_menu_lock(true);
  // The name is needed before the form exists, because the constructor builds the proposed save
  // path from it.
  auto name = output::rtf::client_name(ctx.program, ctx.pvkod);
  if (!name) {
    ctx.msg().uzen12(ui::open_error_text, "");
    // The form is not made, so the lock it took goes with it.
    if (ctx.set_menu_lock) ctx.set_menu_lock(false);
    return nullptr;
  }
  auto* form = new nyomdok(ctx, name.value());
  ui::open_form(form);
  return form;
}

}  // namespace output_forms
