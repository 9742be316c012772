#include "analysis/loads/output/origin_surface.hpp"

#include <array>
#include <cmath>

#include "analysis/areas/sea_state_areas.hpp"
#include "analysis/common/print_forms.hpp"
#include "analysis/loads/load_phase.hpp"
#include "analysis/waves/direct_series.hpp"
#include "analysis/waves/kinematics_lookup.hpp"

namespace torvi {

namespace {

// The origin of the structure axes, global (Z above the sea bed; the grid
// lookup measures the surface at the still water level above it).
constexpr std::array<float, 3> kOrigin{0.0f, 0.0f, 0.0f};

bool spaced_by(const DirectComponents& t, float DW) {
  return t.NC >= 2 && t.omega.size() >= 2 && std::fabs(t.omega[1] - t.omega[0] - DW) <= 1e-4f * DW;
}

}  // namespace

OriginSurface origin_surface_of(LoadPhase& phase) {
  OriginSurface surface;
  surface.height = [&phase](float TIME, float& ZW, std::int32_t& IERR) {
    TimeSimulation& s = phase.simulation;
    SURFEL(s.grid, s.lookup, TIME, kOrigin, ZW, IERR);
  };
  surface.series = [&phase](const PointSeriesRequest& r, std::span<float> SERIES, std::int32_t& IERR) {
    const DirectComponents& table = phase.simulation.components;
    if (!spaced_by(table, r.DW)) {
      print_block({"", " *** THE WAVE COMPONENTS DO NOT MATCH THE TIME STEP OF THE SIMULATION"});
      IERR = -1;
      return;
    }
    float z = 0.0f;
    WSIM84(table, SEADEF.DEPTH, 0.0f, 0.0f, z, r.NELDIR, r.directions, r.NFREQ, r.P, r.N, r.DW, SERIES, IERR);
  };
  return surface;
}

}  // namespace torvi
