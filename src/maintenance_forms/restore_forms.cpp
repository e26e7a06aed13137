/*
 * Builds the archive dialogs on one shared frame and turns their boxes into requests for the
 * restore and backup logic. The frame's constructor opens the settings and reads the stored folder
 * and archiver number, which the derived constructors then put into the boxes. A press of the
 * action button goes through action_click(), which checks the number, calls the form's run() and
 * closes on true. The work closes the settings table that all of this shares, so it is opened
 * again before another try, and closed once more when the form ends.
 */
#include "maintenance_forms/restore_forms.h"

#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <cmath>

#include "base/versions.h"
#include "store/settings.h"
#include "ui/controls.h"
#include "ui/place.h"
#include "xbase/session.h"
#include "xbase/table.h"

namespace maintenance_forms {

using namespace maintenance;  // the logic these windows stand on

namespace {

QString q(const std::string& s) { return QString::fromStdString(s); }

using parts::shown_folder;

// The form lives on the stack for the length of the call. When its constructor could not open the
// settings it is dropped without being shown; its destructor runs in that case too.
template <class Form, class... Args>
void open_modal(backup_context& ctx, Args... args) {
  Form form(ctx, args...);
  if (!form.opened()) return;
  form.exec();
}

}  // namespace

// run() and browse() are pure virtual at this stage, so the buttons reach them through lambdas
// that fire only once the derived form exists. The derived constructors rely on the stored values
// being read here, fill the boxes from them and call finish_design() after that.
archive_form::archive_form(backup_context& ctx, design d, QWidget* parent)
    : ui::sform(parent, nullptr, true, ctx.ui_shell), ctx_(ctx), d_(std::move(d)) {
  setObjectName(QString::fromLatin1(d_.name));
  setWindowTitle(QString::fromUtf8(base::program_title));
  // The title bar carries no system menu or close button, which leaves "Kilép", Esc and a finished
  // action as the ways out.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  setModal(true);
  set_esc_closes(true);

  cim = ui::place<ui::dravel::szov>(this, "cim", 10, 10, 540, 40, d_.title);
  cim->setAlignment(Qt::AlignCenter);
  cim->setWordWrap(true);
  const parts::path_rows rows = parts::make_path_rows(this, d_.path_label, 560);
  Label1 = rows.label1;
  Text1 = rows.text1;
  Command1 = rows.browse;
  Label2 = rows.label2;
  Text2 = rows.number;
  Text2->installEventFilter(this);

  Optiongroup1 = ui::place<QGroupBox>(this, "Optiongroup1", 20, 154, 522, 40);
  // Each option as wide as its text, the gaps shared out evenly.
  int texts = 0;
  for (const QString& t : d_.options) texts += Optiongroup1->fontMetrics().horizontalAdvance(t) + 40;
  // What remains of 500 pixels is split among the gaps: three options taking 380 together get (500
  // - 380) / 2 = 60 each. The inner max keeps a single option from dividing by zero, the outer one
  // keeps 4 pixels when the texts are too wide.
  const int gap = std::max(4, (500 - texts) / std::max<int>(1, int(d_.options.size()) - 1));
  int x = 12;
  for (int i = 0; i < d_.options.size(); ++i) {
    const int w = Optiongroup1->fontMetrics().horizontalAdvance(d_.options[i]) + 40;
    auto* o = ui::place<QRadioButton>(Optiongroup1, QStringLiteral("Option%1").arg(i + 1), x, 9, w, 22,
                                      d_.options[i]);
    x += w + gap;
    const int n = i + 1;
    // In mentregi `first` is 2, so option 1 stays visible but greyed, and the option numbers still
    // agree with those typed in the box.
    if (n < d_.first) o->setEnabled(false);  // shown, not selectable
    connect(o, &QRadioButton::clicked, this, [this, n] { set_number(n); });
    options << o;
  }

  Label3 = ui::place<ui::dravel::kisszov>(this, "Label3", 10, 206, 540, 20, d_.warning);
  Label3->setAlignment(Qt::AlignCenter);

  auto* action = ui::place<ui::dravel::mentes>(this, "mentes", 130, 240, 140, 36);
  action->setText(d_.action);
  mentes = action;
  kilep = ui::place<ui::dravel::kilep>(this, "kilep", 290, 240, 140, 36);

  ui::tab_chain({Text1, Command1, Text2, mentes, kilep});
  connect(Command1, &QPushButton::clicked, this, [this] { browse(); });
  connect(mentes, &QPushButton::clicked, this, [this] { action_click(); });
  connect(kilep, &QPushButton::clicked, this, [this] { reject(); });
  // textEdited comes from the user's typing only, so the setText in set_number() does not lead
  // back here. An empty or non-numeric text reads as 0; like any number out of range it leaves the
  // last accepted choice in place until the button checks the box.
  connect(Text2, &QLineEdit::textEdited, this, [this](const QString& t) {
    const int n = t.toInt();
    if (n >= d_.first && n <= d_.last) set_number(n);
  });
  setFixedSize(560, 296);

  // When this fails, the header's defaults stay (no folder, number 1) and opened() tells
  // open_modal() not to show the form. A value missing from the table keeps its default too.
  opened_ = parts::open_settings(ctx_);
  if (opened_) {
    xbase::table& b = ctx_.tables.area(store::settings::alias);
    stored_folder_ = store::settings::backup_folder(b).value_or(stored_folder_);
    stored_number_ = store::settings::archiver_number(b).value_or(stored_number_);
  }
  set_number(d_.first);
}

archive_form::~archive_form() { parts::close_settings(ctx_); }

// Keeps the number, the box and the option colours in step. The text is rewritten only when it
// differs, so the cursor does not jump while a valid number is typed. The range is not checked
// here; callers see to it.
void archive_form::set_number(int n) {
  vt_ = n;
  if (Text2->text() != QString::number(n)) Text2->setText(QString::number(n));
  parts::colour_options(options, vt_);
}

// The range is tested on the double, before the cast, so a huge or NaN value never reaches int.
// With 1 to 4 accepted, 2.6 becomes 3, while 0 or 7 falls back to 1.
void archive_form::set_stored_number() {
  const double r = std::round(stored_number_);
  set_number(r >= d_.first && r <= d_.last ? int(r) : d_.first);
}

bool archive_form::eventFilter(QObject* watched, QEvent* event) {
  // The check does not swallow the event: it goes on to the base form whatever the check found.
  if (watched == Text2)
    parts::check_number_on_leaving(this, Text2, event, d_.first, d_.last, d_.number_message.toStdString(),
                                   ctx_.msg(), checking_);
  return ui::sform::eventFilter(watched, event);
}

bool archive_form::action_click() {
  // Read from the box again, because vt_ holds the last accepted number and not what is on screen:
  // after choosing 2 and typing 9, vt_ is still 2. run() takes its archiver from vt_, so it is set
  // only after the check.
  const int n = Text2->text().toInt();
  if (n < d_.first || n > d_.last) {
    ctx_.msg().uzen1(d_.number_message.toStdString());
    Text2->setFocus();
    return false;
  }
  vt_ = n;
  if (run()) {
    accept();
    return true;
  }
  // The work closed the settings: open them again for another try, or close.
  if (!parts::open_settings(ctx_)) {
    reject();
    return true;
  }
  return false;
}

// accept() and reject() both end here, so the settings are released before the modal loop returns,
// whichever way the form closes.
void archive_form::done(int result) {
  parts::close_settings(ctx_);
  ui::sform::done(result);
}

// ---- the restores ----

bool restore_form::finish(restore_outcome outcome) {
  last_ = outcome;
  // The folder or file box gets the focus so that the refused entry can be corrected at once.
  if (last_ == restore_outcome::refused_input) Text1->setFocus();
  // Anything short of a finished restore keeps the dialog open, and action_click() then opens the
  // settings again.
  if (last_ != restore_outcome::restored) return false;
  // Called while the dialog is still up; accept() follows once this returns true. The callback may
  // be empty.
  if (ctx_.end_program) ctx_.end_program();
  return true;
}

// ---- visszat ----

visszat::visszat(backup_context& ctx, QWidget* parent)
    : restore_form(
          ctx,
          design{"visszat",
                 QStringLiteral("Visszatöltés"),
                 QStringLiteral("Visszatöltendő file:"),
                 QStringLiteral("Csak akkor lehetséges, ha senki más nem használja a programot!"),
                 QStringLiteral("Visszatöltés"),
                 QStringLiteral("Válasszon a felsoroltak közül (1-3)"),
                 150,
                 {QStringLiteral("1.  7-zip"), QStringLiteral("2.  Winrar"), QStringLiteral("3. Winrar95")},
                 1,
                 3,
                 false},
          parent) {
  // The list here has no Arj, so 7-zip is 1 and not 2 as in the other two forms. The stored number
  // therefore goes through current_archiver_number() and not through set_stored_number().
  set_number(current_archiver_number(stored_number_));
  finish_design();
  Text1->setFocus();
}

void visszat::browse() {
  // Winrar and Winrar95 share the rar type; the filter reads "7z (*.7z)" or "rar (*.rar)".
  const QString type = number() == 1 ? QStringLiteral("7z") : QStringLiteral("rar");
  QString start = shown_folder(stored_folder_, ctx_.home);
  // Emptiness is tested separately because QDir takes an empty path as the working folder, which
  // would pass as existing.
  if (start.isEmpty() || !QDir(start).exists()) start = q(ctx_.home.string());
  const QString chosen = ctx_.pick_file
                             ? ctx_.pick_file(start, type)
                             : QFileDialog::getOpenFileName(this, QStringLiteral("Mentett fájl keresése"),
                                                            start, QStringLiteral("%1 (*.%1)").arg(type));
  // As the original dialog: a cancelled choice empties the box.
  Text1->setText(chosen);
}

// number() is already checked and current, as action_click() sets it just before. The file text
// goes on as typed, and finish() turns the outcome into stay or close.
bool visszat::run() {
  restore_request r;
  r.program = ctx_.program;
  r.client_year = ctx_.client_year;
  r.code = ctx_.code;
  r.year = ctx_.year;
  r.file_text = Text1->text().toStdString();
  r.archiver = number();
  r.home = ctx_.home;
  r.locator = ctx_.locator;
  return finish(run_restore(ctx_.tables, r, view_));
}

// ---- visszatr ----

visszatr::visszatr(backup_context& ctx, QWidget* parent)
    : restore_form(ctx,
                   design{"visszatr",
                          QStringLiteral("Visszatöltés korábbi verziójú programból készült mentésből"),
                          QStringLiteral("Visszatöltendő adatok (mentes.par; pl. 00115.arj) mappája:"),
                          QStringLiteral("Csak akkor lehetséges, ha senki más nem használja a programot!"),
                          QStringLiteral("Visszatöltés"),
                          QStringLiteral("Válasszon a felsoroltak közül (1-4)"),
                          30,
                          {QStringLiteral("1.  Arj (csak 32 bit)"), QStringLiteral("2.  7-zip"),
                           QStringLiteral("3.  Winrar"), QStringLiteral("4. Winrar95")},
                          1,
                          4,
                          false},
                   parent) {
  Text1->setText(shown_folder(stored_folder_, ctx_.home));
  // Taken over without translation, since this list has four entries with Arj as 1.
  set_stored_number();
  finish_design();
  Text1->setFocus();
}

void visszatr::browse() {
  // The search starts from what the box holds now, edited or not. A cancelled choice leaves the
  // box as it was, unlike in visszat.
  const QString chosen = parts::pick_backup_folder(this, ctx_, Text1->text().trimmed());
  if (!chosen.isEmpty()) Text1->setText(chosen);
}

bool visszatr::run() {
  // Names only the program folder and the backup folder; the client folder, code and year that
  // visszat passes have no place in this request.
  legacy_restore_request r;
  r.program = ctx_.program;
  r.folder_text = Text1->text().toStdString();
  r.archiver = number();
  r.home = ctx_.home;
  r.locator = ctx_.locator;
  return finish(run_legacy_restore(ctx_.tables, r, view_));
}

// ---- mentregi ----

mentregi::mentregi(backup_context& ctx, char mode, QWidget* parent)
    : archive_form(
          ctx,
          design{"mentregi",
                 mode == 'A' ? q(ctx.code + " ügyfél " + std::to_string(ctx.year) + " évi adatainak mentése!")
                             : QStringLiteral("Teljes állomány mentése"),
                 QStringLiteral("Mentés helye: (Útvonal)"),
                 QStringLiteral("Mentés csak akkor lehetséges, ha a mentendő adatokkal senki nem dolgozik!"),
                 QStringLiteral("Mentés"),
                 QStringLiteral("Adja meg a kiválasztott sor sorszámát! (2-4 számok közül választhat)"),
                 30,
                 {QStringLiteral("1.  Arj (csak 32 bit)"), QStringLiteral("2. 7-zip"),
                  QStringLiteral("3.  Winrar"), QStringLiteral("4. Winrar95")},
                 2,
                 4,
                 true},
          parent),
      mode_(mode) {
  // An empty stored folder is replaced by the default one before it is shown. The number box
  // starts at 2 here, so a stored 1 (Arj) becomes 2 (7-zip) in set_stored_number().
  Text1->setText(shown_folder(
      stored_folder_.empty() ? store::settings::default_backup_folder : stored_folder_, ctx_.home));
  set_stored_number();
  finish_design();
  Text1->setFocus();
}

void mentregi::browse() {
  // Browsing starts from the local counterpart of a fixed folder, not from the text in the box.
  const QString chosen =
      parts::pick_backup_folder(this, ctx_, q(local_folder("C:\\MENTPK", ctx_.home).string()));
  if (!chosen.isEmpty()) Text1->setText(chosen);
}

bool mentregi::run() {
  legacy_backup_request r;
  r.mode = mode_;
  r.program = ctx_.program;
  r.client_year = ctx_.client_year;
  r.code = ctx_.code;
  r.year = ctx_.year;
  r.folder_text = Text1->text().toStdString();
  r.archiver = number();
  r.home = ctx_.home;
  r.locator = ctx_.locator;
  // False keeps the form open for another try, with the focus on the folder only when the input
  // was refused. `ended` closes the form just as `written` does.
  switch (run_legacy_backup(ctx_.tables, r, view_)) {
    case legacy_backup_outcome::refused_input:
      Text1->setFocus();
      return false;
    case legacy_backup_outcome::stopped_open:
      return false;
    case legacy_backup_outcome::ended:
    case legacy_backup_outcome::written:
      return true;
  }
  return true;
}

void open_visszat(backup_context& ctx) { open_modal<visszat>(ctx); }
void open_visszatr(backup_context& ctx) { open_modal<visszatr>(ctx); }
void open_mentregi(backup_context& ctx, char mode) { open_modal<mentregi>(ctx, mode); }

}  // namespace maintenance_forms
