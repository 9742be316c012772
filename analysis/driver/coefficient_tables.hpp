// The builder of the drag and inertia coefficient tables (CDRG and CMAS
// cards): per block up to 5 roughness values, each with up to 9 pairs of
// argument and coefficient.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace torvi {

// Adds one CDRG or CMAS card to its block: V the card's 20 values, KEY the
// keyword (CMAS selects the CMAS block, any other the CDRG block), NCARD the
// card number for messages. Stores nothing when IERR is already set; an
// error sets IERR to -1.
void CTAB81(const std::array<float, 20>& V, std::string_view KEY, std::int32_t NCARD,
            std::int32_t& IERR);

}  // namespace torvi
