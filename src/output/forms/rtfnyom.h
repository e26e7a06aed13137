#pragma once
// The RTF writer form: the folder of the document, "Tallóz...", the document button, the
// automatic opening of the file and the two annex-template buttons. The document itself is
// made by output::rtf::write_document, which needs no window.

#include <QCheckBox>
#include <QLineEdit>

#include "output/forms/context.h"
#include "ui/controls.h"
#include "ui/forms.h"

namespace output_forms {

class rtfnyom : public ui::kep1 {
  Q_OBJECT

 public:
  explicit rtfnyom(output_context ctx, QWidget* parent = nullptr);

  // "Pénzkezelési szabályzat szövegének elkészítése RTF formátumban".
  void docfile();
  // "Tallóz...".
  void talloz();
  // The two annex buttons: a new document from the sample folder's template.
  void open_annexes(const char* file_name);

  QString hova() const { return hova_; }
  QString wordtemplate() const { return wordtemplate_; }

  QLineEdit* folder_box;                // NOLINT: the controls, by their names
  QCheckBox* open_box;                  // NOLINT
  ui::focus_button* talloz_button;      // NOLINT
  ui::focus_button* document_button;    // NOLINT
  ui::focus_button* rtf_annex_button;   // NOLINT
  ui::focus_button* word_annex_button;  // NOLINT
  ui::bkoszt::kilep* exit;              // NOLINT

 private:
  output_context ctx_;
  QString hova_;
  QString wordtemplate_;
};

// Opens the form as a working form of the program's screen. When the client register cannot
// be opened and positioned on the current client, shows the open-error message instead and
// returns null.
rtfnyom* open_rtfnyom(const output_context& ctx);

}  // namespace output_forms
