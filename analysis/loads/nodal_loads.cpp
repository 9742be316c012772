#include "analysis/loads/nodal_loads.hpp"

#include <array>
#include <cstdlib>
#include <limits>
#include <vector>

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

// Whether a transfer of the work file prints trace lines: its entering and
// leaving lines from IPSWMD 1, the channel trace from an IPSWMD or IPSWCD of
// magnitude 3.
bool transfers_traced() {
  return KELE.IPSWMD >= 1 || std::abs(KELE.IPSWMD) >= 3 || std::abs(KELE.IPSWCD) >= 3;
}

}  // namespace

bool KeptNodeRecords::add(std::int32_t ifload, std::int32_t first, std::int32_t words, std::int32_t offset,
                          std::int32_t ndof, std::span<const float> values) {
  Record* r = find(ifload, first, words);
  if (r == nullptr && (r = load(ifload, first, words)) == nullptr) return false;
  r->last_use = ++clock_;
  for (std::int32_t k = 0; k < ndof; ++k)
    r->values[static_cast<std::size_t>(offset + k)] += values[static_cast<std::size_t>(k)];
  return true;
}

bool KeptNodeRecords::flush() {
  bool ok = true;
  for (Record& r : records_)
    if (ok && r.words > 0) ok = write_back(r);
  drop();
  return ok;
}

void KeptNodeRecords::drop() {
  for (Record& r : records_) r.words = 0;
}

KeptNodeRecords::Record* KeptNodeRecords::find(std::int32_t ifload, std::int32_t first, std::int32_t words) {
  for (Record& r : records_)
    if (r.words == words && r.first == first && r.ifload == ifload) return &r;
  return nullptr;
}

// Reads the record into the unused or least recently used place, writing
// back what was there; nothing when the file fails.
KeptNodeRecords::Record* KeptNodeRecords::load(std::int32_t ifload, std::int32_t first, std::int32_t words) {
  // A kept record that overlaps the one wanted (another layout of the
  // area) goes to the file first, so that the read sees its sums.
  for (Record& c : records_)
    if (c.words > 0 && c.ifload == ifload && c.first < first + words && first < c.first + c.words &&
        !write_back(c))
      return nullptr;
  Record* r = &records_[0];
  for (Record& c : records_)
    if (c.words == 0 || (r->words != 0 && c.last_use < r->last_use)) r = &c;
  if (r->words > 0 && !write_back(*r)) return nullptr;
  r->words = 0;
  r->values.resize(static_cast<std::size_t>(words));
  std::int32_t ipt = first;
  MARS02(ifload, ipt, words, r->values);
  if (KELE.IERR < 0) return nullptr;
  r->ifload = ifload;
  r->first = first;
  r->words = words;
  return r;
}

bool KeptNodeRecords::write_back(Record& r) {
  std::int32_t ipt = r.first;
  MAWS02(r.ifload, ipt, r.words, r.values);
  r.words = 0;
  return KELE.IERR >= 0;
}

void NODELO(std::int32_t ILC, std::int32_t INOD, std::int32_t NLC, std::int32_t NNOD, std::int32_t ICMPLX,
            std::int32_t NDOF, std::span<const float> VALUES, std::int32_t IFLOAD, KeptNodeRecords& kept,
            std::int32_t& IERR) {
  if (trace_entering("NODELO", 5) && debug_level_at_least(6))
    print_inputs(ILC, INOD, NLC, NNOD, ICMPLX, NDOF, IFLOAD);
  const std::int32_t N = (ICMPLX + 1) * NDOF;
  // A block outside the type's area would add into another node's loads.
  const bool inside = ILC >= 1 && ILC <= NLC && INOD >= 1 && INOD <= NNOD && (NDOF == 3 || NDOF == 6) &&
                      (ICMPLX == 0 || ICMPLX == 1) && VALUES.size() >= static_cast<std::size_t>(NDOF);
  const std::int64_t position = std::int64_t{N} * (ILC + std::int64_t{INOD - 1} * NLC - 1) + 1;
  const std::int64_t first = std::int64_t{N} * std::int64_t{INOD - 1} * NLC + 1;
  const std::int64_t words = std::int64_t{N} * NLC;
  constexpr std::int64_t kMost = std::numeric_limits<std::int32_t>::max();
  bool added = false;
  if (inside && position <= kMost - N) {
    if (transfers_traced()) {
      added = kept.flush() && add_to_block(static_cast<std::int32_t>(position), N, NDOF, VALUES, IFLOAD);
    } else if (first + words - 1 <= kMost) {
      added = kept.add(IFLOAD, static_cast<std::int32_t>(first), static_cast<std::int32_t>(words),
                       static_cast<std::int32_t>(position - first), NDOF, VALUES);
    }
  }
  if (!added) {
    fail_with_error_return(IERR, "NODELO");
    return;
  }
  trace_leaving("NODELO", 5);
}

}  // namespace torvi
