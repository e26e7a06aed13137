#pragma once
// The preview window: the pages of a document on screen, with paging, zoom and printing.
// Modal to its caller and opened maximised.

#include <QDialog>
#include <vector>

#include "report/document.h"

class QComboBox;
class QLabel;
class QPushButton;
class QScrollArea;

namespace report {

class preview_window : public QDialog {
  Q_OBJECT
 public:
  explicit preview_window(document doc, QWidget* parent = nullptr);

  int current_page() const { return page_; }  // 0-based
  int page_count() const { return static_cast<int>(doc_.pages.size()); }
  double zoom() const { return zoom_; }  // 1.0 = 100 %

 public slots:
  void show_page(int index);
  void next_page() { show_page(page_ + 1); }
  void previous_page() { show_page(page_ - 1); }
  void first_page() { show_page(0); }
  void last_page() { show_page(page_count() - 1); }
  void set_zoom(double zoom);
  void zoom_in();
  void zoom_out();
  void print_document();

 protected:
  void keyPressEvent(QKeyEvent* e) override;
  // A fitted zoom follows the size of the page area.
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  void render();
  void zoom_chosen(int index);

  document doc_;
  int page_ = 0;
  double zoom_ = 1.0;
  int fit_ = 1;  // 0 none, 1 whole page, 2 page width
  QScrollArea* scroll_ = nullptr;
  QLabel* image_ = nullptr;
  QLabel* page_label_ = nullptr;
  QComboBox* zoom_box_ = nullptr;
  QPushButton* first_ = nullptr;
  QPushButton* prev_ = nullptr;
  QPushButton* next_ = nullptr;
  QPushButton* last_ = nullptr;
};

// Shows the document in a maximised modal preview; returns when the user closes it.
void preview(const document& doc, QWidget* parent = nullptr);

}  // namespace report
