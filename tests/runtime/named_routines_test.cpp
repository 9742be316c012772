/*
 * Checks the routine registry. RegisterRoutine files a function under a name with a case flag.
 * LookupRoutine finds it by the exact name, or regardless of case when the flag is 1.
 * Identification routines are filed under numbered VERSION_n names and read through
 * CallVersionRoutine and GETVRS, and IdentStatus reports whether the last GETVRS found one. Each
 * test resets runtime state on both sides, so the registry starts empty.
 */
#include "runtime/named_routines.hpp"

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "platform/fixed_text.hpp"
#include "runtime/runtime_state.hpp"

namespace torvi {
namespace {

// Fills all six fields, so GETVRS can be checked one kind letter at a time.
void identify_a(std::span<char> name, std::span<char> description, std::span<char> version,
                std::span<char> update, std::span<char> notes, std::span<char> release_date) {
  assign_text(name, "TORVI");
  assign_text(description, "WAVE LOADS");
  assign_text(version, "1.2-03");
  assign_text(update, "U1");
  assign_text(notes, "NOTE");
  assign_text(release_date, "01-FEB-2024");
}

// Fills only the name, so its date comes back as a single blank.
void identify_b(std::span<char> name, std::span<char>, std::span<char>, std::span<char>,
                std::span<char>, std::span<char>) {
  assign_text(name, "OTHER");
}

// Two distinct routines, so a replacement can be told apart from the entry it replaced.
void plain_a() {}
void plain_b() {}

class Registry : public ::testing::Test {
 protected:
  void SetUp() override { reset_runtime_state(); }
  void TearDown() override { reset_runtime_state(); }
};

// Filing the same name again replaces the entry instead of adding one. An empty or absent name is
// refused with 1.
TEST_F(Registry, FilingAMatchingNameReplacesTheEntryInPlace) {
  EXPECT_EQ(RegisterRoutine(plain_a, "AppMain", 1), 0);
  EXPECT_EQ(RegisterRoutine(plain_b, "AppMain", 1), 0);
  EXPECT_EQ(LookupRoutine("AppMain"), Routine(plain_b));
  EXPECT_EQ(LookupRoutine("APPMAIN"), Routine(plain_b));

  // "APPMAIN" matches the entry through its case flag: the entry keeps its
  // name but takes the new flag 0, so only the exact spelling finds it now.
  EXPECT_EQ(RegisterRoutine(plain_a, "APPMAIN", 0), 0);
  EXPECT_EQ(LookupRoutine("AppMain"), Routine(plain_a));
  EXPECT_EQ(LookupRoutine("APPMAIN"), Routine());

  EXPECT_EQ(RegisterRoutine(plain_a, "", 1), 1);
  EXPECT_EQ(RegisterRoutine(plain_a, std::nullopt, 1), 1);
  EXPECT_EQ(LookupRoutine(std::nullopt), Routine());
  EXPECT_EQ(LookupRoutine("Nothing"), Routine());
}

// Only the first 95 characters take part in a caseless match. Names that differ at character 96
// still match; names that differ at character 95 do not.
TEST_F(Registry, CaselessMatchLooksAtTheFirst95Characters) {
  const std::string filed = std::string(95, 'A') + "X";
  const std::string asked = std::string(95, 'a') + "Y";
  ASSERT_EQ(RegisterRoutine(plain_a, filed, 1), 0);
  EXPECT_EQ(LookupRoutine(asked), Routine(plain_a));
  ASSERT_EQ(RegisterRoutine(plain_b, std::string(94, 'B') + "XZ", 1), 0);
  EXPECT_EQ(LookupRoutine(std::string(94, 'b') + "YZ"), Routine());
}

// The fixed-length forms drop trailing blanks and report through status 0 or 1. An all-blank name
// is refused, and a failed lookup also clears the routine.
TEST_F(Registry, FixedNamesDropTrailingBlanks) {
  std::int32_t status = 9;
  RegisterFixedName(plain_a, "Fixed   ", status);
  EXPECT_EQ(status, 0);
  Routine routine;
  LookupFixedName("FIXED      ", routine, status);  // filed with the case flag 1
  EXPECT_EQ(status, 0);
  EXPECT_EQ(routine, Routine(plain_a));
  LookupFixedName("Other", routine, status);
  EXPECT_EQ(status, 1);
  EXPECT_EQ(routine, Routine());
  RegisterFixedName(plain_a, "    ", status);
  EXPECT_EQ(status, 1);
}

// Routines are numbered from 0 in the order they are registered. CallVersionRoutine returns no
// value for an unknown name or an absent argument.
TEST_F(Registry, VersionRoutinesAreNumberedAndFoundWithoutRegardToCase) {
  RegisterVersionRoutine(identify_a);
  RegisterVersionRoutine(identify_b);
  EXPECT_EQ(LookupRoutine("Version_0"), Routine(identify_a));
  EXPECT_EQ(LookupRoutine("version_0"), Routine(identify_a));
  EXPECT_EQ(LookupRoutine("VERSION_1"), Routine(identify_b));
  EXPECT_EQ(CallVersionRoutine("Version_0", "Version"), "1.2-03");
  EXPECT_EQ(CallVersionRoutine("Version_1", "Program"), "OTHER");
  EXPECT_EQ(CallVersionRoutine("Version_1", "Date"), " ");  // blank: one blank kept
  EXPECT_EQ(CallVersionRoutine("Version_7", "Version"), std::nullopt);
  EXPECT_EQ(CallVersionRoutine(std::nullopt, "Version"), std::nullopt);
  EXPECT_EQ(CallVersionRoutine("Version_0", std::nullopt), std::nullopt);
}

// "Sx" reads the S field, while "version" and an empty kind both give the error text. IdentStatus
// still reports 0 in those cases because the routine was found. A five-character target gets the
// first five characters.
TEST_F(Registry, GetvrsByKindLetter) {
  RegisterVersionRoutine(identify_a);
  struct Case {
    const char* kind;
    const char* text;
  };
  const Case cases[] = {
      {"P", "TORVI"},      {"Sx", "WAVE LOADS"}, {"V", "1.2-03"},
      {"I", "U1"},         {"R", "NOTE"},        {"D", "01-FEB-2024"},
      {"version", "Error in GETVRS"},            {"", "Error in GETVRS"},
  };
  for (const Case& c : cases) {
    std::array<char, 16> text{};
    GETVRS("VERSION_0", c.kind, text);
    EXPECT_TRUE(text_equal(text_view(text), c.text)) << c.kind << ": " << text_view(text);
    std::int32_t status = 9;
    IdentStatus(1, status);
    EXPECT_EQ(status, 0) << c.kind;
  }
  std::array<char, 5> cut{};
  GETVRS("VERSION_0", "S", cut);
  EXPECT_EQ(text_view(cut), "WAVE ");
}

// A routine filed by RegisterRoutine counts as missing here: GETVRS blanks the target and
// IdentStatus mode 1 reports 1. Mode 2 resets that state, as the later 0 shows, and mode 3 leaves
// its argument as it was.
TEST_F(Registry, GetvrsWithoutAnIdentificationRoutine) {
  RegisterRoutine(plain_a, "VERSION_0", 1);  // not an identification routine
  for (const char* name : {"VERSION_0", "NOSUCH"}) {
    std::array<char, 8> text;
    text.fill('?');
    GETVRS(name, "V", text);
    EXPECT_EQ(text_view(text), "        ") << name;
    std::int32_t status = 0;
    IdentStatus(1, status);
    EXPECT_EQ(status, 1) << name;
  }
  EXPECT_EQ(CallVersionRoutine("VERSION_0", "V"), std::nullopt);

  std::int32_t status = 0;
  IdentStatus(2, status);
  status = 7;
  IdentStatus(3, status);  // other modes do nothing
  EXPECT_EQ(status, 7);
  IdentStatus(1, status);
  EXPECT_EQ(status, 0);
}

// FixedToCStr drops trailing blanks but keeps one blank for an all-blank text. CStrToFixed returns
// 1 when it must cut the text, pads with blanks, and treats an absent text as empty.
TEST_F(Registry, ConversionsBetweenFixedAndFrameTexts) {
  EXPECT_EQ(FixedToCStr("AB   "), "AB");
  EXPECT_EQ(FixedToCStr("   "), " ");
  EXPECT_EQ(FixedToCStr(""), "");

  std::array<char, 4> text;
  EXPECT_EQ(CStrToFixed("ABCDEF", text), 1);
  EXPECT_EQ(text_view(text), "ABCD");
  EXPECT_EQ(CStrToFixed("AB", text), 0);
  EXPECT_EQ(text_view(text), "AB  ");
  text.fill('?');
  EXPECT_EQ(CStrToFixed(std::nullopt, text), 0);
  EXPECT_EQ(text_view(text), "    ");
}

}  // namespace
}  // namespace torvi
