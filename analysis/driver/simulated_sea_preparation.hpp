// The simulated sea state of a time-domain run: its preparation from the
// SEAS card and its companions (SPRS81) and the length rule of the generated
// series that the input summary checks and the preparation applies.
#pragma once

#include <cstdint>

namespace torvi {

// The exponent n of the number of time steps 2^n that covers LENGTH with
// the step DT: k = int(LENGTH/DT + 1.0E-6), n = int(ln k / LN2 + 1.0E-6),
// raised by one when LENGTH exceeds 2^n * DT. LN2 is the caller's constant
// for ln 2. A LENGTH shorter than one step (k = 0, LENGTH not given) gives
// n = 0 before the raise; a quotient beyond 2^30 steps counts as 2^30.
std::int32_t series_exponent(float LENGTH, float DT, float LN2);

// Prepares the single simulated sea state from the SEAS, SPEC, ERG, GRID,
// FRQ, AMP and LOAS tables: NSEAST, WAVGEN, WAVFRQ and WAVAMP of a
// user-defined spectrum, the simulation words SEASTS with the corners of the
// simulation area, NSTAT (and its prepared copy NSTAT0) when the load
// simulation gives its length and increment, the save switches (ILFSAV may
// become 0) and XMPRT of the member prints when MEMCON is 3. An undefined
// current table prints its error and sets IERR to -1; the other steps still
// run. A user spectrum of more than 60 frequencies is cut to 60; its own
// significant height and zero-crossing period (from the moments of the
// piecewise-linear table) take WAVGEN words 9 and 10.
void SPRS81(std::int32_t& IERR);

}  // namespace torvi
