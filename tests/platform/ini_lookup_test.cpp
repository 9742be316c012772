/*
 * Tests ini_lookup with HOME pointed at a scratch directory, so a bare file name is found there.
 * Section and key match regardless of letter case. Blanks around key and value are trimmed, and
 * CRLF line ends and a leading ';' line are tolerated. An empty value is a present empty string,
 * while a missing key, section or file gives nullopt.
 */
#include "platform/ini_lookup.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "common/test_support.hpp"

namespace torvi {
namespace {

// $HOME pointed at a fresh directory for the test.
class IniLookup : public ::testing::Test {
 protected:
  test::ScratchDir scratch_;
  // Declared after scratch_, so the directory exists when HOME is set from its path, and this
  // member is destroyed before the directory.
  test::ScopedEnv home_{"HOME", scratch_.path().string()};
};

TEST_F(IniLookup, FindsKeysOfTheirSectionInTheHomeDirectory) {
  // Other's HOME_DIR comes first, so a lookup that ignored sections would return /wrong/ for
  // General.
  test::write_file(scratch_.path() / "family.ini",
                   "; comment\r\n"
                   "[Other]\r\n"
                   "HOME_DIR=/wrong/\r\n"
                   "[General]\r\n"
                   "  home_dir =  /opt/family/  \r\n"
                   "EMPTY=\r\n");
  struct Case {
    const char* section;
    const char* key;
    std::optional<std::string> value;
  };
  const Case cases[] = {
      {"General", "HOME_DIR", "/opt/family/"},  // letter case of the key ignored
      {"general", "Home_Dir", "/opt/family/"},  // and of the section
      {"Other", "HOME_DIR", "/wrong/"},
      {"General", "EMPTY", ""},
      {"General", "MISSING", std::nullopt},
      {"Nowhere", "HOME_DIR", std::nullopt},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ini_lookup(c.section, c.key, "family.ini"), c.value) << c.section << " " << c.key;
}

TEST_F(IniLookup, MissingFileIsAbsentAndANameWithDirectoryIsTakenAsItStands) {
  EXPECT_EQ(ini_lookup("General", "HOME_DIR", "no-such-file-for-torvi.ini"), std::nullopt);
  test::write_file(scratch_.path() / "sub.ini", "[S]\nK=v\n");
  // A name with a directory part is used as it stands, not looked up under HOME.
  EXPECT_EQ(ini_lookup("S", "K", (scratch_.path() / "sub.ini").string()), "v");
}

}  // namespace
}  // namespace torvi
