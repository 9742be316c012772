#include "wave_fixture.hpp"

#include <algorithm>
#include <sstream>

#include "analysis/areas/input_areas.hpp"
#include "analysis/waves/frequency_domain_setup.hpp"
#include "analysis/waves/wave_run.hpp"
#include "dhs/control_area.hpp"
#include "platform/units.hpp"
#include "runtime/print_pages.hpp"
#include "runtime/runtime_state.hpp"

namespace torvi::test {

void WaveFixture::SetUp() {
  reset_runtime_state();
  reset_dhs_state();
  reset_input_areas();
  reset_wave_run();
  EQRES.reset();
  clear_control_area(6);
  PAGINI();
  PAGSTA.lines_per_page = 60;
  io::open_unit(6, {.file = "PRINT.LIS", .status = io::OpenStatus::Unknown});
}

void WaveFixture::TearDown() { io::close_all_units(); }

std::vector<std::string> WaveFixture::printed() {
  io::close_unit(6);
  std::vector<std::string> lines;
  std::istringstream in(read_file("PRINT.LIS"));
  for (std::string line; std::getline(in, line);) {
    line.erase(line.find_last_not_of(' ') + 1);
    lines.push_back(line);
  }
  return lines;
}

void WaveFixture::set_wave(std::int32_t i, float theory, float H, float T, float current,
                           float heading) {
  SEADEF.NWAVE = std::max(SEADEF.NWAVE, i);
  SEADEF.WAVE(i, 1) = theory;
  SEADEF.WAVE(i, 2) = H;
  SEADEF.WAVE(i, 3) = T;
  SEADEF.WAVE(i, 4) = current;
  SEADEF.WAVE(i, 5) = heading;
}

bool contains(const std::vector<std::string>& lines, const std::string& line) {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

std::size_t count_of(const std::vector<std::string>& lines, const std::string& line) {
  return static_cast<std::size_t>(std::count(lines.begin(), lines.end(), line));
}

}  // namespace torvi::test
