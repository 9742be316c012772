// Where each card's values are stored and by which conversion: one table of
// cases per data set, with values chosen where single precision bites
// (1.3, 6.12, 7.95) and where the rules differ (+0.1, truncation, nearest).
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "analysis/areas/input_areas.hpp"
#include "analysis/driver/analysis_driver.hpp"
#include "analysis/driver/card_interpreter.hpp"
#include "analysis/driver/input_language.hpp"
#include "card_run.hpp"
#include "dhs/control_area.hpp"
#include "platform/fixed_text.hpp"

namespace torvi {
namespace {

using test::e10;
using test::layout;

// The card's text as the card reader passes it: without the line end.
std::string_view text_of(const std::string& card) {
  // When there is no line end, find gives npos and the whole text is kept.
  return std::string_view(card).substr(0, card.find('\n'));
}

// One card, the global it should fill, and the value expected there; rule only labels the case in
// the failure trace.
struct StoreCase {
  std::int32_t set;
  std::string card;
  // Read after CARD81 returns, so it sees the store the card made.
  std::function<float()> stored;
  float expected;
  const char* rule;
};

// Integer stores are turned into float so that one field and one comparison serve every case.
float f(std::int32_t v) { return static_cast<float>(v); }

// All cases share one run, because CARD81 needs unit 6 open for anything it prints.
void run_cases(const std::vector<StoreCase>& cases) {
  test::CardRun run;
  run.open("");
  for (const StoreCase& c : cases) {
    SCOPED_TRACE(std::string(text_of(c.card)) + "  [" + c.rule + "]");
    // The driver is reset before each card, so the numbering and fill positions left by one card
    // cannot move the next card's values.
    reset_analysis_driver();
    bool chck = false;
    std::int32_t ierr = 0;
    // The first four columns are passed as the card's name, and the card number is 1.
    CARD81(c.set, c.card.substr(0, 4), 1, text_of(c.card), chck, ierr);
    EXPECT_EQ(ierr, 0);
    // EXPECT_FLOAT_EQ allows a few units in the last place, so 1.3 read in single precision
    // matches 1.3f.
    EXPECT_FLOAT_EQ(c.stored(), c.expected);
  }
  run.finish();
}

// 6.12 + 0.1 = 6.22 gives 6, and 1.95 + 0.1 = 2.05 gives 2, where truncation would give 1.
// Truncation takes -1.3 to -1 and 7.95 to 7.
TEST(CardStores, TorvCards) {
  run_cases({
      {kSetTorv, e10("MODE", {"6.12"}), [] { return f(ANCTRL.IGFSAV); }, 6.0f, "int(v+0.1)"},
      {kSetTorv, e10("MODE", {"", "", "1.95"}), [] { return f(ANCTRL.ISETOP); }, 2.0f, "int(v+0.1)"},
      {kSetTorv, e10("LONO", {"-1.3"}), [] { return f(ANCTRL.LCINI); }, -1.0f, "trunc"},
      {kSetTorv, e10("OPTI", {"", "7.95"}), [] { return f(MEMTAB.OPTI[1]); }, 7.0f, "trunc"},
  });
}

TEST(CardStores, GeomCards) {
  // Columns 11-15 hold 0.50, 21-30 hold 5., 31-40 hold 9., and 71-80 hold 1.3, so the card is 80
  // columns wide with value 10 last.
  const std::string cond = layout("COND", 10, {{5, "0.50"}, {5, ""}, {10, "5."}, {10, "9."},
                                               {5, ""}, {5, ""}, {5, ""}, {5, ""}, {10, ""}, {10, "1.3"}});
  // Value 1 is in columns 6-10, and value 9 is in columns 76-80.
  const std::string xxxx = layout("XXXX", 5, {{5, "1."}, {10, ""}, {10, ""}, {10, ""}, {10, ""},
                                              {10, ""}, {10, ""}, {5, ""}, {5, "7.95"}});
  // MEMB stores 1.3 + 0.1 as 1 and 7.95 + 0.1 = 8.05 as 8. OVLP has no fourth value, so 0 is read
  // there. In COND the 0.50 is raised to 1.0.
  run_cases({
      {kSetGeom, e10("MEMB", {"1.3", "7.95"}), [] { return f(INPCNT.MEMB(1, 1)); }, 1.0f, "int(v+0.1)"},
      {kSetGeom, e10("MEMB", {"1.3", "7.95"}), [] { return f(INPCNT.MEMB(1, 2)); }, 8.0f, "int(v+0.1)"},
      {kSetGeom, e10("LEG", {"0.5", "1.", "2.", "1."}), [] { return MEMTAB.LEG(1, 5); }, 1.0f, "index 0 is 1"},
      {kSetGeom, e10("OVLP", {"3.", "1.", "1."}), [] { return MEMTAB.OVLP(1, 4); }, 0.0f, "as read"},
      {kSetGeom, e10("NODE", {"1.", "", "", "-6.12"}), [] { return INPTAB.NODE(1, 4); }, -6.12f, "as read"},
      {kSetGeom, e10("DIAM", {"2.", "1.3"}), [] { return INPTAB.diameters[0]; }, 1.3f, "as read"},
      {kSetGeom, e10("SELI", {"3."}), [] { return WAVDEF.SELI[0]; }, 3.0f, "as read"},
      {kSetGeom, cond, [] { return MEMTB3.COND(1, 1); }, 1.0f, "value 1 at least 1.0"},
      {kSetGeom, cond, [] { return MEMTAB.COND.first[0]; }, 5.0f, "value 3 is the first member"},
      {kSetGeom, cond, [] { return MEMTAB.COND.step[0]; }, 0.0f, "no defaults"},
      {kSetGeom, cond, [] { return MEMTB3.COND(1, 4); }, 1.3f, "value 10"},
      {kSetGeom, xxxx, [] { return CURPRF.XXXX(1, 9); }, 7.95f, "as read"},
      {kSetGeom, e10("MUDP", {"-6.12"}), [] { return WAVDEF.mudplane; }, -6.12f, "as read"},
  });
}

TEST(CardStores, HydrCards) {
  // Values 1-4 (1.E5, 1.2, 0.7, 0.9) fill row 1 and values 5-8 (1.E6, 1.1, 0.6, 0.8) fill row 2,
  // so CDWR(1,3) is 0.7 and CDWR(2,4) is 0.8.
  const std::string cdwr = layout("CDWR", 10, {{10, "1.E5"}, {5, "1.2"}, {5, "0.7"}, {5, "0.9"},
                                               {10, "1.E6"}, {5, "1.1"}, {5, "0.6"}, {5, "0.8"}});
  // The fields are 10, 5, 10, 10 and four of 5 after column 10, so 7.95 is value 7, in columns
  // 51-55.
  const std::string apim = layout("APIM", 10, {{5, "9."}, {10, "10."}, {10, "20."}, {5, ""}, {5, ""},
                                               {5, ""}, {5, "7.95"}});
  // Value 6 (2.) goes to column 6 of the MGRW row and value 7 (1.3) to column 7.
  const std::string mgrw = layout("MGRW", 10, {{10, "-10."}, {10, "0."}, {10, "0.05"}, {10, ""},
                                               {10, ""}, {5, "2."}, {5, "1.3"}});
  // nint rounds halves away from zero: -0.5 gives -1 and 2.5 gives 3.
  const std::string api = layout("API", 10, {{5, "-0.5"}, {5, ""}, {5, ""}, {5, "2.5"}});
  // In CDIA, values 4-6 (2., 0.8, 1.9) go to row 2, so CDIA(2,1) is 2. The CDRG roughness of -0.05
  // is raised to 0, and 1.95 + 0.1 gives CTID 2.
  run_cases({
      {kSetHydr, e10("CDIA", {"1.", "0.7", "2.", "2.", "0.8", "1.9"}), [] { return INPCTL.CDIA(2, 1); }, 2.0f,
       "values 4-6 in row 2n"},
      {kSetHydr, cdwr, [] { return CTABS.CDWR(1, 3); }, 0.7f, "RN, CDX, third, CDZ"},
      {kSetHydr, cdwr, [] { return CTABS.CDWR(2, 4); }, 0.8f, "values 5-8 in row 2n"},
      {kSetHydr, apim, [] { return MEMTAB.APIM.first[0]; }, 10.0f, "shifted by one value"},
      {kSetHydr, apim, [] { return MEMTAB.APIM.index[0]; }, 0.0f, "no defaults"},
      {kSetHydr, apim, [] { return MEMTB3.APIM(1, 1); }, 7.95f, "value 7 is ROUGH"},
      {kSetHydr, mgrw, [] { return MEMTAB.MGRW(1, 6); }, 2.0f, "IMEM"},
      {kSetHydr, mgrw, [] { return MEMTAB.MGRW(1, 7); }, 1.3f, "GRWFAC"},
      {kSetHydr, e10("COEF", {"-10.", "0.", "0.7", "0.8", "6.12"}), [] { return HDPTAB.COEF(1, 5); }, 6.12f,
       "CMN"},
      {kSetHydr, layout("KSCA", 10, {{5, "1.3"}}), [] { return RUNCTL.KINSCA; }, 1.3f, "as read"},
      {kSetHydr, api, [] { return f(ANCTRL.api_doppler_option); }, -1.0f, "nint, halves away"},
      {kSetHydr, api, [] { return f(ANCTRL.api_current_option); }, 3.0f, "nint, halves away"},
      {kSetHydr, e10("MASS", {"7.95", "1.3"}), [] { return f(ANCTRL.IMASS); }, 7.0f, "trunc"},
      {kSetHydr, layout("CDRG", 5, {{5, "1."}, {10, "-0.05"}, {10, "1.E5"}, {10, "0.7"}}),
       [] { return INPCTL.CDRG.TAB(1, 1); }, 0.0f, "roughness at least 0"},
      {kSetHydr, layout("CDRG", 5, {{5, "1.95"}, {10, "0.05"}, {10, "1.E5"}, {10, "0.7"}}),
       [] { return f(INPCTL.CDRG.CTID); }, 2.0f, "int(v+0.1)"},
  });
}

TEST(CardStores, LoadCards) {
  // PRSW is nint(7.95) = 8, MAXQ nint(2.5) = 3, WAVOPT nint(6.12) = 6, and CUROPT nint(-0.5) = -1.
  const std::string tank = e10("TANK", {"1.", "2.", "30.", "7.95", "2.5", "6.12", "-0.5"});
  // A lead of 6 and a first field of 4 put 1.3 in columns 7-10, stored as int(1.3 + 0.1) = 1.
  // Value 9 (0.25), in columns 71-80, lands in SEASIM[8].
  const std::string seas = layout("SEAS", 6, {{4, "1.3"}, {10, ""}, {10, ""}, {10, ""}, {10, ""},
                                              {10, ""}, {10, ""}, {10, ""}, {10, "0.25"}});
  const std::string wind = layout("WIND", 5, {{5, "1."}, {10, "30."}, {10, ""}, {10, ""}, {10, ""},
                                              {10, ""}, {5, ""}, {5, "2."}});
  // The theory is in columns 6-10, value 3 (5.) in 16-20, and value 4 (10.) in 21-30.
  auto sea = [](const char* theory) {
    return layout("SEA", 5, {{5, theory}, {5, ""}, {5, "5."}, {10, "10."}, {10, ""}, {10, ""},
                             {10, ""}, {10, "1."}});
  };
  // The theory splits into a remainder modulo 10 and a tens digit: 16.5 gives 6.5 and 1, and 21.
  // gives tens digit 2.
  run_cases({
      {kSetLoad, tank, [] { return f(WAVDEF.PRSW); }, 8.0f, "nint"},
      {kSetLoad, tank, [] { return f(WAVDEF.MAXQ); }, 3.0f, "nint, halves away"},
      {kSetLoad, tank, [] { return f(WAVDEF.WAVOPT); }, 6.0f, "nint"},
      {kSetLoad, tank, [] { return f(WAVDEF.CUROPT); }, -1.0f, "nint, halves away"},
      {kSetLoad, tank, [] { return f(WAVDEF.ITANK); }, 1.0f, "presence"},
      {kSetLoad, seas, [] { return f(ANCTRL.ISFSAV); }, 1.0f, "int(v+0.1)"},
      {kSetLoad, seas, [] { return INPTAB.SEASIM[8]; }, 0.25f, "TIMESTEP"},
      {kSetLoad, seas, [] { return f(ANCTRL.LOADFS); }, 3.0f, "SEAS sets 3"},
      {kSetLoad, layout("SEAF", 6, {{4, "1."}, {10, "2."}, {10, "45."}}), [] { return INPTAB.SEAFRQ(1, 3); },
       45.0f, "heading"},
      {kSetLoad, e10("LOAS", {"", "", "", "", "", "", "3."}), [] { return INPTAB.SIMLOA[6]; }, 3.0f, "MEMCON"},
      {kSetLoad, e10("SPEC", {"", "", "", "", "", "", "2."}), [] { return INPTAB.SPECTR[6]; }, 2.0f, "ISPECT"},
      {kSetLoad, e10("ERG", {"", "", "", "", "0.2"}), [] { return INPTAB.ERG[4]; }, 0.2f, "EPART5"},
      {kSetLoad, e10("GRID", {"", "", "", "", "", "6.12"}), [] { return INPTAB.GRID[5]; }, 6.12f, "GRID 6"},
      {kSetLoad, e10("KPRT", {"", "", "-7.95"}), [] { return INPCNT.KPRT(1, 3); }, -7.95f, "Z"},
      {kSetLoad, e10("SEGM", {"", "", "", "", "", "2."}), [] { return MEMTAB.SEGM(1, 6); }, 2.0f, "IMEM"},
      {kSetLoad, e10("SEGM", {}), [] { return f(MEMTAB.segm_cards); }, 1.0f, "count"},
      {kSetLoad, wind, [] { return DPTHTB.WIND(1, 8); }, 2.0f, "profile formula"},
      {kSetLoad, e10("CPRT", {"", "", "", "", "5."}), [] { return CURPRF.CPRT(1, 5); }, 5.0f, "value 5"},
      {kSetLoad, sea("1.3"), [] { return INPTAB.SEA(1, 1); }, 1.3f, "theory modulo 10"},
      {kSetLoad, sea("1.3"), [] { return INPTAB.SEA(1, 14); }, 0.0f, "tens digit"},
      {kSetLoad, sea("16.5"), [] { return INPTAB.SEA(1, 1); }, 6.5f, "fraction kept"},
      {kSetLoad, sea("16.5"), [] { return INPTAB.SEA(1, 14); }, 1.0f, "tens digit"},
      {kSetLoad, sea("6.12"), [] { return INPTAB.SEA(1, 1); }, 6.12f, "theory modulo 10"},
      {kSetLoad, sea("7.95"), [] { return INPTAB.SEA(1, 1); }, 7.95f, "theory modulo 10"},
      {kSetLoad, sea("21."), [] { return INPTAB.SEA(1, 14); }, 2.0f, "tens digit"},
      // A field of at most 0.1 is the numbered form: the theory is value 3.
      {kSetLoad, layout("SEA", 5, {{5, "0.1"}, {5, "3."}, {5, "1.3"}}), [] { return INPTAB.SEA(1, 1); }, 1.3f,
       "numbered form"},
      {kSetLoad, layout("SEA", 5, {{5, "0.1"}, {5, "3."}, {5, "1.3"}}), [] { return INPTAB.SEA(1, 10); }, 3.0f,
       "sea-state number"},
  });
}

TEST(CardStores, CprTakesTheFirstWordOnly) {
  test::CardRun run;
  run.open("");
  bool chck = false;
  std::int32_t ierr = 0;
  // Only API, the first word after column 10, is stored; SPEC is dropped.
  CARD81(kSetHydr, "CPRI", 1, "CPRI      API SPEC", chck, ierr);
  run.finish();
  EXPECT_EQ(ierr, 0);
  EXPECT_EQ(HYDWRD.cpri_cards, 1);
  // The word is kept blank-padded to 10 characters.
  EXPECT_EQ(text_view(HYDWRD.user_words[0]), "API       ");
}

// What the stores carry from card to card (the numbering of SEA cards, the
// fill position and count of a value list) starts again after the reset, so
// that no run or test inherits the cards of the one before.
TEST(CardStores, ResetStartsTheCardToCardStateAgain) {
  test::CardRun run;
  run.open("");
  auto put = [](const std::string& c) {
    bool chck = false;
    std::int32_t ierr = 0;
    CARD81(kSetLoad, c.substr(0, 4), 1, text_of(c), chck, ierr);
    EXPECT_EQ(ierr, 0) << c;
  };
  // 0.1 in value 1 selects the numbered form, with the sea-state number in value 2.
  auto sea = [](const char* number) { return layout("SEA", 5, {{5, "0.1"}, {5, number}, {5, "1.3"}}); };
  put(sea("3."));
  put(sea("3."));  // a repeated number: rows are numbered by position from now on
  EXPECT_EQ(INPTAB.SEA(1, 10), 1.0f);
  EXPECT_EQ(INPTAB.SEA(2, 10), 2.0f);
  // After ten OMEG cards the value list is at its fill limit, so only the reset lets the next card
  // start at OMEG[0] again.
  for (int k = 0; k < 10; ++k) put(e10("OMEG", {"0.5", "0.7"}));  // the most OMEG cards there may be
  reset_analysis_driver();
  put(sea("7."));
  EXPECT_EQ(INPTAB.SEA(1, 10), 7.0f);
  // Were the fill position kept, 0.9 would not land in OMEG[0].
  put(e10("OMEG", {"0.9", "1.1"}));
  EXPECT_EQ(DPTHTB.OMEG[0], 0.9f);
  EXPECT_EQ(DPTHTB.OMEG[1], 1.1f);
  run.finish();
}

}  // namespace
}  // namespace torvi

