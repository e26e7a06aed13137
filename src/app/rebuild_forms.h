#pragma once
// The windows that show a client-year's rebuild and upgrade while they run, and the entry's
// dialogs as the program shows them.
//
// `index` is the rebuild's progress window: the title the caller gives (the default title
// when none), the task line "Kis türelmet kérek!" and the percentage, which the rebuild
// raises by `lepes` at each of its checkpoints. `konvert` is the upgrade's notice. Both live
// only while the work runs: the work is synchronous, so they repaint themselves at once.

#include <QPointer>
#include <QString>
#include <memory>
#include <string>

#include "app/program.h"
#include "store/entry.h"
#include "store/rebuild.h"
#include "ui/forms.h"
#include "ui/thermometer.h"

class QLabel;

namespace xbase {
class session;
}

namespace app {

class index : public ui::thermometer {
  Q_OBJECT

 public:
  // An empty title gives "Á L L O M Á N Y O K   R E N D E Z É S E".
  explicit index(const QString& szoveg = {}, QWidget* parent = nullptr);

  int lepes = 10;  // the percentage each checkpoint adds

  // Shows the percentage of a checkpoint and paints it before the work goes on.
  void show_step(int percent);
};

class konvert : public ui::kep1 {
  Q_OBJECT

 public:
  explicit konvert(QWidget* parent = nullptr, ui::shell_services shell = {});

  QLabel* Label1;  // NOLINT: the control's own name

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  friend class screen_dialogs;
  bool done_ = false;
};

// The entry's dialogs with the program's message and question dialogs (uzen12, uzen22h,
// uzen23h), the progress window `index` for every rebuild and the `konvert` notice for the
// upgrade. The rebuild at the end of an upgrade reports its progress without announcing
// itself; its window then takes the upgrade's rebuild title.
class screen_dialogs : public answer_messenger {
 public:
  // `shell`: the services the upgrade's notice opens with (zoom, the screen).
  explicit screen_dialogs(ui::shell_services shell = {});
  ~screen_dialogs() override;

  void progress_begin(const std::string& title) override;
  void progress(int percent) override;
  void progress_end() override;
  void notice_begin(const std::string& kind) override;
  void notice_end() override;

  // The windows while they are shown (tests look at them).
  index* progress_window() const { return progress_.get(); }
  konvert* upgrade_window() const { return notice_.data(); }

 private:
  std::unique_ptr<index> progress_;
  QPointer<konvert> notice_;
  ui::shell_services shell_;
  bool upgrading_ = false;
};

// A whole rebuild of the current client-year with its progress window: the container is
// deleted (hiba1's message when another user is inside) and the data set rebuilt. Returns
// what the rebuild reported.
store::rebuild_report run_index(xbase::session& s, const store::data_folders& f,
                                const std::string& szoveg = {});

}  // namespace app
