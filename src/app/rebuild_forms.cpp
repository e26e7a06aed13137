/*
 * Puts windows on screen while synchronous work keeps the event loop from running, so every change
 * is painted by hand at once. The rebuild or upgrade calls screen_dialogs as it advances; that
 * object owns the progress window and closes the notice when the work ends. run_index wraps one
 * whole rebuild in such an object and reports the outcome only after the window is gone.
 */
#include "app/rebuild_forms.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QEventLoop>
#include <QLabel>
#include <QMdiSubWindow>

#include "app/program.h"
#include "store/upgrade.h"
#include "ui/place.h"

namespace app {

namespace {

// The work that follows runs without the event loop: let the window paint first.
void paint_now(QWidget* w) {
  if (w == nullptr) return;
  w->repaint();
  // User input stays queued here, so a click or key press can't start another action in the middle
  // of the running work.
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

}  // namespace

index::index(const QString& szoveg, QWidget* parent) : ui::thermometer(QString(), QString(), 0, parent) {
  setObjectName(QStringLiteral("index"));
  settitle(szoveg.isEmpty() ? QString::fromUtf8(store::rebuild_default_title) : szoveg);
  lblTask->setText(QStringLiteral("Kis türelmet kérek!"));
  paint_now(this);
}

void index::show_step(int percent) {
  set_percentage(percent);
  paint_now(this);
}

konvert::konvert(QWidget* parent, ui::shell_services shell) : ui::kep1(parent, nullptr, std::move(shell)) {
  setObjectName(QStringLiteral("konvert"));
  setWindowTitle(QString::fromUtf8(store::upgrade_caption));
  setFixedSize(540, 90);
  Label1 = ui::place<QLabel>(this, "Label1", 10, 30, 520, 24, QString::fromUtf8(store::upgrade_line));
  QFont f = Label1->font();
  f.setBold(true);
  Label1->setFont(f);
  Label1->setAlignment(Qt::AlignCenter);
  finish_design();
}

void konvert::closeEvent(QCloseEvent* event) {
  // Not closable by the user: it goes when the upgrade is done.
  if (done_)
    event->accept();
  else
    event->ignore();
}

screen_dialogs::screen_dialogs(ui::shell_services shell)
    : answer_messenger(messages()), shell_(std::move(shell)) {}

screen_dialogs::~screen_dialogs() {
  progress_.reset();
  if (notice_) {
    notice_->done_ = true;
    notice_->close();
  }
}

void screen_dialogs::progress_begin(const std::string& title) {
  // A second begin without an end replaces the window: the old one is destroyed once the new one
  // is made.
  progress_ = std::make_unique<index>(QString::fromStdString(title));
}

void screen_dialogs::progress(int percent) {
  // Progress can arrive without progress_begin. The first percentage then makes the window, and
  // outside an upgrade the empty title selects the default one.
  if (!progress_)
    progress_ =
        std::make_unique<index>(upgrading_ ? QString::fromUtf8(store::rebuild_title_upgrade) : QString());
  progress_->show_step(percent);
}

void screen_dialogs::progress_end() { progress_.reset(); }

void screen_dialogs::notice_begin(const std::string& /*kind: the upgrade is the only one*/) {
  upgrading_ = true;
  auto* k = new konvert(nullptr, shell_);
  notice_ = k;
  ui::open_form(k);
  // Once the notice sits inside a parent widget, the parent is painted, so that what surrounds the
  // notice appears with it.
  paint_now(k->parentWidget() != nullptr ? k->parentWidget() : k);
}

void screen_dialogs::notice_end() {
  upgrading_ = false;
  progress_.reset();
  if (notice_) {
    // Must come before close(): closeEvent ignores the request while done_ is false, and the
    // notice would stay open.
    notice_->done_ = true;
    notice_->close();
  }
}

store::rebuild_report run_index(xbase::session& s, const store::data_folders& f, const std::string& szoveg) {
  store::rebuild_report r;
  {
    screen_dialogs window;
    window.progress_begin(szoveg);
    r = store::rebuild_data_set(s, f, window);
    window.progress_end();
  }
  messages().tell(store::rebuild_outcome_of(r));
  return r;
}

}  // namespace app