namespace torvi {
namespace {

// With IPSW08 at 7, CTAB81 traces its input and output on the listing.
TEST(CardStores, CoefficientTableTraceFromDebugLevelFive) {
  test::CardRun run;
  run.open("");
  // The level is set for this one card and put back to 0 straight after it.
  KELE.IPSW08 = 7;
  bool chck = false;
  std::int32_t ierr = 0;
  // Card 3 gives only the id 1. and 0.05, with no CM values, so CTAB81 reports an error and
  // LOGERR=T.
  CARD81(kSetHydr, "CMAS", 3, text_of(layout("CMAS", 5, {{5, "1."}, {10, "0.05"}})), chck, ierr);
  KELE.IPSW08 = 0;
  const auto lines = run.finish();
  // The input lines come first, then the card's error, then the output.
  const std::vector<std::string> expected = {
      "", " ENTERING SUBROUTINE CTAB81", "    WITH INPUT PARAMETERS:",
      // G11.4: 1.0 in F form with four trailing blanks, 0.05 (below 0.1) in E form.
      "    CARD:   1.000     0.5000E-01", "    CID: CMAS NCARD=    3",
      "      *** ERROR CARD NO   3: NO VALUES HAVE BEEN GIVEN FOR CM", "", " LEAVING SUBROUTINE CTAB81",
      "    WITH OUTPUT PARAMETER:", "    LOGERR=T"};
  // The card values are printed on two lines; the expected list leaves out the second of them.
  ASSERT_EQ(lines.size(), expected.size() + 1);
  std::vector<std::string> seen = lines;
  seen[3] = seen[3].substr(0, expected[3].size());
  // After this erase the remaining lines line up one to one with the expected list.
  seen.erase(seen.begin() + 4);  // the second line of card values
  EXPECT_EQ(seen, expected);
  // The second line of values still has to start in the same 10 blank columns as the first.
  EXPECT_EQ(lines[4].substr(0, 10), std::string(10, ' '));
}

}  // namespace
}  // namespace torvi
