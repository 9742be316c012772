#include "analysis/waves/surface_elevation.hpp"

#include <cmath>
#include <string>

#include "analysis/areas/input_areas.hpp"
#include "analysis/common/print_forms.hpp"
#include "analysis/waves/cnoidal_wave.hpp"
#include "runtime/print_pages.hpp"

namespace torvi {

namespace {

void print_inputs(const WavePoint& point) {
  print_block({"    WITH COMMON INPUT PARAMETERS:",
               edit_line("('    IW=',I4,' ITHEO=',I3,' H=',G12.4,' T=',G12.4,' TIME=',G12.4)",
                         {point.IWAVE, point.IWTHE, point.H, point.T, point.TIME})});
}

// Elevation of an Airy wave: a cos(omega t - k x') along the heading.
float airy_elevation(const WavePoint& point, const std::array<float, 3>& P) {
  const float omega = SEADEF.WACO(point.IWAVE, 2);
  const float k = SEADEF.WACO(point.IWAVE, 3);
  const float a = SEADEF.WACO(point.IWAVE, 4);
  const float x = P[0] * point.heading_cos + P[1] * point.heading_sin;
  const float theta = omega * point.TIME - k * x;
  return a * std::cos(theta);
}

void not_available(std::int32_t theory, std::int32_t& IERR) {
  LINCNT(-5);
  print_block({"", edit_line("(' *** THE SURFACE ELEVATION OF WAVE THEORY',I3,"
                             "' IS NOT AVAILABLE IN THIS VERSION OF TORVI')",
                             {theory})});
  IERR = -1;
  print_error_return("WSUR84", IERR);
}

}  // namespace

void WSUR84(const WavePoint& point, const std::array<float, 3>& P, float& ZW, std::int32_t& IERR) {
  trace_entering("WSUR84", 7);
  if (debug_level_at_least(8)) print_inputs(point);
  const float d = SEADEF.DEPTH;
  switch (point.IWTHE) {
    case 1:
      // The scattered part near a cylindrical tank comes with the tank's own
      // routines; until then a tank that scatters refuses the elevation
      // instead of giving the undisturbed wave.
      if (WAVDEF.ITANK != 0 && WAVDEF.WAVOPT != 2) {
        LINCNT(-5);
        print_block({"", " *** THE WAVE FIELD NEAR THE TANK IS NOT AVAILABLE IN THIS VERSION OF TORVI"});
        IERR = -1;
        print_error_return("WSUR84", IERR);
        return;
      }
      ZW = d + airy_elevation(point, P);
      break;
    case 9: ZW = d; break;
    case 7: ZW = d + cnoidal_elevation(point, P); break;
    case 5:
    case 6:
    case 8: not_available(point.IWTHE, IERR); return;
    default: break;
  }
  if (debug_level_at_least(9)) print_block({edit_line("('    ZW=',G12.4)", {ZW})});
  trace_leaving("WSUR84", 7);
}

}  // namespace torvi
