#pragma once
// The program's running parts that every later form reaches: the main set of open tables,
// the dialogs that keep their answers in the globals, and the open-error pattern.

#include <filesystem>
#include <functional>
#include <string>

#include "ui/messenger.h"
#include "xbase/session.h"

namespace app {

// The program's main set of open tables (the menu's). Created on first use with the current
// folder of the process; main() and tests set it up with reset_main_session().
xbase::session& main_session();
void reset_main_session(const std::filesystem::path& current_folder);

// The dialogs as the program uses them, zoomed as its windows are (program_shell): the
// question dialogs leave their answer in g().pvissza, uzen3 in g().vissza, and return it.
ui::messenger& messages();
void uzen1(const std::string& line1);
void uzen12(const std::string& line1, const std::string& line2);
void uzen13(const std::string& line1, const std::string& line2, const std::string& line3);
bool uzen22i(const std::string& line1, const std::string& line2);
bool uzen22h(const std::string& line1, const std::string& line2);
bool uzen23h(const std::string& line1, const std::string& line2, const std::string& line3);
bool uzen3(const std::string& line);

// The open-error pattern with the program's dialogs: one open; on failure the open-error
// message in uzen12; returns whether the open worked.
bool nyithiba(const std::function<xbase::status()>& open);

// A messenger that keeps the answers in the globals and hands everything on to `inner`
// (tests wrap their recorder in it).
class answer_messenger : public ui::messenger {
 public:
  explicit answer_messenger(ui::messenger& inner) : inner_(inner) {}
  void uzen1(const std::string& a) override { inner_.uzen1(a); }
  void uzen12(const std::string& a, const std::string& b) override { inner_.uzen12(a, b); }
  void uzen13(const std::string& a, const std::string& b, const std::string& c) override {
    inner_.uzen13(a, b, c);
  }
  bool uzen22i(const std::string& a, const std::string& b) override;
  bool uzen22h(const std::string& a, const std::string& b) override;
  bool uzen23h(const std::string& a, const std::string& b, const std::string& c) override;
  bool uzen3(const std::string& a) override;
  void warning(const std::string& text) override { inner_.warning(text); }

 private:
  ui::messenger& inner_;
};

// Ends the event loop once the handler that called it has returned.
void quit_program();

// Qt's own Hungarian texts for the standard dialogs (printer, file and folder dialogs, their
// questions and buttons), loaded into the application once. False when Qt's translations are
// not installed; the standard dialogs speak English then.
bool load_qt_translations();

}  // namespace app
