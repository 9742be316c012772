// The global response files of a frequency-domain run: the transfer
// functions of the total wave excitation on the structure per wave heading
// and period, for programs that treat the structure as one rigid body.
// Option 1 of the global response word writes a sequential interface file
// (GF1519), options 2 to 4 a results file (GRES84). Each water depth n writes
// its own file G<n> in the directory of the loads files.
#pragma once

#include <array>
#include <complex>
#include <cstdint>
#include <functional>

namespace torvi {

// The complex totals FX, FY, FZ, MX, MY, MZ of the structure at the running
// number m = (heading - 1) x periods + period (1-based) of a (heading, period)
// pair, unscaled. Without them (an empty function) a frequency-domain run
// writes no file: the error and IERR -1.
using ExcitationTotals = std::function<std::array<std::complex<float>, 6>(std::int32_t m)>;

// The sequential global response interface file G<n>.FEM: DATE, PBODCAR, one
// RWAEX per pair (headings outer) with the totals divided by rho g, IEND.
// Nothing unless the run is a frequency-domain one. IERR (in/out): -2 open,
// -3 write, -4 close failure.
void GF1519(const ExcitationTotals& totals, std::int32_t& IERR);

// The global response results file G<n>: option 2 formatted, 3 unformatted,
// 4 the results database. IERR := 0, or -1 pointer-table failure, -2 open
// failure (also option 5 or more, a failed WGLOBDEF or IEND record), -3 write
// failure, -4 close failure, -5 refused in a deterministic or time-domain run.
// The debug level IPSW08 is 0 while the file is written and restored after.
void GRES84(const ExcitationTotals& totals, std::int32_t& IERR);

}  // namespace torvi
