#pragma once
// The restore dialogs `visszat` (a VUVOD archive) and `visszatr` (a legacy backup folder with
// MENTES.PAR), and the legacy backup `mentregi`, which no menu opens. One frame serves the
// three: a box for the file or folder with "Tallóz ...", the archiver number with its option
// group, a warning line, the action button and "Kilép". A restore that was done tells the
// event loop to end, as the program must be started again.

#include <QStringList>

#include "maintenance/restore.h"
#include "maintenance_forms/ment.h"

namespace maintenance_forms {

class archive_form : public ui::sform {
  Q_OBJECT

 public:
  struct design {
    const char* name;
    QString title, path_label, warning, action, number_message;
    int path_length = 30;
    QStringList options;
    int first = 1, last = 3;  // the numbers the box accepts
    bool first_option_shown_only = false;
  };
  archive_form(backup_context& ctx, design d, QWidget* parent = nullptr);
  ~archive_form() override;

  bool opened() const { return opened_; }
  // The action button; true when the form closed after it.
  bool action_click();

  QLabel* cim;                   // NOLINT
  QLabel* Label1;                // NOLINT
  QLineEdit* Text1;              // NOLINT
  QPushButton* Command1;         // NOLINT "Tallóz ..."
  QLabel* Label2;                // NOLINT "Tömörítő program"
  QLineEdit* Text2;              // NOLINT
  QGroupBox* Optiongroup1;       // NOLINT
  QList<QRadioButton*> options;  // Option1 …
  QLabel* Label3;                // NOLINT
  QPushButton* mentes;           // NOLINT the action
  QPushButton* kilep;            // NOLINT

  void done(int result) override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  // The work of the action button; true closes the form.
  virtual bool run() = 0;
  virtual void browse() = 0;
  backup_context& ctx_;
  int number() const { return vt_; }
  void set_number(int n);
  // The stored number as it is, without translation between the numberings, when the box
  // accepts it; the first accepted number otherwise.
  void set_stored_number();
  std::string stored_folder_;
  double stored_number_ = 1;

 private:
  friend class visszat;
  friend class visszatr;
  friend class mentregi;

  design d_;
  int vt_ = 1;
  bool opened_ = false;
  bool checking_ = false;
  parts::form_view view_{this, ctx_};
};

// What the two restores share: the outcome of the last try, and what a restore that was
// done leads to.
class restore_form : public archive_form {
 public:
  using archive_form::archive_form;
  maintenance::restore_outcome last() const { return last_; }

 protected:
  // Keeps the outcome; true (the form closes, the program is to end) when restored.
  bool finish(maintenance::restore_outcome outcome);
  maintenance::restore_outcome last_ = maintenance::restore_outcome::stopped;
};

class visszat final : public restore_form {
  Q_OBJECT
 public:
  explicit visszat(backup_context& ctx, QWidget* parent = nullptr);

 protected:
  bool run() override;
  void browse() override;
};

class visszatr final : public restore_form {
  Q_OBJECT
 public:
  explicit visszatr(backup_context& ctx, QWidget* parent = nullptr);

 protected:
  bool run() override;
  void browse() override;
};

class mentregi final : public archive_form {
  Q_OBJECT
 public:
  mentregi(backup_context& ctx, char mode, QWidget* parent = nullptr);

 protected:
  bool run() override;
  void browse() override;

 private:
  char mode_;
};

// The forms, modal; nothing happens when the settings cannot be opened.
void open_visszat(backup_context& ctx);
void open_visszatr(backup_context& ctx);
void open_mentregi(backup_context& ctx, char mode);

}  // namespace maintenance_forms
