/*
 * Shows a document's pages one at a time in a modal dialog. Paging goes through show_page(), which
 * clamps the index, updates the buttons and calls render(); zooming changes zoom_ or fit_ and then
 * calls render() too. While fit_ is not 0, render() works zoom_ out from the size of the page
 * area, and a resize of that area draws the page again. Choosing a fixed zoom sets fit_ to 0 and
 * ends that.
 */
#include "report_windows/preview.h"

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <cmath>

#include "report/fonts.h"
#include "report/render.h"
#include "report_windows/printer.h"

namespace report {

namespace {
constexpr double screen_dpi = 96;
// Kept in ascending order: zoom_in() takes the first larger step and zoom_out() searches from the
// end. Step i sits at index i + 2 of the zoom box, after the two fitting choices.
const double zoom_steps[] = {0.5, 0.75, 1.0, 1.25, 1.5, 2.0, 3.0};
}  // namespace

preview_window::preview_window(document doc, QWidget* parent) : QDialog(parent), doc_(std::move(doc)) {
  setObjectName(QStringLiteral("preview"));
  setWindowTitle(QStringLiteral("Nyomtatási kép"));
  setModal(true);
  setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint);

  auto* bar = new QHBoxLayout;
  auto button = [this, bar](const char* name, const QString& caption, const QString& tip) {
    auto* b = new QPushButton(caption, this);
    b->setObjectName(QLatin1String(name));
    b->setToolTip(tip);
    // Push buttons in a QDialog are auto-default, so without this Enter could press one of them.
    b->setAutoDefault(false);
    bar->addWidget(b);
    return b;
  };
  first_ = button("elso", QStringLiteral("|<"), QStringLiteral("Első oldal"));
  prev_ = button("elozo", QStringLiteral("<"), QStringLiteral("Előző oldal"));
  page_label_ = new QLabel(this);
  page_label_->setObjectName(QStringLiteral("oldal"));
  page_label_->setMinimumWidth(70);
  page_label_->setAlignment(Qt::AlignCenter);
  bar->addWidget(page_label_);
  next_ = button("kovetkezo", QStringLiteral(">"), QStringLiteral("Következő oldal"));
  last_ = button("utolso", QStringLiteral(">|"), QStringLiteral("Utolsó oldal"));
  bar->addSpacing(16);
  zoom_box_ = new QComboBox(this);
  zoom_box_->setObjectName(QStringLiteral("nagyitas"));
  zoom_box_->addItem(QStringLiteral("Teljes oldal"));
  zoom_box_->addItem(QStringLiteral("Oldalszélesség"));
  // Rounded, not cut, so a product just below a whole number still gives the right caption: 0.75
  // becomes "75%".
  for (double z : zoom_steps) zoom_box_->addItem(QStringLiteral("%1%").arg(std::lround(z * 100)));
  zoom_box_->setToolTip(QStringLiteral("Nagyítás"));
  bar->addWidget(zoom_box_);
  bar->addStretch(1);
  QPushButton* print = button("nyomtatas", QStringLiteral("Nyomtatás"), QStringLiteral("Nyomtatás"));
  QPushButton* close = button("bezar", QStringLiteral("Bezár"), QStringLiteral("Bezár"));

  scroll_ = new QScrollArea(this);
  scroll_->setObjectName(QStringLiteral("lapok"));
  scroll_->setAlignment(Qt::AlignCenter);
  scroll_->setBackgroundRole(QPalette::Dark);
  image_ = new QLabel;
  image_->setObjectName(QStringLiteral("lap"));
  image_->setAlignment(Qt::AlignCenter);
  scroll_->setWidget(image_);
  // The label keeps the size that render() gives it, so a page larger than the area can be
  // scrolled.
  scroll_->setWidgetResizable(false);
  // The viewport's own resize is watched, not the window's, because it also changes when a scroll
  // bar comes or goes.
  scroll_->viewport()->installEventFilter(this);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(bar);
  layout->addWidget(scroll_, 1);

  connect(first_, &QPushButton::clicked, this, &preview_window::first_page);
  connect(prev_, &QPushButton::clicked, this, &preview_window::previous_page);
  connect(next_, &QPushButton::clicked, this, &preview_window::next_page);
  connect(last_, &QPushButton::clicked, this, &preview_window::last_page);
  connect(print, &QPushButton::clicked, this, &preview_window::print_document);
  connect(close, &QPushButton::clicked, this, &QDialog::accept);
  // activated is sent for a choice by the user and not for setCurrentIndex(), so set_zoom() can
  // update the box without coming back here.
  connect(zoom_box_, &QComboBox::activated, this, &preview_window::zoom_chosen);

  resize(900, 700);
  show_page(0);
}

