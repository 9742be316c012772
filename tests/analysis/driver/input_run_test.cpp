// Whole input passes through the driver: banners, card errors with their card
// numbers, data sets, EQVL redefinitions and the set-name form.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "analysis/areas/input_areas.hpp"
#include "analysis/driver/analysis_driver.hpp"
#include "card_run.hpp"
#include "common/test_support.hpp"
#include "platform/fixed_text.hpp"

namespace torvi {
namespace {

using test::card;
using test::CardRun;
using test::has_line;
using test::last_printed;
using test::lines_starting;

const std::string kBanner = " I N P U T   E R R O R S   D E T E C T E D";
const std::string kDataCheckEnd = " E N D   O F   D A T A   C H E C K";
const std::string kNormalEnd = " P R O G R A M   N O R M A L   E N D";

TEST(InputRun, EmptyFileEndsWithEndOfFileAndInputErrors) {
  CardRun run;
  const auto lines = run.drive("");
  EXPECT_TRUE(has_line(lines, " LIMITATIONS IN THIS VERSION OF TORVI :"));
  EXPECT_TRUE(has_line(lines, "    -  TIME DOMAIN SIMULATION (DIRECT)   :    262144"));
  EXPECT_TRUE(has_line(lines, " /IWORK/ IWORK( 500000) /WORK/ WORK(1201000 )"));
  EXPECT_TRUE(has_line(lines, " T O R V I   I N P U T   P R O C E S S O R :"));
  EXPECT_TRUE(has_line(lines, "          END OF FILE ECOUNTERED"));
  EXPECT_EQ(last_printed(lines), kBanner);
  EXPECT_EQ(analysis_outcome(), RunOutcome::InputErrors);
  EXPECT_EQ(exit_status_of(analysis_outcome()), 2);
  // Two pages: the limitations page and the input processor's page.
  EXPECT_EQ(lines_starting(lines, "1DATE:").size(), 2u);
}

TEST(InputRun, FourCardErrorFormsWithTheirCardNumbersAndReadingGoesOn) {
  std::string input = "TORVI\n";
  input += card("XYZW", {"1."});                      // card 2: unknown keyword
  for (int i = 0; i < 11; ++i) input += "EQVL GEOMELIMELIM(10X,7E10.2)\n";  // cards 3-13
  input += "GEOM\n";                                  // card 14
  input += card("ELIM", {"20.", "10.", "1.", "1."});  // card 15: range backwards
  input += "HYDR\n";                                  // card 16
  input += card("MASS", {"1.", "1.X"});               // card 17: letter in a number
  input += "END\n";                                   // card 18
  CardRun run;
  const auto lines = run.drive(input);
  const std::vector<std::string> expected = {
      "      *** ERROR CARD NO    2: UNKNOWN KEYWORD * XYZW *",
      "      *** ERROR CARD NO  13: ALREADY   10 CARD(S) OF TYPE *EQVL* HAVE BEEN INPUT",
      "      *** ERROR CARD NO  15: WRONG MEMBER RANGE DEFINITION, CARD TYPE *ELIM*",
      "      *** ERROR CARD NO  17: DATA NOT ACCORDING TO FORMAT : (10X,7E10.2)",
  };
  EXPECT_EQ(lines_starting(lines, "      *** ERROR"), expected);
  EXPECT_TRUE(has_line(lines, "          ***** END OF DATA INPUT   18 CARDS READ *****"));
  EXPECT_EQ(last_printed(lines), kBanner);
  // The backwards range is stored all the same.
  EXPECT_EQ(MEMTAB.elim_cards, 1);
  EXPECT_EQ(MEMTAB.ELIM.first[0], 20.0f);
  EXPECT_EQ(MEMTAB.ELIM.last[0], 10.0f);
  EXPECT_EQ(PHSTAB.eqvl_cards, 10);
}

// The input file is read line by line up to 4096 characters: a card padded
// with blanks to 4096 columns reads as the card, in either form of the input;
// a longer line is one input error naming the file and the line, found before
// any card is read, with no end-of-file message.
TEST(InputRun, ALineLongerThan4096CharactersIsAnInputErrorNamingItsLine) {
  const std::string refusal = "      *** ERROR: LINE 2 OF THE INPUT FILE TORVI.INP IS LONGER THAN 4096 CHARACTERS";
  const struct {
    const char* first;
    std::size_t columns;
  } cases[] = {{"TORVI", 4096}, {"TORVI", 4097}, {"ITORVI", 4097}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.first) + " " + std::to_string(c.columns));
    CardRun run;
    const auto lines = run.drive(std::string(c.first) + "\n" + test::padded("C   A COMMENT", c.columns) + "\nEND\n");
    const bool refused = c.columns > 4096;
    EXPECT_EQ(has_line(lines, refusal), refused);
    EXPECT_EQ(has_line(lines, "               CARD NO   2    C   A COMMENT"), !refused);
    EXPECT_FALSE(has_line(lines, "          END OF FILE ECOUNTERED"));
    if (refused) {
      EXPECT_EQ(lines_starting(lines, "      *** ERROR"), std::vector<std::string>{refusal});
      EXPECT_EQ(analysis_outcome(), RunOutcome::InputErrors);
    }
  }
}

