#include "analysis/driver/coefficient_tables.hpp"

#include <algorithm>
#include <span>
#include <string>
#include <vector>

#include "analysis/areas/input_areas.hpp"
#include "analysis/common/print_forms.hpp"
#include "platform/conversions.hpp"
#include "runtime/print_pages.hpp"

namespace torvi {

namespace {

constexpr std::int32_t kBlockCards = 15;
constexpr std::int32_t kRoughnessValues = 5;
constexpr std::int32_t kPairs = 9;

// The first 20 values, then LABEL with the keyword or record name and the
// card or record number.
void print_inputs(std::span<const float, 20> V, std::string_view label, std::string_view KEY,
                  std::int32_t NCARD) {
  std::vector<io::FmtArg> values(V.begin(), V.end());
  std::vector<std::string> records;
  io::format_records("('    CARD: ',10G11.4/10X,10G11.4)", values, records);
  print_line("    WITH INPUT PARAMETERS:");
  for (const std::string& line : records) print_line(line);
  print_line(edit_line("(A,A,' NCARD=',I5)", {label, std::string(KEY.substr(0, 4)), NCARD}));
  LINCNT(2 + static_cast<std::int32_t>(records.size()));
}

void print_outputs(std::int32_t IERR) {
  print_block({"    WITH OUTPUT PARAMETER:", edit_line("('    LOGERR=',L1)", {IERR != 0})});
}

// Starts the block with its first card, or a new roughness on a later card.
// False when a sixth roughness value was refused.
bool choose_roughness(CoefficientBlock& b, const std::array<float, 20>& V, std::int32_t NCARD,
                      std::int32_t& IERR) {
  const std::int32_t id = itrunc_nudged(V[0], 0.1f);
  if (b.cards == 1) {
    b.CTID = id;
    b.roughness_count = 1;
    b.TAB(1, 1) = std::max(V[1], 0.0f);
    b.pair_counts[0] = 0;
    return true;
  }
  if (id > 0 && id != b.CTID && b.CTID != 3) b.CTID = 3;
  if (V[1] == 0.0f || V[1] == b.TAB(b.roughness_count, 1)) return true;
  if (b.roughness_count >= kRoughnessValues) {
    card_error(NCARD, ": ALREADY 5 VALUES OF THE ROUGHNESS COEFFICIENT HAVE BEEN INPUT  ", IERR);
    return false;
  }
  ++b.roughness_count;
  b.TAB(b.roughness_count, 1) = V[1];
  b.pair_counts[static_cast<std::size_t>(b.roughness_count - 1)] = 0;
  return true;
}

// Adds the card's pairs with both values positive to the current roughness.
void add_pairs(CoefficientBlock& b, const std::array<float, 20>& V, std::string_view quantity,
               std::int32_t NCARD, std::int32_t& IERR) {
  const std::int32_t j = b.roughness_count;
  std::int32_t& n = b.pair_counts[static_cast<std::size_t>(j - 1)];
  for (std::size_t p = 2; p <= 6; p += 2) {
    const float argument = V[p];
    const float coefficient = V[p + 1];
    if (!(argument > 0.0f && coefficient > 0.0f)) continue;
    if (n >= kPairs) {
      card_error(NCARD, ": ATTEMPT TO INPUT MORE THAN 9 VALUES FOR " + std::string(quantity), IERR);
      return;
    }
    ++n;
    b.TAB(j, 2 * n) = argument;
    b.TAB(j, 2 * n + 1) = coefficient;
  }
  if (n == 0) card_error(NCARD, ": NO VALUES HAVE BEEN GIVEN FOR " + std::string(quantity), IERR);
}

}  // namespace

void CTAB81(const std::array<float, 20>& V, std::string_view KEY, std::int32_t NCARD,
            std::int32_t& IERR) {
  const bool inertia = KEY.substr(0, 4) == "CMAS";
  CoefficientBlock& b = inertia ? CTABS.CMAS : INPCTL.CDRG;
  if (trace_entering("CTAB81", 5) && debug_level_at_least(6))
    print_inputs(std::span<const float, 20>(V), "    CID: ", KEY, NCARD);
  if (b.cards >= kBlockCards) {
    ERNCRD(NCARD, kBlockCards, KEY, IERR);
  } else {
    ++b.cards;
    if (IERR == 0 && choose_roughness(b, V, NCARD, IERR))
      add_pairs(b, V, inertia ? "CM" : "CD", NCARD, IERR);
  }
  if (trace_leaving("CTAB81", 5) && debug_level_at_least(7)) print_outputs(IERR);
}

namespace {

constexpr std::int32_t kBlockRecords = 5;

// The roughness of one record: w1 pairs (at most 9) of argument and
// coefficient from w3 on, roughness w2.
void add_record_roughness(CoefficientBlock& b, std::int32_t kind,
                          const std::array<float, kRecordWords>& W, std::string_view quantity,
                          std::int32_t NREC, std::int32_t& IERR) {
  if (b.cards == 1) {
    b.CTID = kind;
    b.roughness_count = 1;
  } else {
    ++b.roughness_count;
    if (kind != b.CTID) b.CTID = 3;
  }
  const std::int32_t j = b.roughness_count;
  b.TAB(j, 1) = W[1];
  const std::int32_t n = nint(W[0]);
  if (n > kPairs) {
    card_error(NREC, ": ATTEMPT TO INPUT MORE THAN 9 VALUES FOR " + std::string(quantity), IERR);
    return;
  }
  // A count of 0 or less gives a roughness without pairs (never a negative
  // count, which the sorting would take as rows before the table).
  b.pair_counts[static_cast<std::size_t>(j - 1)] = std::max(n, 0);
  for (std::int32_t i = 1; i <= n; ++i) {
    b.TAB(j, 2 * i) = W[static_cast<std::size_t>(2 * i)];
    b.TAB(j, 2 * i + 1) = W[static_cast<std::size_t>(2 * i + 1)];
  }
}

}  // namespace

void CTAB81(const std::array<float, kRecordWords>& W, std::string_view NAME, std::int32_t NREC,
            std::int32_t& IERR) {
  const std::string_view name = NAME.substr(0, std::min<std::size_t>(NAME.size(), 4));
  const bool drag = name == "CDRN" || name == "CDKC";
  const bool inertia = name == "CMRN" || name == "CMKC";
  if (!drag && !inertia) return;
  CoefficientBlock& b = inertia ? CTABS.CMAS : INPCTL.CDRG;
  // The argument of the table: 1 Reynolds number, 2 Keulegan-Carpenter number.
  const std::int32_t kind = name[3] == 'N' ? 1 : 2;
  if (trace_entering("CTAB81", 5) && debug_level_at_least(6))
    print_inputs(std::span<const float, 20>(W.data(), 20), "    CRDNAM: ", name, NREC);
  if (b.cards >= kBlockRecords) {
    ERNCRD(NREC, kBlockRecords, name, IERR);
  } else {
    ++b.cards;
    add_record_roughness(b, kind, W, inertia ? "CM" : "CD", NREC, IERR);
  }
  if (trace_leaving("CTAB81", 5) && debug_level_at_least(7)) print_outputs(IERR);
}

}  // namespace torvi
