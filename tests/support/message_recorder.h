#pragma once
// A stand-in for the program's dialogs: every message is kept as one line ("uzen12: first |
// second"), and the questions take the queued answers in turn ("Nem" when none is left).

#include <deque>
#include <string>
#include <vector>

#include "ui/messenger.h"

namespace support {

class message_recorder : public ui::messenger {
 public:
  std::vector<std::string> shown;
  std::deque<bool> answers;

  void uzen1(const std::string& a) override { shown.push_back("uzen1: " + a); }
  void uzen12(const std::string& a, const std::string& b) override {
    shown.push_back("uzen12: " + a + " | " + b);
  }
  void uzen13(const std::string& a, const std::string& b, const std::string& c) override {
    shown.push_back("uzen13: " + a + " | " + b + " | " + c);
  }
  bool uzen22i(const std::string& a, const std::string& b) override {
    return ask("uzen22i: " + a + " | " + b);
  }
  bool uzen22h(const std::string& a, const std::string& b) override {
    return ask("uzen22h: " + a + " | " + b);
  }
  bool uzen23h(const std::string& a, const std::string& b, const std::string& c) override {
    return ask("uzen23h: " + a + " | " + b + " | " + c);
  }
  bool uzen3(const std::string& a) override { return ask("uzen3: " + a); }
  void warning(const std::string& text) override { shown.push_back("warning: " + text); }

 private:
  bool ask(const std::string& line) {
    shown.push_back(line);
    if (answers.empty()) return false;
    const bool a = answers.front();
    answers.pop_front();
    return a;
  }
};

}  // namespace support
