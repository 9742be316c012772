#include "analysis/areas/wave_theory.hpp"

#include "platform/conversions.hpp"

namespace torvi {

WaveTheory decode_wave_theory(float value) {
  return {itrunc_nudged(value, 0.0001f), nint(value)};
}

}  // namespace torvi
