#pragma once
// The program's global state: one object with the names every part of the program reads,
// reached through g(). Tests put it back to the start values with reset_globals().
//
// Folders (pakonyv, pkonyv, pmkonyv, atkonyv) are std::filesystem paths of the folder
// itself; compose file names with `/` (g().pakonyv / "ceg.dbf"), never by adding text.

#include <filesystem>
#include <string>

#include "base/versions.h"
#include "xbase/value.h"

namespace app {

struct globals {
  std::filesystem::path pakonyv;             // program folder: the current folder at start
  std::filesystem::path pkonyv;              // current client-year folder (the program folder at start)
  std::filesystem::path pmkonyv;             // sample folder: pakonyv / "MINTA15"
  std::string pvkod;                         // current client code, three characters
  int pev = 0;                               // current year
  std::string pverzio = base::version_text;  // version text; its first four characters are the year
  std::string pcver = base::data_version;    // current data version
  double nagyitas = 1;                       // window zoom factor, 0.80 to 2.00
  bool menutilt = true;                      // menu lock: every pad but the edit pad is skipped
  bool pvissza = false;           // answer of the last question, or success of the last guarded step
  bool phiba = false;             // the last deletion of a client-year's container failed
  bool pvege = false;             // stop the start-up
  int billkod = 0;                // how the client picker closed: 13 chosen, 27 left without a choice
  bool patvalt = false;           // a client's details were taken over and the register reopened
  std::filesystem::path atkonyv;  // source client-year folder of the take-over
  int lapsz = 80;                 // width of a print line
  int oldal = 0;                  // page counter offered to the report layouts
  int bmargo = 10;                // margins and header offered to the report layouts
  int fmargo = 8;
  int ffejlec = 2;
  xbase::date nydat;   // date offered to the report layouts
  std::string hasznk;  // owner's name and town (about box, update notice, RTF footer)
  std::string hasznv;
  bool vissza = false;  // answer of the one-line question uzen3
};

// The one global state of the program.
globals& g();
// Back to the values before pvalt (tests).
void reset_globals();

}  // namespace app
