/*
 * Tests the configuration reader. Each fixture test writes a family configuration file below a
 * scratch home directory and loads it with CFGFIL through `read`. It then queries the loaded table
 * with CFGVAL through `lookup`, with GETMSZ, or reads the notes the reader left with TAGMSG
 * through `tagged`. The fixture resets runtime state and closes all units around each test. The
 * number conversions TXTINT and TXTREA and the word routine CFGWRD are tested without the fixture.
 */
#include "runtime/configuration.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "common/test_support.hpp"
#include "platform/fixed_text.hpp"
#include "platform/host_facts.hpp"
#include "platform/units.hpp"
#include "runtime/run_control.hpp"
#include "runtime/runtime_state.hpp"
#include "runtime/tagged_messages.hpp"

namespace torvi {
namespace {

// Result of one CFGVAL call: the count it reports and each of the `maximum` slots as text.
struct Lookup {
  std::int32_t count = 0;
  std::vector<std::string> values;  // every slot, trailing blanks removed
};

// Presets every slot with '?' so that a slot CFGVAL does not write would still show. Slots past
// the values found come back as ",", as the MISSING case shows: two slots give {",", ","} with
// count 0.
Lookup lookup(std::string_view operation, std::string_view key, std::int32_t maximum,
              std::size_t length = 20) {
  // One flat buffer of `maximum` slots of `length` characters each; 40 slots of 20 characters is
  // 800 characters.
  std::vector<char> values(static_cast<std::size_t>(maximum) * length, '?');
  Lookup result;
  CFGVAL(operation, key, values, maximum, result.count);
  for (std::int32_t i = 0; i < maximum; ++i)
    result.values.emplace_back(trim_text(std::string_view(values.data() + i * length, length)));
  return result;
}

// Room for 20 lines of 132 characters each. Only the first `count` lines are kept, and `status` is
// not checked.
std::vector<std::string> tagged(std::string_view tag) {
  std::vector<char> texts(20 * 132);
  std::int32_t count = 0, status = 0;
  TAGMSG("GET", tag, texts, 132, 20, count, status);
  std::vector<std::string> lines;
  for (std::int32_t i = 0; i < count; ++i)
    lines.emplace_back(trim_text(std::string_view(texts.data() + i * 132, 132)));
  return lines;
}

// A home directory named by zeplo.ini in $HOME, with its etc folder.
class Configuration : public ::testing::Test {
 protected:
  // Writes zeplo.ini into the scratch directory, which `home_env_` makes $HOME. The ini names
  // `home_` with a trailing slash as ZEPLO_HOME, and etc is created so that `family_file` has a
  // folder to write into.
  void SetUp() override {
    reset_runtime_state();
    home_ = scratch_.path() / "family";
    std::filesystem::create_directories(home_ / "etc");
    test::write_file(scratch_.path() / "zeplo.ini",
                     "[Zeplo]\nZEPLO_HOME=" + home_.string() + "/\n");
  }
  void TearDown() override {
    io::close_all_units();
    reset_runtime_state();
  }
  // The family file is etc/z80cnfg below the home directory.
  void family_file(const std::string& text) { test::write_file(home_ / "etc" / "z80cnfg", text); }
  // Reads on unit 99. The status is preset to 99 so that a call that never sets it would show.
  std::int32_t read(std::string_view program = "TORVI") {
    std::int32_t status = 99;
    CFGFIL(99, program, status);
    return status;
  }

