#pragma once
// The menu's rebuild dialog "Állományok rendezése": asks every other user to leave the
// client, and on "Rendezés" rebuilds the open client-year's container and index tags with the
// progress window. When the container cannot be deleted (another user is inside) the message
// says so and the dialog stays open.
//
// However the dialog closes, the client-year's database is opened again, shared; when that
// fails the open-error message is shown and the program ends, as after a backup, since the
// menu cannot go on without its database.

#include <functional>

#include "store/rebuild.h"
#include "ui/forms.h"

class QLabel;

namespace ui::dravel {
class kilep;
class ures;
}  // namespace ui::dravel

namespace xbase {
class session;
}

namespace app {

class indexel : public ui::sform {
  Q_OBJECT

 public:
  // Works in `tables` (the main set of open tables by default) on the current client-year.
  explicit indexel(QWidget* parent = nullptr, xbase::session* tables = nullptr,
                   ui::shell_services shell = {});

  QLabel* cim;                 // NOLINT "Állományok rendezése"
  QLabel* Label1;              // NOLINT the two lines
  QLabel* Label2;              // NOLINT
  ui::dravel::ures* rendezes;  // NOLINT "Rendezés"
  ui::dravel::kilep* kilep;    // NOLINT "Kilép"

  // "Rendezés": the rebuild; the dialog closes when it was done.
  void rendezes_click();
  // What the last "Rendezés" reported.
  const store::rebuild_report& last_report() const { return report_; }
  // Whether the database was open again after the dialog closed.
  bool reopened() const { return reopened_; }

  void done(int result) override;

  // Ends the event loop when the database cannot be opened again; empty: quit_program.
  std::function<void()> end_program;

 private:
  xbase::session& tables_;
  store::rebuild_report report_;
  bool closed_ = false;
  bool reopened_ = false;
};

// Opens the dialog modally (the menu's "Adatok rendezése").
void open_indexel(ui::shell_services shell, std::function<void()> end_program = {});

}  // namespace app
