#pragma once
// The Word writer form: the policy as a Word document on the template pszab.dotx, a new
// document from the annexes' template mellm.dotx, the annexes' template opened in its own
// application, and the automatic saving under `hova`. No menu entry opens it. The documents
// themselves are made by output::word, which needs no window.

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>

#include "output/forms/context.h"
#include "ui/controls.h"
#include "ui/forms.h"

namespace output_forms {

class nyomdok : public ui::kep1 {
  Q_OBJECT

 public:
  explicit nyomdok(output_context ctx, std::string client_name, QWidget* parent = nullptr);
  ~nyomdok() override;

  // "Word dokumentum elkészítése (szövegrész)".
  void docfile();
  // "Word dokumentum elkészítése (Mellékletek)".
  void docfile2();
  // "Melléklet készítése egyéb szövegszerkesztővel".
  void other_editor();
  // "...": the save location.
  void choose_location();

  bool lautosavefiles() const { return autosave_box->isChecked(); }
  QString hova() const { return hova_; }
  QString wordtemplate() const { return wordtemplate_; }
  bool minta = false;  // the tables' first rows unshaded, as in the RTF document

  QCheckBox* autosave_box;            // NOLINT: the controls, by their names
  QLabel* location_label;             // NOLINT
  QLineEdit* location_box;            // NOLINT
  ui::focus_button* location_button;  // NOLINT
  ui::focus_button* policy_button;    // NOLINT
  ui::focus_button* annex_button;     // NOLINT
  ui::focus_button* other_button;     // NOLINT
  ui::dravel::kilep* exit;            // NOLINT

 private:
  bool location_given();
  void show_location(bool on);
  fs::path save_target() const;
  output_context ctx_;
  QString hova_;
  QString wordtemplate_;
};

// Opens the form as a working form of the program's screen, with the menu locked. When the
// client register cannot be opened and positioned on the current client, shows the open-error
// message, releases the lock again and returns null.
nyomdok* open_nyomdok(const output_context& ctx);

}  // namespace output_forms
