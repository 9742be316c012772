/*
 * Resets the input areas, the wave run and EQRES after the print setup for each wave test, and
 * writes rows of the SEADEF wave table.
 */
#include "wave_fixture.hpp"

#include <algorithm>

#include "analysis/areas/input_areas.hpp"
#include "analysis/waves/frequency_domain_setup.hpp"
#include "analysis/waves/wave_run.hpp"

namespace torvi::test {

void WaveFixture::SetUp() {
  AnalysisPrintTest::SetUp();
  reset_input_areas();
  reset_wave_run();
  EQRES.reset();
}

void WaveFixture::set_wave(std::int32_t i, float theory, float H, float T, float current,
                           float heading) {
  // NWAVE only grows: writing row 3 and then row 1 leaves it at 3.
  SEADEF.NWAVE = std::max(SEADEF.NWAVE, i);
  SEADEF.WAVE(i, 1) = theory;
  SEADEF.WAVE(i, 2) = H;
  SEADEF.WAVE(i, 3) = T;
  SEADEF.WAVE(i, 4) = current;
  SEADEF.WAVE(i, 5) = heading;
}

}  // namespace torvi::test
