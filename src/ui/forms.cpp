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
    // A form has no layout, so its size hint says nothing: the sub-window is made exactly as
    // large as the form and its frame (the title bar is the top margin of the frame), and it
    // is never left maximised, which would hide the form's title bar and stretch it.
    if (sub->windowState() & (Qt::WindowMaximized | Qt::WindowMinimized)) sub->showNormal();
    const QMargins frame = sub->contentsMargins();
    sub->resize(form->width() + frame.left() + frame.right(), form->height() + frame.top() + frame.bottom());
    if (QMdiArea* area = sub->mdiArea()) {
      const QSize room = area->viewport()->size();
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

namespace {

// The keyboard goes to the control the form chose while it was built, else to the first
// control of its Tab order: never to the bare form, where no key would reach a control.
void focus_first_control(QWidget* form) {
  QWidget* chosen = form->focusWidget();
  if (chosen == nullptr || chosen == form || !form->isAncestorOf(chosen)) {
    chosen = nullptr;
    for (QWidget* w = form->nextInFocusChain(); w != nullptr && w != form; w = w->nextInFocusChain()) {
      if (form->isAncestorOf(w) && w->isVisibleTo(form) && w->isEnabled() &&
          (w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus) {
        chosen = w;
        break;
      }
    }
  }
  if (chosen != nullptr)
    chosen->setFocus(Qt::TabFocusReason);
  else
    form->setFocus();
}

}  // namespace

void open_form(kep1* form) {
  if (form == nullptr) return;
  form->setAttribute(Qt::WA_DeleteOnClose);
  if (QMdiArea* area = form->ui_shell().screen_area()) {
    // Every working form is laid out at its (zoomed) design size with fixed geometry: it keeps
    // that size in its sub-window, which therefore offers no maximise button. A sub-window
    // that another one left maximised must not pass that state on either.
    form->setFixedSize(form->size());
    area->setOption(QMdiArea::DontMaximizeSubWindowOnActivation, true);
    const Qt::WindowFlags flags = Qt::SubWindow | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                                  Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint;
    QMdiSubWindow* sub = area->addSubWindow(form, flags);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    sub->setWindowIcon(form->windowIcon());
    // A form that closes itself takes its sub-window with it.
    QObject::connect(form, &QObject::destroyed, sub, &QWidget::close, Qt::QueuedConnection);
    sub->show();
    centre(form);
    focus_first_control(form);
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
