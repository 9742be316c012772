// The hydrodynamic input summary: priority of the coefficient sources, added
// mass and damping, air drag and the wave kinematics factor; with the two
// changes of input data that these sections make.
#include <algorithm>
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/areas/input_areas.hpp"
#include "analysis/common/print_forms.hpp"
#include "analysis/driver/summary_hydrodynamic.hpp"
#include "analysis/driver/summary_hydrodynamic_forms.hpp"
#include "analysis/driver/summary_hydrodynamic_sections.hpp"
#include "platform/fixed_text.hpp"

namespace torvi {

std::vector<std::array<char, 10>> apply_priority_words() {
  std::vector<std::array<char, 10>> illegal;
  auto& slots = HYDWRD.default_words;
  // At most six CPRI words are taken, and a negative count takes none.
  const std::int32_t words = std::clamp(HYDWRD.cpri_cards, 0, 6);
  for (std::int32_t n = 0; n < words; ++n) {
    const std::array<char, 10>& word = HYDWRD.user_words[static_cast<std::size_t>(n)];
    // A word is matched on all ten characters. An unmatched word is returned for the caller to
    // report; a matched one is rotated to the end of the slots. With six slots A B C D E F and
    // cards C then A, the order becomes B D E F C A, so A gets priority 1. A repeated word is
    // simply moved to the end again.
    const auto found = std::find(slots.begin(), slots.end(), word);
    if (found == slots.end())
      illegal.push_back(word);
    else
      std::rotate(found, found + 1, slots.end());
  }
  return illegal;
}

void settle_added_mass_switches() {
  // When added-mass cards exist, the switches are kept as given.
  if (MEMTAB.counters.mass > 0) return;
  ANCTRL.IMASS = 0;
  ANCTRL.IDAMP = 0;
}

namespace hydro {

namespace {

bool special_coefficients_given() {
  // Only positive SPEC coefficients in columns 2 to 5 count, so the -1.000 "retained" value does
  // not.
  const std::int32_t rows = std::clamp(MEMTAB.spec_cards, 0, kMemberRangeRows);
  for (std::int32_t n = 1; n <= rows; ++n)
    for (std::int32_t c = 2; c <= 5; ++c)
      if (MEMTAB.SPEC_values(n, c) > 0.0f) return true;
  return false;
}

std::string_view answer(bool given) { return given ? "YES" : "NO"; }

// One row of the priority table per source a slot stands for.
void print_priority_rows(std::string_view word, std::int32_t priority) {
  auto row = [&](std::string_view text, std::string_view given) {
    std::array<char, 24> option{};
    assign_text(option, text);
    print_block({edit_line("(4X,A24,5X,A10,7X,I5,5X,A)", {option, word, priority, given})});
  };
  const CoefficientBlock& drag = INPCTL.CDRG;
  // Rows are printed only for the six names tested here. FUNC prints three rows with the same word
  // and priority: KC when CTID is 2, and RN when CTID is 1.
  if (text_equal(word, "FEM")) {
    row("INPUT INTERFACE FILE", "---");
  } else if (text_equal(word, "API")) {
    row("API", answer(ANCTRL.api_switch > 0));
  } else if (text_equal(word, "COEF")) {
    row("VERTICAL POSITION", answer(HDPTAB.coef_cards > 0));
  } else if (text_equal(word, "FUNC")) {
    row("DIAMETER", answer(INPCTL.cdia_cards > 0));
    row("KC. NUMBER", answer(drag.cards > 0 && drag.CTID == 2));
    row("RN. NUMBER", answer(drag.cards > 0 && drag.CTID == 1));
  } else if (text_equal(word, "SPEC")) {
    row("INDIVIDUAL", answer(special_coefficients_given()));
  } else if (text_equal(word, "CDIR")) {
    row("DIRECTIONAL", answer(MEMTAB.cdir_cards > 0));
  }
}

void print_cdwr_rows(bool& LOGERR) {
  text_lines({"AIR DRAG COEFFICIENTS AS A FUNTION OF REYNOLDS NUMBER ARE GIVEN BY:", "",
              "        RN       CDX             CDZ"});
  // At most 40 CDWR rows are read. CDX comes from column 2 and CDZ from column 4.
  const std::int32_t rows = std::clamp(CTABS.cdwr_rows, 0, 40);
  for (std::int32_t m = 1; m <= rows; ++m) {
    const float rn = CTABS.CDWR(m, 1), cdx = CTABS.CDWR(m, 2), cdz = CTABS.CDWR(m, 4);
    if (rn < 0.0f) summary_error(LOGERR, " NEGATIVE REYNOLDS NUMBER SPECIFIED ***");
    // Each Reynolds number is compared only with the row before it. For example, 1E5 followed by
    // 1E5 gives the ambiguity error at row 2. The row is still printed after any error.
    if (m > 1 && rn == CTABS.CDWR(m - 1, 1))
      summary_error(
          LOGERR,
          " AMBIGUOUS DEFINITION OF AIR DRAG COEFFICIENTS AS FUNCTION OF REYNOLDS NUMBER ***");
    if (cdx < 0.0f || cdz < 0.0f)
      summary_error(LOGERR, " NEGATIVE AIR DRAG COEFFICIENT  SPECIFIED ***");
    print_block({edit_line("(4X,1P,E10.2,0P,5X,F5.3,11X,F5.3)", {rn, cdx, cdz})});
  }
}

void print_cdwn_rows() {
  text_lines({"THE FOLLOWING MEMBERS HAVE BEEN DEFINED WITH AIR DRAG COEFFICIENTS:",
              "(VALUE -1.000 MEANS ORIGINAL VALUE RETAINED)", ""});
  MemberRangeList list({{"CDX", 7}, {"CDZ", 7}}, false);
  const std::int32_t rows = std::clamp(MEMTAB.cdwn_cards, 0, kMemberRangeRows);
  for (std::int32_t n = 1; n <= rows; ++n) {
    const auto r = static_cast<std::size_t>(n - 1);
    const MemberRange entry{MEMTAB.CDWN.first[r], MEMTAB.CDWN.last[r],  MEMTAB.CDWN.step[r],
                            MEMTAB.CDWN.type[r],  MEMTAB.CDWN.index[r], text_view(MEMTB2.cdwn[r])};
    // The CTABS.CDWN values use the same row n as the MEMTAB.CDWN range, taking columns 1 and 3.
    list.row(member_range_text(entry, MemberRounding::Truncated) +
             edit_line("(2X,F5.3,2X,F5.3)", {CTABS.CDWN(n, 1), CTABS.CDWN(n, 3)}));
  }
}

}  // namespace

void print_priority(bool& LOGERR) {
  heading("PRIORITY OF SPECIFIED HYDRODYNAMIC COEFFICIENTS (1 IS HIGHEST):", 15);
  text_lines(
      {"", "SPECIFICATION WITH HIGHER PRIORITY WILL SUPERSEDE ANY OTHER COEFFICIENTS SPECIFIED."});
  // Each illegal word gets its own error before the table, and LOGERR is set directly rather than
  // through summary_error.
  for (const std::array<char, 10>& word : apply_priority_words()) {
    single_blank_message(
        {edit_line("(' *** ERROR: ILLEGAL TYPE ON CARD CPRI : ',A10)", {word}), ""});
    LOGERR = true;
  }
  // The message depends only on the card count, so it says "MODIFED" even when every CPRI word was
  // illegal.
  text_lines({"",
              HYDWRD.cpri_cards > 0
                  ? "THE PRIORITY HIERARCHY IS MODIFED."
                  : "THE PRIORITY HIERARCHY IS  N O T  MODIFED. DEFAULT HIERARCHY WILL BE USED.",
              "",
              "OPTION FOR SPECIFICATION     CPRI-TYPE     PRIORITY     GIVEN ON TORVI INPUT FILE",
              "------------------------     ---------     --------     -------------------------"});
  // Slot k prints priority 7 - k: the first slot gets 6 and the sixth gets 1.
  for (std::int32_t k = 1; k <= 6; ++k)
    print_priority_rows(text_view(HYDWRD.default_words[static_cast<std::size_t>(k - 1)]), 7 - k);
}

void print_added_mass(bool& LOGERR) {
  heading("TRANSFER OF ADDED MASS AND/OR DAMPING FOR DYNAMIC STRUCTURAL ANALYSIS :");
  // Must run before the switches are read below. With a negative mass count it zeroes them, and
  // the switches then print their "not transferred" lines.
  settle_added_mass_switches();
  if (MEMTAB.counters.mass == 0) {
    text_lines({"CALCULATED ADDED MASS IS  N O T  TRANSFERRED "});
    return;
  }
  // More than one depth gives a warning only; LOGERR is left unchanged.
  if (MEMTAB.counters.NDEPTH > 1)
    single_blank_message(
        {" *** WARNING: MORE THAN ONE DEPTH HAS BEEN SPECIFIED. ONLY ADDED MASS "
         "AND/OR DAMPING FROM THE FIRST",
         std::string(14, ' ') + "DEPTH SPECIFIED WILL BE WRITTEN TO THE LOADS INTERFACE FILE"});
  // IMASS accepts 0, 1 or 2 and IDAMP accepts 0 or 1. Any other value, such as IMASS = 3, prints
  // an error and sets LOGERR.
  switch (ANCTRL.IMASS) {
    case 0:
      text_lines({"CALCULATED ADDED MASS IS  N O T  TRANSFERRED "});
      break;
    case 1:
      text_lines(
          {"CALCULATED ADDED MASS IS TRANSFERRED,", "WITH  N O  CONTRIBUTION FROM INTERNAL WATER"});
      break;
    case 2:
      text_lines({"CALCULATED ADDED MASS IS TRANSFERRED, INCLUDING",
                  "THE CONTRIBUTION FROM INTERNAL WATER IN FLOODED",
                  "MEMBERS ( BELOW STILL WATER LEVEL ) "});
      break;
    default:
      single_blank_message(
          {edit_line("(' *** ERROR : ILLEGAL VALUE OF IMASS : IMASS = ',I5)", {ANCTRL.IMASS})});
      LOGERR = true;
  }
  switch (ANCTRL.IDAMP) {
    case 0:
      text_lines({"CALCULATED DAMPING IS  N O T  TRANSFERRED "});
      break;
    case 1:
      text_lines({"CALCULATED DAMPING IS TRANSFERRED"});
      break;
    default:
      single_blank_message(
          {edit_line("(' *** ERROR : ILLEGAL VALUE OF IDAMP : IDAMP = ',I5)", {ANCTRL.IDAMP})});
      LOGERR = true;
  }
}

void print_air_drag(bool& LOGERR) {
  // Without CDWR or CDWN cards, not even the heading is printed.
  if (CTABS.cdwr_cards == 0 && MEMTAB.cdwn_cards == 0) return;
  heading("AIR DRAG COEFFICIENTS:", 30);
  member_axes_warning();
  print_block({""});
  // The Reynolds-number table is gated by its row count, while the section as a whole is gated by
  // its card count.
  if (CTABS.cdwr_rows > 0) print_cdwr_rows(LOGERR);
  if (MEMTAB.cdwn_cards > 0) print_cdwn_rows();
  print_block({""});
}

void print_kinematics_factor(bool& LOGERR) {
  if (MEMTAB.counters.ksca == 0) return;
  heading("WAVE KINEMATICS ADJUSTMENT FACTOR:");
  // KINSCA is printed only when there are no SEAF or SEAS cards; otherwise the KSCA card gives an
  // error.
  if (MEMTAB.counters.seaf == 0 && MEMTAB.counters.seas == 0)
    text_lines({edit_line("('THE WAVE KINEMATICS FACTOR HAS BEEN SPECIFIED TO KINSCA=',F12.4)",
                          {RUNCTL.KINSCA})});
  else
    summary_error(LOGERR,
                  " THE KSCA COMMAND IS ONLY APPLICABLE FOR DETERMINISTIC WAVE LOAD ANALYSIS *** ");
}

}  // namespace hydro

}  // namespace torvi
