// The sea surface at the origin of the structure axes of the run's simulated
// sea, as the sea-surface series of a time-domain run reads it.
#pragma once

#include "analysis/loads/output/time_series_files.hpp"

namespace torvi {

struct LoadPhase;

// The two forms of the simulated sea for PHASE, read when called (so after
// the time-domain set-up has filled phase.simulation):
// - height: the surface above the sea bed at the origin and TIME from the
//   grid and lookup of the wave kinematics file;
// - series: the point series at the origin (at still water, simulation axes)
//   from the component table of the sea made at points. The table must be
//   spaced by the frequency step of the request, else the series would lie
//   on another time axis than the member loads: IERR -1 with a message.
// PHASE must outlive the returned surface.
OriginSurface origin_surface_of(LoadPhase& phase);

}  // namespace torvi
