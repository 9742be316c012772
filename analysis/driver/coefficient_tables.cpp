#include "analysis/driver/coefficient_tables.hpp"

#include <algorithm>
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

void print_inputs(const std::array<float, 20>& V, std::string_view KEY, std::int32_t NCARD) {
  std::vector<io::FmtArg> values(V.begin(), V.end());
  std::vector<std::string> records;
  io::format_records("('    CARD: ',10G11.4/10X,10G11.4)", values, records);
  print_line("    WITH INPUT PARAMETERS:");
  for (const std::string& line : records) print_line(line);
  print_line(edit_line("('    CID: ',A,' NCARD=',I5)", {std::string(KEY.substr(0, 4)), NCARD}));
  LINCNT(2 + static_cast<std::int32_t>(records.size()));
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
  if (trace_entering("CTAB81", 5) && debug_level_at_least(6)) print_inputs(V, KEY, NCARD);
  if (b.cards >= kBlockCards) {
    ERNCRD(NCARD, kBlockCards, KEY, IERR);
  } else {
    ++b.cards;
    if (IERR == 0 && choose_roughness(b, V, NCARD, IERR))
      add_pairs(b, V, inertia ? "CM" : "CD", NCARD, IERR);
  }
  if (trace_leaving("CTAB81", 5) && debug_level_at_least(7))
    print_block({"    WITH OUTPUT PARAMETER:", edit_line("('    LOGERR=',L1)", {IERR != 0})});
}

}  // namespace torvi
