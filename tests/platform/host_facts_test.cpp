/*
 * Checks the host facts against the system's own sources: the user name against the first line
 * printed by `id -un`, the computer name against the node name from uname, and the processor type
 * on x86-64 hosts only. The release parser is checked against fixed release texts. Tests skip
 * rather than fail when `id` prints nothing or the host is not x86-64.
 */
#include "platform/host_facts.hpp"

#include <gtest/gtest.h>
#include <sys/utsname.h>

#include <array>
#include <cstdio>
#include <optional>
#include <string>

namespace torvi {
namespace {

// The first line printed by a shell command, or nothing when it cannot run.
std::string command_output(const char* command) {
  // A failed popen gives an empty string, which the user-name test takes as a reason to skip.
  std::FILE* pipe = popen(command, "r");
  if (pipe == nullptr) return {};
  std::array<char, 512> buffer{};
  std::string line;
  // Only the first line is read. fgets keeps its newline, which is stripped after pclose.
  if (std::fgets(buffer.data(), static_cast<int>(buffer.size()), pipe) != nullptr) {
    line = buffer.data();
  }
  pclose(pipe);
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
  return line;
}

TEST(HostFacts, UserNameIsTheEffectiveUsersLoginName) {
  // Sending errors to /dev/null means a failing `id` prints nothing, so the test skips instead of
  // comparing against an error message.
  const std::string expected = command_output("id -un 2>/dev/null");
  if (expected.empty()) GTEST_SKIP() << "id -un gives no user name on this host";
  EXPECT_EQ(host_user_name(), expected);
}

TEST(HostFacts, ComputerNameIsTheNodeName) {
  utsname host{};
  ASSERT_EQ(uname(&host), 0);
  EXPECT_EQ(host_computer_name(), std::string(host.nodename));
}

}  // namespace
}  // namespace torvi

namespace torvi {
namespace {

TEST(HostFacts, ReleaseNumbersAreTakenFromTheHeadOfTheReleaseText) {
  struct Case {
    const char* release;
    std::optional<OsRelease> expected;
  };
  // Missing minor or build parts read as 0, text after the third number is ignored, and a text
  // that does not start with a number has no release.
  const Case cases[] = {
      {"6.1.76-amd64", OsRelease{6, 1, 76}},
      {"6.18.44-fc-v1607", OsRelease{6, 18, 44}},
      {"5.10", OsRelease{5, 10, 0}},
      {"4", OsRelease{4, 0, 0}},
      {"generic", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) {
    const std::optional<OsRelease> got = parse_os_release(c.release);
    ASSERT_EQ(got.has_value(), c.expected.has_value()) << c.release;
    // When no release is expected, only the absence is compared.
    if (!got) continue;
    EXPECT_EQ(got->major, c.expected->major) << c.release;
    EXPECT_EQ(got->minor, c.expected->minor) << c.release;
    EXPECT_EQ(got->build, c.expected->build) << c.release;
  }
}

TEST(HostFacts, ProcessorTypeOfAnX86Host) {
  utsname host{};
  ASSERT_EQ(uname(&host), 0);
  if (std::string(host.machine) != "x86_64") GTEST_SKIP() << "not an x86-64 host";
  EXPECT_EQ(host_processor_type(), 8664u);
}

}  // namespace
}  // namespace torvi
