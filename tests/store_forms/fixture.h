#pragma once
// A program folder in a temporary folder with a client register of a few clients, the
// register open in a set of open tables as a caller of the forms has it, and a messenger
// that records every message and answers the questions from a script.

#include <QString>
#include <deque>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "store_forms/context.h"
#include "support/temp_folder.h"
#include "ui/messenger.h"
#include "xbase/codepage.h"
#include "xbase/session.h"

class QWidget;

namespace forms_testing {

namespace fs = std::filesystem;

struct recorded {
  std::string kind, line1, line2;
};

class recording_messenger : public ui::messenger {
 public:
  std::vector<recorded> shown;
  std::deque<bool> answers;  // questions take these in turn; "Nem" when none is left

  void uzen1(const std::string& a) override { shown.push_back({"uzen1", a, ""}); }
  void uzen12(const std::string& a, const std::string& b) override { shown.push_back({"uzen12", a, b}); }
  void uzen13(const std::string& a, const std::string& b, const std::string&) override {
    shown.push_back({"uzen13", a, b});
  }
  bool uzen22i(const std::string& a, const std::string& b) override { return ask("uzen22i", a, b); }
  bool uzen22h(const std::string& a, const std::string& b) override { return ask("uzen22h", a, b); }
  bool uzen23h(const std::string& a, const std::string& b, const std::string&) override {
    return ask("uzen23h", a, b);
  }
  bool uzen3(const std::string& a) override { return ask("uzen3", a, ""); }
  void warning(const std::string& t) override { shown.push_back({"warning", t, ""}); }

  std::string last() const { return shown.empty() ? std::string() : shown.back().line1; }

 private:
  bool ask(const char* kind, const std::string& a, const std::string& b) {
    shown.push_back({kind, a, b});
    if (answers.empty()) return false;
    const bool yes = answers.front();
    answers.pop_front();
    return yes;
  }
};

struct client {
  const char* vkod;
  const char* vnev;
  const char* atkod = "";
  const char* irszam = "";
  const char* varos = "";
};

// The register of most tests: codes 001, 002, 005, 007, in a name order unlike the code order.
std::vector<client> standard_clients();

class program_folder {
  support::temp_folder tmp_;  // made before the session that works in it, removed after it

 public:
  explicit program_folder(const std::vector<client>& clients = standard_clients());
  ~program_folder();
  program_folder(const program_folder&) = delete;
  program_folder& operator=(const program_folder&) = delete;

  const fs::path& path() const { return path_; }
  xbase::table& ceg() { return session.area("ceg"); }
  // A client-year folder with the tables that mark it as holding data.
  void make_year(const std::string& name, bool with_bevezet = true);
  // A client-year header `cegall` with one blank row.
  void make_header(const fs::path& folder);
  std::string code_now() { return xbase::rtrim(ceg().str("vkod")); }
  // The visible codes of the register in code order.
  std::vector<std::string> codes();

  xbase::session session;
  recording_messenger messages;
  store_forms::register_context ctx;
  int billkod = 0;
  bool patvalt = false;
  std::string caption;

 private:
  fs::path path_;
};

// The accounting program's client table with one client "042", as either kind keeps it.
// `mark`: the code-page mark written into the header (0 leaves the table unmarked).
void make_cegek(const fs::path& folder, xbase::code_page cp, std::uint8_t mark);

// Shows a form and waits until it is the active window, so focus moves as the user sees it.
void show_active(QWidget* w);

}  // namespace forms_testing
