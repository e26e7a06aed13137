/*
 * Shows progress as a window built from plain frames and labels, with no painting code of its own.
 * The update() overloads and complete() go through record(), which keeps the highest progress and
 * turns it into a whole percentage. set_percentage() then sizes the bar and clips the second label
 * to the part the bar covers, so the two must be changed together. complete() also pauses in an
 * event loop of its own and may end the window's life.
 */
#include "ui/thermometer.h"

#include <QEventLoop>
#include <QFontMetrics>
#include <QFrame>
#include <QLabel>
#include <QTimer>
#include <algorithm>
#include <cmath>

#include "ui/forms.h"

namespace ui {

namespace {

constexpr int bar_left = 24, bar_top = 62, bar_height = 20;

int digits(int p) { return p >= 100 ? 3 : (p >= 10 ? 2 : 1); }

QString percent_text(int p) { return QString::number(p) + QLatin1Char('%'); }

}  // namespace

thermometer::thermometer(const QString& window_title, const QString& title, double basis, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint), ibasis_(basis) {
  setObjectName(QStringLiteral("thermometer"));
  setWindowTitle(window_title);
  // The margins on both sides give 322 + 2 × 24 = 370 pixels.
  setFixedSize(bar_max_width + 2 * bar_left, 104);

  QFont bold = font();
  bold.setBold(true);
  lblTitle = new QLabel(title, this);
  lblTitle->setObjectName(QStringLiteral("lblTitle"));
  lblTitle->setFont(bold);
  lblTitle->setGeometry(12, 10, width() - 24, 18);
  lblTask = new QLabel(this);
  lblTask->setObjectName(QStringLiteral("lblTask"));
  lblTask->setGeometry(12, 34, width() - 24, 18);

  // Sibling widgets stack in the order they are made: frame, white ground, bar, then the two
  // labels. Making the bar later would hide the text.
  auto* outer = new QFrame(this);
  outer->setObjectName(QStringLiteral("shpThermFrame"));
  outer->setFrameShape(QFrame::Panel);
  outer->setFrameShadow(QFrame::Sunken);
  outer->setGeometry(bar_left - 2, bar_top - 2, bar_max_width + 4, bar_height + 4);
  auto* back = new QFrame(this);
  back->setObjectName(QStringLiteral("shpThermBack"));
  back->setAutoFillBackground(true);
  QPalette bp = back->palette();
  bp.setColor(QPalette::Window, QColor(255, 255, 255));
  back->setPalette(bp);
  back->setGeometry(bar_left, bar_top, bar_max_width, bar_height);

  shpThermBar = new QFrame(this);
  shpThermBar->setObjectName(QStringLiteral("shpThermBar"));
  shpThermBar->setAutoFillBackground(true);
  QPalette barp = shpThermBar->palette();
  barp.setColor(QPalette::Window, QColor(0, 0, 160));
  shpThermBar->setPalette(barp);
  shpThermBar->setGeometry(bar_left, bar_top, 0, bar_height);

  lblPercentage = new QLabel(percent_text(0), this);
  lblPercentage->setObjectName(QStringLiteral("lblPercentage"));
  lblPercentage->setFont(bold);
  // Without margin and indent the text starts at the label's left edge, which the overlay of the
  // two labels depends on.
  lblPercentage->setMargin(0);
  lblPercentage->setIndent(0);
  lblPercentage->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  lblPercentage2 = new QLabel(percent_text(0), this);
  lblPercentage2->setObjectName(QStringLiteral("lblPercentage2"));
  lblPercentage2->setFont(bold);
  lblPercentage2->setMargin(0);
  lblPercentage2->setIndent(0);
  lblPercentage2->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  lblPercentage2->setAutoFillBackground(true);
  QPalette lp = lblPercentage2->palette();
  lp.setColor(QPalette::Window, QColor(0, 0, 160));
  lp.setColor(QPalette::WindowText, QColor(255, 255, 255));
  lblPercentage2->setPalette(lp);
  centre_labels(0);
  lblPercentage2->resize(0, bar_height);

  centre(this);
  show();
}

void thermometer::settitle(const QString& title) { lblTitle->setText(title); }

// Takes the width from the text of `p`. A text 30 pixels wide starts at (322 - 30) / 2 + 24 - 1 =
// 169. The second label is only moved, since its width is the covered part.
void thermometer::centre_labels(int p) {
  const int w = QFontMetrics(lblPercentage->font()).horizontalAdvance(percent_text(p));
  const int left = (bar_max_width - w) / 2 + bar_left - 1;
  lblPercentage->setGeometry(left, bar_top, w, bar_height);
  lblPercentage2->move(left, bar_top);
}

void thermometer::set_percentage(int p) {
  p = std::clamp(p, 0, 100);
  if (p == ipercentage_) return;
  // Compares with the old percentage, so this must come before the assignment. The labels move at
  // 9 to 10 or 99 to 100, not at 10 to 11.
  if (digits(p) != digits(ipercentage_)) centre_labels(p);
  ipercentage_ = p;
  shpThermBar->resize(bar_max_width * p / 100, bar_height);
  lblPercentage->setText(percent_text(p));
  lblPercentage2->setText(percent_text(p));
  // The covered part of the text: from the label's left edge to the bar's right end.
  const int e = shpThermBar->x() + shpThermBar->width() - 1;
  const int l = lblPercentage2->x();
  const int full = lblPercentage->width();
  // At 50 % the bar is 161 wide and ends at 184; a text 30 wide at 169 gets 184 - 169 = 15 covered
  // pixels.
  int covered = 0;
  if (e < l)
    covered = 0;
  else if (e >= l + full - 1)
    covered = full;
  else
    covered = e - l;
  lblPercentage2->resize(covered, bar_height);
}

void thermometer::record(bool has_progress, double progress, const QString* task) {
  if (has_progress) iprogress_ = progress == 0 ? 0 : std::max(iprogress_, progress);
  if (task != nullptr) ccurrenttask_ = *task;
  const double raw = ibasis_ != 0 ? std::trunc(iprogress_ * 100 / ibasis_) : std::trunc(iprogress_);
  // Limits the double before the cast, because converting a value outside the range of int is
  // undefined.
  set_percentage(static_cast<int>(std::clamp(raw, -1.0, 101.0)));
  if (lblTask->text() != ccurrenttask_) lblTask->setText(ccurrenttask_);
  // The qualified name is needed: the class's own update() would call record() again without end.
  QWidget::update();
}

void thermometer::update() { record(false, 0, nullptr); }
void thermometer::update(double progress) { record(true, progress, nullptr); }
void thermometer::update(double progress, const QString& task) { record(true, progress, &task); }

void thermometer::complete(const QString& task) {
  update(ibasis_ != 0 ? ibasis_ : 100, task.isEmpty() ? QStringLiteral("Complete.") : task);
  QEventLoop pause;
  QTimer::singleShot(pause_ms_, &pause, &QEventLoop::quit);
  pause.exec(QEventLoop::ExcludeUserInputEvents);
  if (thermref_) {
    // Emptied before the call, so has_thermref() is already false while the caller's function
    // runs.
    auto clear = std::move(thermref_);
    thermref_ = nullptr;
    clear();
    close();
    // Deletes later from the event loop, as this method still runs on the object; the window must
    // therefore be on the heap.
    deleteLater();
  }
}

}  // namespace ui
