#pragma once
// The client register's own operations behind the picker and the client editor: saving a
// client, taking a client's details over from the accounting program's client table
// `cegek`, deleting a client's data (`torles`) and renumbering a client (`atsor`).
// Plain logic; the forms show the messages these return (base::outcome).

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "base/messenger.h"
#include "xbase/session.h"
#include "xbase/table.h"

namespace store {

namespace fs = std::filesystem;

// The values of the client editor's boxes, as stored (separators of the masks removed).
struct client_values {
  std::string vkod, atkod, vnev, irszam, varos, cim, telefon, szvnev, szamlasz, adoszam, cegjegy, ksh, megh,
      utv;
  int ktip = 1;
};

// A code of one or two digits padded with zeros on the left ("1" → "001"); others unchanged.
std::string pad_code(const std::string& code);
// A folder with its final "\" (the accounting program's folders are Windows paths).
std::string with_final_backslash(const std::string& folder);

// The values of a new client: every text blank, kind 1, the drive of `current_drive`
// ("C:") and the folder that drive followed by "\DOVODEZA\".
client_values new_client_values(const std::string& current_drive = "C:");
client_values load_client(xbase::table& ceg);

enum class save_outcome { saved, blank_code, code_in_use, busy };
// Ok when saved; otherwise the message, and which refusal it was for the form's focus.
struct save_result : base::outcome {
  save_result() { ok = false; }
  save_outcome outcome = save_outcome::busy;
};
// "Mentés": a new client's code is checked, then checked again under the table lock before
// its row is added, so two users cannot add the same code; the details are written under
// the row's lock. REQUIRES: `ceg` is the register, positioned on the client when not new.
// On success the register stands on the saved client.
save_result save_client(xbase::table& ceg, const client_values& v, bool is_new);
// Whether a code is in the register (code order); the register's position moves.
bool code_in_register(xbase::table& ceg, const std::string& code);

// The main window's caption after a save: "Dalvesto  2015.05  (2022.05.31)  -  001   Név".
std::string saved_client_caption(const std::string& pverzio, const std::string& code,
                                 const std::string& name);

// The copy of the register's details into the open client-year's header, under a lock of
// the whole header; a refused lock or a header held by another user leaves it unchanged
// without a message. A write that failed is returned, naming the file.
xbase::status update_header(xbase::session& s, const fs::path& client_year, xbase::table& ceg);

// --- take-over from the accounting program ---
// Where `cegek.dbf` is looked for: kind 1 the drive followed by "\ujsorva\", otherwise the folder.
// Windows drive paths are mapped by `drive_root` ("C:" → a local folder); tests and the demo
// set it, on a real installation the accounting folder is configured as a path.
fs::path accounting_folder(const client_values& v,
                           const std::function<fs::path(const std::string&)>& drive_root);

// Ok when the details were found; otherwise the message (none when nothing is to be said).
struct takeover_result : base::outcome {
  takeover_result() { ok = false; }
  bool register_reopened = false;  // `patvalt`: the caller's list must be rebuilt
  client_values values;            // the window's values, filled from the accounting table when ok
};
// Copies the accounting program's `cegek.dbf` into the program folder (our private copy; the
// source is only read), marks it as code page 852 for the "DOS" kind, validates it and
// looks the accounting code up. The window values other than the code, link and kind come
// from the copy. REQUIRES: `s` holds the register under alias "ceg"; it is reopened.
takeover_result take_over_details(xbase::session& s, const fs::path& program, const client_values& current,
                                  const fs::path& source_folder);
// The address of a `cegek` row: `utca`, then each of `kozter`, `hazszam`, `epulet`, `lepcso`,
// `emelet`, `ajto` after the text so far trimmed and one blank.
std::string compose_address(const std::vector<std::string>& parts);

// --- deleting and renumbering (`torles`, `atsor`) ---
// The client-year folders of a client: sub-folders named exactly the code and two digits.
std::vector<fs::path> client_folders(const fs::path& program, const std::string& code);

// Each of these names its end in the outcome's lines, success included (messenger::say).
// One year's folder (`year` as typed, its last two characters name the folder). Needs
// `bevezet.dbf` in it; refuses the client-year that is open now (`open_folder`) and one whose
// tables another user holds.
base::outcome delete_year(const fs::path& program, const std::string& code, const std::string& year,
                          const fs::path& open_folder);
// Every folder of the client, then its register row (only when every folder went).
// REQUIRES: `ceg` positioned on the client. Afterwards it stands on its first row.
base::outcome delete_client(xbase::table& ceg, const fs::path& program, const fs::path& open_folder);
// Moves every folder of the client to the new code and changes the code in the register.
// Refuses a code in use, a target folder that exists, the open client-year and held data.
// REQUIRES: `ceg` positioned on the client. Afterwards it stands on the renumbered client.
base::outcome renumber_client(xbase::table& ceg, const fs::path& program, const std::string& new_code,
                              const fs::path& open_folder);

}  // namespace store
