// Real transfers of the MD-files through a caller's span that runs far past
// the words moved, as the load accumulator passes the tail of a large array:
// the cost must follow the words moved, not the span.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <span>
#include <vector>

#include "dhs/buffer_pool.hpp"
#include "dhs/control_area.hpp"
#include "dhs/md_open_steps.hpp"
#include "dhs/md_transfers.hpp"

namespace {

// One buffered scratch MD-file of 1024-word sectors on unit 21.
bool open_one_file() {
  torvi::reset_dhs_state();
  torvi::DHSWRK.LENGT = 200000;
  std::int32_t nwr = 1024;
  const std::vector<std::int32_t> mnws{1}, units{21};
  std::vector<std::int32_t> mxphys(1);
  torvi::KELE.IPSWMD = torvi::KELE.IPSWAL = -1;
  torvi::MDOP00(1, nwr, mnws, units, mxphys);
  torvi::BUOP01();
  return torvi::KELE.IERR == 0;
}

void BM_RealsThroughTheTailOfALargeArray(benchmark::State& state) {
  if (!open_one_file()) {
    state.SkipWithError("the data handling system did not open");
    return;
  }
  std::vector<float> array(10000000, 1.5f);
  constexpr std::int32_t kWords = 1024;
  for (auto _ : state) {
    for (std::int32_t i = 0; i < 200; ++i) {
      const std::size_t at = array.size() - static_cast<std::size_t>(kWords) * static_cast<std::size_t>(i + 1);
      const std::span<float> tail = std::span<float>(array).subspan(at);
      std::int32_t ipt = 1025 + i * kWords;
      torvi::MAWS02(1, ipt, kWords, tail);
      ipt = 1025 + i * kWords;
      torvi::MARS02(1, ipt, kWords, tail);
    }
    benchmark::DoNotOptimize(array.data());
  }
  torvi::reset_dhs_state();
}
BENCHMARK(BM_RealsThroughTheTailOfALargeArray)->Unit(benchmark::kMillisecond);

}  // namespace
