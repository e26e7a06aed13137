/*
 * Shows a caption as a link and turns a left click or a key press into clicked(). The look depends
 * only on the enabled state: the constructor sets it and changeEvent() repeats that on each
 * change.
 */
#include "maintenance_forms/link_label.h"

#include <QKeyEvent>
#include <QMouseEvent>

namespace maintenance_forms {

link_label::link_label(const QString& caption, QWidget* parent) : QLabel(parent) {
  setObjectName(QStringLiteral("link_label"));
  setTextFormat(Qt::PlainText);
  setText(caption);
  setFocusPolicy(Qt::TabFocus);
  paint_state();
}

// Starts from the current font and palette, so a size or bold set by the owner survives a later
// repaint of the state.
void link_label::paint_state() {
  QFont f = font();
  f.setUnderline(isEnabled());
  setFont(f);
  QPalette p = palette();
  p.setColor(QPalette::WindowText, isEnabled() ? QColor(0, 0, 204) : QColor(128, 128, 128));
  setPalette(p);
  setCursor(isEnabled() ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void link_label::changeEvent(QEvent* event) {
  QLabel::changeEvent(event);
  if (event->type() == QEvent::EnabledChange) paint_state();
}

void link_label::mouseReleaseEvent(QMouseEvent* event) {
  // The button must also be released inside the label: dragging off it before letting go cancels
  // the click.
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
    event->accept();
    emit clicked();
    return;
  }
  QLabel::mouseReleaseEvent(event);
}

void link_label::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    event->accept();
    emit clicked();
    return;
  }
  QLabel::keyPressEvent(event);
}

}  // namespace maintenance_forms
