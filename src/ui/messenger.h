#pragma once
// The program's messages and questions as the logic code sees them: plain C++, no window
// types, so that start-up, upgrade and the other decisions can run in tests with a recording
// messenger. dialogs() is the messenger of the real modal dialogs.
//
// Texts are UTF-8. The question dialogs return their answer; the callers that keep it in the
// program's answer variables do so themselves (the user interface cannot see them).

#include <functional>
#include <string>

#include "xbase/status.h"

namespace ui {

// Shown when a guarded open of shared data fails, whatever the reason.
inline constexpr const char* open_error_text = "Jelenleg másik felhasználó is használja az ügyfél adatait!";

class messenger {
 public:
  virtual ~messenger() = default;
  // Messages with "OK".
  virtual void uzen1(const std::string& line1) = 0;
  virtual void uzen12(const std::string& line1, const std::string& line2) = 0;
  virtual void uzen13(const std::string& line1, const std::string& line2, const std::string& line3) = 0;
  // Questions with "Igen" and "Nem": true for "Igen"; "Nem" and Esc give false.
  virtual bool uzen22i(const std::string& line1, const std::string& line2) = 0;
  virtual bool uzen22h(const std::string& line1, const std::string& line2) = 0;
  virtual bool uzen23h(const std::string& line1, const std::string& line2, const std::string& line3) = 0;
  // The one-line question with "Nem" and "Igen".
  virtual bool uzen3(const std::string& line) = 0;
  // The field checks' warning box titled "Hibás adat!".
  virtual void warning(const std::string& text) = 0;
};

// The messenger of the program's modal dialogs (dialogs.h). Needs a QApplication.
messenger& dialogs();

// The open-error pattern: runs one open; when it fails, shows the open-error message with an
// empty second line in uzen12, and returns whether the open worked.
bool nyithiba(const std::function<xbase::status()>& open, messenger& m = dialogs());

}  // namespace ui
