// Coefficients of a point from the diameter table, the roughness and
// Reynolds/KC tables, and the shielding factor of a conductor-array member.
#pragma once

#include <array>
#include <cstdint>

#include "analysis/areas/input_areas.hpp"

namespace torvi {

// CD(1), CD(3) from the CDIA table at drag diameter DDRG and CM(1), CM(3) at
// inertia diameter DINR; the axial components are left as they are.
void HDIA84(float DDRG, float DINR, std::array<float, 3>& CD, std::array<float, 3>& CM);

// The coefficient of BLOCK at abscissa X (Reynolds or KC number) and
// relative roughness RR, interpolated in X within each roughness table and
// then in roughness between the two tables around RR.
float HTAB84(const CoefficientBlock& block, float X, float RR);

// The shielding factor of a member of diameter D in a conductor array of
// spacings DX, DY, for orbital velocity UM, period T and heading cosine
// COSB. IERR -1 (factor 1) when a spacing is below 1e-5.
float shielding_factor(float UM, float T, float D, float DX, float DY, float COSB, std::int32_t& IERR);

}  // namespace torvi
