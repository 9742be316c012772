// A small data handling system for the pool tests: MD-files on scratch units
// built by the open steps, and a look at the words a file holds on disk.
#pragma once

#include <cstdint>
#include <vector>

#include "dhs/buffer_pool.hpp"
#include "dhs/control_area.hpp"
#include "dhs/md_open_steps.hpp"
#include "dhs/pool_index.hpp"
#include "dhs/word_files.hpp"
#include "dhs_fixture.hpp"

namespace torvi::test {

class PoolTest : public DhsTest {
 protected:
  // Opens FILES MD-files on scratch units 21, 22, ... with sector code CODE
  // (1: NWR words) in a work array of LENGT words, then the buffer pool.
  void open_pool(std::int32_t files, std::int32_t nwr, std::int32_t lengt, std::int32_t code = 1) {
    DHSWRK.LENGT = lengt;
    std::vector<std::int32_t> mnws(static_cast<std::size_t>(files), code);
    std::vector<std::int32_t> units(static_cast<std::size_t>(files));
    for (std::int32_t i = 0; i < files; ++i) units[static_cast<std::size_t>(i)] = 21 + i;
    std::vector<std::int32_t> mxphys(static_cast<std::size_t>(files));
    KELE.IPSWMD = -1;
    KELE.IPSWAL = -1;
    MDOP00(files, nwr, mnws, units, mxphys);
    BUOP01();
    KELE.IPSWMD = 0;
    KELE.IPSWAL = 0;
    ASSERT_EQ(KELE.IERR, 0);
  }

  static std::int32_t k_of(std::int32_t file) { return 19 * file; }

  // The words of MD-file FILE as they stand on disk, read past the pool.
  static std::vector<std::int32_t> on_disk(std::int32_t file) {
    const std::int32_t fd = DHSWRK.at(k_of(file) - 18 + 6);
    std::vector<std::int32_t> words;
    std::vector<std::int32_t> chunk(4096);
    for (std::int64_t offset = 0;; offset += 4096) {
      std::int32_t error = 0, done = 0;
      WordFileTransfer(fd, 2, offset, 4096, chunk, error, done);
      if (done <= 0) break;
      words.insert(words.end(), chunk.begin(), chunk.begin() + done);
      if (done < 4096) break;
    }
    return words;
  }

  // Buffers in the free chain: those never handed out, which lead it, and
  // those linked in it.
  static std::int32_t free_buffers() {
    const std::int32_t h = DHSWRK.buffer_header;
    std::int32_t n = pool::untouched_count();
    for (std::int32_t b = DHSWRK.at(h - 1); b != h && n <= DHSWRK.buffers; b = DHSWRK.at(b - 1)) ++n;
    return n;
  }
};

}  // namespace torvi::test
