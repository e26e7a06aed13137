#pragma once
// A hyperlink label: a caption in the link colour, underlined, with a pointing hand; a click
// (or Space and Enter while it has the focus) emits clicked(). The caption is plain text and
// the address is the window's business, never the label's text.

#include <QLabel>

namespace maintenance_forms {

class link_label : public QLabel {
  Q_OBJECT

 public:
  explicit link_label(const QString& caption, QWidget* parent = nullptr);

 signals:
  void clicked();

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void paint_state();
};

}  // namespace maintenance_forms
