#include "analysis/waves/surface_elevation.hpp"

#include <cmath>

#include "analysis/areas/input_areas.hpp"
#include "analysis/common/print_forms.hpp"
#include "analysis/waves/cnoidal_wave.hpp"
#include "analysis/waves/newwave_setup.hpp"
#include "analysis/waves/stokes_wave.hpp"
#include "analysis/waves/stream_function_wave.hpp"

namespace torvi {

void WSUR84(const WavePoint& point, const std::array<float, 3>& P, float& ZW, std::int32_t& IERR) {
  trace_entering("WSUR84", 7);
  if (debug_level_at_least(8)) wave_point::print_inputs(point);
  const float d = SEADEF.DEPTH;
  switch (point.IWTHE) {
    case 1:
      // The scattered part near a cylindrical tank comes with the tank's own
      // routines; until then a tank that scatters refuses the elevation
      // instead of giving the undisturbed wave.
      if (wave_point::refuse_tank_field("WSUR84", IERR)) return;
      ZW = d + SEADEF.WACO(point.IWAVE, 4) * std::cos(wave_point::airy_phase(point, P));
      break;
    case 5: ZW = d + stokes_elevation(point, P); break;
    case 6: ZW = d + stream_function_elevation(point, P); break;
    case 9: ZW = d; break;
    case 7: ZW = d + cnoidal_elevation(point, P); break;
    case 8: {
      const NewWaveResult r = newwave_at(2, point, P, IERR);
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
