#pragma once
// Test doubles of what the start-up shows and calls.

#include <string>
#include <vector>

#include "app/startup.h"
#include "maintenance/services.h"
#include "ui/messenger.h"

namespace test {

// Records every message; questions get the answer set beforehand.
class recording_messenger : public ui::messenger {
 public:
  std::vector<std::string> shown;  // "uzen12: line1 | line2"
  bool answer = false;

  void uzen1(const std::string& a) override { shown.push_back("uzen1: " + a); }
  void uzen12(const std::string& a, const std::string& b) override {
    shown.push_back("uzen12: " + a + " | " + b);
  }
  void uzen13(const std::string& a, const std::string& b, const std::string& c) override {
    shown.push_back("uzen13: " + a + " | " + b + " | " + c);
  }
  bool uzen22i(const std::string& a, const std::string& b) override {
    shown.push_back("uzen22i: " + a + " | " + b);
    return answer;
  }
  bool uzen22h(const std::string& a, const std::string& b) override {
    shown.push_back("uzen22h: " + a + " | " + b);
    return answer;
  }
  bool uzen23h(const std::string& a, const std::string& b, const std::string& c) override {
    shown.push_back("uzen23h: " + a + " | " + b + " | " + c);
    return answer;
  }
  bool uzen3(const std::string& a) override {
    shown.push_back("uzen3: " + a);
    return answer;
  }
  void warning(const std::string& text) override { shown.push_back("warning: " + text); }
};

class recording_view : public app::startup_view {
 public:
  std::string caption;
  int menus_built = 0;
  bool window_prepared = false;
  void prepare_main_window() override { window_prepared = true; }
  void set_caption(const std::string& c) override { caption = c; }
  void build_menu() override { ++menus_built; }
};

class fake_services : public maintenance::services {
 public:
  int update_checks = 0;
  int change_notes = 0;
  void httpletolt() override { ++update_checks; }
  void modos() override { ++change_notes; }
};

}  // namespace test
