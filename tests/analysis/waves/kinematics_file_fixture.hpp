// A fixture for the routines of the wave kinematics file: the analysis areas
// as at program start and the work database opened as the analysis opens it,
// its work files as scratch files.
#pragma once

#include <cstdint>

#include "analysis/driver/model_opening.hpp"
#include "runtime/message_module.hpp"
#include "toolkit/toolkit_state.hpp"
#include "wave_fixture.hpp"

namespace torvi::test {

// The work database as the analysis opens it (OPNDHS): seven MD-files, the
// work files 2 to 7 scratch files with allocation accounts.
class KinematicsFileTest : public WaveFixture {
 protected:
  void SetUp() override {
    WaveFixture::SetUp();
    reset_toolkit_state();
    std::int32_t nstars = 5, mstaru = 3;
    MESSAG(6, nstars, mstaru);
    std::int32_t ierr = 0;
    OPNDHS(ierr);
    ASSERT_EQ(ierr, 0);
  }
};

}  // namespace torvi::test
