#pragma once
// The message dialogs: uzen1, uzen12 and uzen13 show one, two or three lines with "OK";
// uzen22i, uzen22h and uzen23h show two or three lines with "Igen" and "Nem"; uzen3 shows
// one line with "Nem" and "Igen". All are modal, centred, without close box, and can be
// shown before the event loop runs.
//
// Esc: closes uzen12 and uzen13; answers "Nem" in the three question dialogs; does nothing in
// uzen1 and uzen3, where only a button closes the dialog. The six dialogs on the base dialog
// form have empty load and unload steps: they change neither the settings nor the menu bar.

#include <QDialog>
#include <QString>
#include <QStringList>

#include "ui/forms.h"
#include "ui/messenger.h"

class QLineEdit;

namespace ui {

class focus_button;

enum class message_kind { uzen1, uzen12, uzen13, uzen22i, uzen22h, uzen23h, uzen3 };

class message_dialog : public sform {
  Q_OBJECT

 public:
  // `lines`: as many as the kind shows (missing ones are empty, extra ones ignored). The
  // dialog opens zoomed by `shell`'s factor.
  message_dialog(message_kind kind, const QStringList& lines, QWidget* parent = nullptr,
                 shell_services shell = {});

  message_kind kind() const { return kind_; }
  bool is_question() const;
  // The answer: true for "Igen"; false for "Nem", Esc, and for the message dialogs.
  bool answer() const { return answer_; }
  // The line properties: szoveg, szoveg2, szoveg3 (szoveg1 … in the question dialogs).
  QString line(int n) const;

 protected:
  void escape() override;

 private:
  void choose(bool yes);
  message_kind kind_;
  bool answer_ = false;
  QStringList lines_;
};

// Shows one dialog modally and returns its answer (false for the message dialogs).
bool show_message(message_kind kind, const QStringList& lines, const shell_services& shell = {});

void uzen1(const QString& line1);
void uzen12(const QString& line1, const QString& line2);
void uzen13(const QString& line1, const QString& line2, const QString& line3);
bool uzen22i(const QString& line1, const QString& line2);
bool uzen22h(const QString& line1, const QString& line2);
bool uzen23h(const QString& line1, const QString& line2, const QString& line3);
bool uzen3(const QString& line);

// The field checks' warning box: an icon, the title "Hibás adat!" and the text.
void hibas_adat(QWidget* parent, const QString& text);

// The save dialog of a document of one type (`type` without the point, "rtf"), offering
// `proposed` (a path with the type) and filtering by `filter`; empty when cancelled. A name
// typed without the type gets it before the dialog looks at the name, so that its overwrite
// question is asked about the file really written, also for a name with a point inside
// ("Kiss Bt. 2015"), whose last part the dialog would take for a type of its own. A typed
// folder name still opens the folder.
QString ask_save_name(QWidget* parent, const QString& prompt, const QString& proposed, const QString& type,
                      const QString& filter);

// `path` as a document of `type`: a name that does not end in ".type" gets it.
QString with_type(const QString& path, const QString& type);

// The messenger of the modal dialogs, zoomed by `shell`'s factor. dialogs() is one with the
// defaults; the program builds its own with its services.
class dialog_messenger : public messenger {
 public:
  explicit dialog_messenger(shell_services shell = {}) : shell_(std::move(shell)) {}
  void uzen1(const std::string& a) override;
  void uzen12(const std::string& a, const std::string& b) override;
  void uzen13(const std::string& a, const std::string& b, const std::string& c) override;
  bool uzen22i(const std::string& a, const std::string& b) override;
  bool uzen22h(const std::string& a, const std::string& b) override;
  bool uzen23h(const std::string& a, const std::string& b, const std::string& c) override;
  bool uzen3(const std::string& a) override;
  void warning(const std::string& text) override;

 private:
  shell_services shell_;
};

}  // namespace ui