TEST(InputRun, DataSetCardsCountedAndASecondGeomIsAnUnknownKeyword) {
  CardRun run;
  const auto lines = run.drive("TORVI\nGEOM\nGEOM\nC   A COMMENT\nLOAD\nEND\n");
  EXPECT_EQ(lines_starting(lines, "      *** ERROR"),
            std::vector<std::string>{"      *** ERROR CARD NO    3: UNKNOWN KEYWORD * GEOM *"});
  // TORV closed by GEOM (1 card), GEOM by LOAD (GEOM, comment, LOAD), LOAD by END.
  EXPECT_EQ(lines_starting(lines, "               *** END OF DATA SET"),
            (std::vector<std::string>{"               *** END OF DATA SET   1 CARDS READ ***",
                                      "               *** END OF DATA SET   3 CARDS READ ***",
                                      "               *** END OF DATA SET   1 CARDS READ ***"}));
  EXPECT_TRUE(has_line(lines, "               CARD NO   4    C   A COMMENT"));
}

TEST(InputRun, EqvlRenamesDepthCardAndTheOldKeywordIsUnknown) {
  std::string input = "TORVI\nEQVL LOADDPTHDEPT(10X,7E10.2)\nLOAD\n";
  input += card("DEPT", {"50."});
  input += card("DPTH", {"60."});
  input += "END\n";
  CardRun run;
  const auto lines = run.drive(input);
  EXPECT_EQ(lines_starting(lines, "      *** ERROR"),
            std::vector<std::string>{"      *** ERROR CARD NO    5: UNKNOWN KEYWORD * DPTH *"});
  EXPECT_EQ(MEMTAB.counters.NDEPTH, 1);
  EXPECT_EQ(DPTHTB.depths[0], 50.0f);
  EXPECT_EQ(text_view(HYDWRD.redefinitions[0]).substr(0, 12), "LOADDPTHDEPT");
}

TEST(InputRun, EqvlErrorsKeepTheRedefinitionAndSetTheFlag) {
  CardRun run;
  const auto lines = run.drive("TORVI\nEQVL TORVCHCKXXXX(A4)\nEQVL LOADWAVEWAV2(A4)\nEND\n");
  EXPECT_TRUE(has_line(lines, " *** ERROR: UNKNOWN DATA SET NAME *TORV*"));
  EXPECT_TRUE(has_line(lines, " *** ERROR: ATTEMPT TO REDEFINE A  NON-EXISTANT CARD TYPE *WAVE*"));
  EXPECT_EQ(PHSTAB.eqvl_cards, 2);
  EXPECT_EQ(last_printed(lines), kBanner);
}

