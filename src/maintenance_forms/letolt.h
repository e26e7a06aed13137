#pragma once
// The update notice `letolt`: the version in use and the newest one, the owner, and in the
// update variant the link to the installer, in the order variant the link to the order page.
// A click on the link opens it in the browser and closes the notice. Modal, on the dialog
// base, always at its designed size. "Frissítések keresésének kikapcsolása" turns the check
// at start-up off and hides itself; the notice stays open.

#include <QString>

#include "maintenance/update_check.h"
#include "maintenance_forms/context.h"
#include "ui/forms.h"

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

namespace maintenance_forms {

class link_label;

class letolt : public ui::sform {
  Q_OBJECT

 public:
  letolt(const services_context& ctx, const maintenance::notice& n, QWidget* parent = nullptr);

  QString vujver;       // the newest version text
  bool vfriss = false;  // update variant

  QLabel* Label1;          // NOLINT "Frissítések keresése"
  QLineEdit* Text1;        // NOLINT version in use
  QLineEdit* Text2;        // NOLINT newest version
  QLineEdit* Text3;        // NOLINT owner's name
  QLineEdit* Text4;        // NOLINT owner's town
  QLabel* Label6;          // NOLINT "Töltse le a frissítést!" / "Rendelje meg …"
  link_label* Hyperlink1;  // NOLINT the installer or the order page
  QLabel* Label7;          // NOLINT the installation warning
  QPushButton* Command1;   // NOLINT "OK"
  QPushButton* Command2;   // NOLINT "Kilép"
  QPushButton* Command3;   // NOLINT "Frissítések keresésének kikapcsolása"
  QFrame* Shape1;          // NOLINT the frame around Command3

  // The address behind the link (built from the maker's site only).
  const std::string& link_address() const { return address_; }

 private:
  void follow_link();
  void switch_off();
  services_context ctx_;
  std::string address_;
};

// The status line "A program legfrissebb verziójának keresése ...": a small window shown
// without waiting for a key, painted at once (the download that follows blocks).
class status_line_window;

// What the check shows, with the windows above.
class window_update_view : public maintenance::update_view {
 public:
  explicit window_update_view(const services_context& ctx) : ctx_(ctx) {}
  ~window_update_view() override;
  void status_line(bool shown) override;
  void letolt(const maintenance::notice& n) override;

 private:
  services_context ctx_;
  status_line_window* status_ = nullptr;
};

}  // namespace maintenance_forms
