/*
 * Builds a complete program folder on disk for one test and gives the test direct access to its
 * tables. The constructor lays down the sample tables, the register, the report files and a
 * client-year, in that order. The accessors then open a client-year table afresh for the call and
 * let it go again, so they read what is on disk and not what a form holds in memory. A form is
 * joined to the fixture through context(), whose callbacks write into the data_set's public
 * members for the test to check. Failures of the table library are turned into exceptions.
 */
#include "fixture.h"

#include <QWidget>
#include <stdexcept>

#include "report/document.h"
#include "store/layouts.h"
#include "support/samples.h"

namespace chapter_forms_test {

std::string sample_text(const std::string& table, const std::string& key, const std::string& variant) {
  return "<" + table + " " + key + " " + variant + ">";
}

namespace {

// Turns a failed status into an exception, so a broken set-up stops the test there and does not
// show up later as a puzzling wrong value.
void need(const xbase::status& st) {
  if (!st) throw std::runtime_error(st.to_string());
}

// The rows are stored as 002 and then 001, so record order differs from code order and a lookup
// that just takes the first row gets the wrong client.
void build_register(const fs::path& program) {
  const fs::path file = program / "ceg.dbf";
  need(xbase::table::create(file, store::ceg_layout().fields));
  auto t = xbase::table::open(file);
  if (!t) throw std::runtime_error(t.get_status().to_string());
  xbase::table& ceg = *t.value();
  need(ceg.append_blank());
  need(ceg.replace("vkod", "002"));
  need(ceg.replace("vnev", "Másik Bt."));
  need(ceg.append_blank());
  need(ceg.replace("vkod", "001"));
  need(ceg.replace("vnev", "Minta Kereskedelmi Kft."));
  need(ceg.replace("varos", "Győr"));
  need(ceg.create_tag("vkod", "VKOD"));
  need(ceg.close());
}

}  // namespace

// program_ is set first because samples() is derived from it. The sample tables must be built
// before create_client_year, which is given their folder.
data_set::data_set() : tmp_("dalvesto-chapter-forms") {
  program_ = tmp_.path() / "program";
  fs::create_directories(program_ / "reports");
  support::build_sample_tables(samples(), sample_text);
  build_register(program_);
  for (const auto& entry : fs::directory_iterator(fs::path(DALVESTO_SOURCE_DIR) / "data" / "reports"))
    fs::copy_file(entry.path(), program_ / "reports" / entry.path().filename());
  // Client 001 and the year 2015 give the folder name 00115; context() hands out the same client
  // and year.
  folder_ = program_ / "00115";
  store::create_report r = support::create_client_year(folder_, samples());
  if (!r.ok) throw std::runtime_error(r.line1 + " " + r.st.to_string());
}

void data_set::drop_sample_key(const std::string& table, const std::string& key) {
  support::build_sample_tables(samples(), sample_text, table, key);
}

// Takes the bare table name and throws when the table cannot be opened. The row loops below rely
// on the go_top done here.
std::unique_ptr<xbase::table> data_set::open(const std::string& name) const {
  xbase::open_options o;
  o.mode = xbase::share_mode::shared;
  auto t = xbase::table::open(folder_ / (name + ".dbf"), o);
  if (!t) throw std::runtime_error(t.get_status().to_string());
  need(t.value()->go_top());
  return std::move(t).value();
}

// The table opened here lives until the end of the return statement, so the field is read before
// it is released.
double data_set::number(const std::string& table, const std::string& field) const {
  return open(table)->num(field);
}

std::string data_set::text(const std::string& table, const std::string& field) const {
  return xbase::rtrim(open(table)->str(field));
}

// Changes the first row, where open() leaves the table. Closing explicitly lets a failed close
// throw.
void data_set::set(const std::string& table, const std::string& field, const xbase::value& v) const {
  auto t = open(table);
  need(t->replace(field, v));
  need(t->close());
}

std::optional<bool> data_set::kesz(const std::string& code) const {
  auto t = open("kesz");
  for (; !t->eof(); need(t->skip()))
    if (xbase::rtrim(t->str("lap")) == code) return t->logical("lkesz");
  return std::nullopt;
}

// The loop does not stop at a match, so a repeated code has all its rows changed, and an unknown
// code changes nothing without an error.
void data_set::set_kesz(const std::string& code, bool done) const {
  auto t = open("kesz");
  for (; !t->eof(); need(t->skip()))
    if (xbase::rtrim(t->str("lap")) == code) need(t->replace("lkesz", done));
  need(t->close());
}

void data_set::delete_kesz(const std::string& code) const {
  auto t = open("kesz");
  for (; !t->eof(); need(t->skip()))
    if (xbase::rtrim(t->str("lap")) == code) need(t->delete_record());
  need(t->close());
}

std::vector<data_set::print_line> data_set::nyom(const std::string& prefix) const {
  std::vector<print_line> out;
  auto t = open("nyom");
  need(t->set_order(""));
  for (need(t->go_top()); !t->eof(); need(t->skip())) {
    const std::string code = t->str("cskod");
    // rfind with position 0 is a "begins with" test: prefix 31 takes 3103 but not 0310.
    if (code.rfind(prefix, 0) == 0)
      out.push_back({code, static_cast<int>(t->num("sor")), xbase::rtrim(t->str("szov1"))});
  }
  return out;
}

int data_set::csopfej_rows(const std::string& prefix) const {
  int n = 0;
  auto t = open("csopfej");
  for (; !t->eof(); need(t->skip()))
    if (t->str("cskod").rfind(prefix, 0) == 0) ++n;
  return n;
}

std::vector<std::vector<std::string>> data_set::rows(const std::string& table,
                                                     const std::vector<const char*>& fields) const {
  std::vector<std::vector<std::string>> out;
  auto t = open(table);
  for (; !t->eof(); need(t->skip())) {
    std::vector<std::string> r;
    for (const char* name : fields) r.push_back(xbase::rtrim(t->str(name)));
    out.push_back(r);
  }
  return out;
}

// The callbacks capture this, so the data_set must outlive any form opened with the context, and
// it must not be moved meanwhile.
chapter_forms::chapter_context data_set::context() {
  chapter_forms::chapter_context c;
  c.program = program_;
  c.client_year = folder_;
  c.samples = samples();
  c.pvkod = "001";
  c.pev = 2015;
  c.messages = &messages;
  c.ui_shell = ui_shell;
  c.set_menu_lock = [this](bool l) { locked = l; };
  // at() throws for a bar outside 0 to 6, the range of marks.
  c.set_chapter_mark = [this](int bar, bool done) { marks.at(static_cast<std::size_t>(bar)) = done; };
  // The form name is recorded before chain is asked, so a refused request is listed too.
  c.open_chapter = [this](const std::string& form) {
    chained.push_back(form);
    return chain(form);
  };
  c.show_report = [this](const report::document& doc, QWidget*) {
    ++previews;
    preview_pages = static_cast<int>(doc.pages.size());
  };
  c.show_form = [](QWidget* form) { form->show(); };
  return c;
}

}  // namespace chapter_forms_test