// Formats given by EQVL that cannot read the card as its type needs are
// errors of the card, shown with the format.
TEST(InputRun, EqvlFormatsThatCannotServeAreFormatErrors) {
  struct Case {
    std::string format;
    std::string key;
    std::string data;
  };
  const Case cases[] = {
      {"(10X,A4)", "DPTH", card("DEPT", {"50."})},              // text for a number
      {"(10X,E10.2", "DPTH", card("DEPT", {"50."})},            // not closed
      {"(10X,Q10.2)", "DPTH", card("DEPT", {"50."})},           // no such descriptor
      {"(10X,E10.2)", "MOMT", card("DEPT", {"1.", "2.", "3."})},  // 1 field for 3 values
      {"(10X,E10.2/)", "DPTH", card("DEPT", {"50."})},          // asks for a second record
      {"()", "DPTH", card("DEPT", {"50."})},                    // no field at all
  };
  for (const Case& c : cases) {
    CardRun run;
    const std::string eqvl = "EQVL LOAD" + c.key + "DEPT" + c.format + "\n";
    const auto lines = run.drive("TORVI\n" + eqvl + "LOAD\n" + c.data + "END\n");
    EXPECT_EQ(lines_starting(lines, "      *** ERROR"),
              std::vector<std::string>{"      *** ERROR CARD NO   4: DATA NOT ACCORDING TO FORMAT : " +
                                       c.format})
        << c.format;
    EXPECT_EQ(MEMTAB.counters.NDEPTH, 0) << c.format;
  }
}

TEST(InputRun, MemberSetNamesReadByTheAlternativeFormat) {
  // CDWN: set-name text in columns 11-40, type and index in 41-50, CDX, the
  // unused value and CDZ in 51-65.
  std::string cdwn = "CDWN      PILES A";
  cdwn.resize(40, ' ');
  cdwn += "   1.   0.  1.5  0.3  0.8\n";
  // SPEC: set-name text in columns 6-20; a letter after it fails the
  // alternative read too.
  const std::string bad_spec = "SPEC LEGS           1.   X.\n";
  CardRun run;
  const auto lines = run.drive("TORVI\nHYDR\n" + cdwn + bad_spec + "END\n");
  EXPECT_EQ(lines_starting(lines, "      *** ERROR"),
            std::vector<std::string>{
                "      *** ERROR CARD NO   4: DATA NOT ACCORDING TO FORMAT : (5X,A15,2F5.0,5F10.0)"});
  ASSERT_EQ(MEMTAB.cdwn_cards, 1);
  EXPECT_EQ(text_view(MEMTB2.cdwn[0]), "PILES   ");
  EXPECT_EQ(MEMTAB.CDWN.first[0], 0.0f);
  EXPECT_EQ(MEMTAB.CDWN.last[0], 0.0f);
  EXPECT_EQ(MEMTAB.CDWN.step[0], 1.0f);   // step 0 becomes 1
  EXPECT_EQ(MEMTAB.CDWN.type[0], 1.0f);
  EXPECT_EQ(MEMTAB.CDWN.index[0], 1.0f);  // index 0 becomes 1
  EXPECT_EQ(CTABS.CDWN(1, 1), 1.5f);
  EXPECT_EQ(CTABS.CDWN(1, 2), 0.3f);
  EXPECT_EQ(CTABS.CDWN(1, 3), 0.8f);
  EXPECT_EQ(MEMTAB.spec_cards, 0);
}

// A number beyond single precision is a read error of its card; a
// member-range card tries its set-name form first, whose read fails too when
// the number lies in a value after the set name.
TEST(InputRun, NumbersBeyondSinglePrecisionAreReadErrorsOfTheirCard) {
  CardRun run;
  const auto lines = run.drive("TORVI\nGEOM\n" + card("ELIM", {"1.", "2.", "1.", "1.E+39"}) + "LOAD\n" +
                               card("DPTH", {"-1.E+39"}) + "END\n");
  EXPECT_EQ(lines_starting(lines, "      *** ERROR"),
            (std::vector<std::string>{
                "      *** ERROR CARD NO   3: DATA NOT ACCORDING TO FORMAT : (10X,A30,4E10.2)",
                "      *** ERROR CARD NO   5: DATA NOT ACCORDING TO FORMAT : (10X,7E10.2)"}));
  EXPECT_EQ(MEMTAB.elim_cards, 0);
  EXPECT_EQ(MEMTAB.counters.NDEPTH, 0);
}

