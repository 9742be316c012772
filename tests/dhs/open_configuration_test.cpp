// The system open sized by the configuration: the configured size of the
// buffer "DHSBUF" (bytes) decides the extended buffer area.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "dhs/control_area.hpp"
#include "dhs/system_open.hpp"
#include "dhs_fixture.hpp"
#include "runtime/configuration.hpp"
#include "runtime/run_control.hpp"

namespace torvi {
namespace {

class OpenConfiguration : public test::DhsTest {
 protected:
  void SetUp() override {
    DhsTest::SetUp();
    const std::filesystem::path family = dir_.path() / "family";
    std::filesystem::create_directories(family / "etc");
    test::write_file(dir_.path() / "zeplo.ini", "[Zeplo]\nZEPLO_HOME=" + family.string() + "/\n");
    config_ = family / "etc" / "z80cnfg";
  }
  // Reads the configuration LINES, then opens one scratch MD-file of 16-word
  // sectors in a main work array of 400 words.
  void open_configured(const std::string& lines) {
    test::write_file(config_, lines);
    PRGNAM("PUT", "TORVI");
    std::int32_t status = 0;
    CFGFIL(99, "TORVI", status);
    DHSWRK.LENGT = 400;
    std::int32_t nsf = 0, nwr = 16;
    std::array<std::int32_t, 1> mnws{1};
    const std::array<std::int32_t, 1> units{-21};
    OPEN00(0, 1, nsf, nwr, {}, mnws, {}, units, {});
  }
  std::filesystem::path config_;
  test::ScopedEnv home_{"HOME", dir_.path().string()};
};

TEST_F(OpenConfiguration, ConfiguredSizeGivesTheExtendedBuffers) {
  // 428 bytes = 107 words: usable words 3 to 106, (104 + 1) / 21 = 5
  // buffers beside the 6 of the main area.
  open_configured("  MSIZE-TORVI-DHSBUF 428\n");
  ASSERT_EQ(KELE.IERR, 0);
  EXPECT_EQ(DHSPAR.LENEXT, 107);
  EXPECT_EQ(DHSWRK.buffers, 11);
  EXPECT_TRUE(printed_line("     EXTENDED BUFFER AREA=         104 BUFFER SIZE=    16 NUMBER OF BUFFERS=    5"));
}

TEST_F(OpenConfiguration, SizeUpToOneBufferGivesNoArea) {
  open_configured("  MSIZE-TORVI-DHSBUF 64\n");  // 16 words: not more than NWR
  ASSERT_EQ(KELE.IERR, 0);
  EXPECT_TRUE(DHSWRK.extended.empty());
  // Main area only: a table of 23 slots (3 x 7 = 21, 23 prime), then
  // (400 - (20 + 23 + 5) - 199) / 21 = 7 buffers.
  EXPECT_EQ(DHSWRK.buffers, 7);
  EXPECT_FALSE(printed_line("   * WARNING FROM BUOP01 * EXTENDED BUFFER AREA NOT ALLOCATED."));
}

// An extended area so large that the hashing table, three slots for every
// buffer of both areas, leaves fewer than 3 buffers in the main area: the
// failure of the buffer open names the setting, the size asked and the
// largest area the pool can index. Worked by hand for LENGT 400, NWR 16 and
// the next free word 20: main-area buffers (400 - 3 NE - 23 - 199) / 24 reach
// 3 for NE up to 35, and NE = (words - 2) / 21 is 35 for up to 757 words,
// which is 3031 bytes.
TEST_F(OpenConfiguration, OversizeAreaNamesTheSettingTheSizeAndTheLimit) {
  struct Case {
    std::string lines;
    std::string key;
  };
  const Case cases[] = {
      {"  MSIZE-TORVI-DHSBUF 3032\n  MSIZE 100\n", "MSIZE-TORVI-DHSBUF"},
      {"  MSIZE-TORVI 3032\n", "MSIZE-TORVI"},
      {"  MSIZE 3032\n", "MSIZE"},
  };
  for (const Case& c : cases) {
    TearDown();
    std::filesystem::remove("print.lis");
    SetUp();
    open_configured(c.lines);
    EXPECT_EQ(KELE.IERR, -1) << c.key;
    EXPECT_TRUE(printed_line("     Insufficient buffer area: LENGTH=   400 NEXT=   23 LNGTBF=   21")) << c.key;
    EXPECT_TRUE(printed_line("     " + c.key + " asks for an extended buffer area of        3032 bytes;")) << c.key;
    EXPECT_TRUE(printed_line(
        "     the buffer pool can index at most        3031 bytes (its hashing table must fit the main work area)."))
        << c.key;
  }
}

TEST_F(OpenConfiguration, LargestAreaThePoolCanIndexIsAccepted) {
  open_configured("  MSIZE-TORVI-DHSBUF 3031\n");
  ASSERT_EQ(KELE.IERR, 0);
  EXPECT_EQ(DHSPAR.LENEXT, 757);
  // 754 usable words: (754 + 1) / 21 = 35 extended buffers. The hashing
  // table for 35 + 3 buffers has 127 slots (3 x 38 = 114, made odd 115; 117,
  // 119, 121, 123 and 125 are not prime), which leaves the main area
  // (400 - (20 + 127 + 5) - 199) / 21 = 2 buffers.
  EXPECT_EQ(DHSWRK.buffers, 37);
}

}  // namespace
}  // namespace torvi
