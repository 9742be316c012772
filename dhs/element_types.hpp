// Element-type data as the save records carry them: the element table
// (CD-array 11, one entry per element type), the descriptors (CD-array 12)
// and a superelement's tables in CD-arrays 13 to 30. Saving and loading use
// these rules together, so that loading reads exactly what saving wrote.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <span>

#include "dhs/control_area.hpp"

namespace torvi::element_types {

inline constexpr std::int32_t kElementTable = 11;
inline constexpr std::int32_t kDescriptors = 12;
inline constexpr std::int32_t kSupermatrices = 41;
inline constexpr std::int32_t kLoadTable = 38;

// First word of element IELT's entry in the element table.
inline std::int32_t entry_start(std::int32_t ielt) { return (ielt - 1) * KELE.element_entry_length + 1; }

// Word I (1-based) of a superelement's area in CD-array 13; 0 beyond it.
inline std::int32_t w(std::span<const std::int32_t> area13, std::int32_t i) {
  return i >= 1 && static_cast<std::size_t>(i) <= area13.size() ? area13[static_cast<std::size_t>(i - 1)] : 0;
}

// The superelement tables in the order they stand in a record.
inline constexpr std::array<std::int32_t, 18> kTableOrder{13, 14, 15, 16, 17, 18, 19, 20, 28,
                                                          29, 30, 21, 22, 23, 24, 25, 26, 27};

// Whether table ARRAY is in the record. Tables 21 to 25 stand there when
// W(9) is above 0 and table 27 when W(17) + W(18) + W(19) is above 0.
inline bool table_present(std::int32_t array, std::span<const std::int32_t> a13) {
  switch (array) {
    case 18: return w(a13, 2) > 0;
    case 19: return w(a13, 3) > 0;
    case 20: return w(a13, 4) > 0;
    case 28: return w(a13, 4) > 0 && w(a13, 7) > 0;
    case 29: return w(a13, 8) == 1 || w(a13, 8) >= 3;
    case 30: return w(a13, 8) > 1 || w(a13, 8) < -1;
    case 21: case 22: case 23: case 24: case 25: return w(a13, 9) > 0;
    case 26: return w(a13, 16) > 0;
    case 27: return w(a13, 17) + w(a13, 18) + w(a13, 19) > 0;
    default: return true;
  }
}

// The length of table ARRAY. WORD_OF(array, i) reads word i of the element's
// area in an earlier table (16, 24 and 27 are consulted); the read for
// table 27 may fail, and its flag is cleared whatever the outcome.
inline std::int32_t table_length(std::int32_t array, std::span<const std::int32_t> a13, std::int32_t nsub,
                                 const std::function<std::int32_t(std::int32_t, std::int32_t)>& word_of) {
  switch (array) {
    case 13: return KELE.superelement_area;
    case 14: return nsub;
    case 15: return w(a13, 1) + 1;
    case 16: return nsub + 1;
    case 17: return word_of(16, nsub + 1) - 1;
    case 18: return w(a13, 2);
    case 19: return w(a13, 3);
    case 20: case 28: return w(a13, 4);
    case 29: return w(a13, 8) == 1 ? nsub + 1 : w(a13, 8);
    case 30: return nsub;
    case 21: return w(a13, 9) + 1;
    case 22: return w(a13, 1) + 1;
    case 23: return w(a13, 9);
    case 24: return nsub + 1;
    case 25: return word_of(24, nsub + 1) - 1;
    case 26: return w(a13, 16);
    case 27: {
      const std::int32_t n = w(a13, 17) + w(a13, 18) + w(a13, 19);
      const std::int32_t t = n * (n + 1) / 2;
      const std::int32_t more = word_of(27, t + 2);
      if (KELE.IERR < 0) KELE.IERR = 0;
      return more > 1 ? t + n + 1 : t;
    }
    default: return 0;
  }
}

// Mask words of the element-type item that starts at MASK[I] (0-based);
// 0 for an unknown code or an item that does not fit the mask.
inline std::int32_t item_words(std::span<const std::int32_t> mask, std::size_t i) {
  const std::int32_t code = mask[i];
  std::int32_t words = 0;
  const std::int32_t n = i + 1 < mask.size() ? mask[i + 1] : 0;
  switch (code) {
    case 1: case 3: case 101: case 107: words = 1; break;
    case -5: case 5: words = 2; break;
    case 102: case 103: case 104: words = 3; break;
    case 105: case 106: words = 4; break;
    case 4: words = n >= 1 && n <= 100 ? n + 2 : 0; break;
    case 8: words = n >= 1 && n <= 100 ? n + 3 : 0; break;
    default: return 0;
  }
  return i + static_cast<std::size_t>(words) <= mask.size() ? words : 0;
}

}  // namespace torvi::element_types