// Lengths and load coefficients are bounded in magnitude, so that the loads
// made of them stay finite: a value at its bound is taken, a larger one is
// refused with its card. (In E10.2 a number without a point takes its last
// two digits as decimals: 1E+39 reads as 1.0E+37.)
TEST(InputRun, LengthsAndCoefficientsBeyondTheirBoundsAreCardErrors) {
  struct Case {
    std::string data;  // one data card of the set
    std::string set;
    std::string error;  // the card error, empty when the card is taken
  };
  const Case cases[] = {
      {card("NODE", {"2.", "1.E6", "-1.E6", "1.E6"}), "GEOM", ""},
      {card("NODE", {"2.", "0.", "0.", "1E+39"}), "GEOM", ": NODE VALUE 4 =  1.000E+37 EXCEEDS  1.0E+06 IN MAGNITUDE"},
      {card("NODE", {"2.", "-1E+30", "0.", "0."}), "GEOM", ": NODE VALUE 2 = -1.000E+28 EXCEEDS  1.0E+06 IN MAGNITUDE"},
      {card("NODE", {"2.", "0.", "1.1E6", "0."}), "GEOM", ": NODE VALUE 3 =  1.100E+06 EXCEEDS  1.0E+06 IN MAGNITUDE"},
      {card("MOMT", {"-1.E6", "1.E6", "-1.E6"}), "LOAD", ""},
      {card("MOMT", {"0.", "0.", "1E+30"}), "LOAD", ": MOMT VALUE 3 =  1.000E+28 EXCEEDS  1.0E+06 IN MAGNITUDE"},
      {card("DPTH", {"1.E6"}), "LOAD", ""},
      {card("DPTH", {"1E+39"}), "LOAD", ": DPTH VALUE 1 =  1.000E+37 EXCEEDS  1.0E+06 IN MAGNITUDE"},
      {card("COEF", {"-1.E30", "1.E30", "1.E10", "-1.E10", "1.E10"}), "HYDR", ""},  // Z1, Z2 are only compared
      {card("COEF", {"0.", "100.", "0.7", "1E+30", "2.0"}), "HYDR", ": COEF VALUE 4 =  1.000E+28 EXCEEDS  1.0E+10 IN MAGNITUDE"},
      {card("GRID", {"1.E6", "1.E6"}) + card("GRID", {"1.E30"}), "LOAD", ""},  // the second card holds other values
      {card("GRID", {"1E+30"}), "LOAD", ": GRID VALUE 1 =  1.000E+28 EXCEEDS  1.0E+06 IN MAGNITUDE"},
      {card("GRID", {"30.", "-2.E6"}), "LOAD", ": GRID VALUE 2 = -2.000E+06 EXCEEDS  1.0E+06 IN MAGNITUDE"},
  };
  for (const Case& c : cases) {
    CardRun run;
    const auto lines = run.drive("TORVI\n" + c.set + "\n" + c.data + "END\n");
    const auto errors = lines_starting(lines, "      *** ERROR");
    if (c.error.empty()) {
      EXPECT_TRUE(errors.empty()) << c.data;
    } else {
      EXPECT_EQ(errors, std::vector<std::string>{"      *** ERROR CARD NO   3" + c.error}) << c.data;
    }
  }
}