  test::ScratchDir scratch_;
  std::filesystem::path home_;
  // Declared after `scratch_` because members are built in declaration order, and this initializer
  // reads `scratch_.path()`.
  test::ScopedEnv home_env_{"HOME", scratch_.path().string()};
};

// A line that starts in column one is still read from column three, so its key is STALLATION, not
// INSTALLATION. Lines indented past the key column add values to the key above them.
TEST_F(Configuration, KeysBeginInColumnThreeAndContinuationLinesAddValues) {
  family_file(
      "INSTALLATION in column one\n"
      ". a comment in column one\n"
      "  PLACE North Sea\n"
      "     platform A\n"
      "   12\n"
      "  OTHER x\n");
  EXPECT_EQ(read(), 0);
  EXPECT_EQ(lookup("GET", "INSTALLATION", 1).count, 0);
  EXPECT_EQ(lookup("GET", "STALLATION", 3).values,
            (std::vector<std::string>{"in", "column", "one"}));

  // PLACE gets North, Sea, platform, A and 12 from its own line and two continuation lines, so
  // count is 5. The sixth and every later slot hold ",".
  const Lookup place = lookup("GET", "PLACE", 40);
  EXPECT_EQ(place.count, 5);
  EXPECT_EQ(std::vector<std::string>(place.values.begin(), place.values.begin() + 6),
            (std::vector<std::string>{"North", "Sea", "platform", "A", "12", ","}));
  EXPECT_EQ(place.values.back(), ",");

  const Lookup absent = lookup("GET", "MISSING", 2);
  EXPECT_EQ(absent.count, 0);
  EXPECT_EQ(absent.values, (std::vector<std::string>{",", ","}));
  // With room for two slots only the first two values come back.
  EXPECT_EQ(lookup("GET", "PLACE", 2).values, (std::vector<std::string>{"North", "Sea"}));
}

// GET matches only the whole key, so MSIZE gives 500 and not the value of MSIZE-TORVI. IDENTS
// lists every key that begins with the text, in file order. GET-TAIL works on the key:text form
// and gives count 0 when the key is absent.
TEST_F(Configuration, GetWantsTheWholeKeyIdentsAPrefixGetTailTheColonForm) {
  family_file(
      "  MSIZE-TORVI 0\n"
      "  MSIZE 500\n"
      "  PRINTER:lp1 lp2\n"
      "  EDITOR: vi -x\n");
  read();
  EXPECT_EQ(lookup("GET", "MSIZE", 3).values, (std::vector<std::string>{"500", ",", ","}));
  const Lookup idents = lookup("IDENTS", "MSIZE", 3);
  EXPECT_EQ(idents.count, 2);
  EXPECT_EQ(idents.values, (std::vector<std::string>{"MSIZE-TORVI", "MSIZE", ","}));

  EXPECT_EQ(lookup("GET-TAIL", "PRINTER", 1).values[0], "lp1");
  const Lookup tail = lookup("GET-TAIL", "EDITOR", 1);
  EXPECT_EQ(tail.count, 1);
  // The blank after the colon is kept in the tail.
  EXPECT_EQ(tail.values[0], " vi -x");
  EXPECT_EQ(lookup("GET-TAIL", "PAGER", 1).count, 0);
}

// A size line of another program is dropped together with its continuation lines. That is why 200
// becomes neither a key nor a second value of BEFORE.
TEST_F(Configuration, SizeLinesOfOtherProgramsGoWithTheirContinuations) {
  family_file(
      "  BEFORE x\n"
      "  MSIZE-OTHERPRG 100\n"
      "    200\n"
      "  MSIZE-TORVI-DHSBUF 700\n"
      "    800\n");
  read();
  EXPECT_EQ(lookup("IDENTS", "MSIZE-OTHERPRG", 2).count, 0);
  EXPECT_EQ(lookup("GET", "BEFORE", 3).count, 1);  // 200 does not continue BEFORE
  EXPECT_EQ(lookup("GET", "MSIZE-TORVI-DHSBUF", 3).count, 2);
}

// With one blank before READALL the line is no option and other programs' size lines stay dropped.
// With two blanks READALL keeps them, and PRINT writes config.dbg. A NOREADALL after READALL on
// the same line turns it off again.
TEST_F(Configuration, OptionsNeedTwoBlanksAfterTheirKeywordAndPrintDumpsTheTable) {
  const std::string lines =
      "  MSIZE-OTHERPRG 100\n"
      "  LAST one\n";
  family_file("  CONFIG-OPTIONS READALL\n" + lines);
  read();
  EXPECT_EQ(lookup("IDENTS", "MSIZE-OTHERPRG", 2).count, 0);

  family_file("  CONFIG-OPTIONS  READALL PRINT\n" + lines);
  EXPECT_EQ(read(), 0);
  EXPECT_EQ(lookup("IDENTS", "MSIZE-OTHERPRG", 2).count, 1);
  const std::string dump = test::read_file("config.dbg");
  // Three lines: the options line and the two lines that follow it.
  EXPECT_NE(dump.find(" No of lines      :          3\n"), std::string::npos) << dump;
  EXPECT_NE(dump.find("\n     LAST one"), std::string::npos) << dump;

  family_file("  CONFIG-OPTIONS  READALL NOREADALL\n" + lines);
  read();
  EXPECT_EQ(lookup("IDENTS", "MSIZE-OTHERPRG", 2).count, 0);
}

TEST_F(Configuration, PrivateFileFirstThenFamilyFileThenIncludesAtTheEnd) {
  const std::string include = (scratch_.path() / "extra.cfg").string();
  test::write_file(include, "  FROM-INCLUDE x\n");
  test::write_file(home_ / "etc" / "lconfig.cfg", "  FROM-PRIVATE x\n");
  family_file("  @" + include + "\n  @" + (scratch_.path() / "missing.cfg").string() +
              "\n  FROM-FAMILY x\n");
  // The program name GET-STATUS asks for the state of reading: -1 before any file was read, 1
  // after.
  EXPECT_EQ(read("GET-STATUS"), -1);
  EXPECT_EQ(read(), 0);
  EXPECT_EQ(read("GET-STATUS"), 1);
  // The private file lconfig.cfg comes first, then the family file, then the include after them.
  // The missing include leaves no note, so only two files are noted.
  EXPECT_EQ(lookup("IDENTS", "FROM-", 4).values,
            (std::vector<std::string>{"FROM-PRIVATE", "FROM-FAMILY", "FROM-INCLUDE", ","}));
  const std::vector<std::string> notes = tagged("CFGFIL");
  ASSERT_EQ(notes.size(), 2u);
  EXPECT_EQ(notes[0].rfind(" Configuration file opened: ", 0), 0u) << notes[0];
  EXPECT_NE(notes[0].find("lconfig.cfg"), std::string::npos);
  EXPECT_NE(notes[1].find("z80cnfg"), std::string::npos);
}

TEST_F(Configuration, WithoutFamilyFileTheRunGoesOnWithWhatWasRead) {
  // A missing family file gives a negative status, but the run goes on with an empty table.
  EXPECT_LT(read(), 0);
  EXPECT_EQ(lookup("GET", "ANY", 1).count, 0);
  // The family file below the home directory and the one below the default
  // home directory are both tried; the missing private file is not noted.
  const std::vector<std::string> notes = tagged("CFGFIL");
  ASSERT_EQ(notes.size(), 2u);
  // The home directory keeps its trailing slash, and the path below it is joined with backslashes.
  EXPECT_EQ(notes[0], " Configuration file failed: " + home_.string() + "/\\etc\\z80cnfg");
  EXPECT_EQ(notes[1], " Configuration file failed: C:\\zeplo\\\\etc\\z80cnfg");
}

// Both the tab and the carriage return end up as blanks, so the line splits into a and b.
TEST_F(Configuration, TabsBecomeBlanksAfterReading) {
  family_file("  KEYT a\tb\r\n");
  read();
  EXPECT_EQ(lookup("GET", "KEYT", 3).values, (std::vector<std::string>{"a", "b", ","}));
}

// GETMSZ takes the size from the most specific MSIZE key. A pair computer=value for this host,
// found by its name cut to 20 characters, overrides the plain value.
TEST_F(Configuration, SizeOfAWorkAreaMostSpecificKeyAndThisComputerFirst) {
  const std::string computer = host_computer_name().substr(0, 20);
  ASSERT_FALSE(computer.empty());
  // Sets the program name so that MSIZE-TORVI keys apply to this run.
  PRGNAM("PUT", "TORVI");
  struct Case {
    std::string lines;
    std::string buffer;
    std::int32_t size;
  };
  // In the first case the host's pair gives 300. In the second the pair names another computer,
  // and the result is MSIZE's 500 rather than MSIZE-TORVI's 0. A blank buffer name skips
  // MSIZE-TORVI-DHSBUF and takes MSIZE-TORVI's 400.
  const Case cases[] = {
      {"  MSIZE 500\n  MSIZE-TORVI 0 " + computer + "=300\n", "DHSBUF", 300},
      {"  MSIZE 500\n  MSIZE-TORVI 0 other" + computer + "=300\n", "DHSBUF", 500},
      {"  MSIZE-TORVI-DHSBUF 700\n  MSIZE-TORVI 400\n", "DHSBUF", 700},
      {"  MSIZE-TORVI-DHSBUF 700\n  MSIZE-TORVI 400\n", " ", 400},
      {"  MSIZE-TORVI " + computer + "=1 " + computer + "=2\n", "DHSBUF", 2},  // last match
      {"  MSIZE 12.5\n", "DHSBUF", 0},  // a fraction does not count
      {"  OTHER 1\n", "DHSBUF", 0},
  };
  for (const Case& c : cases) {
    family_file(c.lines);
    read();
    std::int32_t size = -1;
    GETMSZ(c.buffer, size);
    EXPECT_EQ(size, c.size) << c.lines;
  }
}

// Fractions are cut toward zero with status -2. Values beyond the int32 range are clamped to plus
// or minus 2147483647 with status -1. A text that is no number gives 0 with status -3, and an
// empty or blank text gives 0 with status 0.
TEST(ConfigurationNumbers, TextsReadAsRealsAndIntegers) {
  struct Case {
    const char* text;
    std::int32_t value;
    std::int32_t status;
  };
  const Case cases[] = {
      {"", 0, 0},          {"   ", 0, 0},          {"abc", 0, -3},
      {"42", 42, 0},       {" -7", -7, 0},         {"12.5", 12, -2},
      {"-12.5", -12, -2},  {"1.5E2", 150, 0},      {"1 2", 12, 0},  // blanks are ignored
      {"3000000000", 2147483647, -1},              {"-3E9", -2147483647, -1},
  };
  for (const Case& c : cases) {
    std::int32_t status = 99;
    EXPECT_EQ(TXTINT(c.text, status), c.value) << c.text;
    EXPECT_EQ(status, c.status) << c.text;
  }
  std::int32_t status = 99;
  EXPECT_EQ(TXTREA("0.25", status), 0.25);
  EXPECT_EQ(status, 0);
  // A trailing letter makes the status positive.
  TXTREA("1x", status);
  EXPECT_GT(status, 0);
}

// Words are numbered from 0, so word 1 is beta, and a word that is not there comes back as blanks.
// As the expected lines show, a PUT at word 1 leaves gamma out. A PUT past the last word fills the
// gap with "," words.
TEST(ConfigurationWords, GetAndPutByWordNumber) {
  std::array<char, 70> line{};
  assign_text(line, "  alpha  beta gamma");
  std::array<char, 10> word{};
  CFGWRD(word, "GET", line, 1);
  EXPECT_EQ(text_view(word), "beta      ");
  CFGWRD(word, "GET", line, 3);
  EXPECT_EQ(text_view(word), "          ");

  assign_text(word, "new");
  CFGWRD(word, "PUT", line, 1);
  EXPECT_EQ(trim_text(text_view(line)), "  alpha  new");
  CFGWRD(word, "PUT", line, 4);
  EXPECT_EQ(trim_text(text_view(line)), "  alpha  new , , new");
}

}  // namespace
}  // namespace torvi
