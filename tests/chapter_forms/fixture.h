#pragma once
// A program folder with small sample tables, the shipped report layouts, a client register
// and a fresh client-year data set (client 001, 2015), and a chapter context that records
// what a chapter form asks of the program, for the chapter forms' tests.

#include <QString>
#include <QStringList>
#include <array>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "chapter_forms/context.h"
#include "support/temp_folder.h"
#include "ui/messenger.h"
#include "xbase/table.h"

class QWidget;

namespace chapter_forms_test {

namespace fs = std::filesystem;

// The sample text of a key and variant names its origin: "<p03sz 04 sz2>".
std::string sample_text(const std::string& table, const std::string& key, const std::string& variant);

class recorder : public ui::messenger {
 public:
  void uzen1(const std::string& a) override { lines.push_back(a); }
  void uzen12(const std::string& a, const std::string& b) override { lines.push_back(a + "|" + b); }
  void uzen13(const std::string& a, const std::string& b, const std::string& c) override {
    lines.push_back(a + "|" + b + "|" + c);
  }
  bool uzen22i(const std::string& a, const std::string& b) override { return ask(a + "|" + b); }
  bool uzen22h(const std::string& a, const std::string& b) override { return ask(a + "|" + b); }
  bool uzen23h(const std::string& a, const std::string& b, const std::string& c) override {
    return ask(a + "|" + b + "|" + c);
  }
  bool uzen3(const std::string& a) override { return ask(a); }
  void warning(const std::string& text) override { warnings.push_back(text); }

  bool ask(const std::string& q) {
    lines.push_back(q);
    return answer;
  }
  std::vector<std::string> lines;
  std::vector<std::string> warnings;
  bool answer = false;
};

class data_set {
 public:
  data_set();

  const fs::path& program() const { return program_; }
  const fs::path& folder() const { return folder_; }
  fs::path samples() const { return program_ / "MINTA15"; }

  // Rebuilds one sample table without `key`.
  void drop_sample_key(const std::string& table, const std::string& key);

  // Opens a table of the client-year folder on its own (shared), positioned on its first row.
  std::unique_ptr<xbase::table> open(const std::string& name) const;
  // A field of the first row of a one-row table.
  double number(const std::string& table, const std::string& field) const;
  std::string text(const std::string& table, const std::string& field) const;
  void set(const std::string& table, const std::string& field, const xbase::value& v) const;
  // kesz rows by page code; nullopt when the row is missing.
  std::optional<bool> kesz(const std::string& code) const;
  void set_kesz(const std::string& code, bool done) const;
  void delete_kesz(const std::string& code) const;
  // The print lines of chapter codes beginning with `prefix`, in record order.
  struct print_line {
    std::string cskod;
    int sor;
    std::string szov1;
  };
  std::vector<print_line> nyom(const std::string& prefix) const;
  int csopfej_rows(const std::string& prefix) const;
  // The rows of a list table in record order: the named fields, right blanks removed.
  std::vector<std::vector<std::string>> rows(const std::string& table,
                                             const std::vector<const char*>& fields) const;

  // The context of a form opened in the tests: messages to `messages`, the lock and the
  // marks kept here, the chain recorded (and answered by `chain`).
  chapter_forms::chapter_context context();

  recorder messages;
  ui::shell_services ui_shell;  // handed to the forms (a test sets the zoom here)
  bool locked = false;
  std::array<bool, 7> marks{};
  std::vector<std::string> chained;
  std::function<bool(const std::string&)> chain = [](const std::string&) { return false; };
  int previews = 0;
  int preview_pages = 0;

 private:
  support::temp_folder tmp_;
  fs::path program_;
  fs::path folder_;
};

}  // namespace chapter_forms_test
