#pragma once
// Test doubles of what the start-up shows and calls.

#include <string>
#include <vector>

#include "app/startup.h"
#include "maintenance/services.h"
#include "support/message_recorder.h"

namespace test {

// Records every message; questions are answered "Nem".
using recording_messenger = support::message_recorder;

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
