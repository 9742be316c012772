// The data handling system as the program drives it from start to end: the
// open of the toolkit, the work files opened as scratch files, the model
// database file reopened under its name, the raw pass of the load phase over
// MD-file 4, allocations on files 5 and 7, and the close of every file.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <array>
#include <optional>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "common/test_support.hpp"
#include "dhs/allocation.hpp"
#include "dhs/control_area.hpp"
#include "dhs/md_files.hpp"
#include "dhs/md_transfers.hpp"
#include "dhs/system_open.hpp"
#include "dhs_fixture.hpp"
#include "platform/fixed_text.hpp"

namespace torvi {
namespace {

class ProgramSequence : public test::DhsTest {
 protected:
  void SetUp() override {
    DhsTest::SetUp();
    tmp_ = dir_.path() / "tmp";
    std::filesystem::create_directory(tmp_);
    tmpdir_.emplace("TMPDIR", tmp_.string());
  }
  void TearDown() override {
    tmpdir_.reset();
    DhsTest::TearDown();
  }
  void open_file(std::int32_t file, std::string_view name, std::int32_t unit) {
    std::array<char, 8> status{};
    assign_text(status, "SCRATCH ");
    std::int32_t nwsc = 1;
    MAOP02(file, nwsc, unit, name, status);
    ASSERT_EQ(KELE.IERR, 0) << "file " << file;
    EXPECT_EQ(text_view(status), "EMPTY   ");
  }
  std::filesystem::path tmp_;
  std::optional<test::ScopedEnv> tmpdir_;
};

TEST_F(ProgramSequence, RunsFromTheOpenToTheCloseOfAllFiles) {
  // The open of the toolkit: 99 arrays, 7 files, file 1 on unit 10.
  std::int32_t nsf = 0, nwr = 0;
  std::array<std::int32_t, 7> mnws{1, 1, 1, 1, 1, 1, 1};
  const std::array<std::int32_t, 2> mcdfu{8, 9};
  const std::array<std::int32_t, 7> mmdfu{10, 0, 0, 0, 0, 0, 0};
  OPEN00(99, 7, nsf, nwr, {}, mnws, mcdfu, mmdfu, {});
  ASSERT_EQ(KELE.IERR, 0);
  const std::size_t open_lines = printed().size();

  // The work files 2 to 7, unnamed scratch files on units 11 to 16.
  for (std::int32_t i = 2; i <= 7; ++i) open_file(i, "        ", 9 + i);
  // The model database file reopened under its name.
  MACL02(1);
  ASSERT_EQ(KELE.IERR, 0);
  open_file(1, "R1.KAQ", 10);

  // The load phase uses MD-file 4 raw from word 1: filled, then read, added
  // to and written back block by block.
  std::int32_t ip = 1;
  MDAC02(4, ip, 4096, 1.5F);
  ASSERT_EQ(KELE.IERR, 0);
  EXPECT_EQ(ip, 4097);
  std::vector<float> block(1024);
  for (std::int32_t first = 1; first <= 4096; first += 1024) {
    std::int32_t at = first;
    MARS02(4, at, 1024, block);
    for (float& v : block) v += 2.0F;
    at = first;
    MAWS02(4, at, 1024, block);
  }
  ASSERT_EQ(KELE.IERR, 0);
  std::vector<float> check(4096);
  ip = 1;
  MARS02(4, ip, 4096, check);
  for (const float v : check) ASSERT_EQ(v, 3.5F);

  // Files 5 and 7: raw header words 100 to 170 beside allocated areas.
  const std::vector<std::int32_t> header(71, 17);
  for (std::int32_t file : {5, 7}) {
    std::int32_t at = 100;
    MAWT02(file, at, 71, header);
    std::int32_t f = file;
    const std::int32_t a = IAMD03(f, 3000);
    std::int32_t g = file;
    const std::int32_t b = IAMD03(g, 500);
    ASSERT_EQ(KELE.IERR, 0);
    EXPECT_EQ(f, file);
    EXPECT_GE(a, 1025);  // never in the first sector
    EXPECT_GE(b, a + 3000);
    const std::vector<std::int32_t> area(3000, file);
    at = a;
    MAWT02(file, at, 3000, area);
    REMD03(file, a, 3000);
    REMD03(file, b, 500);
    ASSERT_EQ(KELE.IERR, 0);
  }

  MACL02(0);
  EXPECT_EQ(KELE.IERR, 0);
  EXPECT_TRUE(std::filesystem::is_empty(tmp_));

  // The lines after the open; the scratch paths and the descriptors masked.
  std::vector<std::string> lines = printed();
  lines.erase(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(open_lines));
  for (std::string& line : lines) {
    if (line.rfind(" Direct file opened: ", 0) == 0) line = test::mask_rest(line, 22, "<path>");
    if (line.rfind(" (IUINP,NWS,IUIDNT,MXPHYS,STATUS) : ", 0) == 0) line = test::mask_columns(line, 52, 10);
  }
  std::string expected = test::read_file(std::string(TORVI_TEST_DATA_DIR) + "/program_sequence.lis");
  std::string actual;
  for (const std::string& line : lines) actual += line + "\n";
  EXPECT_EQ(actual, expected);
}

}  // namespace
}  // namespace torvi
