#pragma once
// Making a control of a form at its design geometry, in one line per control:
//
//   auto* ok = ui::place<ui::bkoszt::nyomo>(page, "Command1", 10, 300, 120, 27, "Kész / Lapoz");
//
// The control is made with `args` followed by its parent (every control of ui, and Qt's own
// widgets, take the parent last), gets its objectName and is put at x, y with width w and
// height h in design units; the zoom scales it later with the rest of the form.

#include <QRect>
#include <QString>
#include <QWidget>
#include <initializer_list>
#include <utility>

namespace ui {

template <class W, class... Args>
W* place(QWidget* parent, const QString& name, int x, int y, int w, int h, Args&&... args) {
  W* control = new W(std::forward<Args>(args)..., parent);
  control->setObjectName(name);
  control->setGeometry(x, y, w, h);
  return control;
}

// Puts an existing control at its design geometry (a control made by a composite or by a
// function of ui such as `frame_shape`) and gives it back.
template <class W>
W* put(W* control, int x, int y, int w, int h) {
  control->setGeometry(QRect(x, y, w, h));
  return control;
}

// The Tab order of a form's controls, in the order given: one line instead of a setTabOrder
// for each neighbouring pair.
inline void tab_chain(std::initializer_list<QWidget*> controls) {
  QWidget* before = nullptr;
  for (QWidget* w : controls) {
    if (before != nullptr) QWidget::setTabOrder(before, w);
    before = w;
  }
}

}  // namespace ui
