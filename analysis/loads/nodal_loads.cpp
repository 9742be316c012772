#include "analysis/loads/nodal_loads.hpp"

#include <array>
#include <limits>

#include "analysis/common/print_forms.hpp"
#include "dhs/control_area.hpp"
#include "dhs/md_transfers.hpp"
#include "runtime/print_pages.hpp"

namespace torvi {

namespace {

void print_inputs(std::int32_t ILC, std::int32_t INOD, std::int32_t NLC, std::int32_t NNOD, std::int32_t ICMPLX,
                  std::int32_t NDOF, std::int32_t IFLOAD) {
  LINCNT(-3);
  print_line("    WITH INPUT PARAMETERS:");
  print_line("       ILC    INOD   NLC    NNOD   ICMPLX NDOF   IFLOAD");
  print_line(edit_line("(4X,7I7)", {ILC, INOD, NLC, NNOD, ICMPLX, NDOF, IFLOAD}));
  LINCNT(3);
}

// Reads, adds and writes back the block; false when the work file fails.
bool add_to_block(std::int32_t position, std::int32_t N, std::int32_t NDOF, std::span<const float> VALUES,
                  std::int32_t IFLOAD) {
  std::array<float, 12> block{};
  std::int32_t ipt = position;
  MARS02(IFLOAD, ipt, N, block);
  if (KELE.IERR < 0) return false;
  for (std::int32_t k = 0; k < NDOF; ++k) block[static_cast<std::size_t>(k)] += VALUES[static_cast<std::size_t>(k)];
  ipt = position;
  MAWS02(IFLOAD, ipt, N, block);
  return KELE.IERR >= 0;
}

}  // namespace

void NODELO(std::int32_t ILC, std::int32_t INOD, std::int32_t NLC, std::int32_t NNOD, std::int32_t ICMPLX,
            std::int32_t NDOF, std::span<const float> VALUES, std::int32_t IFLOAD, std::int32_t& IERR) {
  if (trace_entering("NODELO", 5) && debug_level_at_least(6))
    print_inputs(ILC, INOD, NLC, NNOD, ICMPLX, NDOF, IFLOAD);
  const std::int32_t N = (ICMPLX + 1) * NDOF;
  // A block outside the type's area would add into another node's loads.
  const bool inside = ILC >= 1 && ILC <= NLC && INOD >= 1 && INOD <= NNOD && (NDOF == 3 || NDOF == 6) &&
                      (ICMPLX == 0 || ICMPLX == 1) && VALUES.size() >= static_cast<std::size_t>(NDOF);
  const std::int64_t position = std::int64_t{N} * (ILC + std::int64_t{INOD - 1} * NLC - 1) + 1;
  if (!inside || position > std::numeric_limits<std::int32_t>::max() - N ||
      !add_to_block(static_cast<std::int32_t>(position), N, NDOF, VALUES, IFLOAD)) {
    IERR = -1;
    print_error_return("NODELO", IERR);
    return;
  }
  trace_leaving("NODELO", 5);
}

}  // namespace torvi
