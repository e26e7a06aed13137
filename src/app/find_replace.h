#pragma once
// The small find and replace dialog of the edit pad: works in the memo editor that had the
// focus when it was opened (a QPlainTextEdit or QTextEdit), searches forward from the cursor
// and goes round to the start once, and replaces one match or all of them in one undo step.
//
// It is a plain dialog, not one of the program's base dialogs: closing it must not rebuild
// the menu bar, which would take the chapter marks away.

#include <QDialog>
#include <QPointer>
#include <QString>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTextCursor;
class QTextDocument;

namespace app {

class find_replace : public QDialog {
  Q_OBJECT

 public:
  // `editor`: the memo editor to work in; `replacing`: with the replace line and buttons.
  find_replace(QWidget* editor, bool replacing, QWidget* parent = nullptr);

  // Whether `w` is an editor the dialog works in.
  static bool is_memo_editor(const QWidget* w);

  // Selects the next match after the cursor (going round once); false when there is none.
  bool find_next();
  // Replaces the selected match (when the selection is one) and selects the next.
  bool replace_one();
  // Replaces every match; returns how many.
  int replace_all();

  QLineEdit* keresett;     // NOLINT the text to find
  QLineEdit* csere;        // NOLINT the replacement
  QCheckBox* kisnagy;      // NOLINT match case
  QPushButton* kovetkezo;  // NOLINT "Következő"
  QPushButton* cserel;     // NOLINT "Csere"
  QPushButton* mindet;     // NOLINT "Mindet"
  QPushButton* bezar;      // NOLINT "Bezár"
  QLabel* allapot;         // NOLINT what happened last

  QWidget* editor() const { return editor_.data(); }

 private:
  QTextDocument* document() const;
  QTextCursor cursor() const;
  void set_cursor(const QTextCursor& c);
  bool read_only() const;
  bool selection_matches() const;
  int flags() const;

  QPointer<QWidget> editor_;
};

// Opens the dialog on the memo editor that has the focus; nothing happens when the focus is
// not in one. Returns the dialog (it deletes itself when closed) or null.
find_replace* open_find_replace(bool replacing);

}  // namespace app
