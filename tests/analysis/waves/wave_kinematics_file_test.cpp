// The wave kinematics file: transposition of word matrices between the
// work files.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "analysis/waves/wave_kinematics_file.hpp"
#include "dhs/allocation.hpp"
#include "dhs/control_area.hpp"
#include "dhs/md_transfers.hpp"
#include "kinematics_file_fixture.hpp"

namespace torvi {
namespace {

using test::KinematicsFileTest;

// Each element of the ramp holds its own column-major index, so the transpose read back row by row
// must hold (q-1)M + r-1 at (r,q). For example, with M 7, N 5, r 2 and q 3, t[7] must be 15.
TEST_F(KinematicsFileTest, TransposePutsEveryElementOfARampWhereItsValueSays) {
  struct Case {
    std::int32_t M, N, MSUB, NSUB;
  };
  // Sizes not multiples of the block, blocks larger than the matrix, and the
  // 200 x 200 blocks of the reordering.
  for (const Case c : {Case{437, 251, 200, 200}, Case{7, 5, 3, 2}, Case{3, 9, 200, 200},
                       Case{1, 1, 1, 1}}) {
    SCOPED_TRACE(testing::Message() << c.M << "x" << c.N);
    std::vector<std::int32_t> a(static_cast<std::size_t>(c.M) * static_cast<std::size_t>(c.N));
    for (std::size_t i = 0; i < a.size(); ++i) a[i] = static_cast<std::int32_t>(i);  // (r,q) -> (q-1)M + r-1
    std::int32_t f5 = 5, f6 = 6;
    // These are two areas of a.size() words, one on each file, and the test treats a non-positive
    // position as failure.
    const std::int32_t ip1 = IAMD03(f5, static_cast<std::int32_t>(a.size()));
    const std::int32_t ip2 = IAMD03(f6, static_cast<std::int32_t>(a.size()));
    ASSERT_GT(ip1, 0);
    ASSERT_GT(ip2, 0);
    // MAWT02 gets a copy of ip1 in ipt, so ip1 itself reaches TRANSP unchanged whatever the call
    // does with its position argument.
    std::int32_t ipt = ip1;
    MAWT02(5, ipt, static_cast<std::int32_t>(a.size()), a);
    // The work area is NSUB + NSUB*MSUB words; the refusal test shows 19 words refused for 4 x 4
    // blocks, where this formula gives 20.
    std::vector<std::int32_t> work(static_cast<std::size_t>(c.NSUB + c.NSUB * c.MSUB));
    // Starting at 99 makes the zero check prove that TRANSP wrote ierr.
    std::int32_t ierr = 99;
    TRANSP(ip1, 5, ip2, 6, c.M, c.N, c.MSUB, c.NSUB, static_cast<std::int32_t>(work.size()), work,
           ierr);
    ASSERT_EQ(ierr, 0);
    std::vector<std::int32_t> t(a.size());
    ipt = ip2;
    MARD02(6, ipt, static_cast<std::int32_t>(t.size()), t);
    ASSERT_EQ(KELE.IERR, 0);
    for (std::int32_t r = 1; r <= c.M; ++r) {
      for (std::int32_t q = 1; q <= c.N; ++q) {
        const auto at = static_cast<std::size_t>((r - 1) * c.N + (q - 1));
        ASSERT_EQ(t[at], (q - 1) * c.M + (r - 1)) << r << "," << q;
      }
    }
  }
}

TEST_F(KinematicsFileTest, TransposeRefusesBadArguments) {
  std::vector<std::int32_t> work(20);
  struct Case {
    std::int32_t ip1, M, N, MSUB, NSUB, NW;
  };
  // The cases are position 0, a negative N, MSUB 0, NW 19 for 4 x 4 blocks, and an M times N of
  // 10^10 words, beyond std::int32_t.
  for (const Case c : {Case{0, 3, 3, 2, 2, 20}, Case{1, 3, -1, 2, 2, 20}, Case{1, 3, 3, 0, 2, 20},
                       Case{1, 3, 3, 4, 4, 19}, Case{2000000000, 100000, 100000, 2, 2, 20}}) {
    std::int32_t ierr = 0;
    TRANSP(c.ip1, 5, 1000, 6, c.M, c.N, c.MSUB, c.NSUB, c.NW, work, ierr);
    EXPECT_EQ(ierr, -1) << c.ip1 << " " << c.M << " " << c.N;
  }
  // Every refused call prints, but only the first case's arguments are matched, with ierr already
  // -1 in the printed row.
  const auto lines = printed();
  EXPECT_TRUE(test::has_line(lines, "INPUT ERROR IN TRANSP"));
  EXPECT_TRUE(test::has_line(lines, "IP1,MDFIL1,IP2,MDFIL2,M,N,MSUB,NSUB,NW,IERR="));
  EXPECT_TRUE(test::has_line(lines, "      0      5   1000      6      3      3      2      2     20     -1"));
}

}  // namespace
}  // namespace torvi
