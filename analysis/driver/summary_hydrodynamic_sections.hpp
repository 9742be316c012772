// The sections of the hydrodynamic input summary, in print order.
#pragma once

#include <cstdint>

namespace torvi::hydro {

// What the coefficient section found and the later sections use again.
struct CoefficientFindings {
  std::int32_t cdrg_zero_roughness = 0;  // CDRG tables whose roughness is 0
  std::int32_t cmas_zero_roughness = 0;  // CMAS tables whose roughness is 0
};

// Drag and inertia coefficients: API, COEF, CDIA, CDRG and CMAS with their
// cross-checks, and the special API members.
CoefficientFindings print_coefficients(bool& LOGERR);

// Marine growth by depth and by member, special and directional members.
void print_marine_growth(const CoefficientFindings& found);
void print_marine_growth_by_members(bool& LOGERR);
void print_special_members();
void print_directional_members();

// Coefficient priority, added mass and damping, air drag, kinematics factor.
void print_priority(bool& LOGERR);
void print_added_mass(bool& LOGERR);
void print_air_drag(bool& LOGERR);
void print_kinematics_factor(bool& LOGERR);

}  // namespace torvi::hydro
