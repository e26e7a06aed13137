#pragma once
// The titles of the sixteen annexes, exactly as the annex form shows them (odd spellings
// included); the shipped annex templates carry the same titles.

#include <array>

namespace output_forms {

inline constexpr std::array<const char*, 16> annex_titles = {
    "Megbízás (minta) pénztárosi teendőkre",
    "Megbízás (minta) pénztáros helyettesi teendők ellátására",
    "Megbízás (minta) pénztár ellenőri tevékenység ellátására",
    "Felelősség vállalási nyilatkozat a pénztárostól",
    "Pénztáros munkaköri leírása. (minta)",
    "Utalványozásra jogosultak nyilvántartása",
    "Pénzszekrény kulcs kezelési nyilvántartás",
    "Jegyzőkönyv a házipénztár átadás-átvételről",
    "Jegyzőkönyv a hamis (hamisnap tűnő) bankjegy vagy érme visszatartásáról",
    "Elismervény hamis (hamisnak tűnő) bankjegy vagy érme átvételéről",
    "Minta az elszámolási előlegek nyilvántartására",
    "Kimutatás a házipénztárban elhelyezett letétekről",
    "Kimutatás a házipénztárban elhelyezett értékpapírokról",
    "Pénztár ellenőri jegyzőkönyv (minta)",
    "Nyilvántartás a pénztári ellenőrzésekről",
    "Átvételi elismervény elszámolási előleg felvételéről",
};

}  // namespace output_forms
