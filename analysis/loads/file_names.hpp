// The names of the output files of the load phase: a letter and a number.
#pragma once

#include <cstdint>
#include <span>

namespace torvi {

// NAME (8 characters, out) := PREFIX followed by NUMBER in decimal without
// leading blanks, blank-padded ("L" and 12 give "L12", "L" and -3 "L-3").
// A number whose digits (with the sign) do not fit beside the letter is
// refused, never cut: NAME stays blank, two lines are printed and IERR is -1;
// otherwise IERR is left as it is.
void FNAM84(char PREFIX, std::int32_t NUMBER, std::span<char> NAME, std::int32_t& IERR);

}  // namespace torvi
