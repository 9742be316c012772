#include "numerics/machine_constants.hpp"

#include <array>
#include <limits>

namespace torvi {

namespace {

constexpr std::array<float, 5> kSingle = {
    0x1p-126f,  // smallest positive normalised number
    0x1p127f,   // large number
    0x1p-24f,   // smallest relative spacing
    0x1p-23f,   // largest relative spacing
    0.30103f,   // log10(2)
};

constexpr std::array<double, 5> kDouble = {
    0x1p-1022,                              // smallest positive normalised number
    std::numeric_limits<double>::max(),     // largest number
    0x1p-53,                                // smallest relative spacing
    0x1p-52,                                // largest relative spacing
    0.30102999566398119521,                 // log10(2)
};

// The index is not the caller's to get wrong silently: outside the table the
// result is NaN, which shows up in whatever is computed from it.
template <typename T, std::size_t N>
T lookup(const std::array<T, N>& table, std::int32_t I) {
  if (I < 1 || I > static_cast<std::int32_t>(N)) return std::numeric_limits<T>::quiet_NaN();
  return table[static_cast<std::size_t>(I - 1)];
}

}  // namespace

float R1MACH(std::int32_t I) { return lookup(kSingle, I); }

double D1MACH(std::int32_t I) { return lookup(kDouble, I); }

}  // namespace torvi
