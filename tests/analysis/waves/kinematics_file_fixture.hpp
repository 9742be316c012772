// A fixture for the routines of the wave kinematics file: the analysis areas
// as at program start and the work database opened as the analysis opens it,
// with MD-files 5 and 6 as scratch files.
#pragma once

#include <array>

#include "dhs/allocation.hpp"
#include "dhs/control_area.hpp"
#include "dhs/md_files.hpp"
#include "platform/fixed_text.hpp"
#include "runtime/message_module.hpp"
#include "toolkit/toolkit_start.hpp"
#include "toolkit/toolkit_state.hpp"
#include "wave_fixture.hpp"

namespace torvi::test {

// The work database as the analysis opens it: seven MD-files, the work files
// 2 to 7 scratch files with allocation accounts.
class KinematicsFileTest : public WaveFixture {
 protected:
  void SetUp() override {
    WaveFixture::SetUp();
    reset_toolkit_state();
    std::int32_t nstars = 5, mstaru = 3;
    MESSAG(6, nstars, mstaru);
    KELE.MAXSUB = 40;
    KELE.NWORK = 1201000;
    KELE.NCDA = 99;
    KELE.NMDF = 7;
    KELE.NIWORK = 500000;
    KELE.word(30) = 11;
    KELE.word(31) = 19;
    KELE.word(33) = 6;
    DHSWRK.LENGT = 99991;
    std::int32_t units = 99, ierr = 0;
    const std::array<std::int32_t, 2> cdf{8, 9};
    const std::array<std::int32_t, 7> md{10, -11, -12, -13, -14, -15, -16};
    KAFTOL(KELE.IW, -1, units, cdf, 7, md, ierr);
    ASSERT_EQ(ierr, 0);
    for (std::int32_t file : {5, 6}) {
      std::int32_t option = 1;
      std::array<char, 8> status{};
      assign_text(status, "SCRATCH ");
      MAOP02(file, option, 10 + file, "        ", status);
      ASSERT_EQ(KELE.IERR, 0);
    }
  }
};

}  // namespace torvi::test
