#pragma once
// What the output forms' tests share: a program folder with the test sample tables (each text
// names its origin, "<p03sz 04 sz2>"), the client-year 001/2015 and a client register holding
// "Minta Kft.", and a messenger that keeps the lines of every message it is shown.

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "base/messenger.h"
#include "output/forms/context.h"
#include "platform/recording_shell.h"
#include "store/layouts.h"
#include "support/samples.h"
#include "xbase/table.h"

namespace support {

struct shown_message {
  std::string line1, line2, line3;
};

// Keeps every message with its lines; answers every question "Nem".
class line_recorder : public base::messenger {
 public:
  std::vector<shown_message> shown;
  void uzen1(const std::string& a) override { shown.push_back({a, {}, {}}); }
  void uzen12(const std::string& a, const std::string& b) override { shown.push_back({a, b, {}}); }
  void uzen13(const std::string& a, const std::string& b, const std::string& c) override {
    shown.push_back({a, b, c});
  }
  bool uzen22i(const std::string&, const std::string&) override { return false; }
  bool uzen22h(const std::string&, const std::string&) override { return false; }
  bool uzen23h(const std::string&, const std::string&, const std::string&) override { return false; }
  bool uzen3(const std::string&) override { return false; }
  void warning(const std::string& a) override { shown.push_back({a, {}, {}}); }
};

// Makes the program folder `program` (MINTA15, 00115 and ceg.dbf with client 001 "Minta Kft.");
// `more_samples` adds to the sample folder before the client-year is made from it. False when
// a step fails.
inline bool make_output_program(const std::filesystem::path& program,
                                const std::function<void(const std::filesystem::path&)>& more_samples = {}) {
  std::filesystem::create_directories(program);
  build_sample_tables(program / "MINTA15",
                      [](const std::string& t, const std::string& k, const std::string& v) {
                        return "<" + t + " " + k + " " + v + ">";
                      });
  if (more_samples) more_samples(program / "MINTA15");
  if (!create_client_year(program / "00115", program / "MINTA15").ok) return false;
  if (!xbase::table::create(program / "ceg.dbf", store::ceg_layout().fields).is_ok()) return false;
  auto t = xbase::table::open(program / "ceg.dbf");
  if (!t.is_ok()) return false;
  xbase::table& ceg = **t;
  return ceg.append_blank() && ceg.replace("vkod", xbase::value(std::string("001"))) &&
         ceg.replace("vnev", xbase::value(std::string("Minta Kft."))) && ceg.create_tag("vkod", "VKOD") &&
         ceg.close();
}

// The context of an output form in such a folder: client 001 in 2015, its messages and its
// shell; a test adds the dialogs and hooks it looks at.
inline output_forms::output_context output_context_in(const std::filesystem::path& program,
                                                      base::messenger& messages,
                                                      platform::recording_shell& shell) {
  output_forms::output_context c;
  c.program = program;
  c.client_year = program / "00115";
  c.samples = program / "MINTA15";
  c.pvkod = "001";
  c.pev = 2015;
  c.messages = &messages;
  c.shell = &shell;
  return c;
}

// Renames the register's first client.
inline bool set_client_name(const std::filesystem::path& program, const std::string& name) {
  auto t = xbase::table::open(program / "ceg.dbf");
  if (!t) return false;
  xbase::table& ceg = **t;
  return ceg.go_top() && ceg.replace("vnev", xbase::value(name)) && ceg.close();
}

}  // namespace support
