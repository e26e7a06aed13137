#include "report_tables/client_year.h"

#include "base/change_notes.h"
#include "base/client_year.h"
#include "report/format.h"
#include "report/text_util.h"
#include "store/folders.h"
#include "store/register_table.h"
#include "store/settings.h"

namespace report_tables {

using report::data_source;
using report::lower;
using report::request;
using report::to_text;

namespace fs = std::filesystem;

namespace {

// Wants exactly n characters, each an ASCII digit. An empty string passes when n is 0, which is
// why is_annex() tests for empty before it calls this.
bool digits(const std::string& s, std::size_t n) {
  if (s.size() != n) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

// The alias is the lowercased file name without folder or extension, so a full path ending in
// mellekl is opened as "mellekl". The order is set on the selected area, which is the table just
// opened.
xbase::status use(xbase::session& s, const std::string& name, const std::string& order = {}) {
  if (xbase::status st = s.use(name, xbase::share_mode::shared, lower(fs::path(name).stem().string()), true);
      !st)
    return st;
  if (!order.empty()) return s.selected()->set_order(order);
  return xbase::status::ok();
}

// The register, read-only, on the row of the client.
xbase::status open_client(xbase::session& s, const client_year& cy) {
  if (xbase::status st = store::open_register(s, cy.program_folder, {.read_only = true}); !st) return st;
  if (store::seek_client(s.area("ceg"), cy.code)) return xbase::status::ok();
  return xbase::status::error(xbase::error_kind::missing, "ceg: nincs " + cy.code + " kódú ügyfél");
}

// Accepts mell1 to mell16 without a leading zero, plus mell12b and mell13b: "mell7" passes,
// "mell07" and "mell17" do not. The limit of two digits keeps std::stoi from throwing.
bool is_annex(const std::string& n) {
  if (n.rfind("mell", 0) != 0) return false;
  const std::string rest = n.substr(4);
  if (rest == "12b" || rest == "13b") return true;
  if (rest.empty() || rest.size() > 2 || !digits(rest, rest.size()) || rest[0] == '0') return false;
  const int number = std::stoi(rest);
  return number >= 1 && number <= 16;
}

}  // namespace

fs::path client_year::folder() const {
  // A code or a year that names no client-year folder names no path either.
  const std::optional<std::string> name = base::client_year_name(code, year);
  return name ? program_folder / *name : fs::path();
}

xbase::status client_year::validate() const {
  if (!base::valid_client_code(code))
    return xbase::status::error(xbase::error_kind::invalid, "az ügyfélkód három számjegy legyen: " + code);
  if (year < 1990 || year > 2099)
    return xbase::status::error(xbase::error_kind::invalid, "érvénytelen év: " + std::to_string(year));
  // The error_code overloads turn an unreadable path into false instead of an exception. Code and
  // year are checked before this, since folder() is empty when they name no folder.
  std::error_code ec;
  if (!fs::is_directory(program_folder, ec))
    return xbase::status::error(xbase::error_kind::missing,
                                program_folder.string() + ": a programmappa nem létezik");
  if (!fs::is_directory(folder(), ec))
    return xbase::status::error(xbase::error_kind::missing,
                                folder().string() + ": az ügyfél-év mappája nem létezik");
  return xbase::status::ok();
}

xbase::result<request> prepare(xbase::session& s, const client_year& cy, const std::string& name,
                               const std::string& prefix) {
  if (xbase::status st = cy.validate(); !st) return st;
  if (!prefix.empty() && !digits(prefix, 2))
    return xbase::status::error(xbase::error_kind::invalid,
                                "a fejezet előtagja két számjegy legyen: " + prefix);
  const std::string n = lower(name);
  if (xbase::status st = s.close_all(false); !st) return st;
  s.settings().exclusive = false;
  s.set_current_folder(cy.folder());
  const fs::path samples = store::file_in(s, cy.program_folder, store::samples_folder_name);
  s.set_search_path(store::search_path(s, cy.program_folder, samples));

  request r;
  r.layout = n;
  r.vars = report::default_globals(cy.code, cy.year);
  auto fail = [](const xbase::status& st) { return xbase::result<request>(st); };

  if (n == "nyom1") {
    if (auto st = use(s, "nyom", "cskod"); !st) return fail(st);
    if (!prefix.empty()) r.filter = report::prefix_filter("cskod", prefix);
  } else if (n == "fedolap" || n == "nyom2") {
    // As the print dialog leaves them: oldal 1, nyom related to csopfej on cskod.
    r.vars["oldal"] = 1.0;
    if (auto st = use(s, "csopfej", "cskod"); !st) return fail(st);
    if (auto st = use(s, "bevezet"); !st) return fail(st);
    if (auto st = open_client(s, cy); !st) return fail(st);
    if (auto st = use(s, "nyom", "cskod"); !st) return fail(st);
    r.relations.push_back({"cskod", "csopfej", "cskod"});
    if (!prefix.empty()) r.filter = report::prefix_filter("cskod", prefix);
  } else if (is_annex(n) || n == "kerdes") {
    r.vars["oldal"] = 1.0;
    if (auto st = use(s, "bevezet"); !st) return fail(st);
    if (auto st = open_client(s, cy); !st) return fail(st);
    if (n == "mell5") {
      if (auto st = use(s, (samples / "mellekl").string()); !st) return fail(st);
    } else if (n == "kerdes") {
      if (auto st = s.select("ceg"); !st) return fail(st);
      // The current client only: a run from its row to the end of the register would print
      // the clients after it as well.
      r.from_top = false;
      r.filter = [code = cy.code](data_source& src) {
        auto v = src.field({}, "vkod");
        return v && to_text(*v).trimmed().toStdString() == code;
      };
    } else if (auto st = s.select("bevezet"); !st) {
      return fail(st);
    }
  } else if (n == "bevezet") {
    // The change notes' printout: over the settings row, which the program's first start in
    // the folder creates, with the notes offered as the dialog prints them.
    std::error_code ec;
    if (!fs::exists(store::file_in(s, cy.program_folder, "beall.dbf"), ec))
      return xbase::status::error(xbase::error_kind::missing,
                                  (cy.program_folder / "beall.dbf").string() +
                                      ": a beállítások táblája hiányzik; a program első indítása hozza létre "
                                      "ebben a mappában");
    if (auto st = store::settings::open(s, cy.program_folder, xbase::share_mode::shared, true); !st)
      return fail(st);
    if (auto st = s.select(store::settings::alias); !st) return fail(st);
    r.vars["modszov"] = xbase::value(base::modos_print_text());
  } else {
    return xbase::status::error(xbase::error_kind::invalid, "ismeretlen nyomtatvány: " + name);
  }
  return r;
}

}  // namespace report_tables
