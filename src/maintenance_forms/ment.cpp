/*
 * Collects a folder and an archiver number, passes them to run_backup() and closes itself only
 * when the archive is written. The number shows in Text2 and in the option buttons, and
 * set_number() keeps both in step with vt_. The settings table is open in the caller's session
 * from the constructor on; done() and the destructor close it, and mentes_click() opens it again
 * after a backup that did not succeed. Callers go through open_ment(), which drops the form when
 * the settings did not open.
 */
#include "maintenance_forms/ment.h"

#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include "base/versions.h"
#include "store/settings.h"
#include "ui/controls.h"
#include "ui/place.h"
#include "xbase/session.h"
#include "xbase/table.h"

namespace maintenance_forms {

using namespace maintenance;  // the logic these windows stand on

namespace {

constexpr const char* number_range_text =
    "Adja meg a kiválasztott sor sorszámát! (1-3 számok közül választhat)";

QString q(const std::string& s) { return QString::fromStdString(s); }

}  // namespace

ment::ment(backup_context& ctx, char mode, QWidget* parent)
    : ui::sform(parent, nullptr, true, ctx.ui_shell), ctx_(ctx), mode_(mode) {
  setObjectName(QStringLiteral("ment"));
  setWindowTitle(QString::fromUtf8(base::program_title));
  // With CustomizeWindowHint only the listed parts of the frame appear, so there is a title but no
  // close button; Esc and kilep leave the form.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  setModal(true);
  set_esc_closes(true);

  std::string title;
  // Code "012" and year 2024 give "012 ügyfél 2024 évi adatainak mentése!".
  if (mode_ == 'A')
    title = ctx_.code + " ügyfél " + std::to_string(ctx_.year) + " évi adatainak mentése!";
  else
    title = "Teljes állomány mentése";
  cim = ui::place<ui::dravel::szov>(this, "cim", 10, 14, 500, 26, q(title));
  cim->setAlignment(Qt::AlignCenter);

  const parts::path_rows rows = parts::make_path_rows(this, QStringLiteral("Mentés helye: (Útvonal)"), 520);
  Label1 = rows.label1;
  Text1 = rows.text1;
  Command1 = rows.browse;
  Label2 = rows.label2;
  Text2 = rows.number;

  Optiongroup1 = ui::place<QGroupBox>(this, "Optiongroup1", 20, 154, 482, 40);
  Option1 = ui::place<QRadioButton>(Optiongroup1, "Option1", 16, 9, 140, 22, QStringLiteral("1. 7-zip"));
  Option2 = ui::place<QRadioButton>(Optiongroup1, "Option2", 174, 9, 140, 22, QStringLiteral("2.  Winrar"));
  Option3 = ui::place<QRadioButton>(Optiongroup1, "Option3", 332, 9, 140, 22, QStringLiteral("3. Winrar95"));

  Label3 = ui::place<ui::dravel::kisszov>(
      this, "Label3", 10, 206, 500, 20,
      QStringLiteral("Mentés csak akkor lehetséges, ha a mentendő adatokkal senki nem dolgozik!"));
  Label3->setAlignment(Qt::AlignCenter);

  mentes = ui::place<ui::dravel::mentes>(this, "mentes", 110, 240, 140, 36);
  kilep = ui::place<ui::dravel::kilep>(this, "kilep", 270, 240, 140, 36);

  ui::tab_chain({Text1, Command1, Text2, Option1, mentes, kilep});

  connect(Command1, &QPushButton::clicked, this, [this] { browse(); });
  connect(mentes, &QPushButton::clicked, this, [this] { mentes_click(); });
  connect(kilep, &QPushButton::clicked, this, [this] { reject(); });
  // clicked and textEdited report the user's actions only, so the setText() inside set_number()
  // does not come back through these handlers.
  connect(Option1, &QRadioButton::clicked, this, [this] { set_number(1); });
  connect(Option2, &QRadioButton::clicked, this, [this] { set_number(2); });
  connect(Option3, &QRadioButton::clicked, this, [this] { set_number(3); });
  connect(Text2, &QLineEdit::textEdited, this, [this](const QString& t) {
    const int n = t.toInt();
    // Anything else stays in the box unanswered while typing: "5" typed after 2 leaves vt_ at 2.
    // The range message comes on leaving the box or on starting the backup.
    if (n >= 1 && n <= 3) set_number(n);
  });
  Text2->installEventFilter(this);

  setFixedSize(520, 296);

  // Opening: the settings, shared; the folder and the archiver come from them.
  opened_ = parts::open_settings(ctx_);
  if (opened_) {
    xbase::table& b = ctx_.tables.area(store::settings::alias);
    Text1->setText(parts::shown_folder(
        store::settings::backup_folder(b).value_or(store::settings::default_backup_folder), ctx_.home));
    // A number an older version stored outside 1…3 starts as 7-Zip.
    set_number(current_archiver_number(store::settings::archiver_number(b).value_or(1)));
  } else {
    // The form is still completed here, with a valid number, although open_ment() will not show
    // it.
    set_number(1);
  }
  finish_design();
  Text1->setFocus();
}

// Covers the form that is destroyed without having been run, for which done() is not called. After
// a normal run this is the second call for the same form.
ment::~ment() { parts::close_settings(ctx_); }

void ment::set_number(int n) {
  vt_ = n;
  // Writing only on a difference leaves the cursor alone. "01" counts as 1 and is rewritten to
  // "1".
  if (Text2->text() != QString::number(n)) Text2->setText(QString::number(n));
  parts::colour_options({Option1, Option2, Option3}, vt_);
}

bool ment::eventFilter(QObject* watched, QEvent* event) {
  // The check only looks on: the event goes to the base class afterwards in either case.
  if (watched == Text2)
    parts::check_number_on_leaving(this, Text2, event, 1, 3, number_range_text, ctx_.msg(), checking_);
  return ui::sform::eventFilter(watched, event);
}

void ment::browse() {
  const QString chosen =
      parts::pick_backup_folder(this, ctx_, q(local_folder("C:\\MENTPK", ctx_.home).string()));
  // An empty answer means the dialog was cancelled, and the folder typed before is kept.
  if (!chosen.isEmpty()) Text1->setText(QDir::toNativeSeparators(chosen));
}

bool ment::mentes_click() {
  // Read from the box and not from vt_, which still holds the last valid number when the box is
  // empty or out of range.
  const int n = Text2->text().toInt();
  if (n < 1 || n > 3) {
    ctx_.msg().uzen1(number_range_text);
    Text2->setFocus();
    return false;
  }
  backup_request r;
  r.mode = mode_;
  r.program = ctx_.program;
  r.client_year = ctx_.client_year;
  r.code = ctx_.code;
  r.year = ctx_.year;
  r.folder_text = Text1->text().toStdString();
  r.archiver = n;
  r.home = ctx_.home;
  r.locator = ctx_.locator;
  result_ = run_backup(ctx_.tables, r, view_);
  switch (result_.outcome) {
    case backup_outcome::written:
      accept();
      return true;
    // The input was refused, so the form stays open with the cursor in the folder box.
    case backup_outcome::refused_input:
      Text1->setFocus();
      break;
    case backup_outcome::stopped:
      break;
  }
  // The backup closed the settings: open them again for another try, or close.
  if (!parts::open_settings(ctx_)) reject();
  return false;
}

// accept() and reject() both end here, so the settings are closed before exec() returns to the
// caller.
void ment::done(int result) {
  parts::close_settings(ctx_);
  ui::sform::done(result);
}

bool open_ment(backup_context& ctx, char mode) {
  ment form(ctx, mode);
  if (!form.opened()) return false;
  form.exec();
  // last_result() refers into the form, so it is read while the form still exists.
  return form.last_result().outcome == backup_outcome::written;
}

}  // namespace maintenance_forms