// The angles, times, periods, current and wind levels and velocities of the
// sea states are bounded like the lengths: a value at its bound is taken (and
// negative values, angles beyond a turn and levels below the sea bed keep
// their meaning), a value just beyond it, or one of the fuzzed values that
// fill the print with asterisks, is refused with its card and value. The SEA
// card holds its values in other columns in its numbered form.
TEST(InputRun, SeaStateAnglesTimesPeriodsLevelsAndVelocitiesBeyondTheirBoundsAreCardErrors) {
  using test::f5e10;
  using test::layout;
  using test::sea;
  using test::seao;
  const auto wind = [](const std::string& speed, const std::string& angle, const std::string& level) {
    return layout("WIND", 5, {{5, "1."}, {10, speed}, {10, angle}, {10, "1."}, {10, level}, {10, "0.125"}});
  };
  const std::string numbered = sea("", "1.", "1.1", {"10.", "12.", "0.", "0.", "1.", "12."});
  struct Case {
    std::string data;   // data cards of LOAD; the last is card 3 + the others
    std::string error;  // the card error after the card number, empty when every card is taken
  };
  const Case cases[] = {
      {sea("1.1", "0.", "10.", {"1.E4", "-1.E5", "1.E5", "-1.E5", "12.", "1.E5"}), ""},
      {sea("1.1", "0.", "10.", {"12.", "1.E5", "-1.E5", "1.E5", "-12.", "-1.E5"}), ""},
      {sea("1.1", "0.", "10.", {"1.001E4", "0.", "0.", "1.", "12.", "0."}),
       ": SEA  VALUE 4 =  1.001E+04 EXCEEDS  1.0E+04 IN MAGNITUDE"},
      {sea("1.1", "0.", "10.", {"99999999.", "0.", "0.", "1.", "12.", "0."}),
       ": SEA  VALUE 4 =  1.000E+08 EXCEEDS  1.0E+04 IN MAGNITUDE"},
      {sea("1.1", "0.", "10.", {"12.", "-1.001E5", "0.", "1.", "12.", "0."}),
       ": SEA  VALUE 5 = -1.001E+05 EXCEEDS  1.0E+05 IN MAGNITUDE"},
      {sea("1.1", "0.", "10.", {"12.", "1.E30", "0.", "1.", "12.", "0."}),
       ": SEA  VALUE 5 =  1.000E+30 EXCEEDS  1.0E+05 IN MAGNITUDE"},
      {sea("1.1", "0.", "10.", {"12.", "0.", "1.001E5", "1.", "12.", "0."}),
       ": SEA  VALUE 6 =  1.001E+05 EXCEEDS  1.0E+05 IN MAGNITUDE"},
      {sea("1.1", "0.", "10.", {"12.", "0.", "-3.4E38", "1.", "12.", "0."}),
       ": SEA  VALUE 6 = -3.400E+38 EXCEEDS  1.0E+05 IN MAGNITUDE"},
      {sea("1.1", "0.", "10.", {"12.", "0.", "0.", "-1.001E5", "-12.", "0."}),
       ": SEA  VALUE 7 = -1.001E+05 EXCEEDS  1.0E+05 IN MAGNITUDE"},
      {sea("1.1", "0.", "10.", {"12.", "0.", "0.", "1.", "12.", "1.001E5"}),
       ": SEA  VALUE 9 =  1.001E+05 EXCEEDS  1.0E+05 IN MAGNITUDE"},
      {sea("", "1.", "1.1", {"10.", "1.E4", "1.E5", "-1.E5", "1.E5", "12."}), ""},
      {sea("", "1.", "1.1", {"10.", "1.001E4", "0.", "0.", "1.", "12."}),
       ": SEA  VALUE 5 =  1.001E+04 EXCEEDS  1.0E+04 IN MAGNITUDE"},
      {sea("", "1.", "1.1", {"10.", "12.", "1.001E5", "0.", "1.", "12."}),
       ": SEA  VALUE 6 =  1.001E+05 EXCEEDS  1.0E+05 IN MAGNITUDE"},
      {sea("", "1.", "1.1", {"10.", "12.", "0.", "-1.001E5", "1.", "12."}),
       ": SEA  VALUE 7 = -1.001E+05 EXCEEDS  1.0E+05 IN MAGNITUDE"},
      {sea("", "1.", "1.1", {"10.", "12.", "0.", "0.", "1.001E5", "12."}),
       ": SEA  VALUE 8 =  1.001E+05 EXCEEDS  1.0E+05 IN MAGNITUDE"},
      {numbered + seao({"1.", "1.E5"}), ""},
      {numbered + seao({"1.", "-1.E5"}), ""},
      {numbered + seao({"1.", "1.1E5"}), ": SEAO VALUE 2 =  1.100E+05 EXCEEDS  1.0E+05 IN MAGNITUDE"},
      {f5e10("CRNT", "1.", {"1.E3", "-1.E3", "1.E3", "-1.E6"}) +
           f5e10("CRNT", "1.", {"", "", "", "1.E6", "-1.E3", "720."}), ""},
      {f5e10("CRNT", "1.", {"1.001E3"}), ": CRNT VALUE 2 =  1.001E+03 EXCEEDS  1.0E+03 IN MAGNITUDE"},
      {f5e10("CRNT", "1.", {"0.", "-1.001E3"}), ": CRNT VALUE 3 = -1.001E+03 EXCEEDS  1.0E+03 IN MAGNITUDE"},
      {f5e10("CRNT", "1.", {"0.", "0.", "99999999."}), ": CRNT VALUE 4 =  1.000E+08 EXCEEDS  1.0E+03 IN MAGNITUDE"},
      {f5e10("CRNT", "1.", {"0.", "0.", "0.", "-1.E30"}), ": CRNT VALUE 5 = -1.000E+30 EXCEEDS  1.0E+06 IN MAGNITUDE"},
      {f5e10("CRNT", "1.", {"0.", "0.", "0.", "1.001E6"}), ": CRNT VALUE 5 =  1.001E+06 EXCEEDS  1.0E+06 IN MAGNITUDE"},
      {f5e10("CRNT", "1.", {"0.", "0.", "0.", "0.", "-1.001E3"}), ": CRNT VALUE 6 = -1.001E+03 EXCEEDS  1.0E+03 IN MAGNITUDE"},
      {wind("1.E3", "-1.E5", "1.E6"), ""},
      {wind("-1.E3", "1.E5", "1.E6"), ""},
      {wind("1.001E3", "0.", "10."), ": WIND VALUE 2 =  1.001E+03 EXCEEDS  1.0E+03 IN MAGNITUDE"},
      {wind("40.", "1.E30", "10."), ": WIND VALUE 3 =  1.000E+30 EXCEEDS  1.0E+05 IN MAGNITUDE"},
      {wind("40.", "-1.001E5", "10."), ": WIND VALUE 3 = -1.001E+05 EXCEEDS  1.0E+05 IN MAGNITUDE"},
      {wind("40.", "0.", "1.E30"), ": WIND VALUE 5 =  1.000E+30 EXCEEDS  1.0E+06 IN MAGNITUDE"},
      {wind("40.", "0.", "1.001E6"), ": WIND VALUE 5 =  1.001E+06 EXCEEDS  1.0E+06 IN MAGNITUDE"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.data);
    CardRun run;
    const auto lines = run.drive("TORVI\nLOAD\n" + c.data + "END\n");
    const auto errors = lines_starting(lines, "      *** ERROR");
    if (c.error.empty()) {
      EXPECT_TRUE(errors.empty());
    } else {
      const int number = 2 + static_cast<int>(std::count(c.data.begin(), c.data.end(), '\n'));
      EXPECT_EQ(errors, std::vector<std::string>{"      *** ERROR CARD NO" + std::string(number < 10 ? "   " : "  ") +
                                                 std::to_string(number) + c.error});
    }
  }
}

