#pragma once
// The progress window: a title line, a task line, a bar of 322 pixels that fills from the
// left and the percentage centred on it. A second percentage label lies exactly over the
// first and shows the part of the text that the filled bar covers, in the bar's colours.
//
// Progress only grows, except for a reset to 0; the percentage shown changes only when its
// whole number changes.

#include <QString>
#include <QWidget>
#include <functional>

class QFrame;
class QLabel;

namespace ui {

class thermometer : public QWidget {
  Q_OBJECT

 public:
  static constexpr int bar_max_width = 322;

  // Window title, title line, basis (the progress that means 100 %; 0: progress values are
  // percentages). The window is centred and visible as soon as it exists.
  explicit thermometer(const QString& window_title = {}, const QString& title = {}, double basis = 0,
                       QWidget* parent = nullptr);

  void settitle(const QString& title = {});
  // Records the progress (and the task, when given) and shows it; without arguments it only
  // shows the state again.
  void update();
  void update(double progress);
  void update(double progress, const QString& task);
  // Shows 100 % with the task ("Complete." when none), pauses, and releases the window when
  // the caller registered its reference with set_thermref.
  void complete(const QString& task = QStringLiteral("Complete."));

  // Shows a percentage directly (clamped to 0…100): the bar, the centred label and its
  // covered part; for callers that count in steps of their own.
  void set_percentage(int p);

  // The caller's reference to this window: `clear` empties it when complete() releases the
  // window. Without it complete() leaves the window open.
  void set_thermref(std::function<void()> clear) { thermref_ = std::move(clear); }
  bool has_thermref() const { return static_cast<bool>(thermref_); }
  void set_pause_ms(int ms) { pause_ms_ = ms; }

  int ipercentage() const { return ipercentage_; }
  double ibasis() const { return ibasis_; }
  const QString& ccurrenttask() const { return ccurrenttask_; }
  double iprogress() const { return iprogress_; }
  int shpthermbarmaxwidth() const { return bar_max_width; }

  QLabel* lblTitle;        // NOLINT: the members' own names
  QLabel* lblTask;         // NOLINT
  QFrame* shpThermBar;     // NOLINT
  QLabel* lblPercentage;   // NOLINT
  QLabel* lblPercentage2;  // NOLINT

 private:
  void record(bool has_progress, double progress, const QString* task);
  void centre_labels(int p);
  int ipercentage_ = 0;
  double ibasis_ = 0;
  QString ccurrenttask_;
  double iprogress_ = 0;
  int pause_ms_ = 1000;
  std::function<void()> thermref_;
};

}  // namespace ui
