// dalvesto-tool rebuild / upgrade: the program's own rebuild and upgrade of a client-year's
// data set, for support staff repairing a client's folder without the windows.

#include <iostream>

#include "base/messenger.h"
#include "command.h"
#include "store/createab.h"
#include "store/folders.h"
#include "store/messages.h"
#include "store/rebuild.h"
#include "store/upgrade.h"
#include "xbase/session.h"

namespace {

// Runs the rebuild and the upgrade of one client-year from the command line. Both commands fill a
// target from the same three arguments, open a session on the client-year folder, and hand the
// work to the store library with a messenger that writes to the tool's streams. The session is
// closed before the result is reported, so that a failed close can still turn the exit code into
// 1. An upgrade carries a rebuild report of its own, and both commands end in the same function
// for printing it.
struct target {
  store::data_folders folders;
  std::string code;
};

// Checks the arguments in order and writes one message for the first that fails. The target is
// filled only after the last check, so on false the caller's target is unchanged and must not be
// used.
bool parse_target(const std::vector<std::string>& args, target& t, std::ostream& err) {
  if (args.size() != 3) {
    err << "Három argumentum kell: PROGRAMMAPPA KÓD ÉV\n";
    return false;
  }
  const std::filesystem::path program = tool::program_folder_argument(args[0]);
  // A year that does not parse goes on as 0, and the message below names the code and the year
  // together because it does not tell which one was refused.
  auto folder = store::client_year_folder(program, args[1], store::parse_year(args[2]).value_or(0));
  if (!folder) {
    err << "Hibás ügyfélkód vagy év: a kód három számjegy, az év négy (például 001 2015).\n";
    return false;
  }
  if (!store::has_data(*folder)) {
    err << "A " << args[1] << " kódú ügyfélnek nincsenek adatai a " << args[2]
        << " évben: " << folder->string() << "\n";
    return false;
  }
  t.folders = {program, program / store::samples_folder_name, *folder};
  t.code = args[1];
  return true;
}

// The support commands' messenger: progress on the output, messages on the error stream; a
// table that did not open is said after the work with what was wrong with it.
class tool_messenger : public base::recorder {
 public:
  tool_messenger(std::ostream& out, std::ostream& err) : out_(out), err_(err) {}
  void uzen12(const std::string& a, const std::string& b) override {
    // The second line is joined with a line break only when there is one, so a one-line message
    // leaves no empty line behind it.
    if (a != base::open_error_text) err_ << a << (b.empty() ? "" : "\n" + b) << "\n";
  }
  void progress(int percent) override { out_ << percent << "%\n"; }

 private:
  // Only references are held, so both streams must outlive the messenger; the two commands keep it
  // as a local of the call that received them.
  std::ostream& out_;
  std::ostream& err_;
};

// Prints the tables that were passed over, whatever the outcome, and then turns the outcome into
// the exit code. Passed-over tables alone do not make the command fail: with the outcome done it
// still returns 0.
int report_rebuild(const store::rebuild_report& r, std::ostream& out, std::ostream& err) {
  for (std::size_t i = 0; i < r.passed_over.size(); ++i) {
    // The reasons run parallel to the table names by index; the size check keeps a shorter list of
    // reasons from being read past its end.
    const std::string why = i < r.passed_over_why.size() ? store::failure_reason(r.passed_over_why[i]) : "";
    out << "A(z) " << r.passed_over[i] << " indexei nem készültek el újra: a tábla " << why << ".\n";
  }
  switch (r.outcome) {
    case store::rebuild_outcome::done:
      out << "Az állományok rendezése befejeződött.\n";
      return 0;
    case store::rebuild_outcome::container_busy:
      err << store::hiba1_line1 << "\n" << store::hiba1_line2 << "\n";
      return 1;
    case store::rebuild_outcome::table_busy:
      err << "A(z) " << r.failed_table << " tábla nem nyitható meg kizárólagosan, mert "
          << store::failure_reason(r.st) << ": " << r.st.message() << "\n"
          << store::hiba1_line2 << " Semmi nem változott.\n";
      return 1;
    case store::rebuild_outcome::failed:
      err << "Az adatbázis nem készült el: " << r.st.to_string() << "\n";
      return 1;
  }
  // Each case above returns, so this is reached only by a value outside them, which counts as a
  // failure.
  return 1;
}

int run_rebuild(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  target t;
  if (!parse_target(args, t, err)) return 2;
  xbase::session s(t.folders.client_year);
  out << store::rebuild_default_title << "\n";
  tool_messenger m(out, err);
  auto r = store::rebuild_data_set(s, t.folders, m);
  const xbase::status closed = s.close_all(false);
  const int rc = report_rebuild(r, out, err);
  // A failed close overrides even a successful rebuild, because rc was computed from the rebuild
  // report alone.
  if (!closed) {
    err << store::write_failed_line << " " << closed.message() << "\n";
    return 1;
  }
  return rc;
}

int run_upgrade(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  target t;
  if (!parse_target(args, t, err)) return 2;
  xbase::session s(t.folders.client_year);
  store::upgrade_context c;
  c.folders = t.folders;
  c.pvkod = t.code;
  out << store::upgrade_line << "\n";
  tool_messenger m(out, err);
  auto r = store::konvert(s, c, m);
  if (const xbase::status closed = s.close_all(false); !closed) {
    // The failed close is added to the report's own failures, so the branch below prints it with
    // them and the command returns 1.
    r.ok = false;
    r.failures.push_back(closed.to_string());
  }
  for (const auto& p : r.passed_over) err << "Nem nyitható meg: " << p << "\n";
  out << "Adatverzió a konvertálás előtt: " << r.from_version << "\n";
  for (const auto& step : r.steps_run) out << "Lépés: " << step << " alatti változások\n";
  if (!r.ok) {
    for (const auto& f : r.failures) err << f << "\n";
    err << store::upgrade_failed_message << "\n";
    return 1;
  }
  // Reached only when the conversion succeeded, yet the exit code can still be 1, for example when
  // the rebuild found a table busy.
  return report_rebuild(r.rebuild, out, err);
}

const tool::command_registrar rebuild_cmd(
    {"rebuild", "rebuild PROGRAMMAPPA KÓD ÉV",
     "Egy ügyfél-év állományainak rendezése (indexek és adatbázis újra).", &run_rebuild});
const tool::command_registrar upgrade_cmd(
    {"upgrade", "upgrade PROGRAMMAPPA KÓD ÉV",
     "Egy régebbi ügyfél-év állományainak aktualizálása a mostani változatra.", &run_upgrade});

}  // namespace
