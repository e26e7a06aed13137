/*
 * Maintains the clients of the register table together with their folders, named by three code
 * digits and two year digits. Forms load a row into client_values, edit it and save it back; the
 * details can also be filled from the accounting program's client table. Deleting and renumbering
 * check every folder concerned before they touch one, then change the folders first and the
 * register row last. Many functions work on the register's current row, and code_in_register()
 * moves it, so callers must mind where it stands.
 */
#include "store/client_register.h"

#include "base/messenger.h"
#include "base/versions.h"
#include "store/folders.h"

#include <algorithm>
#include <fstream>
#include <system_error>

#include "store/cegadat.h"
#include "store/messages.h"
#include "xbase/table.h"

namespace store {

namespace {

using xbase::status;

const char* const busy_message = "Az adatokat más felhasználó használja!";
const char* const delete_open_refusal = "A most megnyitott ügyfél-év adatai nem törölhetők!";
const char* const delete_not_done = "Az adatok törlése nem történt meg.";

bool all_digits(const std::string& s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Opens a table outside the session's work areas; the caller owns it through the returned pointer.
xbase::result<std::unique_ptr<xbase::table>> open_table(const fs::path& p, xbase::share_mode mode,
                                                        const xbase::settings& st = {}) {
  xbase::open_options o;
  o.mode = mode;
  return xbase::table::open(p, o, st);
}

// Whether every table of a folder (the container among them) can be taken for exclusive
// use, so nobody works in it. On Linux a file that another program holds open can still be
// deleted, so this test is what keeps a working user's data from vanishing under them.
bool folder_free(const fs::path& folder) {
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(folder, ec)) {
    std::string name = xbase::lower(entry.path().filename().string());
    if (!name.ends_with(".dbf") && !name.ends_with(".dbc")) continue;
    auto t = open_table(entry.path(), xbase::share_mode::exclusive);
    // Other errors, such as a damaged table, do not count as use by somebody, so they do not block
    // a delete.
    if (!t && t.get_status().kind() == xbase::error_kind::busy) return false;
  }
  // A folder that cannot be listed counts as in use.
  return !ec;
}

bool same_folder(const fs::path& a, const fs::path& b) {
  if (a.empty() || b.empty()) return false;
  std::error_code ec;
  // Compares the folders themselves, not their spelling, so a relative path or one through a link
  // still matches. An empty path, as when no client-year is open, matches nothing.
  return fs::equivalent(a, b, ec);
}

// Deletes a folder with everything in it; reports the first failure.
bool remove_folder(const fs::path& folder, std::string& why) {
  std::error_code ec;
  // Not a single step: what was deleted before a failure stays deleted.
  fs::remove_all(folder, ec);
  if (ec) why = folder.filename().string() + ": " + ec.message();
  return !ec;
}

// Why a client-year folder may not be deleted or moved now; ok when it may: the
// client-year open in this program, or one whose tables another user holds.
base::outcome folder_in_use(const fs::path& folder, const fs::path& open_folder,
                            const std::string& open_refusal, const std::string& not_done) {
  // Tested first, so the user is told to switch to another client instead of getting the general
  // busy message.
  if (same_folder(folder, open_folder))
    return base::outcome::failed(open_refusal, "Előbb lépjen át másik ügyfélre!");
  if (!folder_free(folder)) return base::outcome::failed(busy_message, not_done);
  return base::outcome::done();
}

// A column the table lacks reads as empty, which lets take_over_details() ask for address parts
// that may not be there.
std::string text(xbase::table& t, const char* field) {
  return t.has_field(field) ? xbase::rtrim(t.str(field)) : "";
}

}  // namespace

// Pads one or two digits to three: " 7" gives "007" and "42" gives "042". Anything else, such as
// "1234" or "A1", is just trimmed, and the caller has to check it.
std::string pad_code(const std::string& code) {
  std::string c = xbase::alltrim(code);
  if (c.size() >= 1 && c.size() <= 2 && all_digits(c)) return std::string(3 - c.size(), '0') + c;
  return c;
}

std::string with_final_backslash(const std::string& folder) {
  std::string f = xbase::rtrim(folder);
  // An empty folder becomes a single backslash.
  if (f.empty() || f.back() != '\\') f += '\\';
  return f;
}

client_values new_client_values(const std::string& current_drive) {
  client_values v;
  v.ktip = 1;
  v.megh = current_drive;
  v.utv = current_drive + "\\DOVODEZA\\";
  return v;
}

client_values load_client(xbase::table& ceg) {
  client_values v;
  v.vkod = text(ceg, "vkod");
  v.atkod = text(ceg, "atkod");
  v.vnev = text(ceg, "vnev");
  v.irszam = text(ceg, "irszam");
  v.varos = text(ceg, "varos");
  v.cim = text(ceg, "cim");
  v.telefon = text(ceg, "telefon");
  v.szvnev = text(ceg, "szvnev");
  v.szamlasz = text(ceg, "szamlasz");
  v.adoszam = text(ceg, "adoszam");
  v.cegjegy = text(ceg, "cegjegy");
  v.ksh = text(ceg, "ksh");
  v.megh = text(ceg, "megh");
  v.utv = text(ceg, "utv");
  v.ktip = static_cast<int>(ceg.num("ktip"));
  return v;
}

// Also moves the row: on success the table stands on the client found. Callers that need the
// earlier row have to seek it again.
bool code_in_register(xbase::table& ceg, const std::string& code) {
  if (ceg.order() != "VKOD" && ceg.order() != "vkod") ceg.set_order("vkod").is_ok();
  auto found = ceg.seek(xbase::value(code));
  return found.is_ok() && *found;
}

// For an existing client the table must already stand on that client's row; vkod is not written
// then, since changing a code belongs to renumber_client(). For a new one the row is appended
// here.
save_result save_client(xbase::table& ceg, const client_values& v, bool is_new) {
  save_result r;
  auto refused = [&r](save_outcome why, std::string line1, std::string line2 = {}) {
    r.outcome = why;
    r.line1 = std::move(line1);
    r.line2 = std::move(line2);
    return r;
  };
  ceg.set_order("vkod").is_ok();
  if (is_new) {
    if (xbase::alltrim(v.vkod).empty())
      return refused(save_outcome::blank_code, "Adja meg az ügyfél kódját!");
    // Spares taking the table lock for a code that is plainly in use; the check under the lock is
    // the one that decides.
    if (code_in_register(ceg, v.vkod))
      return refused(save_outcome::code_in_use, "Ilyen kódú ügyfél már van!", "Adjon meg más kódot!");
    if (!ceg.lock_table()) return refused(save_outcome::busy, busy_message);
    // Another user may have added the same code since the check above.
    if (code_in_register(ceg, v.vkod)) {
      ceg.unlock_all().is_ok();
      return refused(save_outcome::code_in_use, "Ilyen kódú ügyfél már van!", "Adjon meg más kódot!");
    }
    status st = ceg.append_blank();
    // The code is written while the table is still locked, so another user's check under that lock
    // finds it.
    if (st) st = ceg.replace("vkod", v.vkod);
    ceg.unlock_all().is_ok();
    if (!st) return refused(save_outcome::busy, busy_message);
  }
  if (!ceg.lock_record()) return refused(save_outcome::busy, busy_message);
  status st;
  auto put = [&](const char* field, const xbase::value& value) {
    // After the first failed write the remaining ones are skipped, and st keeps that first error
    // for the check below.
    if (st) st = ceg.replace(field, value);
  };
  put("atkod", v.atkod);
  put("vnev", v.vnev);
  put("irszam", v.irszam);
  put("varos", v.varos);
  put("cim", v.cim);
  put("szvnev", v.szvnev);
  put("szamlasz", v.szamlasz);
  put("telefon", v.telefon);
  put("adoszam", v.adoszam);
  put("cegjegy", v.cegjegy);
  put("ksh", v.ksh);
  put("nyn", std::string("1"));
  put("megh", v.megh);
  put("ktip", static_cast<double>(v.ktip));
  put("utv", with_final_backslash(v.utv));
  // Released before the result is tested, so a failed write does not leave the row locked.
  ceg.unlock_record().is_ok();
  if (!st) return refused(save_outcome::busy, busy_message);
  r.ok = true;
  r.outcome = save_outcome::saved;
  return r;
}

std::string saved_client_caption(const std::string& pverzio, const std::string& code,
                                 const std::string& name) {
  return std::string(base::program_title) + "  " + xbase::alltrim(pverzio) + "  -  " + code + "   " +
         xbase::alltrim(name);
}

// Copies the register row on which ceg stands into the header of the client-year. The caller has
// to position ceg first, as cegadat() refuses a table that is on no row.
status update_header(xbase::session& s, const fs::path& client_year, xbase::table& ceg) {
  fs::path p = xbase::find_case_insensitive(s.environment(), client_year, "cegall.dbf");
  auto header = open_table(p, xbase::share_mode::exclusive, s.settings());
  if (!header) return status::ok();  // held by another user inside: the next entry copies them
  xbase::table& h = **header;
  status st;
  if (h.lock_table()) {
    // A header table without rows is left as it is and counts as success.
    if (h.go_top() && !h.eof())
      if (auto copied = cegadat(true, ceg, h); !copied) st = copied.get_status();
    h.unlock_all().is_ok();
  }
  // Exclusive use writes the copy at close: a failure there is the copy lost.
  status closed = h.close();
  // An error from the copy is reported ahead of one from closing.
  return st ? closed : st;
}

fs::path accounting_folder(const client_values& v,
                           const std::function<fs::path(const std::string&)>& drive_root) {
  // Type 1 uses just the drive from megh and a fixed folder name: "C:" gives the folder for C:
  // plus "ujsorva". Other types take the path in utv.
  if (v.ktip == 1) return drive_root(xbase::alltrim(v.megh)) / "ujsorva";
  std::string folder = xbase::alltrim(v.utv);
  std::replace(folder.begin(), folder.end(), '\\', '/');
  if (folder.size() >= 2 && folder[1] == ':') {
    // The rest of "D:\SORVA\" is relative to the drive's folder; a leading "/" would
    // otherwise make it replace that folder.
    std::string rest = folder.substr(2);
    // "D:\SORVA\" has become "/SORVA/" here and ends as "SORVA/". For a bare "D:\" everything is
    // erased and the drive's folder itself is the result.
    rest.erase(0, rest.find_first_not_of('/'));
    return drive_root(folder.substr(0, 2)) / rest;
  }
  return fs::path(folder);
}

// Trimming at each step keeps empty parts from leaving double blanks: "Fő utca", "" and "12" give
// "Fő utca 12".
std::string compose_address(const std::vector<std::string>& parts) {
  if (parts.empty()) return {};
  std::string text = parts.front();
  for (std::size_t i = 1; i < parts.size(); ++i) text = xbase::alltrim(text) + " " + parts[i];
  return xbase::alltrim(text);
}

// The values change only after the last check, so a refusal returns the caller's own values. From
// the moment register_reopened is set, on refusals as well, the caller must fetch "ceg" from the
// session again instead of using an earlier reference.
takeover_result take_over_details(xbase::session& s, const fs::path& program, const client_values& current,
                                  const fs::path& source_folder) {
  takeover_result r;
  r.values = current;
  auto refused = [&r](std::string line1, std::string line2 = {}) {
    r.line1 = std::move(line1);
    r.line2 = std::move(line2);
    return r;
  };
  if (xbase::alltrim(current.atkod).empty())
    return refused("Adja meg annak az ügyfélnek a könyvelőprogrambeli kódját,",
                   "akinek az adatait át szeretné venni!");
  fs::path source = xbase::find_case_insensitive(s.environment(), source_folder, "cegek.dbf");
  std::error_code ec;
  if (!fs::is_regular_file(source, ec)) return refused("Nincsenek könyvelési adatok a gépen!");

  // The accounting program's file is only read: it is copied whole into the program folder,
  // and everything after that works on our own copy.
  fs::path copy = program / "cegek.dbf";
  {
    // A trial opening that tells a damaged table from one in use. It ends with this block, before
    // the file is copied.
    xbase::open_options o;
    o.mode = xbase::share_mode::shared;
    o.read_only = true;
    auto probe = xbase::table::open(source, o, s.settings(), s.environment());
    if (!probe)
      return refused(probe.get_status().kind() == xbase::error_kind::damaged
                         ? "A könyvelőprogram ügyféltáblája sérült!"
                         : "Az adatokat a könyvelőprogramban használják!",
                     "Az átvétel sikertelen!");
  }
  // Copied under a temporary name and then renamed, so a copy that breaks off does not spoil the
  // cegek.dbf of an earlier take-over.
  fs::path tmp = program / "cegek.dbf.tmp";
  fs::copy_file(source, tmp, fs::copy_options::overwrite_existing, ec);
  if (!ec) {
    fs::path cdx = program / "cegek.cdx";
    // An index left from an earlier copy would not match the new rows. Failing to remove it does
    // not stop the take-over, hence the cleared error.
    fs::remove(cdx, ec);
    ec.clear();
    fs::rename(tmp, copy, ec);
  }
  if (ec) {
    fs::remove(tmp, ec);
    return refused("Az adatokat a könyvelőprogramban használják!", "Az átvétel sikertelen!");
  }

  // The "DOS" kind holds its texts in code page 852 whatever its header says.
  if (current.ktip == 1) {
    // Opening for both reading and writing keeps the contents; writing alone would empty the file.
    // Offset 29 of a DBF header holds the code page mark, and it has to be set before the table is
    // opened below.
    std::fstream f(copy, std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(29);
    const char mark = static_cast<char>(xbase::code_page::cp852);
    f.write(&mark, 1);
    // Covers a failed open, seek or write alike, since the stream keeps its error state.
    if (!f) return refused("A könyvelőprogram ügyféltáblája sérült!", "Az átvétel sikertelen!");
  }

  // The register is closed and reopened around the take-over; the caller's list follows it.
  std::string noted = s.used("ceg") ? xbase::rtrim(s.area("ceg").str("vkod")) : std::string();
  s.close("ceg").is_ok();
  r.register_reopened = true;
  if (status st = open_register(s, program); !st) return refused(base::open_error_text);
  xbase::table& ceg = s.area("ceg");
  if (!noted.empty())
    ceg.seek(xbase::value(noted)).is_ok();
  else
    ceg.go_top().is_ok();

  auto opened = open_table(copy, xbase::share_mode::exclusive, s.settings());
  if (!opened) return refused("A könyvelőprogram ügyféltáblája nem nyitható meg!", "Az átvétel sikertelen!");
  xbase::table& cegek = **opened;
  // The columns a take-over cannot do without. The finer address parts, from kozter to ajto, are
  // not listed because text() reads a missing one as empty.
  for (const char* f : {"vkod", "vnev", "irszam", "helyseg", "utca", "szvnev", "banksz95", "telefon",
                        "adoszam", "cegjegyz", "kshszam"}) {
    if (!cegek.has_field(f))
      return refused("A könyvelőprogram ügyféltáblája nem a várt szerkezetű!", "Az átvétel sikertelen!");
  }
  bool found = false;
  if (cegek.create_tag("vkod", "VKOD") && cegek.set_order("vkod")) {
    auto at = cegek.seek(xbase::value(xbase::alltrim(current.atkod)));
    found = at.is_ok() && *at;
  } else {
    // Without an index the rows are searched one by one, with blanks trimmed on both sides. The
    // break leaves the table on the match instead of skipping past it.
    for (status st = cegek.go_top(); st && !cegek.eof() && !found; st = cegek.skip()) {
      found = xbase::alltrim(cegek.str("vkod")) == xbase::alltrim(current.atkod);
      if (found) break;
    }
  }
  if (!found) return refused("Nincs " + xbase::alltrim(current.atkod) + " kódú ügyfél a könyvelésben!");
  // vkod, atkod, ktip, megh and utv are not assigned below and keep the caller's values.
  client_values& v = r.values;
  v.vnev = text(cegek, "vnev");
  v.irszam = text(cegek, "irszam");
  v.varos = text(cegek, "helyseg");
  std::vector<std::string> parts;
  for (const char* f : {"utca", "kozter", "hazszam", "epulet", "lepcso", "emelet", "ajto"})
    parts.push_back(text(cegek, f));
  v.cim = compose_address(parts);
  v.szvnev = text(cegek, "szvnev");
  v.szamlasz = text(cegek, "banksz95");
  v.telefon = text(cegek, "telefon");
  v.adoszam = text(cegek, "adoszam");
  v.cegjegy = text(cegek, "cegjegyz");
  // The hyphens are dropped: "01-09-123456" is stored as "0109123456".
  v.cegjegy.erase(std::remove(v.cegjegy.begin(), v.cegjegy.end(), '-'), v.cegjegy.end());
  v.ksh = text(cegek, "kshszam");
  r.ok = true;
  return r;
}

// For code "001" this finds folders such as "00115". Links are passed over, and a code that is not
// three digits gives an empty list.
std::vector<fs::path> client_folders(const fs::path& program, const std::string& code) {
  std::vector<fs::path> folders;
  if (code.size() != 3 || !all_digits(code)) return folders;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(program, ec)) {
    if (!entry.is_directory(ec) || entry.is_symlink(ec)) continue;
    std::string name = entry.path().filename().string();
    if (name.size() == 5 && name.starts_with(code) && all_digits(name.substr(3)))
      folders.push_back(entry.path());
  }
  // The directory listing comes in no fixed order; sorting makes the years follow one another by
  // name.
  std::sort(folders.begin(), folders.end());
  return folders;
}

base::outcome delete_year(const fs::path& program, const std::string& code, const std::string& year,
                          const fs::path& open_folder) {
  std::string y = xbase::alltrim(year);
  if (code.size() != 3 || !all_digits(code) || y.size() != 4 || !all_digits(y))
    return base::outcome::failed("Nincs ilyen adat!");
  // Four checked digits cannot make std::stoi throw. A year for which there is no folder name
  // gives no value here.
  auto named = client_year_folder(program, code, std::stoi(y));
  if (!named) return base::outcome::failed("Nincs ilyen adat!");
  const fs::path folder = *named;
  std::error_code ec;
  // The folder must hold bevezet.dbf, in any letter case, before it is taken for a client's year
  // and deleted.
  if (!fs::exists(xbase::find_case_insensitive(xbase::env::posix(), folder, "bevezet.dbf"), ec))
    return base::outcome::failed("Nincs ilyen adat!");
  if (base::outcome busy = folder_in_use(folder, open_folder, delete_open_refusal, delete_not_done); !busy)
    return busy;
  std::string why;
  if (!remove_folder(folder, why)) return base::outcome::failed("Az adatok törlése nem sikerült!", why);
  return {true, "Az adatok törlése sikeresen befejeződött!", ""};
}

base::outcome delete_client(xbase::table& ceg, const fs::path& program, const fs::path& open_folder) {
  std::string code = xbase::rtrim(ceg.str("vkod"));
  auto folders = client_folders(program, code);
  // All years are checked before the first is deleted, so one that is in use stops the whole
  // operation with nothing removed.
  for (const auto& folder : folders) {
    if (base::outcome busy = folder_in_use(folder, open_folder, delete_open_refusal, delete_not_done); !busy)
      return busy;
  }
  for (const auto& folder : folders) {
    std::string why;
    if (!remove_folder(folder, why))
      return base::outcome::failed("Az adatok törlése félbeszakadt, az ügyfél megmaradt!", why);
  }
  // The register row goes last: if a folder could not be removed, the client is still listed and
  // the deletion can be started again.
  if (status st = ceg.delete_record(); !st)
    return base::outcome::failed(busy_message, "Az ügyfél nem törlődött a nyilvántartásból.");
  ceg.go_top().is_ok();
  return {true, "Az adatok törlése sikeresen befejeződött!", ""};
}

base::outcome renumber_client(xbase::table& ceg, const fs::path& program, const std::string& new_code,
                              const fs::path& open_folder) {
  std::string old_code = xbase::rtrim(ceg.str("vkod"));
  std::string code = pad_code(new_code);
  if (xbase::alltrim(code).empty()) return base::outcome::failed("Adja meg az új kódot!");
  if (code.size() != 3 || !all_digits(code)) return base::outcome::failed("Az új kód három számjegy legyen!");
  if (code_in_register(ceg, code)) {
    // The search for the new code moved the table off the client, so the old row is sought again
    // here and below before anything relies on it. Entering the client's present code is refused
    // as well.
    code_in_register(ceg, old_code);
    return base::outcome::failed("Ilyen kódú ügyfél már van!");
  }
  code_in_register(ceg, old_code);
  auto folders = client_folders(program, old_code);
  // A first pass that changes nothing: each target name must be free and each folder unused. With
  // new code "042", folder "00115" is to become "04215", as the last two digits carry the year.
  for (const auto& folder : folders) {
    fs::path target = program / (code + folder.filename().string().substr(3, 2));
    std::error_code ec;
    if (fs::exists(target, ec))
      return base::outcome::failed("Már van " + target.filename().string() + " nevű mappa!",
                                   "Az átsorszámozás nem történt meg.");
    if (base::outcome busy =
            folder_in_use(folder, open_folder, "A most megnyitott ügyfél-év nem sorszámozható át!",
                          "Az átsorszámozás nem történt meg.");
        !busy)
      return busy;
  }
  // Records each completed move as old and new path, so that the moves can be undone, last one
  // first.
  std::vector<std::pair<fs::path, fs::path>> moved;
  for (const auto& folder : folders) {
    fs::path target = program / (code + folder.filename().string().substr(3, 2));
    std::error_code ec;
    fs::rename(folder, target, ec);
    if (ec) {
      // Put back what was moved, so the register and the folders keep agreeing.
      for (auto it = moved.rbegin(); it != moved.rend(); ++it) fs::rename(it->second, it->first, ec);
      return base::outcome::failed("Az átsorszámozás nem sikerült!",
                                   folder.filename().string() + ": " + ec.message());
    }
    moved.emplace_back(folder, target);
  }
  // Written after the folders have moved. If the row cannot be changed, they are moved back under
  // the old code.
  status st = ceg.replace("vkod", code);
  if (!st) {
    std::error_code ec;
    for (auto it = moved.rbegin(); it != moved.rend(); ++it) fs::rename(it->second, it->first, ec);
    return base::outcome::failed(busy_message, "Az átsorszámozás nem történt meg.");
  }
  // Leaves the table on the renumbered client.
  code_in_register(ceg, code);
  return {true, "Az ügyfél átsorszámozása sikeresen befejeződött!", ""};
}

}  // namespace store
