// What a caller of the point routines of the regular waves (surface elevation,
// kinematics, current) sets before each call: the wave (loaded from the wave
// tables by wave_point::load_sea_state_wave), its theory and period,
// the time and the heading, for the kinematics the member rotation and the
// sea state's kinematics factor, for the current the blockage factor; and
// what the kinematics give back. And the work area of the wave kernels.
#pragma once

#include <array>
#include <complex>
#include <cstdint>
#include <string_view>

#include "analysis/areas/sea_state_areas.hpp"
#include "numerics/current_wave_length.hpp"

namespace torvi {

struct WavePoint {
  std::int32_t IWAVE = 0;  // row of WAVE and WACO
  std::int32_t IWTHE = 0;  // theory code: 1 Airy, 5 Stokes, 6 stream, 7 cnoidal, 8 NEWWAVE, 9 calm
  std::int32_t IAIRY = 0;  // Airy kinematics above still water: <= 1 clipped, 2 extrapolated, 3 stretched
  float H = 0.0f;          // wave height
  float T = 0.0f;          // period used for the stepping
  float TIME = 0.0f;
  float heading_cos = 1.0f;
  float heading_sin = 0.0f;
  float heading_angle = 0.0f;  // radians
  std::array<float, 9> ROTM{1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f};  // by columns
  float kinematics_factor = 1.0f;  // design kinematics factor of the sea state
  float current_blockage = 1.0f;   // current blockage factor of the sea state
  // The wave's row of WACO, copied when the wave is loaded; every kinematics
  // and elevation routine reads the wave's coefficients from here and never
  // from WACO itself.
  std::array<float, kWacoColumns> coefficients{};
  float waco(std::int32_t column) const { return coefficients[static_cast<std::size_t>(column - 1)]; }

  // Results of the kinematics, in the axes of the current member.
  std::array<float, 3> WVEL{};  // particle velocity
  std::array<float, 3> WACC{};  // particle acceleration
};

// The parts of the point routines that the elevation and the kinematics
// share.
namespace wave_point {

// "    WITH COMMON INPUT PARAMETERS:" and the wave words of the point.
void print_inputs(const WavePoint& point);

// The WAVE row of deterministic sea state ISEA.
std::int32_t sea_state_row(std::int32_t isea);

// Loads the wave of sea state ISEA into the point, as the kind of load
// calculation LOADFS gives it:
// - the frequency domain (2): no row, a calm sea of height 0 (the period
//   follows each frequency);
// - the simulated sea (3): row 1 with the significant height and the zero
//   up-crossing period of the simulation words SEASTS;
// - deterministic sea states (1, and any other kind): the sea state's row of
//   WAVE with its theory code, height and period;
// and in every case the row's WACO coefficients (load_coefficients).
void load_sea_state_wave(WavePoint& point, std::int32_t isea);

// Copies row IWAVE of WACO into the point's coefficients (zeros when the
// point has no row): the one reload for a caller that changed the row in
// WACO.
void load_coefficients(WavePoint& point);

// Makes ROW (0: none) the point's row and loads its coefficients, so that
// the row and the coefficients never disagree.
void set_row(WavePoint& point, std::int32_t row);

// Phase of an Airy wave at P: omega t - k x', x' along the heading; omega and
// k of the wave row loaded into the point, or as given.
float airy_phase(const WavePoint& point, const std::array<float, 3>& P);
float airy_phase(const WavePoint& point, const std::array<float, 3>& P, float omega, float k);

// The velocity factors of the wave scattered by the cylindrical tank at the
// horizontal position of P for the Airy wave of the point: Fx, Fy per unit
// incident horizontal velocity amplitude, Fz per unit vertical amplitude.
struct TankFactors {
  std::complex<float> Fx, Fy, Fz;
};

// True, with the factors, when the tank scatters the wave (the tank switch set
// and the option is not "incident wave only"); evaluated afresh at every call.
// The wave number k is that of the wave row loaded into the point, or as given.
bool tank_scattering(const WavePoint& point, const std::array<float, 3>& P, TankFactors& factors);
bool tank_scattering(const WavePoint& point, const std::array<float, 3>& P, float k, TankFactors& factors);

// The part of a complex amplitude that the tank's wave option keeps:
// 1 the scattered part alone, 2 the incident alone, otherwise their sum.
std::complex<float> tank_combined(std::complex<float> incident, std::complex<float> scattered);

}  // namespace wave_point

// The words of a cnoidal wave read by its kernels: the sn, cn, dn of the last
// surface evaluation, the wave's height, period, depth and gravity, and from
// the set-up the trough depth below still water, the complementary parameter
// m1 = 1 - m, the wave length, K(m) and the trough height above the bed.
struct CnoidalWords {
  double ELFCN = 0.0, ELFDN = 0.0, ELFSN = 0.0;
  double CNHGT = 0.0, CNPER = 0.0, CNDEP = 0.0, CNGRV = 0.0;
  double CNTRGH = 0.0;
  double CNPARC = 0.0;
  double CNLEN = 0.0;
  double CNKEL = 0.0;
  double CNYT = 0.0;
  std::int32_t CNCASE = 0;  // residual form of the period relation; 1 height and period given
  float PI = 0.0f;
};

// Work area of the wave kernels: the apparent-period words that the
// apparent-period set-up fills for the residual of the wave length on a
// current, and the cnoidal words.
struct WAVCUR {
  ApparentPeriodWords apparent;
  CnoidalWords cnoidal;
};
extern struct WAVCUR WAVCUR;

}  // namespace torvi
