/*
 * Joins fixed Hungarian text around the date's hungarian() form and adds the point which that form
 * lacks before the word "napján".
 */
#include "store/policy_sentences.h"

namespace store {

std::string effective_date_sentence(const xbase::date& hatdat) {
  return "Jelen pénzkezelési szabályzat " + hatdat.hungarian() + ". napján lép hatályba. ";
}

std::string amendment_sentence(const xbase::date& moddat) {
  return "A jogszabályok és egyéb körülmények változása miatt a szabályzat módosítása vált szükségessé; "
         "a módosított szabályzat " +
         moddat.hungarian() + ". napján lép hatályba.";
}

}  // namespace store
