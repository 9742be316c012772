#include "platform/file_names.hpp"

#include <gtest/gtest.h>

#include <string>

namespace torvi::io {
namespace {

struct HostPathCase {
  std::string name;
  std::string expected;
};

TEST(FileNames, HostPath) {
  using namespace std::string_literals;
  const HostPathCase cases[] = {
      {"plain.dat", "plain.dat"},
      {"MixedCase.Dat", "MixedCase.Dat"},
      {"run.dat   ", "run.dat"},
      {"run.dat\0\0 \0"s, "run.dat"},
      {"results\\case1\\loads.out", "results/case1/loads.out"},
      {"C:\\TORVI\\RUN.DAT", "/TORVI/RUN.DAT"},
      {"d:deck.inp", "deck.inp"},
      {"dir/C:name", "dir/C:name"},   // only a leading drive letter goes
      {"1:name", "1:name"},           // a digit is no drive letter
      {"a b\\c d", "a b/c d"},        // inner blanks stay
      {"    ", ""},
      {"C:", ""},
  };
  for (const HostPathCase& c : cases) {
    EXPECT_EQ(host_path(c.name), c.expected) << "name \"" << c.name << "\"";
  }
}

}  // namespace
}  // namespace torvi::io