TEST(InputRun, CardsBeyondTheirMaximumAreRefusedWithoutWritingPastTheTable) {
  std::string input = "TORVI\n";
  for (int i = 1; i <= 12; ++i) input += card("DBUG", {std::to_string(i) + ".", "1."});
  input += "END\n";
  CardRun run;
  const auto lines = run.drive(input);
  EXPECT_EQ(lines_starting(lines, "      *** ERROR"),
            (std::vector<std::string>{
                "      *** ERROR CARD NO  12: ALREADY   10 CARD(S) OF TYPE *DBUG* HAVE BEEN INPUT",
                "      *** ERROR CARD NO  13: ALREADY   10 CARD(S) OF TYPE *DBUG* HAVE BEEN INPUT"}));
  EXPECT_EQ(PHSTAB.dbug_cards, 10);
  EXPECT_EQ(PHSTAB.DBUG(10, 1), 10.0f);
}

TEST(InputRun, WrongFirstCardIsAnErrorAndTheCardIsStillInterpreted) {
  CardRun run;
  const auto lines = run.drive("CHCK\nEND\n");
  EXPECT_TRUE(has_line(lines, "          CARD NO   1 ERROR: WRONG KEY WORD *CHCK    *"));
  EXPECT_TRUE(has_line(lines, "               *** DATA SET TORVI ***"));
  EXPECT_TRUE(INPCTL.data_check);
  EXPECT_TRUE(has_line(lines, kBanner));
  EXPECT_EQ(last_printed(lines), kDataCheckEnd);
  EXPECT_EQ(analysis_outcome(), RunOutcome::InputErrors);
}

