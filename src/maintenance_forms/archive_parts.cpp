/*
 * Builds the controls shared by the backup forms, checks what is typed into them, and shows
 * progress while an archiver runs or files are moved. The free functions keep no state of their
 * own: settings are reached through the `backup_context`, and the form passes in its widgets and
 * flags. `form_view` holds one progress window for both kinds of work, created by whichever call
 * needs it and deleted in `archiver_finished`.
 */
#include "maintenance_forms/archive_parts.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QEventLoop>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QTimer>
#include <cmath>

#include "base/versions.h"
#include "maintenance_forms/ment.h"
#include "store/settings.h"
#include "ui/controls.h"
#include "ui/place.h"
#include "ui/thermometer.h"
#include "xbase/session.h"

namespace maintenance_forms::parts {

namespace {
QString q(const std::string& s) { return QString::fromStdString(s); }
}  // namespace

QString shown_folder(const std::string& stored, const std::filesystem::path& home) {
  std::string t = stored;
  while (!t.empty() && t.back() == ' ') t.pop_back();
  // Only text starting with a letter and a colon, such as "C:\MENT", goes through `local_folder`;
  // anything else is shown as stored, less its trailing blanks. The cast matters because `isalpha`
  // is undefined for negative chars.
  const bool drive = t.size() >= 2 && std::isalpha(static_cast<unsigned char>(t[0])) && t[1] == ':';
  return drive ? q(maintenance::local_folder(t, home).string()) : q(t);
}

bool open_settings(backup_context& ctx) {
  if (ctx.tables.used(store::settings::alias)) return true;
  return ui::nyithiba([&] { return store::settings::open(ctx.tables, ctx.program); }, ctx.msg());
}

// Closes the table even if it was already open when `open_settings` was called.
void close_settings(backup_context& ctx) {
  if (ctx.tables.used(store::settings::alias)) (void)store::settings::close(ctx.tables);
}

path_rows make_path_rows(QWidget* form, const QString& path_label, int width) {
  path_rows r{};
  r.label1 = ui::place<ui::dravel::kisszov>(form, "Label1", 20, 56, width - 160, 20, path_label);
  r.text1 = ui::place<QLineEdit>(form, "Text1", 20, 80, width - 160, 26);
  r.text1->setMaxLength(150);
  r.browse =
      ui::place<ui::bkoszt::nyomo>(form, "Command1", width - 128, 78, 110, 30, QStringLiteral("Tallóz ..."));
  r.browse->setToolTip(QStringLiteral("Mentés helyének megadása"));
  // Otherwise Enter in one of the dialog's text fields could press this button.
  r.browse->setAutoDefault(false);

  r.label2 =
      ui::place<ui::dravel::kisszov>(form, "Label2", 20, 124, 140, 20, QStringLiteral("Tömörítő program"));
  r.number = ui::place<QLineEdit>(form, "Text2", 164, 121, 30, 26);
  r.number->setMaxLength(1);
  r.number->setAlignment(Qt::AlignCenter);
  r.number->setValidator(
      new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]?")), r.number));
  return r;
}

void colour_options(const QList<QRadioButton*>& options, int chosen) {
  for (int i = 0; i < options.size(); ++i) {
    QRadioButton* o = options[i];
    // `chosen` counts from 1: the value 2 marks `options[1]`.
    const bool on = i + 1 == chosen;
    o->setChecked(on);
    QFont f = o->font();
    f.setBold(on);
    o->setFont(f);
    QPalette p = o->palette();
    p.setColor(QPalette::WindowText, on ? QColor(0, 0, 255) : QColor(0, 0, 0));
    o->setPalette(p);
  }
}

void check_number_on_leaving(QWidget* form, QLineEdit* number, QEvent* event, int first, int last,
                             const std::string& message, ui::messenger& msg, bool& checking) {
  if (event->type() != QEvent::FocusOut || checking) return;
  // Empty text converts to 0, so a blank field is refused whenever `first` is above 0.
  const int n = number->text().toInt();
  if (n >= first && n <= last) return;
  // Set before the message, whose window can itself cause another focus loss and so a second
  // message.
  checking = true;
  msg.uzen1(message);
  // Focus goes back only after the current focus change has finished. With `form` as context the
  // call is dropped if the form is destroyed; `checking` is held by reference and must live as
  // long.
  QTimer::singleShot(0, form, [number, &checking] {
    number->setFocus();
    number->selectAll();
    checking = false;
  });
}

QString pick_backup_folder(QWidget* form, backup_context& ctx, QString start) {
  // An empty path needs its own test, since `QDir` takes it as the current directory, which
  // exists.
  if (start.isEmpty() || !QDir(start).exists()) start = q(ctx.home.string());
  return ctx.pick_folder ? ctx.pick_folder(start)
                         : QFileDialog::getExistingDirectory(form, QStringLiteral("Mentés helye:"), start);
}

ui::messenger& form_view::messages() { return ctx_.msg(); }

void form_view::archiver_started(const std::string& title) {
  delete bar_;
  bar_ = new ui::thermometer(QString::fromUtf8(base::program_title), q(title), 0, owner_);
  bar_->setWindowModality(Qt::ApplicationModal);
  bar_->lblTask->setText(QStringLiteral("Kis türelmet kérek!"));
  ticks_ = 0;
  bar_->set_percentage(0);
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

bool form_view::archiver_running() {
  ++ticks_;
  // The total is unknown, so the bar slows as it nears 95: tick 60 gives 95 * (1 - 1/e), shown as
  // 60.
  if (bar_ != nullptr) bar_->set_percentage(int(95.0 * (1.0 - std::exp(-ticks_ / 60.0))));
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  return true;
}

void form_view::files_moving(std::size_t done, std::size_t total) {
  if (bar_ == nullptr) {
    bar_ = new ui::thermometer(QString::fromUtf8(base::program_title), QStringLiteral("Adatok visszatöltése"),
                               0, owner_);
    bar_->setWindowModality(Qt::ApplicationModal);
    bar_->lblTask->setText(QStringLiteral("Fájlok áthelyezése"));
    // No real percentage equals -1, so the first call draws even at 0.
    last_percent_ = -1;
  }
  const int percent = total == 0 ? 100 : int(100.0 * double(done) / double(total));
  // Thousands of files: the window is drawn again only when its figure changes.
  if (percent == last_percent_) return;
  last_percent_ = percent;
  bar_->set_percentage(percent);
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void form_view::archiver_finished() {
  delete bar_;
  bar_ = nullptr;
}

}  // namespace maintenance_forms::parts
