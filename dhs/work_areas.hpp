// The two work areas of the data handling system beside the main work array:
// the real work area WORK of KELE.NWORK words (kept as raw 4-byte words, so
// that reals pass through bit for bit) and the integer work area IWORK of
// KELE.NIWORK words. Both are taken on first use and follow the sizes in KELE.
#pragma once

#include <cstdint>
#include <span>

namespace torvi {

// The whole real work area, NWORK words (grown or cut to KELE.NWORK).
std::span<std::int32_t> real_work_area();
// Word I (1-based) of the real work area.
std::int32_t& WORK(std::int32_t i);

// The whole integer work area, NIWORK words (grown or cut to KELE.NIWORK).
std::span<std::int32_t> integer_work_area();
// Word I (1-based) of the integer work area.
std::int32_t& IWORK(std::int32_t i);

namespace detail {
// Part of reset_dhs_state: both areas given back.
void reset_work_areas();
}  // namespace detail

}  // namespace torvi
