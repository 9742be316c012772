// The working model database: a scratch database results file into which the
// model files of a superelement hierarchy are copied (GEOKAQ), read later by
// the model geometry routines.
#pragma once

#include <cstdint>
#include <string_view>

namespace torvi {

// Opens the working database IFKAQ as the scratch file "R" + ISUPER with the
// KAQ extension (closing the results files of an earlier call first) and, for
// ISUPER >= 0, transfers the model of top superelement ISUPER from the
// sequential model files under PREFIX, read on unit IFIN. IERR is set to -1
// on failure (after a message) and left alone otherwise.
void GEOKAQ(std::string_view PREFIX, std::int32_t ISUPER, std::int32_t IFKAQ, std::int32_t IFIN,
            std::int32_t& IERR);

namespace detail {
// Part of the toolkit's reset: no working database open.
void reset_model_database();
}  // namespace detail

}  // namespace torvi
