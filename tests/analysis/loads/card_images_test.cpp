// The card images for the structural analysis program against card images
// written by hand from the line layouts: keyword and blank, F5.0 for the
// first field, G10.4 for the others (exact F10.0 for load-case numbers), 8
// values on a first line, continuation lines starting with 4 blanks.
#include "analysis/loads/output/card_images.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "analysis/areas/sea_state_areas.hpp"
#include "load_phase_fixture.hpp"
#include "platform/units.hpp"

namespace torvi {
namespace {

constexpr std::int32_t kCardUnit = 30;

// The lines ADMC84 writes for one card, read back from a file.
std::string card_text(std::string_view key, const std::vector<float>& values) {
  io::OpenOptions o;
  o.file = "card.txt";
  o.status = io::OpenStatus::Unknown;
  EXPECT_EQ(io::open_unit(kCardUnit, o), 0);
  EXPECT_EQ(ADMC84(key, values, OutputFile{kCardUnit, true}), 0);
  EXPECT_EQ(io::close_unit(kCardUnit), 0);
  std::string text = test::read_file("card.txt");
  std::filesystem::remove("card.txt");
  return text;
}

// The card-image file as the end of the run leaves it.
std::string card_file() {
  put_outputs_in_place();
  return test::read_file("S1.FEM");
}

class CardImages : public test::LoadPhaseTest {
 protected:
  void SetUp() override {
    LoadPhaseTest::SetUp();
    MEMTAB.counters.NDEPTH = 2;
    SEADEF.DEPTH = 50.0f;
    WAVDEF.mudplane = -50.0f;
    SEADEF.NWAVE = 1;
    SEADEF.WAVE(1, 1) = 1.0f;
    SEADEF.WAVE(1, 2) = 6.0f;
    SEADEF.WAVE(1, 3) = 10.0f;
    SEADEF.WACO(1, 1) = 150.0f;
    RUNCTL.NSEAST = 2;
    for (std::int32_t i = 1; i <= 2; ++i) {
      RUNCTL.SEAST(i, 1) = 1.0f;
      RUNCTL.SEAST(i, 4) = 2.0f;  // times: 0, 1, ... 9 s
      RUNCTL.SEAST(i, 5) = 0.0f;
      RUNCTL.SEAST(i, 6) = 1.0f;
      RUNCTL.SEAST(i, 7) = i == 1 ? 10.0f : 2.0f;
      RUNCTL.SEAST(i, 8) = i == 1 ? 0.0f : 45.0f;
      RUNCTL.SEAST(i, 16) = 1.0f;  // both name wind profile row 1
    }
    RUNCTL.NSTAT = 12;
    MEMTAB.counters.wind = 1;
    DPTHTB.wind_use = 1;
    for (std::int32_t c = 1; c <= 8; ++c) DPTHTB.WIND(1, c) = std::array<float, 8>{7, 20, 0, 1, 10, 0.12f, 1, 0}[c - 1];
    phase_.LCINI = 10001;  // the model's highest load case is 10000
  }
  std::int32_t cards() {
    std::int32_t ierr = 0;
    ZEPINP(phase_, ierr);
    return ierr;
  }
};

TEST(CardImageLines, FieldsAndContinuations) {
  test::ScratchDir dir;
  struct Case {
    const char* key;
    std::vector<float> values;
    const char* text;
  } cases[] = {
      // 13 values: 8 on the first line (80 columns), the rest after "   0.".
      {"TILO", {1, 0, 1, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9},
       "TILO    1.0.0000E+00 1.000    0.0000E+00 1.000     2.000     3.000     4.000    \n"
       "        0. 5.000     6.000     7.000     8.000     9.000    \n"},
      // Load-case numbers above 9999 read back exactly.
      {"LCOM", {1, 0, 1, 10001, 10002}, "LCOM    1.0.0000E+00 1.000        10001.    10002.\n"},
      // WIND: 8 and 8, the ninth value (the formula) in the F5.0 field.
      {"WIND", {7, 20, 0, 1, 10, 0.12f, 1, 1, 2},
       "WIND    7. 20.00    0.0000E+00 1.000     10.00    0.1200     1.000     1.000    \n"
       "        2.\n"},
      // LOHI: nine F5.0 fields, then G10.4.
      {"LOHI", {3, 0, 12, 3, 3, 0, 0, 0, 3, 1}, "LOHI    3.   0.  12.   3.   3.   0.   0.   0.   3. 1.000    \n"},
      // Rounding limits of G10.4 and F5.0.
      {"SEAS", {99999.6f, 999.95f, 9999.6f, 0.05f}, "SEAS ***** 1000.    0.1000E+050.5000E-01\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(card_text(c.key, c.values), c.text) << c.key;
}

TEST_F(CardImages, TwoDepthsAppendAndWindAtTheLastDepth) {
  ASSERT_EQ(cards(), 0);
  EXPECT_TRUE(printed_line(" SUMMARY OF ADMINISTRATIVE DATA TRANSFERRED TO STRUCTURAL ANALYSIS PROGRAM :"));
  EXPECT_TRUE(printed_line(" " + std::string(127, '-')));
  EXPECT_TRUE(printed_line(" :    1  /    1  :0.0000E+00: 6.000    : 10.00    : 50.00    :-50.00    :          :          :          :          :          :"));
  EXPECT_TRUE(printed_line(" :               :          :          :          :          :          :      1   :  NO      :          :          :          :"));
  EXPECT_TRUE(printed_line(" :               :          :          :          :          :          :          :          :    10001.:    10002.:    10003.:"));
  EXPECT_TRUE(printed_line(" :               :          :          :          :          :          :          :          :     9.000:"));
  // The wind table is printed at every depth (one row for the shared profile).
  EXPECT_TRUE(printed_line(" :     1      20.000     0.000     1.000    10.000     0.120     -----    1.00          0   :"));
  // Until the run ends the cards are written under the temporary name.
  EXPECT_FALSE(std::filesystem::exists("S1.FEM"));
  const std::string depth1 = test::read_file("S1.FEM.tmp");
  const std::string seastate1 =
      "LOHI    1.   0.  12.   1.   1.   0.   0.   0.   1. 1.000    \n"
      "SEAS    1.0.0000E+00 1.000     7.000     1.000    0.0000E+00 6.000     10.00    \n"
      "        0. 50.00     1.000    -50.00    \n"
      "TILO    1.0.0000E+00 1.000    0.0000E+00 1.000     2.000     3.000     4.000    \n"
      "        0. 5.000     6.000     7.000     8.000     9.000    \n"
      "LCOM    1.0.0000E+00 1.000        10001.    10002.    10003.    10004.    10005.\n"
      "        0.    10006.    10007.    10008.    10009.    10010.\n";
  const std::string seastate2 =
      "LOHI    2.   0.  12.   2.   2.   0.   0.   0.   2. 1.000    \n"
      "SEAS    2.0.0000E+00 1.000     7.000     1.000     45.00     6.000     10.00    \n"
      "        0. 50.00     1.000    -50.00    \n"
      "TILO    2.0.0000E+00 1.000    0.0000E+00 1.000    \n"
      "LCOM    2.0.0000E+00 1.000        10011.    10012.\n";
  EXPECT_EQ(depth1, seastate1 + seastate2);  // no WIND before the last depth

  DPTHTB.IDEPTH = 2;
  ASSERT_EQ(cards(), 0);
  const std::string both = card_file();
  ASSERT_EQ(both.substr(0, depth1.size()), depth1);
  const std::string added = both.substr(depth1.size());
  // Identification numbers 3 and 4; load cases from 10001 + 12.
  EXPECT_EQ(added.substr(0, 60), "LOHI    3.   0.  12.   3.   3.   0.   0.   0.   3. 1.000    ");
  EXPECT_NE(added.find("LCOM    3.0.0000E+00 1.000        10013.    10014."), std::string::npos);
  EXPECT_NE(added.find("LCOM    4.0.0000E+00 1.000        10023.    10024.\n"), std::string::npos);
  EXPECT_EQ(added.substr(added.size() - 92),
            "WIND    1. 20.00    0.0000E+00 1.000     10.00    0.1200     1.000     1.000    \n"
            "        0.\n");
}

TEST_F(CardImages, GustWindFatigueCaseHasThreeLoadCasesAndNoTimes) {
  RUNCTL.NSEAST = 1;
  RUNCTL.SEAST(1, 7) = 1.0f;
  RUNCTL.SEAST(1, 17) = 1.0f;
  MEMTAB.counters.NDEPTH = 1;
  ASSERT_EQ(cards(), 0);
  EXPECT_EQ(card_file(),
            "LOHI    1.   0.  13.   1.   0.   0.   0.   0.   1. 1.000    \n"
            "SEAS    1.0.0000E+00 1.000     7.000     1.000    0.0000E+00 6.000     10.00    \n"
            "        0. 50.00     1.000    -50.00    \n"
            "LCOM    1.0.0000E+00 1.000        10001.    10002.    10003.\n"
            "WIND    1. 20.00    0.0000E+00 1.000     10.00    0.1200     1.000     1.000    \n"
            "        0.\n");
  EXPECT_TRUE(printed_line(" :               :          :          :          :          :          :      1   :  YES     :          :          :          :"));
}

TEST_F(CardImages, NothingWithoutLoadCases) {
  phase_.LCINI = 0;
  ASSERT_EQ(cards(), 0);
  put_outputs_in_place();
  EXPECT_FALSE(std::filesystem::exists("S1.FEM"));
}

TEST_F(CardImages, FailuresAreReportedWithTheirFlag) {
  struct Case {
    const char* what;
    std::int32_t flag;
    const char* message;
  } cases[] = {
      {"name", -1, nullptr},
      {"open", -2, " *** ERROR OPENING ADM.DATA FILE :"},
      {"full", -3, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string w = c.what;
    if (w == "name") ANCTRL.ISETOP = 12345678;  // "S12345678" does not fit 8 characters
    if (w == "open") ANCTRL.ISETOP = 1, assign_text(ANCTRL.FWAV, "NO-SUCH-FOLDER/");
    if (w == "full") {
      // A full disk: the file exists (second depth appends) and refuses every write.
      assign_text(ANCTRL.FWAV, "");
      ASSERT_EQ(::symlink("/dev/full", "S1.FEM"), 0);
      DPTHTB.IDEPTH = 2;
    }
    EXPECT_EQ(cards(), c.flag);
    if (c.message) {
      EXPECT_TRUE(printed_line(c.message));
    }
    EXPECT_TRUE(printed_line(" *** ERROR RETURN FROM ZEPINP"));
    EXPECT_TRUE(printed_line("     ERROR FLAG =    " + std::to_string(c.flag)));
  }
}

}  // namespace
}  // namespace torvi
