// A data handling system opened through OPEN00 with one MD-file (with an
// allocation account), one direct save file of 128-word blocks and the
// CD-store, for the save-file and supermatrix tests.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <vector>

#include "dhs/control_area.hpp"
#include "dhs/pool_words.hpp"
#include "dhs/save_files.hpp"
#include "dhs/system_open.hpp"
#include "dhs_fixture.hpp"

namespace torvi::test {

class SaveFileTest : public DhsTest {
 protected:
  static constexpr std::int32_t kBlock = 128;

  void open_system(std::int32_t ncda = 50) {
    DHSWRK.LENGT = 200000;
    KELE.MAXSUB = 4;
    std::vector<std::int32_t> mnws{1};
    const std::vector<std::int32_t> mcdfu{8, 9}, mmdfu{10}, mnwsr{kBlock}, msfu{-12};
    std::int32_t nsf = 1, nwr = 64;
    KELE.IPSWAL = KELE.IPSWMD = KELE.IPSWCD = KELE.IPSWSA = -1;
    OPEN00(ncda, 1, nsf, nwr, mnwsr, mnws, mcdfu, mmdfu, msfu);
    KELE.IPSWAL = KELE.IPSWMD = KELE.IPSWCD = KELE.IPSWSA = 0;
    ASSERT_EQ(KELE.IERR, 0);
  }

  static std::int32_t entry() { return save_file_entry(1); }
  static std::int32_t& position() { return DHSWRK.at(entry() - 9); }

  // Word W (1-based) of block B (0-based) as it stands in the save file.
  static std::int32_t file_word(std::int32_t b, std::int32_t w) {
    const std::int32_t fd = DHSWRK.at(pool::unit_index_word(entry()) + 6);
    std::int32_t word = 0;
    const off_t at = (static_cast<off_t>(b) * kBlock + w - 1) * 4;
    EXPECT_EQ(::pread(fd, &word, 4, at), 4);
    return word;
  }
};

}  // namespace torvi::test
