#include "app/rebuild_forms.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QEventLoop>
#include <QLabel>
#include <QMdiSubWindow>

#include "app/program.h"
#include "store/upgrade.h"

namespace app {

namespace {

// The work that follows runs without the event loop: let the window paint first.
void paint_now(QWidget* w) {
  if (w == nullptr) return;
  w->repaint();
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

konvert::konvert(QWidget* parent) : ui::kep1(parent) {
  setObjectName(QStringLiteral("konvert"));
  setWindowTitle(QString::fromUtf8(store::upgrade_caption));
  setFixedSize(540, 90);
  Label1 = new QLabel(QString::fromUtf8(store::upgrade_line), this);
  Label1->setObjectName(QStringLiteral("Label1"));
  QFont f = Label1->font();
  f.setBold(true);
  Label1->setFont(f);
  Label1->setAlignment(Qt::AlignCenter);
  Label1->setGeometry(10, 30, 520, 24);
  finish_design();
}

void konvert::closeEvent(QCloseEvent* event) {
  // Not closable by the user: it goes when the upgrade is done.
  if (done_)
    event->accept();
  else
    event->ignore();
}

screen_dialogs::screen_dialogs() = default;

screen_dialogs::~screen_dialogs() {
  progress_.reset();
  if (notice_) {
    notice_->done_ = true;
    notice_->close();
  }
}

void screen_dialogs::message(const std::string& line1, const std::string& line2) { uzen12(line1, line2); }

bool screen_dialogs::ask2(const std::string& line1, const std::string& line2) {
  return uzen22h(line1, line2);
}

bool screen_dialogs::ask3(const std::string& line1, const std::string& line2, const std::string& line3) {
  return uzen23h(line1, line2, line3);
}

void screen_dialogs::rebuild_begin(const std::string& title) {
  progress_ = std::make_unique<index>(QString::fromStdString(title));
}

void screen_dialogs::rebuild_progress(int percent) {
  if (!progress_)
    progress_ =
        std::make_unique<index>(upgrading_ ? QString::fromUtf8(store::rebuild_title_upgrade) : QString());
  progress_->show_step(percent);
}

void screen_dialogs::rebuild_end() { progress_.reset(); }

void screen_dialogs::upgrade_begin() {
  upgrading_ = true;
  auto* k = new konvert;
  notice_ = k;
  ui::open_form(k);
  paint_now(k->parentWidget() != nullptr ? k->parentWidget() : k);
}

void screen_dialogs::upgrade_end() {
  upgrading_ = false;
  progress_.reset();
  if (notice_) {
    notice_->done_ = true;
    notice_->close();
  }
}

store::rebuild_report run_index(xbase::session& s, const store::data_folders& f, const std::string& szoveg) {
  store::rebuild_report r;
  {
    index window(QString::fromStdString(szoveg));
    r = store::rebuild_data_set(s, f, [&](int p) { window.show_step(p); });
  }
  if (r.outcome != store::rebuild_outcome::done) {
    const store::message_lines m = store::rebuild_failure_lines(r);
    uzen12(m.line1, m.line2);
  }
  return r;
}

}  // namespace app
