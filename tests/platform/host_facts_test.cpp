#include "platform/host_facts.hpp"

#include <gtest/gtest.h>
#include <sys/utsname.h>

#include <array>
#include <cstdio>
#include <string>

namespace torvi {
namespace {

// The first line printed by a shell command, or nothing when it cannot run.
std::string command_output(const char* command) {
  std::FILE* pipe = popen(command, "r");
  if (pipe == nullptr) return {};
  std::array<char, 512> buffer{};
  std::string line;
  if (std::fgets(buffer.data(), static_cast<int>(buffer.size()), pipe) != nullptr) {
    line = buffer.data();
  }
  pclose(pipe);
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
  return line;
}

TEST(HostFacts, UserNameIsTheEffectiveUsersLoginName) {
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
