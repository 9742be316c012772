// The names of the output files: a letter and a number, refused rather than
// cut when the number does not fit.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "analysis/loads/file_names.hpp"
#include "dhs/control_area.hpp"
#include "toolkit/toolkit_fixture.hpp"

namespace torvi {
namespace {

class FileNames : public test::ToolkitFixture {
 protected:
  void SetUp() override {
    ToolkitFixture::SetUp();
    // Every test here sends the print unit to kPrintUnit, and both tests count that output through
    // printed().
    KELE.IW = kPrintUnit;
  }
};

TEST_F(FileNames, LetterAndNumberWithoutLeadingBlanks) {
  struct Case {
    char prefix;
    std::int32_t number;
    const char* name;  // 8 characters
  };
  // Taken before any call so the test can check that a name that fits prints no lines at all.
  const std::size_t before = printed().size();
  for (const Case& c : {Case{'L', 1, "L1      "}, Case{'S', 1, "S1      "}, Case{'L', 12, "L12     "},
                        Case{'L', -3, "L-3     "}, Case{'L', 0, "L0      "}, Case{'L', 9999999, "L9999999"},
                        Case{'L', -999999, "L-999999"}}) {
    std::array<char, 8> name{};
    // The '?' fill shows any place the routine leaves unwritten, so the expected blanks prove it
    // pads to 8 characters.
    name.fill('?');
    // Seeded with 7 to show that success leaves ierr as it was rather than setting it to 0.
    std::int32_t ierr = 7;
    FNAM84(c.prefix, c.number, name, ierr);
    EXPECT_EQ(std::string(name.data(), name.size()), c.name) << c.number;
    EXPECT_EQ(ierr, 7) << "left unchanged for " << c.number;
  }
  EXPECT_EQ(printed().size(), before);
}

TEST_F(FileNames, NumbersThatDoNotFitAreRefusedWithTwoLines) {
  struct Case {
    std::int32_t number;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {100000000,
       {" *** ERROR *** INTEGER PART OF FILENAME =   100000000",
        "               MUST BE SMALLER THAN         100000000"}},
      // Eight digits would make a name of nine characters.
      {12345678,
       {" *** ERROR *** INTEGER PART OF FILENAME =    12345678",
        "               MUST BE SMALLER THAN          10000000"}},
      {-1000000,
       {" *** ERROR *** INTEGER PART OF FILENAME =    -1000000",
        "               MUST BE GREATER THAN          -1000000"}},
  };
  // Grows by two per refused number, so each call is checked to add exactly its own two lines.
  std::size_t seen = printed().size();
  for (const Case& c : cases) {
    std::array<char, 8> name{};
    name.fill('?');
    std::int32_t ierr = 0;
    FNAM84('S', c.number, name, ierr);
    EXPECT_EQ(ierr, -1) << c.number;
    // A refused number leaves the name all blanks, not cut; the minus sign takes a place, so
    // -999999 fits and -1000000 does not.
    EXPECT_EQ(std::string(name.data(), name.size()), "        ") << c.number;
    const auto lines = printed();
    ASSERT_EQ(lines.size(), seen + 2) << c.number;
    EXPECT_EQ(lines[seen], c.lines[0]);
    EXPECT_EQ(lines[seen + 1], c.lines[1]);
    seen += 2;
  }
}

}  // namespace
}  // namespace torvi
