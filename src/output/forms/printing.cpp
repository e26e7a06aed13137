/*
 * Opens tables for printing, places the register on the client, runs a layout and hands the result
 * to its destination. A caller takes a session from own_tables, opens its tables in it, then
 * passes it with a request to run_and_send. The opening and printing calls report a failure in a
 * dialog and return false.
 */
#include "output/forms/printing.h"

#include "platform/shell.h"
#include "store/folders.h"
#include "ui/shell.h"
#include "xbase/env.h"
#include "xbase/table.h"

namespace output_forms {

// Sixteen annexes plus the two samples, mell12b and mell13b, each right after its own form; the
// names must match those layouts_of gives.
const std::array<const char*, 18> annex_run = {"mell1",   "mell2",  "mell3",   "mell4",  "mell5",  "mell6",
                                               "mell7",   "mell8",  "mell9",   "mell10", "mell11", "mell12",
                                               "mell12b", "mell13", "mell13b", "mell14", "mell15", "mell16"};

std::unique_ptr<xbase::session> own_tables(const output_context& ctx) {
  auto s = std::make_unique<xbase::session>(ctx.client_year);
  s->set_search_path(store::search_path(*s, ctx.program, ctx.samples));
  ctx.ui_shell.apply(*s);
  return s;
}

bool open_guarded(xbase::session& s, const output_context& ctx, const std::string& file,
                  xbase::share_mode mode, const std::string& alias, const std::string& order,
                  bool read_only) {
  return ui::nyithiba(
      [&] {
        // Each step runs only while st is good, so st keeps the first failure. A table that opened
        // but could not be ordered or positioned is closed again, and the result of that close is
        // dropped so the first error is the one returned.
        xbase::status st = s.use(file, mode, alias, read_only);
        if (st && !order.empty()) st = s.area(alias).set_order(order);
        if (st) st = s.area(alias).go_top();
        if (!st && s.used(alias)) (void)s.close(alias);
        return st;
      },
      ctx.msg());
}

bool cegnyit(xbase::session& s, const output_context& ctx) {
  if (!ui::nyithiba([&] { return store::open_register(s, ctx.program, {.code_order = true}); }, ctx.msg()))
    return false;
  xbase::table& ceg = s.area("ceg");
  auto found = ceg.seek(xbase::value(ctx.pvkod));
  // The result may be read only once is_ok holds, hence the order of the tests.
  if (!found.is_ok() || !*found || ceg.eof()) {
    ctx.msg().uzen12("Ilyen kódú ügyfél nincs!", "");
    (void)s.close("ceg");
    return false;
  }
  return true;
}

bool open_mellekl(xbase::session& s, const output_context& ctx) {
  const std::string file = xbase::find_case_insensitive(s.environment(), ctx.samples, "mellekl.dbf").string();
  return open_guarded(s, ctx, file, xbase::share_mode::shared, "mellekl", {}, true);
}

report::request request_for(const output_context& ctx, const std::string& layout, double oldal) {
  report::request r;
  r.layout = layout;
  r.vars = report::default_globals(ctx.pvkod, ctx.pev);
  // Set after the defaults, so the caller's page number wins.
  r.vars["oldal"] = oldal;
  return r;
}

bool run_and_send(xbase::session& s, const output_context& ctx, const report::request& r,
                  report::destination where, QWidget* parent) {
  auto doc = report::run(s, r);
  if (!doc) {
    ctx.msg().uzen12("A nyomtatvány (" + r.layout + ") nem készíthető el:", doc.get_status().message());
    return false;
  }
  const xbase::status sent =
      ctx.send_report ? ctx.send_report(*doc, where, parent) : report::send(*doc, where, parent);
  if (!sent) {
    ctx.msg().uzen12("A nyomtatás nem sikerült:", sent.message());
    return false;
  }
  return true;
}

QString new_from_template(const output_context& ctx, const std::string& file) {
  const fs::path path = ctx.samples / file;
  const QString p = QString::fromStdString(path.string());
  std::error_code ec;
  // With ec the test does not throw; a path that cannot be examined counts as missing.
  if (!fs::is_regular_file(path, ec)) {
    ctx.msg().uzen1(missing_file_text);
    return p;
  }
  if (ctx.shell != nullptr) ctx.shell->create_from_template(p);
  return p;
}

}  // namespace output_forms
