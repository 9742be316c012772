// The theory field of a SEA row (column 1) read as a theory code. Two readings
// are in use: the input summaries name the theory by the integer part of the
// value plus 0.0001, the sea-state preparation by the nearest integer (so that
// 6.5 names the stream function in the summaries and the cnoidal theory in
// the preparation).
#pragma once

#include <cstdint>

namespace torvi {

struct WaveTheory {
  std::int32_t index = 0;    // integer part of (value + 0.0001)
  std::int32_t nearest = 0;  // nearest integer, halves away from zero
};

WaveTheory decode_wave_theory(float value);

}  // namespace torvi
