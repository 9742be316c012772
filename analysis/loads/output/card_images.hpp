// The card images for the structural analysis program: for every sea state of
// the depth the cards LOHI, SEAS, TILO or FRLO and LCOM, and one WIND card per
// wind profile used, written to the formatted file "S" + the top superelement
// number + ".FEM" and printed as the summary of administrative data.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "analysis/loads/load_phase.hpp"
#include "analysis/loads/output_file.hpp"

namespace torvi {

// Writes one card image to FILE: the keyword and VALUES on a first line,
// further values on continuation lines starting with 4 blanks. Load-case
// numbers (the values of LCOM from the fourth on) go to exact F10.0 fields;
// other reals to G10.4. Returns 0, or the status of the first failed write.
std::int32_t ADMC84(std::string_view KEY, std::span<const float> VALUES, const OutputFile& FILE);

// Prints the summary lines of one card; IFIRST 1 for the first LOHI card of
// the depth (title and table head) and for the first WIND card (its head).
void ADMS84(std::string_view KEY, std::span<const float> VALUES, std::int32_t IFIRST);

// The card images of the current depth, numbering the load cases from
// phase.LCINI, the first load case of the top superelement type (time-domain
// runs take the start time and step of phase.loads). Nothing is done when
// LOADFS or LCINI is 0. IERR -1 when the file name cannot be formed, -2 when
// the file cannot be opened, -3 when a card cannot be written or the file
// cannot be closed; each after its message and the error return.
void ZEPINP(const LoadPhase& phase, std::int32_t& IERR);

}  // namespace torvi
