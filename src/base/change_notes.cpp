/*
 * Keeps the program's change notes as a fixed list in memory and turns such a list into text. Both
 * text functions go through one composer and differ only in the indent and the line end they pass,
 * so the dialog and the printout cannot drift apart in content.
 */
#include "base/change_notes.h"

namespace base {

const std::vector<version_changes>& change_list() {
  static const std::vector<version_changes> list = {
      {"2015.05", "2022.05.31", {"A szabályzat dokumentumként, RTF formátumban is elkészíthető."}},
      {"2015.04",
       "2016.06.07",
       {"Az ügyfél adatainak átvételekor hosszabb településnév és utcanév is beolvasható.",
        "A Word formátumú dokumentumban a bankkártyák felirata már nem jelenik meg kétszer."}},
      {"2015.03",
       "2016.02.23",
       {"Induláskor a program megkeresi, van-e frissebb verziója (frissítések keresése)."}},
      {"2015.02", "2015.05.12", {"Megváltozott az adatok mentése."}},
      {"2015.01", "2015.04.13", {"A számviteli törvény 2015. évi módosításainak átvezetése."}},
      {"2.04.",
       "2013.01.21",
       {"A házipénztár záróállománya (Pénzkezelési szabályzat  /  3, 5. lap).",
        "A havi 1,5 millió forintos készpénzfizetési korlát (Pénzkezelési szabályzat  /  1, 11. lap)."}},
      {"2.03.",
       "2012.05.03",
       {"A házipénztár záróállományának felső határa 2 %-ról 10 %-ra nőtt (Pénzkezelési szabályzat  /  3, 5. "
        "lap)."}},
  };
  return list;
}

namespace {

std::string compose(const std::vector<version_changes>& list, const char* indent, const char* eol) {
  std::string t = std::string(change_notes_heading) + eol;
  for (const auto& v : list) {
    t += v.version + " (" + v.date + ") " + eol;
    for (const auto& c : v.changes) t += indent + c + eol;
  }
  t += eol;
  t += eol;
  return t;
}

}  // namespace

std::string modos_text(const std::vector<version_changes>& list) { return compose(list, "\t\t", "\r\n"); }

std::string modos_print_text(const std::vector<version_changes>& list) {
  return compose(list, "        ", "\n");
}

}  // namespace base
