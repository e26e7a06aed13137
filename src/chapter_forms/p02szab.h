#pragma once
// The chapter form of the general rules /1 (chapter 12): what the house cash desk handles,
// the cashier, the persons entrusted with cash and their roles, the cash room and its
// security, asset protection, the transport of cash, the opening hours, extraordinary
// opening, money laundering, the bank card and the cash-payment limit.

#include <string>

#include "chapter_forms/description.h"

namespace chapter_forms {

chapter_description p02szab();

// The sentences on the cash room's security, appended to the room text on the sixth page;
// each is also the caption of its box on the fifth page.
namespace p02szab_texts {
inline constexpr const char* safe_grade =
    "A házipénztárban 10 millió Ft-ot meghaladó összeg is tartható, ezért a páncélszekrény "
    "biztonsági fokozata:";
inline constexpr const char* barred = "A pénztárhelyiség ajtaja és ablakai ráccsal vannak lezárva.";
inline constexpr const char* not_barred = "A pénztárhelyiség ajtaja és ablakai nincsenek ráccsal lezárva.";
inline constexpr const char* alarm = "A pénztárhelyiségben riasztóberendezés működik.";
inline constexpr const char* forced = "A pénztárhelyiség ajtaja feszítés ellen biztosított.";
}  // namespace p02szab_texts

}  // namespace chapter_forms
