/*
 * Tests the run-control routines that keep state between calls: the NAMVAL store of named values,
 * the stored program name, argument reading with the batch check, and the start and stop of a run.
 * PRGBGN takes the input and print file names from the NAMVAL entries INPNAME and OUTNAME. It
 * finds the installation text through a zeplo.ini file in HOME. Every test resets the runtime
 * state before and after itself, so stored names and open units do not carry over.
 */
#include "runtime/run_control.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "common/test_support.hpp"
#include "platform/fixed_text.hpp"
#include "platform/units.hpp"
#include "runtime/arguments.hpp"
#include "runtime/runtime_state.hpp"
#include "runtime/unit_register.hpp"

namespace torvi {
namespace {

// GET fills the 90-character buffer padded with blanks; after trimming, an unknown name reads as
// empty.
std::string value_of(std::string_view name) {
  std::array<char, 90> value{};
  NAMVAL("GET", name, value);
  return std::string(trim_text(text_view(value)));
}

// The operation and the name are matched exactly: "put" stores nothing and "inpname" is unknown.
// The store holds 100 names: INPNAME plus NAME2 to NAME100 fill it, so NAME101 is dropped. A name
// already in the store can still be given a new value.
TEST(NamedValues, PutReplacesGetOfUnknownNameIsBlankAndAFullStoreIgnoresNewNames) {
  reset_runtime_state();
  EXPECT_EQ(value_of("INPNAME"), "");
  NAMVAL("PUT", "INPNAME", "first.inp");
  NAMVAL("PUT", "INPNAME", "second.inp");
  NAMVAL("put", "INPNAME", "ignored.inp");  // operations are compared exactly
  EXPECT_EQ(value_of("INPNAME"), "second.inp");
  EXPECT_EQ(value_of("inpname"), "");

  // 99 names here plus INPNAME make the store full.
  for (int i = 2; i <= 100; ++i) NAMVAL("PUT", "NAME" + std::to_string(i), "v");
  NAMVAL("PUT", "NAME101", "v");
  EXPECT_EQ(value_of("NAME100"), "v");
  EXPECT_EQ(value_of("NAME101"), "");
  NAMVAL("PUT", "INPNAME", "third.inp");  // an existing name still takes a new value
  EXPECT_EQ(value_of("INPNAME"), "third.inp");
  reset_runtime_state();
}

// GET pads to the caller's 25 characters, and the name is blank before any put. Unlike NAMVAL,
// "put" and "P" both store here. A blank name leaves the stored one as it is, and a 26-letter name
// is kept as its first 20 letters.
TEST(ProgramName, ABlankNameKeepsTheStoredOneAndNamesAreCutTo20) {
  reset_runtime_state();
  std::array<char, 25> name{};
  PRGNAM("GET", name);
  EXPECT_EQ(text_view(name), std::string(25, ' '));
  PRGNAM("put", "TORVI");
  PRGNAM("PUT", "   ");
  PRGNAM("GET", name);
  EXPECT_EQ(trim_text(text_view(name)), "TORVI");
  PRGNAM("P", "ABCDEFGHIJKLMNOPQRSTUVWXYZ");
  PRGNAM("GET", name);
  EXPECT_EQ(text_view(name), "ABCDEFGHIJKLMNOPQRST     ");
  reset_runtime_state();
}

// The /RUN-MODE value is compared in any letter case; with no argument the run is not batch.
// ARGTXT then reports status 0 when the value fits, -4 when it was cut ("LONGVALUE" into 4 gives
// "LONG"), and 1 for an unknown name, which blanks the result.
TEST(BatchMode, RunModeBatchInAnyLetterCaseAndArgumentTexts) {
  struct Case {
    std::optional<std::string_view> argument;
    bool batch;
  };
  const Case cases[] = {{"/RUN-MODE=batch", true}, {"/RUN-MODE=BATCH", true}, {std::nullopt, false}};
  for (const Case& c : cases) {
    reset_runtime_state();
    // The word list begins with the program name itself, ahead of the arguments.
    std::vector<std::string_view> words{"TORVI"};
    if (c.argument) words.push_back(*c.argument);
    ReadArguments("TORVI", words);
    EXPECT_EQ(ISBTCH(), c.batch) << c.argument.value_or("none");
  }

  reset_runtime_state();
  const std::string_view words[] = {"TORVI", "/PREFIX=LONGVALUE"};
  ReadArguments("TORVI", words);
  std::array<char, 4> short_value{};
  std::array<char, 12> value{};
  std::int32_t status = 99;
  ARGTXT("PREFIX", value, status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(text_view(value), "LONGVALUE   ");
  ARGTXT("PREFIX", short_value, status);
  EXPECT_EQ(status, -4);
  EXPECT_EQ(text_view(short_value), "LONG");
  ARGTXT("NOSUCHNAME", value, status);
  EXPECT_EQ(status, 1);
  EXPECT_EQ(text_view(value), std::string(12, ' '));
  reset_runtime_state();
}

// A run start in a fresh directory whose home names a configuration.
class RunStart : public ::testing::Test {
 protected:
  // PRGBGN reads the file names from the named values, so they are stored here ahead of every
  // start().
  void SetUp() override {
    reset_runtime_state();
    test::write_file("TORVI.INP", "TORV\n");
    NAMVAL("PUT", "INPNAME", "TORVI.INP");
    NAMVAL("PUT", "OUTNAME", "TORVI.LIS");
  }
  void TearDown() override {
    io::close_all_units();
    reset_runtime_state();
  }
  // Writes HOME/zeplo.ini with ZEPLO_HOME pointing at a scratch folder, then the z80cnfg
  // configuration under its etc folder.
  void configure(const std::string& family_lines) {
    const auto home = scratch_.path() / "family";
    std::filesystem::create_directories(home / "etc");
    test::write_file(scratch_.path() / "zeplo.ini", "[Zeplo]\nZEPLO_HOME=" + home.string() + "/\n");
    test::write_file(home / "etc" / "z80cnfg", family_lines);
  }
  // Tests check bit 0 of the returned flag for a successful start.
  std::int32_t start() {
    std::int32_t ok = 0;
    PRGBGN("TORVI", " ", "1.0-01", " ", " ", "14-DEC-2026", "LONG", ok);
    return ok;
  }
  test::ScratchDir scratch_;
  test::ScopedEnv home_env_{"HOME", scratch_.path().string()};
};

// The words after INSTALLATION and those on the indented next line are joined with single blanks.
// PRGEND closes the print unit 6 but leaves the input unit 5 connected, and the print file starts
// with a record holding only '1'.
TEST_F(RunStart, InstallationWordsAreJoinedWithSingleBlanks) {
  configure("  INSTALLATION North   Sea  Field\n     Alpha\n");
  EXPECT_EQ(start() & 1, 1);
  EXPECT_EQ(value_of("INSTALLATION"), "North Sea Field Alpha");
  PRGEND("TORVI");
  // The print file is closed, the input file stays connected.
  EXPECT_FALSE(io::inquire_unit(6).opened);
  EXPECT_TRUE(io::inquire_unit(5).opened);
  EXPECT_EQ(test::read_file("TORVI.LIS").substr(0, 2), "1\n");
  PRGEND("TORVI");  // a second stop is harmless
}

TEST_F(RunStart, WithoutConfigurationNoInstallationIsStored) {
  EXPECT_EQ(start() & 1, 1);
  EXPECT_EQ(value_of("INSTALLATION"), "");
}

TEST_F(RunStart, InstallationTextIsCutAt80Columns) {
  const std::string word(50, 'W');
  // The 40-character word gets only the 29 places left before column 80, and "Y" is dropped.
  configure("  INSTALLATION " + word + "\n    " + std::string(40, 'X') + " Y\n");
  start();
  // 50 + 1 + 29 characters of the second word; the third does not fit.
  EXPECT_EQ(value_of("INSTALLATION"), word + " " + std::string(29, 'X'));
}

// A blank OUTNAME falls back to TORVI.MLG, and the old file is kept as TORVI.MLG.bak. "NOOPEN"
// opens no print file at all. A name already open on unit 30 gets no backup and stays on unit 30.
TEST_F(RunStart, PrintFileNamesBlankNoopenAndAlreadyOpen) {
  NAMVAL("PUT", "OUTNAME", " ");
  test::write_file("TORVI.MLG", "old\n");
  start();
  io::close_all_units();
  EXPECT_EQ(test::read_file("TORVI.MLG.bak"), "old\n");
  EXPECT_EQ(test::read_file("TORVI.MLG").substr(0, 2), "1\n");

  NAMVAL("PUT", "OUTNAME", "NOOPEN");
  start();
  EXPECT_FALSE(std::filesystem::exists("NOOPEN"));
  EXPECT_FALSE(io::inquire_unit(6).opened);
  io::close_all_units();

  // A print file already open on another unit is left as it is.
  io::OpenOptions options;
  options.file = "shared.lis";
  ASSERT_EQ(io::open_unit(30, options), 0);
  NAMVAL("PUT", "OUTNAME", "shared.lis");
  start();
  EXPECT_FALSE(std::filesystem::exists("shared.lis.bak"));
  EXPECT_EQ(io::inquire_file("shared.lis"), 30);
}

// With a blank input name, start succeeds and unit 5 stays closed even though no input file
// exists.
TEST_F(RunStart, BlankInputNameOpensNothing) {
  NAMVAL("PUT", "INPNAME", " ");
  std::filesystem::remove("TORVI.INP");
  EXPECT_EQ(start() & 1, 1);
  EXPECT_FALSE(io::inquire_unit(5).opened);
}

}  // namespace
}  // namespace torvi