void preview_window::show_page(int index) {
  // Paging past either end stays on the first or last page. With no pages the index is 0, the
  // label reads "0 / 0" and the four paging buttons are disabled.
  page_ = std::clamp(index, 0, std::max(0, page_count() - 1));
  page_label_->setText(QStringLiteral("%1 / %2").arg(page_count() == 0 ? 0 : page_ + 1).arg(page_count()));
  first_->setEnabled(page_ > 0);
  prev_->setEnabled(page_ > 0);
  next_->setEnabled(page_ + 1 < page_count());
  last_->setEnabled(page_ + 1 < page_count());
  render();
  // A new page starts at its top. A change of zoom calls render() directly and so does not reset
  // the scroll bar.
  scroll_->verticalScrollBar()->setValue(0);
}

void preview_window::set_zoom(double zoom) {
  fit_ = 0;
  zoom_ = std::clamp(zoom, 0.2, 4.0);
  // Show the step in the box when it is one; else the box keeps its last choice.
  for (int i = 0; i < static_cast<int>(std::size(zoom_steps)); ++i)
    if (std::fabs(zoom_steps[i] - zoom_) < 0.001) zoom_box_->setCurrentIndex(i + 2);
  render();
}

void preview_window::zoom_in() {
  for (double z : zoom_steps)
    if (z > zoom_ + 0.001) return set_zoom(z);
}

void preview_window::zoom_out() {
  for (auto it = std::rbegin(zoom_steps); it != std::rend(zoom_steps); ++it)
    if (*it < zoom_ - 0.001) return set_zoom(*it);
}

void preview_window::zoom_chosen(int index) {
  if (index == 0 || index == 1) {
    fit_ = index + 1;
    render();
  } else {
    set_zoom(zoom_steps[index - 2]);
  }
}

void preview_window::render() {
  if (page_count() == 0) {
    image_->clear();
    return;
  }
  const QSize view = scroll_->viewport()->size();
  const double page_w = doc_.width / mm_per_inch * screen_dpi,
               page_h = doc_.height / mm_per_inch * screen_dpi;
  // The tighter side decides. An A4 portrait page is about 794 x 1123 pixels at 96 dpi, so a 900 x
  // 700 area gives min(884 / 794, 684 / 1123), about 0.61. The 16 pixels leave a margin around the
  // page.
  if (fit_ == 1) zoom_ = std::min((view.width() - 16) / page_w, (view.height() - 16) / page_h);
  // Room for the vertical scroll bar is taken off whether or not it is showing, as a page fitted
  // to the width is often taller than the area.
  if (fit_ == 2) zoom_ = (view.width() - 16 - scroll_->verticalScrollBar()->sizeHint().width()) / page_w;
  // Also catches an area smaller than the margin, where the fit would come out at zero or below.
  zoom_ = std::clamp(zoom_, 0.1, 4.0);
  const double ratio = devicePixelRatioF();
  // Drawn at the screen's real resolution: with a ratio of 2 and zoom 1.0 that is 192 dpi. Setting
  // the same ratio on the pixmap keeps its size on screen while the text stays sharp.
  QImage img = page_image(doc_, page_, screen_dpi * zoom_ * ratio);
  QPixmap pm = QPixmap::fromImage(img);
  pm.setDevicePixelRatio(ratio);
  image_->setPixmap(pm);
  image_->resize(pm.deviceIndependentSize().toSize());
}

void preview_window::print_document() {
  xbase::status error = xbase::status::ok();
  // A cancelled dialog is passed over in silence; a failure brings up the message.
  if (print_with_dialog(doc_, this, &error) == print_outcome::failed)
    QMessageBox::warning(this, QStringLiteral("Nyomtatás"), QString::fromStdString(error.message()));
}

void preview_window::keyPressEvent(QKeyEvent* e) {
  switch (e->key()) {
    case Qt::Key_PageDown:
      return next_page();
    case Qt::Key_PageUp:
      return previous_page();
    case Qt::Key_Home:
      if (e->modifiers() & Qt::ControlModifier) return first_page();
      break;
    case Qt::Key_End:
      if (e->modifiers() & Qt::ControlModifier) return last_page();
      break;
    case Qt::Key_Plus:
      return zoom_in();
    case Qt::Key_Minus:
      return zoom_out();
    default:
      break;
  }
  // Other keys, and Home or End without Ctrl, go to QDialog, which closes the window on Escape.
  QDialog::keyPressEvent(e);
}

bool preview_window::eventFilter(QObject* watched, QEvent* e) {
  // The event is still passed on, so the scroll area handles its own resize as usual.
  if (watched == scroll_->viewport() && e->type() == QEvent::Resize && fit_ != 0) render();
  return QDialog::eventFilter(watched, e);
}

void preview(const document& doc, QWidget* parent) {
  preview_window w(doc, parent);
  w.setWindowState(w.windowState() | Qt::WindowMaximized);
  w.exec();
}

}  // namespace report
