/*
 * Builds on disk the data the form tests work on: the register ceg.dbf, client-year folders, a
 * cegall header and the accounting table cegek. The program_folder constructor fills the register
 * through an exclusive handle, closes it, reopens it shared in the session under the name "ceg",
 * and then points ctx at the members where the forms leave their results. The folder makers write
 * to disk without touching the session's tables, and codes() reads the register back through a
 * handle of its own. If the register or cegek cannot be made, the test program stops with qFatal.
 */
#include "fixture.h"

#include <QApplication>
#include <QTest>
#include <QWidget>
#include <fstream>

#include "store/layouts.h"
#include "support/accounting_clients.h"
#include "xbase/table.h"

namespace forms_testing {

std::vector<client> standard_clients() {
  return {{"001", "Zöldség Bt.", "101", "1011", "Budapest"},
          {"002", "Alma Kft.", "", "6000", "Kecskemét"},
          {"005", "Kovács és Társa", "105", "9941", "Őriszentpéter"},
          {"007", "Méhész Szövetkezet", "", "4024", "Debrecen"}};
}

// Members are initialised in declaration order: tmp_, session, ctx and, last, path_, so path_ can
// take its value from the session's current folder.
program_folder::program_folder(const std::vector<client>& clients)
    : session(tmp_.path()), ctx(session), path_(session.current_folder()) {
  const fs::path reg = path_ / "ceg.dbf";
  if (!xbase::table::create(reg, store::ceg_layout().fields)) qFatal("cannot create the register");
  {
    // The exclusive handle lives in this inner block and is closed before session.use opens the
    // same file shared below.
    auto t = xbase::table::open(reg, {xbase::share_mode::exclusive});
    if (!t) qFatal("cannot open the register");
    xbase::table& c = **t;
    for (const auto& tag : store::ceg_layout().tags) (void)c.create_tag(tag.name, tag.key);
    for (const client& cl : clients) {
      (void)c.append_blank();
      (void)c.replace("vkod", cl.vkod);
      (void)c.replace("vnev", cl.vnev);
      (void)c.replace("atkod", cl.atkod);
      (void)c.replace("irszam", cl.irszam);
      (void)c.replace("varos", cl.varos);
      (void)c.replace("ktip", 1);
      (void)c.replace("megh", "C:");
      (void)c.replace("utv", "C:\\DOVODEZA\\");
    }
    (void)c.close();
  }
  session.settings().lock_retry_ms = 300;
  // The third argument is the name under which ceg() looks the table up with session.area("ceg").
  if (!session.use(reg.string(), xbase::share_mode::shared, "ceg")) qFatal("cannot use the register");
  (void)ceg().set_order("vkod");
  (void)ceg().go_top();
  // ctx holds addresses of members and the lambda holds this, so ctx is valid only while this
  // object lives at the same place; that is why copying is deleted.
  ctx.program = path_;
  ctx.messages = &messages;
  ctx.billkod = &billkod;
  ctx.patvalt = &patvalt;
  ctx.set_caption = [this](const std::string& c) { caption = c; };
}

// The body runs before any member is destroyed, so the tables are closed while the temporary
// folder still exists.
program_folder::~program_folder() { (void)session.close_all(false); }

// The name is the client code followed by the last two digits of the year: "00515" is client 005
// in 2015. With with_bevezet false the folder holds kerd.dbf alone.
void program_folder::make_year(const std::string& name, bool with_bevezet) {
  fs::create_directories(path_ / name);
  if (with_bevezet)
    (void)xbase::table::create(path_ / name / "bevezet.dbf", store::find_layout("bevezet")->fields);
  (void)xbase::table::create(path_ / name / "kerd.dbf", store::find_layout("kerd")->fields);
}

void program_folder::make_header(const fs::path& folder) {
  fs::create_directories(folder);
  (void)xbase::table::create(folder / "cegall.dbf", store::find_layout("cegall")->fields);
  auto t = xbase::table::open(folder / "cegall.dbf", {xbase::share_mode::exclusive});
  if (t) (void)(*t)->append_blank();
}

// Reads through a separate shared handle, so the session's current row stays where the form left
// it. The list is empty if the file cannot be opened.
std::vector<std::string> program_folder::codes() {
  std::vector<std::string> out;
  auto t = xbase::table::open(path_ / "ceg.dbf", {xbase::share_mode::shared});
  if (!t) return out;
  (void)(*t)->set_order("vkod");
  // Stops at the end of the table or at the first failed step, returning what was read so far.
  for (auto st = (*t)->go_top(); st && !(*t)->eof(); st = (*t)->skip())
    out.push_back(xbase::rtrim((*t)->str("vkod")));
  return out;
}

// Client 041 is written before 042, so a take-over that just read the first row would show the
// wrong name. cp sets how the texts are encoded and mark sets the header byte alone, so the two
// can be made to disagree.
void make_cegek(const fs::path& folder, xbase::code_page cp, std::uint8_t mark) {
  const support::accounting_client other{{"vkod", "041"}, {"vnev", "Másik Kft."}};
  const support::accounting_client row{{"vkod", "042"},
                                       {"vnev", "Őrség Fűrészüzem Kft."},
                                       {"irszam", "9941"},
                                       {"helyseg", "Őriszentpéter"},
                                       {"utca", "Kovácsszer"},
                                       {"kozter", "utca"},
                                       {"hazszam", "7."},
                                       {"epulet", ""},
                                       {"lepcso", ""},
                                       {"emelet", "1."},
                                       {"ajto", "3"},
                                       {"szvnev", "OTP Bank"},
                                       {"banksz95", "117730160000000012345678"},
                                       {"telefon", "94-428-011"},
                                       {"adoszam", "12345678-2-18"},
                                       {"cegjegyz", "18-09-123456"},
                                       {"kshszam", "12345678-1610-113"}};
  if (!support::write_accounting_clients(folder, cp, {other, row})) qFatal("cannot write cegek");
  std::fstream f(folder / "cegek.dbf", std::ios::in | std::ios::out | std::ios::binary);
  // The code-page mark is the byte at offset 29 of a DBF header. Opening with in and out together
  // keeps the contents, so just this byte changes.
  f.seekp(29);
  const char m = static_cast<char>(mark);
  f.write(&m, 1);
}

// A window that does not become active gives a warning and not a failure; a later hasFocus() check
// then fails in its place.
void show_active(QWidget* w) {
  w->show();
  w->activateWindow();
  QApplication::setActiveWindow(w);
  if (!QTest::qWaitForWindowActive(w)) qWarning("window not active");
}

}  // namespace forms_testing
