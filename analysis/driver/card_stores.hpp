// The stores of the card types: where the values of each data card go once
// the interpreter has read it. Every store that has a maximum counts the card
// first and refuses a card beyond it (ERNCRD) without writing anything.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "analysis/driver/input_language.hpp"

namespace torvi {

// One card as the interpreter hands it to its store.
struct CardContext {
  CardType type;
  std::string_view key;          // the keyword of the card (4 characters)
  std::int32_t NCARD;            // card number for messages
  std::string_view card;         // the 100 columns of the card
  const std::array<float, 20>& values;  // value k at index k - 1
  std::string_view set_name;     // set name of the last set-name card (8 characters)
  bool set_name_form;            // this card was read in the set-name form
  std::string_view format;       // the record format the card was read with

  float value(std::int32_t k) const { return values[static_cast<std::size_t>(k - 1)]; }
};

// Adds the card to COUNT; a card beyond MAX is refused with ERNCRD and the
// count stays at MAX, so that no table is written or read beyond its rows.
bool count_card(std::int32_t& count, std::int32_t max, const CardContext& c, std::int32_t& IERR);

// The bounds on the magnitude of the values that the loads are computed from
// (see the card stores).
inline constexpr float kLengthBound = 1.0E6f;        // m
inline constexpr float kCoefficientBound = 1.0E10f;
inline constexpr float kAngleBound = 1.0E5f;         // degrees
inline constexpr float kTimeBound = 1.0E5f;          // s
inline constexpr float kPeriodBound = 1.0E4f;        // s
inline constexpr float kVelocityBound = 1.0E3f;      // m/s

// True when VALUE, value K of the card or record KEY numbered NCARD, lies
// within BOUND in magnitude; otherwise false, with a card error naming the
// value and the bound.
bool value_within_bound(std::int32_t NCARD, std::string_view key, std::int32_t k, float value, float bound,
                        std::int32_t& IERR);

// Hands the card to the store of its type. A CHCK card sets CHCK; a card
// error sets IERR to -1.
void store_card(const CardContext& card, bool& CHCK, std::int32_t& IERR);

// What the stores keep from one card to the next outside the input data
// areas (sea-state numbering, list fill positions, the current table begun
// last), as at the start of a run.
void reset_card_stores();

}  // namespace torvi
