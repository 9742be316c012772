// The words of a frequency-domain load calculation that the member driver,
// the member loads, the velocity transfer factors and the drag
// linearisation share: the current frequency (its number, circular
// frequency, wave number and amplitude), the member's harmonic force and
// moment and the complex kinematics of the current point, and the constant
// loads of the member.
#pragma once

#include <array>
#include <complex>
#include <cstdint>

namespace torvi {

using ComplexVec = std::array<std::complex<float>, 3>;

struct FrequencyWords {
  std::int32_t IOMG = 0;    // frequency number of the sea state
  std::int32_t NOMG = 0;    // frequencies of the sea state
  float OMEGA = 0.0f;       // circular frequency
  float WAVENO = 0.0f;      // wave number k
  float AMP = 0.0f;         // wave amplitude of the frequency
  // Harmonic force and moment of the member per unit amplitude (global axes).
  ComplexVec CWLOAD{};
  ComplexVec CWMOMT{};
  // Velocity and acceleration of the current point (member axes) and the
  // same in global axes.
  ComplexVec CWVEL{};
  ComplexVec CWACC{};
  ComplexVec CGVEL{};
  ComplexVec CGACC{};
  // Constant loads of the member (global axes): buoyancy, steady current
  // drag and marine-growth weight, each a force and a moment.
  std::array<float, 3> VBLOAD{}, VBMOMT{};
  std::array<float, 3> VCLOAD{}, VCMOMT{};
  std::array<float, 3> VGLOAD{}, VGMOMT{};
  // The member header of the member print is written for this heading.
  bool heading_printed = false;
};

}  // namespace torvi
