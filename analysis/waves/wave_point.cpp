#include "analysis/waves/wave_point.hpp"

#include <cmath>
#include <string>

#include "analysis/areas/input_areas.hpp"
#include "analysis/common/print_forms.hpp"
#include "runtime/print_pages.hpp"

namespace torvi {

struct WAVCUR WAVCUR;

namespace wave_point {

void print_inputs(const WavePoint& point) {
  print_block({"    WITH COMMON INPUT PARAMETERS:",
               edit_line("('    IW=',I4,' ITHEO=',I3,' H=',G12.4,' T=',G12.4,' TIME=',G12.4)",
                         {point.IWAVE, point.IWTHE, point.H, point.T, point.TIME})});
}

float airy_phase(const WavePoint& point, const std::array<float, 3>& P) {
  const float omega = SEADEF.WACO(point.IWAVE, 2);
  const float k = SEADEF.WACO(point.IWAVE, 3);
  const float x = P[0] * point.heading_cos + P[1] * point.heading_sin;
  return omega * point.TIME - k * x;
}

bool refuse_tank_field(std::string_view name, std::int32_t& IERR) {
  if (WAVDEF.ITANK == 0 || WAVDEF.WAVOPT == 2) return false;
  LINCNT(-5);
  print_block({"", " *** THE WAVE FIELD NEAR THE TANK IS NOT AVAILABLE IN THIS VERSION OF TORVI"});
  IERR = -1;
  print_error_return(name, IERR);
  return true;
}

}  // namespace wave_point
}  // namespace torvi
