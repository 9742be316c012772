// A data handling system opened through OPEN00 for the CD-array and
// allocation tests: NMDF MD-files, the first on a scratch unit with an
// allocation account, the CD-store on two scratch files.
#pragma once

#include <cstdint>
#include <vector>

#include "dhs/control_area.hpp"
#include "dhs/system_open.hpp"
#include "dhs_fixture.hpp"

namespace torvi::test {

class CdOpenTest : public DhsTest {
 protected:
  // UNITS gives each MD-file's unit (0 reserved, positive with account).
  void open_system(std::int32_t ncda, std::int32_t nwr, std::int32_t lengt,
                   std::vector<std::int32_t> units = {10}) {
    DHSWRK.LENGT = lengt;
    std::vector<std::int32_t> mnws(units.size(), 1);
    const std::vector<std::int32_t> mcdfu{8, 9};
    std::int32_t nsf = 0;
    KELE.IPSWAL = KELE.IPSWMD = KELE.IPSWCD = -1;
    OPEN00(ncda, static_cast<std::int32_t>(units.size()), nsf, nwr, {}, mnws, mcdfu, units, {});
    KELE.IPSWAL = KELE.IPSWMD = KELE.IPSWCD = 0;
    ASSERT_EQ(KELE.IERR, 0);
  }
};

}  // namespace torvi::test
