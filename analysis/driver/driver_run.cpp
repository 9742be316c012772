#include "analysis/driver/driver_run.hpp"

namespace torvi {

DriverRun driver_run;

}  // namespace torvi
