// The one reading of the theory field of a deterministic sea state (SEA table
// column 1), shared by the input summary, the sea-state preparation and the
// wave set-up, so that all of them see the same theory and options.
#pragma once

#include <cstdint>

namespace torvi {

// Largest order of a stream-function wave (WACO holds its 25 solution values).
inline constexpr std::int32_t kMaxStreamOrder = 24;

struct WaveTheory {
  // Integer part of t + 0.0001: 1 Airy, 5 Stokes fifth order, 6 stream
  // function, 7 cnoidal, 8 NEWWAVE, 9 or more calm sea; others unknown.
  std::int32_t index = 0;
  // Nearest integer, halves away from zero: the theory code by which the
  // sea-state preparation files the wave (equal to the index's theory for
  // every sound field).
  std::int32_t nearest = 0;
  // Airy option digit: 1 constant, 2 exponential, 3 stretched current
  // profile; another value has no meaning (index 1 only, else 0).
  std::int32_t airy_option = 0;
  // Stream-function order: 8 for t below 6.01, else the two decimals
  // rounded (index 6 only, else 0).
  std::int32_t stream_order = 0;
  // False when the field is read as another theory by rounding than by the
  // integer part (5.6, 1.5), when a stream-function order lies outside 1 to
  // kMaxStreamOrder, or when the order read by rounding differs from the order
  // read by truncation (6.125): such a field is an input error.
  bool sound = true;
};

// Decodes the theory field T, in single precision as the field is stored.
WaveTheory decode_wave_theory(float t);

// The word printed for an Airy option digit: "CONS", "EXPO", "STRE" or "????".
const char* airy_option_word(std::int32_t option);

}  // namespace torvi
