// The card interpreter: finds a data card's keyword in the card table of the
// open data set, reads the card by that entry's record format (or by the
// set-name form of a member-range card), and hands the values to the card
// type's store. Card errors print one line each and set the error flag;
// reading goes on with the next card.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "analysis/driver/input_language.hpp"

namespace torvi {

inline constexpr std::int32_t kCardColumns = 100;
inline constexpr std::int32_t kCardValues = 20;

// What the interpreter keeps from one card to the next: the card tables with
// their EQVL changes, the set name of the last card read in the set-name form,
// and the scratch fields of the card in hand.
struct CardInterpreterState {
  CardTables tables;
  std::array<float, kCardValues> values{};
  CardEntry working;                 // the entry (format) last tried
  std::array<char, 8> set_name{};    // set name of the last set-name card
  std::array<char, 30> set_text{};   // set-name text of the card in hand
  std::array<char, 70> text70{};     // FMOD, FGEO, FWAV
  std::array<char, 10> text10{};     // CPRI
  CardInterpreterState();
};
CardInterpreterState& card_interpreter_state();

// The interpreter and its stores as at the start of a run (for tests).
void reset_card_interpreter();

// Interprets one data card of data set ISET (1 TORV, 2 GEOM, 3 HYDR, 4 LOAD)
// with keyword KEY; NCARD is its number for messages. A CHCK card sets CHCK;
// any card error sets IERR to -1 (never cleared here).
void CARD81(std::int32_t ISET, std::string_view KEY, std::int32_t NCARD, std::string_view CARD,
            bool& CHCK, std::int32_t& IERR);

// Carries out an EQVL card read by FORMAT: records the redefinition and, for
// data set GEOM, HYDR or LOAD, gives the named card type its new keyword and
// record format. An unknown data set or old keyword prints its error line
// and sets IERR to -1; the redefinition stays recorded.
void EQVL81(std::string_view CARD, std::string_view FORMAT, std::span<CardEntry> GEOM,
            std::span<CardEntry> HYDR, std::span<CardEntry> LOAD, std::int32_t& IERR);

}  // namespace torvi
