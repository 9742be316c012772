// Drag and inertia coefficients of a point from closed-form rules: the
// steady-flow drag of a rough or smooth pipe, the wake encounter
// amplification of the drag by the KC number and the current, and the
// inertia coefficient by the KC number. All in double precision.
#pragma once

#include <array>
#include <string_view>

namespace torvi {

using Pair = std::array<double, 2>;

// The section type name of a pipe, the one section of the rough-pipe rules.
inline constexpr std::string_view kPipeSection = "GPIPE";

// Steady-flow drag coefficient of a pipe of relative roughness RR.
double CDSR84(double RR);

// A section other than a pipe: CDS (0.6, 0.6) and drag diameter factors (1, 1).
void CDSN84(std::string_view SECTYP, Pair& DD, Pair& CDS);
// A section other than a pipe: CM0 (2, 2) and inertia diameter factors (1, 1).
void CMSN84(std::string_view SECTYP, Pair& DI, Pair& CM0);

// Base wake amplification factor at KC number KC for drag coefficient CDS.
double WKAF84(double KC, double CDS);
// Wake amplification of one direction: M the current over the orbital
// velocity, UN the cross-flow current, TP the half-wave duration, D the
// diameter.
double WAKE84(double KC, double CDS, double M, double UN, double TP, double D);
// Inertia coefficient at KC number KC.
double CMKC84(double KC, double CDS);

// The results of FUNC84, pairs for the two member-normal directions.
struct FunctionCoefficients {
  Pair CDS{}, CM0{}, RW{}, DD{}, DI{}, CD{}, CM{};
  double KC = 0.0;
};

// The coefficients of a point: RR relative roughness, SECTYP section type,
// UC signed in-line current, UN cross-flow current, WANG the member's wake
// angle, WLIM the wake limit angle (-1: no wake branch), UM maximum orbital
// velocity, TP half-wave duration, D diameter.
FunctionCoefficients FUNC84(double RR, std::string_view SECTYP, double UC, double UN, double WANG, double WLIM,
                            double UM, double TP, double D);

}  // namespace torvi
