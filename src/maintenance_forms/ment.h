#pragma once
// The backup form `ment`: the folder of the archive, the archiver, and "Mentés", which runs
// the backup (backup.h) and closes the form once the archive is written. Mode 'A' backs up
// the current client-year, any other mode all data.

#include <QString>
#include <filesystem>
#include <functional>
#include <string>

#include "maintenance/backup.h"
#include "maintenance_forms/archive_parts.h"
#include "ui/forms.h"
#include "ui/messenger.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace ui {
class thermometer;
namespace dravel {
class kilep;
class mentes;
}  // namespace dravel
}  // namespace ui

namespace xbase {
class session;
}

namespace maintenance_forms {

// What the backup form needs of the program; the menu fills it.
struct backup_context {
  explicit backup_context(xbase::session& t) : tables(t) {}
  xbase::session& tables;             // the menu's tables: the settings open here as "beall"
  std::filesystem::path program;      // pakonyv
  std::filesystem::path client_year;  // pkonyv
  std::string code;                   // pvkod
  int year = 0;                       // pev
  std::filesystem::path home = maintenance::home_folder();
  platform::archiver_locator locator;
  ui::messenger* messages = nullptr;  // the program's dialogs unless a test says otherwise
  ui::shell_services ui_shell;        // the program's services to its forms; the defaults alone
  // The folder dialog of "Tallóz ..." (start folder in, chosen folder out, empty when
  // cancelled); the system's dialog when empty.
  std::function<QString(const QString&)> pick_folder;
  // The file dialog of the restore (start folder and file type in, chosen file out, empty
  // when cancelled); the system's dialog when empty.
  std::function<QString(const QString&, const QString&)> pick_file;
  // Tells the event loop to end once the menu action returns (after a restore).
  std::function<void()> end_program;
  ui::messenger& msg() const { return messages != nullptr ? *messages : ui::dialogs(); }
};

class ment : public ui::sform {
  Q_OBJECT

 public:
  ment(backup_context& ctx, char mode, QWidget* parent = nullptr);
  ~ment() override;

  // Whether the settings opened; the form is not shown otherwise.
  bool opened() const { return opened_; }
  // "Mentés"; true when the archive was written (the form then closes).
  bool mentes_click();
  const maintenance::backup_result& last_result() const { return result_; }

  QLabel* cim;                 // NOLINT the title line
  QLabel* Label1;              // NOLINT "Mentés helye: (Útvonal)"
  QLineEdit* Text1;            // NOLINT the folder
  QPushButton* Command1;       // NOLINT "Tallóz ..."
  QLabel* Label2;              // NOLINT "Tömörítő program"
  QLineEdit* Text2;            // NOLINT the archiver number
  QGroupBox* Optiongroup1;     // NOLINT
  QRadioButton* Option1;       // NOLINT "1. 7-zip"
  QRadioButton* Option2;       // NOLINT "2.  Winrar"
  QRadioButton* Option3;       // NOLINT "3. Winrar95"
  QLabel* Label3;              // NOLINT the warning line
  ui::dravel::mentes* mentes;  // NOLINT
  ui::dravel::kilep* kilep;    // NOLINT

  void done(int result) override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void set_number(int n);
  void browse();

  backup_context& ctx_;
  char mode_;
  int vt_ = 1;
  bool opened_ = false;
  bool checking_ = false;
  maintenance::backup_result result_;
  parts::form_view view_{this, ctx_};
};

// Opens the form modally; true when a backup was written. Nothing happens when the settings
// cannot be opened (the open-error message has been shown).
bool open_ment(backup_context& ctx, char mode);

}  // namespace maintenance_forms
