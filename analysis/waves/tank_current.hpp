// A steady current turned aside by a large cylindrical tank: the plane
// potential flow of a uniform stream past a circle.
#pragma once

#include <cstdint>

namespace torvi {

// Velocity factors (RVX, RVY), in global axes, of the flow past the circle of
// radius A centred at (CX, CY) at the global point (X, Y), per unit speed of
// the undisturbed stream flowing in the direction ALPHA (radians from the
// global x axis). Zero inside the circle. A radius that is not positive is
// replaced by 1.0 and written back.
void FLOW(float X, float Y, float CX, float CY, float& A, float ALPHA, float& RVX, float& RVY,
          std::int32_t IW, std::int32_t PRSW);

}  // namespace torvi
