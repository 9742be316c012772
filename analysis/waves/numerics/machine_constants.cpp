#include "analysis/waves/numerics/machine_constants.hpp"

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

}  // namespace

float R1MACH(std::int32_t I) {
  // The index is not the caller's to get wrong silently: outside the table
  // the result is NaN, which shows up in whatever is computed from it.
  if (I < 1 || I > static_cast<std::int32_t>(kSingle.size()))
    return std::numeric_limits<float>::quiet_NaN();
  return kSingle[static_cast<std::size_t>(I - 1)];
}

}  // namespace torvi
