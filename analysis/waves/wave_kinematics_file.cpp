#include "analysis/waves/wave_kinematics_file.hpp"

#include <algorithm>
#include <limits>

#include "analysis/common/print_forms.hpp"
#include "dhs/control_area.hpp"
#include "dhs/md_transfers.hpp"
#include "runtime/print_pages.hpp"

namespace torvi {
namespace {

constexpr std::int64_t kLastWord = std::numeric_limits<std::int32_t>::max();

struct TranspArgs {
  std::int32_t IP1, MDFIL1, IP2, MDFIL2, M, N, MSUB, NSUB, NW;
};

void print_transp_args(const TranspArgs& a, std::int32_t IERR) {
  print_block({"IP1,MDFIL1,IP2,MDFIL2,M,N,MSUB,NSUB,NW,IERR=",
               edit_line("(10I7)", {a.IP1, a.MDFIL1, a.IP2, a.MDFIL2, a.M, a.N, a.MSUB, a.NSUB,
                                    a.NW, IERR})});
}

bool transp_args_valid(const TranspArgs& a, std::size_t work_words) {
  if (a.IP1 <= 0 || a.IP2 <= 0 || a.M <= 0 || a.N <= 0 || a.MDFIL1 <= 0 || a.MDFIL2 <= 0 ||
      a.MSUB <= 0 || a.NSUB <= 0) {
    return false;
  }
  const std::int64_t need = static_cast<std::int64_t>(a.NSUB) +
                            static_cast<std::int64_t>(a.NSUB) * a.MSUB;
  if (a.NW < need || static_cast<std::int64_t>(work_words) < need) return false;
  // Both matrices must lie within the 32-bit word addresses of the files.
  const std::int64_t size = static_cast<std::int64_t>(a.M) * a.N;
  return a.IP1 - 1 + size <= kLastWord && a.IP2 - 1 + size <= kLastWord;
}

// Reports a failed transfer; true when the work database's flag is set.
bool transfer_failed(const char* routine, const TranspArgs& a, std::int32_t& IERR) {
  if (KELE.IERR >= 0) return false;
  IERR = KELE.IERR;
  print_block({"", std::string("ERROR IN ") + routine + " CALLED FROM TRANSP "});
  print_transp_args(a, IERR);
  return true;
}

}  // namespace

void TRANSP(std::int32_t IP1, std::int32_t MDFIL1, std::int32_t IP2, std::int32_t MDFIL2,
            std::int32_t M, std::int32_t N, std::int32_t MSUB, std::int32_t NSUB,
            std::int32_t NW, std::span<std::int32_t> WORK, std::int32_t& IERR) {
  const TranspArgs a{IP1, MDFIL1, IP2, MDFIL2, M, N, MSUB, NSUB, NW};
  IERR = 0;
  if (KELE.IPSWMD >= 1) {
    print_block({"ENTERING TRANSP"});
    print_transp_args(a, IERR);
  }
  if (!transp_args_valid(a, WORK.size())) {
    IERR = -1;
    print_block({"", "INPUT ERROR IN TRANSP "});
    print_transp_args(a, IERR);
    return;
  }
  for (std::int32_t q0 = 1; q0 <= N; q0 += NSUB) {
    const std::int32_t nq = std::min(NSUB, N - q0 + 1);
    for (std::int32_t r0 = 1; r0 <= M; r0 += MSUB) {
      const std::int32_t nr = std::min(MSUB, M - r0 + 1);
      // The block's column parts, one after another (stride nr).
      for (std::int32_t c = 0; c < nq; ++c) {
        auto ipt = static_cast<std::int32_t>(IP1 + static_cast<std::int64_t>(q0 - 1 + c) * M + (r0 - 1));
        MARD02(MDFIL1, ipt, nr, WORK.subspan(static_cast<std::size_t>(c) * static_cast<std::size_t>(nr),
                                             static_cast<std::size_t>(nr)));
        if (transfer_failed("MARD02", a, IERR)) return;
      }
      // Each row of the block gathered after the block and written whole.
      const auto row = WORK.subspan(static_cast<std::size_t>(nq) * static_cast<std::size_t>(nr),
                                    static_cast<std::size_t>(nq));
      for (std::int32_t r = 0; r < nr; ++r) {
        for (std::int32_t c = 0; c < nq; ++c) {
          row[static_cast<std::size_t>(c)] = WORK[static_cast<std::size_t>(c * nr + r)];
        }
        auto ipt = static_cast<std::int32_t>(IP2 + static_cast<std::int64_t>(r0 - 1 + r) * N + (q0 - 1));
        MAWT02(MDFIL2, ipt, nq, row);
        if (transfer_failed("MAWT02", a, IERR)) return;
      }
    }
  }
  if (KELE.IPSWMD >= 1) {
    print_block({"LEAVING  TRANSP"});
    print_transp_args(a, IERR);
  }
}

}  // namespace torvi