TEST(InputRun, TabIsAnErrorOfItsCardAndCarriageReturnsAreDropped) {
  CardRun run;
  std::string input = "TORVI\r\nLOAD\r\n";
  input += "DPTH\t\t  50.\r\n";
  input += "DPTH             60.\r\nEND\r\n";
  const auto lines = run.drive(input);
  EXPECT_EQ(lines_starting(lines, "      *** ERROR"),
            std::vector<std::string>{
                "      *** ERROR CARD NO   3: TAB CHARACTER ON THE CARD, USE BLANKS"});
  EXPECT_EQ(MEMTAB.counters.NDEPTH, 1);
  EXPECT_EQ(DPTHTB.depths[0], 60.0f);
}

TEST(InputRun, ContinuationCardsTakeTheKeywordBeforeThem) {
  std::string input = "TORVI\nLOAD\n" + card("DPTH", {"50."}) + card("", {"70."}) + "END\n";
  CardRun run;
  run.drive(input);
  EXPECT_EQ(MEMTAB.counters.NDEPTH, 2);
  EXPECT_EQ(DPTHTB.depths[1], 70.0f);
}

TEST(InputRun, MinimalInputWithDataCheckReadsWithoutCardErrors) {
  std::string input = test::read_file(TORVI_EXAMPLES_DIR "/batch/TORVI.INP");
  input.insert(input.find('\n') + 1, "CHCK\n");
  CardRun run;
  const auto lines = run.drive(input);
  EXPECT_TRUE(lines_starting(lines, "      *** ERROR").empty());
  EXPECT_FALSE(has_line(lines, kBanner));
  EXPECT_EQ(last_printed(lines), kDataCheckEnd);
  EXPECT_EQ(analysis_outcome(), RunOutcome::Normal);
  EXPECT_EQ(ANCTRL.LOADFS, 1);
  EXPECT_EQ(DPTHTB.depths[0], 50.0f);
  EXPECT_EQ(INPCNT.node_cards, 6);
  EXPECT_EQ(INPCNT.memb_cards, 5);
  EXPECT_EQ(text_view(ANCTRL.title[0]).substr(0, 27), " MINIMAL BATCH RUN: 2 LEGS,");
}

// A run without depths ends normally only when a negative phase-10 debug
// level skips the summaries, whose depth check would refuse it.
TEST(InputRun, CardsOnlyRunWithoutDepthsEndsNormally) {
  std::string input = "TORVI\n" + card("DBUG", {"10.", "-1."}) + "GEOM\n" +
                      card("NODE", {"1.", "0.", "0.", "0."}) + "END\n";
  CardRun run;
  const auto lines = run.drive(input);
  EXPECT_FALSE(lines_starting(lines, " CPU TIME CONSUMPTION: ").empty());
  EXPECT_EQ(last_printed(lines), kNormalEnd);
  EXPECT_TRUE(has_line(lines, " D A T A C H E C K I N G   F I N I S H E D"));
  EXPECT_EQ(analysis_outcome(), RunOutcome::Normal);
}

// Depths without sea-state cards: no sea states to set up, but every depth
// still has its banner and its load phase, and the run ends normally.
TEST(InputRun, DepthsWithoutSeaStatesRunTheLoadPhaseOfEachDepth) {
  std::string input = "TORVI\n" + card("DBUG", {"10.", "-1."}) + "LOAD\n" + card("DPTH", {"150."}) +
                      card("DPTH", {"80."}) + "END\n";
  CardRun run;
  const auto lines = run.drive(input);
  EXPECT_EQ(lines_starting(lines, "                                           *   W A T E R   D E P T H :").size(), 2u);
  EXPECT_TRUE(has_line(lines, "                                           *   W A T E R   D E P T H :     150.000   *"));
  EXPECT_TRUE(has_line(lines, "                                           *   W A T E R   D E P T H :      80.000   *"));
  EXPECT_EQ(lines_starting(lines, " W A V E / C U R R E N T   L O A D I N G :").size(), 2u);
  EXPECT_EQ(last_printed(lines), kNormalEnd);
  EXPECT_EQ(analysis_outcome(), RunOutcome::Normal);
}

}  // namespace
}  // namespace torvi
