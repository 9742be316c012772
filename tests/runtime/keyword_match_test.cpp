#include <gtest/gtest.h>

#include <string_view>
#include <vector>

#include "runtime/strings.hpp"

namespace torvi {
namespace {

// The names of the command-line table of known arguments, in table order.
const std::vector<std::string_view> kArgumentNames = {
    "EXECUTABLE",       "HEADER",         "PREFIX",          "NAME",
    "STATUS",           "ARGFILE",        "INTERFACE",       "COMPANY-NAME",
    "DISPLAY-DEVICE",   "DISPLAY-COLOUR", "PLOT-COLOUR",     "PLOT-FORMAT",
    "PLOT-PAGE-SIZE",   "PLOT-ORIENTATION", "READ-SUPERELEMENT", "WRITE-SUPERELEMENT",
    "COMMAND-FILE",     "FORCED-EXIT",    "MENUFILE",        "HELPFILE",
    "ARGINFO",          "STRUCTURE-TYPE", "EYEDIR-X",        "EYEDIR-Y",
    "EYEDIR-Z",         "PROGRAM",        "VERSION",         "MODE",
    "PARENT-NETADDR",   "PARENT-NODE",    "NETDEBUG",        "WINDOW-SIZE",
    "PRINT-FORMFEED",   "INPUT-FILE",
};

struct MatchCase {
  const char* keyword;
  const char* name;
  std::int32_t expected;
};

TEST(KeywordMatch, AbbreviationOfEachHyphenSeparatedWord) {
  const MatchCase cases[] = {
      {"INTERFACE", "int", 9},
      {"READ-SUPERELEMENT", "R-S", 17},
      {"READ-SUPERELEMENT", "read-superelement", -1},
      {"PLOT-PAGE-SIZE", "PL-P", 14},
      {"PLOT-PAGE-SIZE", "PL--S", 14},
      {"PLOT-COLOUR", "PL-P", 0},
      {"EXIT", "EX", 0},          // EXIT matches only exactly
      {"EXIT", "exit", -1},
      {"LINE", "LINES", 0},       // the keyword ends before the name
      {"LINE", "", 0},
      {"AB-C", "A-C", 4},
      {"A B-C", "A-C", 0},        // a keyword with a blank takes no hyphen skip
      {"A-X", "-X", 0},           // a leading hyphen is no skip
      {"ABC", "A-B", 0},          // no further hyphen in the keyword
  };
  for (const MatchCase& c : cases)
    EXPECT_EQ(KeywordMatch(c.keyword, c.name), c.expected) << c.keyword << " / " << c.name;
  EXPECT_EQ(KeywordMatch(std::nullopt, "A"), 0);
  EXPECT_EQ(KeywordMatch("A", std::nullopt), 0);
}

TEST(KeywordMatch, ListExactWinsSeveralAbbreviationsAreAmbiguous) {
  const auto n = static_cast<std::int32_t>(kArgumentNames.size());
  EXPECT_EQ(KeywordListMatch(kArgumentNames, n, "PLOT"), -1);  // four PLOT- names
  EXPECT_EQ(KeywordListMatch(kArgumentNames, n, "plot-f"), 11);
  EXPECT_EQ(KeywordListMatch(kArgumentNames, n, "ARG"), -1);
  EXPECT_EQ(KeywordListMatch(kArgumentNames, n, "ARGI"), 20);
  EXPECT_EQ(KeywordListMatch(kArgumentNames, n, "XYZ"), -2);

  const std::vector<std::string_view> all = {"ALLOCATE", "ALL"};
  EXPECT_EQ(KeywordListMatch(all, 2, "ALL"), 1);   // exact match wins
  EXPECT_EQ(KeywordListMatch(all, 2, "AL"), -1);
  EXPECT_EQ(KeywordListMatch(all, 1, "AL"), 0);    // only the first COUNT keywords
  EXPECT_EQ(KeywordListMatch(all, 5, "ALLO"), 0);  // a count beyond the list is cut
  EXPECT_EQ(KeywordListMatch(all, 0, "ALL"), -2);
  EXPECT_EQ(KeywordListMatch(all, 2, std::nullopt), -2);
  const std::vector<std::string_view> twice = {"ON", "on"};
  EXPECT_EQ(KeywordListMatch(twice, 2, "On"), -1);  // a second exact match
}

struct FixedMatchCase {
  const char* name;
  std::vector<std::string_view> list;
  std::int32_t count;
  std::int32_t expected;
};

TEST(KeywordMatchFixed, KeymatCandidatesAndExactMatch) {
  const FixedMatchCase cases[] = {
      {"ALL", {"ALLOCATE", "ALL"}, 2, 2},
      {"AL", {"ALLOCATE", "ALL"}, 2, -2},
      {"ALL", {"ALLOCATE", "ALL"}, 1, 1},          // COUNT 1: ALLOCATE the one candidate
      {"allocate    ", {"ALLOCATE", "ALL"}, 2, 1}, // case and trailing blanks ignored
      {"ALLX", {"ALL"}, 1, 1},                      // a keyword matches a longer name
      {"ALLX", {"ALL", "ALLX"}, 2, 2},
      {"ALLX", {"ALL", "AL"}, 2, -2},
      {"R-S", {"READ-SUPERELEMENT", "RUN"}, 2, 1},
      {"R-S", {"READ SUPER-S"}, 1, 0},              // a blank before the hyphen
      {"P-C", {"PLOT-COLOUR", "PLOT-FORMAT", "PRINT-COLOUR"}, 3, -2},
      {"X", {"ALLOCATE", "ALL"}, 2, 0},
      {"ALL", {"ALL     "}, 1, 1},
  };
  for (const FixedMatchCase& c : cases)
    EXPECT_EQ(KEYMAT(c.name, c.list, c.count), c.expected) << "'" << c.name << "'";
}

}  // namespace
}  // namespace torvi
