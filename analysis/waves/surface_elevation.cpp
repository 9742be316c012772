/*
 * WSUR84 picks the evaluator by the theory code of POINT and adds the still-water depth, so ZW is
 * measured from the bed. Airy waves are computed here, combined with a tank's scattered surface
 * when tank_scattering gives factors for P.
 */
#include "analysis/waves/surface_elevation.hpp"

#include <cmath>

#include "analysis/areas/input_areas.hpp"
#include "analysis/common/print_forms.hpp"
#include "analysis/waves/cnoidal_wave.hpp"
#include "analysis/waves/newwave_setup.hpp"
#include "analysis/waves/stokes_wave.hpp"
#include "analysis/waves/stream_function_wave.hpp"

namespace torvi {

namespace {

// The Airy surface above still water, with the wave scattered by a tank.
float airy_elevation(const WavePoint& point, const std::array<float, 3>& P) {
  const float a = point.waco(waco_column::kAmplitude);
  const float incident = a * std::cos(wave_point::airy_phase(point, P));
  wave_point::TankFactors f;
  if (!wave_point::tank_scattering(point, P, f)) return incident;
  // The scattered surface a Im(Fz e^{i omega t}), combined as the tank's wave
  // option says.
  const float wt = point.waco(waco_column::kOmega) * point.TIME;
  // With Fz = Fr + i Fi, Im(Fz (cos wt + i sin wt)) = Fr sin wt + Fi cos wt, which is what this
  // line expands.
  const float scattered = a * (f.Fz.real() * std::sin(wt) + f.Fz.imag() * std::cos(wt));
  return wave_point::tank_combined({incident, 0.0f}, {scattered, 0.0f}).real();
}

}  // namespace

void WSUR84(const WavePoint& point, const std::array<float, 3>& P, float& ZW, std::int32_t& IERR) {
  trace_entering("WSUR84", 7);
  if (debug_level_at_least(8)) wave_point::print_inputs(point);
  const float d = SEADEF.DEPTH;
  switch (point.IWTHE) {
    case 1: ZW = d + airy_elevation(point, P); break;
    case 5: ZW = d + stokes_elevation(point, P); break;
    case 6: ZW = d + stream_function_elevation(point, P); break;
    case 9: ZW = d; break;
    case 7: ZW = d + cnoidal_elevation(point, P); break;
    case 8: {
      const NewWaveResult r = newwave_at(2, point, P, IERR);
      // On a NEWWAVE failure it returns before trace_leaving and leaves ZW as the caller passed
      // it.
      if (IERR < 0) {
        print_error_return("WSUR84", IERR);
        return;
      }
      ZW = d + r.ETAN;
      break;
    }
    default: break;
  }
  if (debug_level_at_least(9)) print_block({edit_line("('    ZW=',G12.4)", {ZW})});
  trace_leaving("WSUR84", 7);
}

}  // namespace torvi
