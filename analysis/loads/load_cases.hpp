// The load-case numbering of the loads files: every occurrence of a
// superelement type has its own block of load cases, every water depth its
// own block inside that, and every load step of the depth one load case.
#pragma once

#include <cstdint>

namespace torvi {

// The number of the load case of step ISTAT (1..NSTEPTOT) of occurrence ISEL
// at water depth IDEPTH (1..NDEPTH), the type's load cases starting at
// LCINI. With LCINI 1 it is the load-case index (1..NSEL x NDEPTH x
// NSTEPTOT) of the nodal load accumulator. The load phase refuses a type
// whose numbers would not fit a 32-bit integer before any is formed.
constexpr std::int32_t load_case_number(std::int32_t LCINI, std::int32_t ISEL, std::int32_t IDEPTH,
                                        std::int32_t ISTAT, std::int32_t NDEPTH, std::int32_t NSTEPTOT) {
  return LCINI + ((ISEL - 1) * NDEPTH + IDEPTH - 1) * NSTEPTOT + ISTAT - 1;
}

}  // namespace torvi
