// The load step of a time-domain run that asks for the sea-surface file
// alone (option 2): the file S1030, the stop texts and the normal end; and
// a folder that refuses the file fails the load step instead.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

#include "analysis/areas/input_areas.hpp"
#include "analysis/driver/depth_phases.hpp"
#include "analysis/driver/load_phase_seam.hpp"
#include "analysis/loads/output/time_series_files.hpp"
#include "card_run.hpp"
#include "platform/fixed_text.hpp"
#include "platform/units.hpp"
#include "runtime/program_entry.hpp"

namespace torvi {
namespace {

using test::CardRun;
using test::has_line;

class SurfaceFileRun : public ::testing::Test {
 protected:
  void SetUp() override {
    run_.open("");
    assign_text(RUNDEF.ser_type, ".SER");
    ANCTRL.LOADFS = 3;
    ANCTRL.IMODE = 0;
    SEADEF.DEPTH = 30.0f;
    // Eight steps of 1 s from 0; the sea-surface option 2; the grid form.
    auto w = RUNCTL.SEASTS();
    w(2) = 0.0f, w(6) = 8.0f, w(7) = 1.0f, w(9) = 2.0f;
    SEADEF.WAVGEN()(22) = 0.0f;
    load_phase_words.surface_option = 2;
    simulated_origin_surface.height = [](float t, float& zw, std::int32_t&) {
      zw = 30.0f + 0.5f * std::cos(2.0f * std::numbers::pi_v<float> / 8.0f * t);
    };
  }
  void TearDown() override { reset_load_phase_seam(); }

  CardRun run_;
};

std::vector<std::string> file_lines(const std::string& file) {
  std::vector<std::string> lines;
  std::string all = test::read_file(file);
  for (std::size_t at = 0, next; at < all.size(); at = next + 1) {
    next = all.find('\n', at);
    if (next == std::string::npos) next = all.size();
    lines.push_back(all.substr(at, next - at));
  }
  return lines;
}

TEST_F(SurfaceFileRun, StopsAfterTheSurfaceFileWithTheNormalEnd) {
  io::flush_unit(6);
  EXPECT_EXIT(
      {
        std::int32_t ierr = 0;
        LOAD94(ierr);
      },
      ::testing::ExitedWithCode(0), "");
  const auto file = file_lines("S1030.SER");
  ASSERT_EQ(file.size(), 5u);
  EXPECT_EQ(file[3], "         8");
  // 0.5 cos(pi t/4) at t = 0 .. 7 (the zeros at t = 2 and 6 left out: what
  // remains of 30 + 0.5 cos - 30 there is rounding).
  const std::vector<std::pair<std::size_t, std::string>> expected{
      {0, "0.5000E+00"}, {1, "0.3536E+00"}, {3, "-.3536E+00"}, {4, "-.5000E+00"}, {5, "-.3536E+00"}, {7, "0.3536E+00"}};
  ASSERT_EQ(file[4].size(), 80u);
  for (const auto& [column, text] : expected) EXPECT_EQ(file[4].substr(10 * column, 10), text) << column;
  const auto lines = run_.finish();
  const std::vector<std::string> tail(lines.end() - 7, lines.end());
  EXPECT_EQ(tail[1], " RUN STOPPED AFTER HAVING GENERATED SURFACE");
  EXPECT_EQ(tail[2], " ELEVATION ON FILE UNIT NUMBER 7");
  EXPECT_EQ(tail[6], " P R O G R A M   N O R M A L   E N D");
}

TEST_F(SurfaceFileRun, AFolderThatRefusesTheFileFailsTheLoadStep) {
  // Folder permissions do not bind root: a non-empty folder under the backup
  // name of an older file refuses the rename for every user.
  std::filesystem::create_directories("OUT/S1030.SER.bak/keep");
  test::write_file("OUT/S1030.SER", "OLDER SERIES\n");
  std::filesystem::permissions("OUT", std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
  assign_text(ANCTRL.FWAV, "OUT/");
  std::int32_t ierr = 0;
  LOAD94(ierr);
  std::filesystem::permissions("OUT", std::filesystem::perms::owner_all);
  EXPECT_EQ(ierr, -1);
  const auto lines = run_.finish();
  EXPECT_TRUE(has_line(lines, " *** ERROR OPENING TIME SERIES FILE :"));
  EXPECT_TRUE(has_line(lines, " *** ERROR RETURN FROM SURORG"));
  EXPECT_TRUE(has_line(lines, " *** ERROR RETURN FROM LOAD94"));
  EXPECT_FALSE(has_line(lines, " RUN STOPPED AFTER HAVING GENERATED SURFACE"));
  EXPECT_EQ(test::read_file("OUT/S1030.SER"), "OLDER SERIES\n");
}

}  // namespace
}  // namespace torvi
