#include "analysis/areas/wave_theory.hpp"

#include <cmath>

#include "platform/conversions.hpp"

namespace torvi {

namespace {
// The theory an index names, with every calm-sea index as 9 and every
// unknown index as 0.
std::int32_t theory_named(std::int32_t index) {
  if (index >= 9) return 9;
  if (index == 1 || (index >= 5 && index <= 8)) return index;
  return 0;
}
}  // namespace

WaveTheory decode_wave_theory(float t) {
  WaveTheory w;
  w.index = itrunc_nudged(t, 0.0001f);
  w.nearest = nint(t);
  // The decimals after the integer part taken towards zero.
  const float decimals = t - std::trunc(t);
  if (w.index == 1) w.airy_option = nint(10.0f * decimals);
  if (w.index == 6) {
    w.stream_order = t < 6.01f ? 8 : nint(100.0f * decimals);
    if (w.stream_order < 1 || w.stream_order > kMaxStreamOrder) w.sound = false;
    // The sea-state preparation reads the order by truncation; a field whose
    // two readings differ (6.125: 13 or 12) names no one order.
    std::int32_t truncated = itrunc((t - 6.0f) * 100.0f + 0.001f);
    if (truncated == 0) truncated = 8;
    if (truncated != w.stream_order) w.sound = false;
  }
  if (theory_named(nint(t)) != theory_named(w.index)) w.sound = false;
  return w;
}

const char* airy_option_word(std::int32_t option) {
  switch (option) {
    case 1: return "CONS";
    case 2: return "EXPO";
    case 3: return "STRE";
    default: return "????";
  }
}

}  // namespace torvi
