#pragma once
// What the about box `nevj` says of the program's makers: the author, the distributor with
// its postal address, customer-service telephone and e-mail. The web addresses behind its
// links come from the maker's site (maker_site.h), never from here.

#include <array>

namespace maintenance {

inline constexpr const char* about_caption = "Dalvesto  -   Névjegy";
inline constexpr const char* download_link_text = "Frissítések letöltése";

// The contact lines, top to bottom. The names are the program's own; the addresses are
// reserved example ones that reach nobody.
inline constexpr std::array<const char*, 5> contact_lines = {
    "Készítette: a Dalvesto fejlesztőcsoportja", "Forgalmazó: Dalvesto Programiroda",
    "Postacím: 9999 Mintaváros, Példa utca 1.",  "Ügyfélszolgálat: 06-1-000-0000",
    "E-mail: ugyfelszolgalat@dalvesto.example",
};

}  // namespace maintenance
