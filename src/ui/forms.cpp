/*
 * Places, zooms and closes the program's windows. A form's constructor applies the settings to its
 * own tables, and finish_design(), called at the end of the derived form's constructor, zooms it
 * and then centres it, in that order because centring goes by the final size. open_form() later
 * puts a kep1 into the MDI screen area, or shows it alone, and centres it again. For sform,
 * accept, reject and an allowed Esc or close end in done(), which runs the unload step.
 */
#include "ui/forms.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>

#include "ui/shell.h"
#include "ui/zoom.h"

namespace ui {

void centre(QWidget* form) {
  if (form == nullptr) return;
  if (auto* sub = qobject_cast<QMdiSubWindow*>(form->parentWidget())) {
    sub->adjustSize();
    if (QMdiArea* area = sub->mdiArea()) {
      const QSize room = area->viewport()->size();
      // A sub-window larger than the area is held at 0: 1000 wide in 800 would give -100 and push
      // the start of the title bar out of view.
      sub->move(std::max(0, (room.width() - sub->width()) / 2),
                std::max(0, (room.height() - sub->height()) / 2));
    }
    return;
  }
  if (!form->isWindow()) return;
  QScreen* screen = form->screen() != nullptr ? form->screen() : QGuiApplication::primaryScreen();
  if (screen == nullptr) return;
  const QRect avail = screen->availableGeometry();
  form->move(avail.x() + (avail.width() - form->width()) / 2,
             avail.y() + (avail.height() - form->height()) / 2);
}

void open_form(kep1* form) {
  if (form == nullptr) return;
  form->setAttribute(Qt::WA_DeleteOnClose);
  if (QMdiArea* area = form->ui_shell().screen_area()) {
    // A form of fixed size offers no maximise button.
    const bool fixed = form->minimumSize() == form->maximumSize();
    Qt::WindowFlags flags = Qt::SubWindow | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                            Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint;
    if (!fixed) flags |= Qt::WindowMaximizeButtonHint;
    QMdiSubWindow* sub = area->addSubWindow(form, flags);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    sub->setWindowIcon(form->windowIcon());
    // A form that closes itself takes its sub-window with it.
    QObject::connect(form, &QObject::destroyed, sub, &QWidget::close, Qt::QueuedConnection);
    sub->show();
    // Only after addSubWindow() is the sub-window the form's parent, which centre() looks for.
    centre(form);
    form->setFocus();
    return;
  }
  centre(form);
  form->show();
}

kep1::kep1(QWidget* parent, xbase::session* own_tables, shell_services shell)
    : QWidget(parent), own_tables_(own_tables), shell_(std::move(shell)) {
  setWindowTitle(QString::fromUtf8(program_title));
  setWindowIcon(picture(QStringLiteral("key")));
  setAttribute(Qt::WA_AlwaysShowToolTips);
  if (own_tables_ != nullptr) shell_.apply(*own_tables_);
}

void kep1::finish_design(bool zoom) {
  const double f = shell_.zoom();
  if (zoom && f != 1.0) {
    meretez(this, f);
    zoomed_ = true;
  }
  centre(this);
}

sform::sform(QWidget* parent, xbase::session* own_tables, bool base_steps, shell_services shell)
    : QDialog(parent), own_tables_(own_tables), shell_(std::move(shell)), base_steps_(base_steps) {
  setWindowTitle(QString::fromUtf8(program_title));
  setWindowIcon(picture(QStringLiteral("key")));
  setAttribute(Qt::WA_AlwaysShowToolTips);
  if (base_steps_ && own_tables_ != nullptr) shell_.apply(*own_tables_);
}

void sform::finish_design(bool zoom) {
  const double f = shell_.zoom();
  if (zoom && f != 1.0) {
    meretez(this, f);
    zoomed_ = true;
  }
  centre(this);
}

void sform::done(int result) {
  QDialog::done(result);
  // unloaded_ is not reset, so the menu is announced as changed at most once per dialog, even if
  // done() runs again.
  if (base_steps_ && !unloaded_) {
    unloaded_ = true;
    shell_.menu_changed();
  }
}

void sform::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
    // Taken even when Esc is not allowed: if it were passed on, QDialog would reject the dialog by
    // itself.
    event->accept();
    if (esc_closes_) escape();
    return;
  }
  QDialog::keyPressEvent(event);
}

void sform::closeEvent(QCloseEvent* event) {
  // The dialogs have no close box; a close from the window system counts as Esc.
  event->ignore();
  // The event stays ignored and the dialog ends through escape(); a dialog already hidden is left
  // alone, so it does not answer a second time.
  if (esc_closes_ && isVisible()) escape();
}

}  // namespace ui
