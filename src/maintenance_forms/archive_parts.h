#pragma once
// What the backup form and the restore forms share: the settings table they read the folder
// and the archiver from, the rows of the path and of the archiver number, the colouring of
// the chosen archiver, and the progress bar while the archiver runs.

#include <QList>
#include <QString>
#include <filesystem>
#include <string>

#include "maintenance/archive_view.h"
#include "ui/messenger.h"

class QEvent;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QWidget;

namespace ui {
class thermometer;
}

namespace maintenance_forms {
struct backup_context;
}

namespace maintenance_forms::parts {

// The settings' Windows folders stand for folders of the same name in the home folder: the
// box shows where the archive really goes.
QString shown_folder(const std::string& stored, const std::filesystem::path& home);

// The settings, shared, as "beall" of the context's tables (already open: true); the
// open-error message when they cannot be opened.
bool open_settings(backup_context& ctx);
void close_settings(backup_context& ctx);

// Label1/Text1/Command1 ("Tallóz ...") and Label2/Text2 (the archiver number) of a form
// `width` wide.
struct path_rows {
  QLabel* label1;
  QLineEdit* text1;
  QPushButton* browse;
  QLabel* label2;
  QLineEdit* number;
};
path_rows make_path_rows(QWidget* form, const QString& path_label, int width);

// The chosen option (1-based) bold and blue, the others plain.
void colour_options(const QList<QRadioButton*>& options, int chosen);

// For a form's event filter: when the archiver number box `number` loses the focus with a
// number outside `first`..`last`, the message and, once the focus has gone on to its new
// place, the focus back in the box. `checking` (the form's own) keeps the message from
// coming again while the focus is taken back.
void check_number_on_leaving(QWidget* form, QLineEdit* number, QEvent* event, int first, int last,
                             const std::string& message, ui::messenger& msg, bool& checking);

// "Tallóz ...": the folder the user picks (the context's picker when it has one), starting at
// `start`, or at the home folder when that is empty or does not exist; empty when none.
QString pick_backup_folder(QWidget* form, backup_context& ctx, QString start);

// What a form shows while the archiver runs: the program's dialogs, and a bar that creeps
// towards its end, as the archiver tells nothing of its progress.
class form_view : public maintenance::archive_view {
 public:
  form_view(QWidget* owner, backup_context& ctx) : owner_(owner), ctx_(ctx) {}
  ui::messenger& messages() override;
  void archiver_started(const std::string& title) override;
  bool archiver_running() override;
  void archiver_finished() override;
  void files_moving(std::size_t done, std::size_t total) override;

 private:
  QWidget* owner_;
  backup_context& ctx_;
  ui::thermometer* bar_ = nullptr;
  int ticks_ = 0;
  int last_percent_ = -1;
};

}  // namespace maintenance_forms::parts
